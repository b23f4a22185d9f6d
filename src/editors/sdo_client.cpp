#include "editors/sdo_client.h"

#include "model/messages.h"
#include "i18n/text_table.h"
#include "model/integer_text.h"
#include "model/table_file.h"

namespace tessary {
namespace {

constexpr std::int32_t kLastPgn = 0x1FFFF;
constexpr std::int32_t kLastSourceAddress = 255;
// Texts of the checks: per line the PGN text, then the source address text.
constexpr int kTextFirstRule = 1132;

}  // namespace

SdoClientEditor::SdoClientEditor(const TextTable& texts, Messages& messages) : texts_(texts), messages_(messages) {
  for (int k = 0; k < kLines; ++k) lines_[static_cast<std::size_t>(k)] = start_values(k);
}

SdoClientLine SdoClientEditor::start_values(int line) {
  return SdoClientLine{6, "0x0000" + std::to_string(line + 1), "0", ""};
}

TableLoad SdoClientEditor::open_file(const std::filesystem::path& file) { return open(read_editor_file(file)); }

TableLoad SdoClientEditor::open(const std::optional<std::string>& file) {
  for (int k = 0; k < kLines; ++k) lines_[static_cast<std::size_t>(k)] = start_values(k);
  if (!file) return TableLoad::NoFile;
  // A file without its root, or not readable at all, leaves every start value.
  const std::optional<TableRows> rows = parse_table(*file, kRoot);
  if (!rows) return TableLoad::Unreadable;
  for (int k = 0; k < kLines && k < static_cast<int>(rows->size()); ++k) {
    const TableRow& row = (*rows)[static_cast<std::size_t>(k)];
    SdoClientLine& line = lines_[static_cast<std::size_t>(k)];
    if (has_priority(k)) {
      // A priority that selects no item of the list keeps the start value.
      const std::int32_t priority = integer_or(row.value_or("Priority", ""), -1);
      if (priority >= 0 && priority < static_cast<std::int32_t>(kPriorityItems.size())) line.priority = priority;
    }
    line.pgn = row.value_or("PGN", line.pgn);
    line.source_address = row.value_or("Source_Address", line.source_address);
    line.mnemonic = row.value_or("Mnemonic", line.mnemonic);
  }
  return TableLoad::Loaded;
}

std::optional<RuleBreak> SdoClientEditor::check() const {
  for (int k = 0; k < kLines; ++k) {
    const SdoClientLine& line = lines_[static_cast<std::size_t>(k)];
    int broken = 0;
    if (!integer_within(line.pgn, 0, kLastPgn)) {
      broken = kTextFirstRule + 2 * k;
    } else if (!integer_within(line.source_address, 0, kLastSourceAddress)) {
      broken = kTextFirstRule + 2 * k + 1;
    }
    if (broken != 0) return RuleBreak{0, broken, {}};
  }
  return std::nullopt;
}

std::string SdoClientEditor::message(const RuleBreak& broken) const { return rule_break_message(texts_, 0, broken); }

std::string SdoClientEditor::file_text() const {
  TableRows rows;
  for (int k = 0; k < kLines; ++k) {
    const SdoClientLine& line = lines_[static_cast<std::size_t>(k)];
    TableRow row;
    if (has_priority(k)) row.add("Priority", std::to_string(line.priority));
    row.add("PGN", line.pgn);
    row.add("Source_Address", line.source_address);
    row.add("Mnemonic", line.mnemonic);
    rows.push_back(std::move(row));
  }
  return serialize_table(kRoot, rows);
}

WriteResult SdoClientEditor::save(const std::filesystem::path& file, const FileSystem& file_system) const {
  return write_file_atomic(file, file_text(), file_system);
}

}  // namespace tessary
