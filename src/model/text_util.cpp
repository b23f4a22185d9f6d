/*
 * Trims, compares, sorts, joins and escapes text byte by byte, independent of the locale. The
 * functions that ignore case rest on upper_ascii, which changes only a to z, so the bytes of a
 * multi-byte UTF-8 character must match exactly.
 */
#include "model/text_util.h"

#include <algorithm>
#include <cstddef>

namespace tessary {

namespace {

// Without the cast, a UTF-8 byte such as 0xC3 would be negative where char is signed and would be
// trimmed as a blank.
bool is_blank_or_control(char c) { return static_cast<unsigned char>(c) <= 0x20; }

char upper_ascii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string_view trim(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && is_blank_or_control(text[begin])) ++begin;
  while (end > begin && is_blank_or_control(text[end - 1])) --end;
  // The result is a view into the caller's buffer and must not outlive it. Text of blanks alone
  // gives an empty view.
  return text.substr(begin, end - begin);
}

std::string strip_blanks(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (char c : text) {
    // Only the space goes; tabs and line ends stay, unlike in trim.
    if (c != ' ') result.push_back(c);
  }
  return result;
}

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upper_ascii(a[i]) != upper_ascii(b[i])) return false;
  }
  return true;
}

bool istarts_with(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && iequals(text.substr(0, prefix.size()), prefix);
}

std::string to_upper_ascii(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), upper_ascii);
  return result;
}

void sort_ignoring_case(std::vector<std::string>& names) {
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string upper_a = to_upper_ascii(a);
    const std::string upper_b = to_upper_ascii(b);
    // std::sort is not stable, so names equal but for case are ordered by their bytes: "ABC" comes
    // before "abc".
    return upper_a != upper_b ? upper_a < upper_b : a < b;
  });
}

std::string number_list(const std::vector<int>& numbers) {
  std::string text;
  for (const int number : numbers) {
    if (!text.empty()) text += ", ";
    text += std::to_string(number);
  }
  return text;
}

std::string html_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // One pass over the input keeps inserted entities from being escaped again: "<" becomes
    // "&lt;", not "&amp;lt;".
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace tessary
