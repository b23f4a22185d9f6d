/*
 * Sets up the shared frame-line editor with the root, attribute name, priority lines and texts of
 * the SDO client, then leaves the values to it. Opening passes the file's text to the lines, and
 * saving writes the text they give back.
 */
#include "editors/sdo_client.h"

#include "i18n/text_table.h"

namespace tessary {

SdoClientEditor::SdoClientEditor(const TextTable& texts)
    : texts_(texts),
      lines_(FrameLinesFormat{.root = kRoot,
                              .source_address_attribute = "Source_Address",
                              // Only the two answer lines carry a priority.
                              .with_priority = {false, true, false, false, true},
                              .first_rule_text = kTextSdoClientFirstRule}) {}

TableLoad SdoClientEditor::open_file(const std::filesystem::path& file) { return open(read_editor_file(file)); }

TableLoad SdoClientEditor::open(const std::optional<std::string>& file) { return lines_.open(file); }

std::string SdoClientEditor::message(const RuleBreak& broken) const { return rule_break_message(texts_, 0, broken); }

// Writes whatever the lines hold without calling check(), so the caller must run that first, as
// the dialog's OK does.
WriteResult SdoClientEditor::save(const std::filesystem::path& file, const FileSystem& file_system) const {
  return write_file_atomic(file, file_text(), file_system);
}

}  // namespace tessary
