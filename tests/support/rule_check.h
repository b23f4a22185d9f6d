#pragma once

#include <optional>
#include <string>

#include "editors/rule_break.h"

namespace tessary::testing {

// What the window shows for an editor's first broken rule; empty when every
// rule holds.
template <typename Editor>
std::string broken_rule_message(const Editor& editor) {
  const std::optional<RuleBreak> broken = editor.check();
  return broken ? editor.message(*broken) : std::string();
}

}  // namespace tessary::testing
