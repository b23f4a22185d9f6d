/*
 * Joins translated texts and a row number into one message, adding no spaces between the pieces.
 */
#include "editors/rule_break.h"

#include "i18n/text_table.h"

namespace tessary {

std::string rule_break_message(const TextTable& texts, int error_prefix, const RuleBreak& broken) {
  std::string message = texts[broken.text] + broken.suffix;
  // error_prefix is not looked up here, so a caller whose rules name no row can pass 0.
  if (broken.row == 0) return message;
  return texts[error_prefix] + std::to_string(broken.row) + message;
}

}  // namespace tessary
