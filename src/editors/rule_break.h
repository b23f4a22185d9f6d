#pragma once

#include <string>

namespace tessary {

class TextTable;

// What an editor's check found broken: the row it is about (1..R; 0 when the
// rule is not about a table row), the text that names the rule and what
// follows that text (a limit the message quotes). The editor returns it; the
// window shows it and moves the cursor, tessary-cli lists it.
struct RuleBreak {
  int row = 0;
  int text = 0;
  std::string suffix;

  bool operator==(const RuleBreak&) const = default;
};

// "<prefix><row><rule text><suffix>" for a break in a row, "<rule text><suffix>"
// for one that names no row.
std::string rule_break_message(const TextTable& texts, int error_prefix, const RuleBreak& broken);

}  // namespace tessary
