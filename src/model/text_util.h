#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// Removes leading and trailing blanks and control characters (every byte up to
// and including the space), the way cell texts and language-file lines are trimmed.
std::string_view trim(std::string_view text);

// Removes every blank from the text ("cell 2 without blanks").
std::string strip_blanks(std::string_view text);

// ASCII-only case folding: configuration and element names are compared this way.
bool iequals(std::string_view a, std::string_view b);
bool istarts_with(std::string_view text, std::string_view prefix);
std::string to_upper_ascii(std::string_view text);

// Sorts names without regard to (ASCII) case; names equal but for case keep a
// fixed order, so a listing is the same on every run.
void sort_ignoring_case(std::vector<std::string>& names);

// The numbers in decimal, separated by ", " (row lists in messages).
std::string number_list(const std::vector<int>& numbers);

// "&lt;script&gt;" for "<script>": text safe in HTML content and attribute values.
std::string html_escape(std::string_view text);

}  // namespace tessary
