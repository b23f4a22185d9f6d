/*
 * Keeps five frame lines as typed text, reads them from a table file, checks them and writes them
 * back. Each opening first puts every line back to its start values and then lays the file's rows
 * over them by position, so a short or unreadable file still leaves five complete lines. Texts are
 * taken from the file unchecked; only check tells whether they are in range, and file_text writes
 * them as they stand.
 */
#include "editors/frame_lines.h"

#include "model/integer_text.h"
#include "model/table_file.h"

namespace tessary {
namespace {

constexpr std::int32_t kLastPgn = 0x1FFFF;
constexpr std::int32_t kLastSourceAddress = 255;

}  // namespace

FrameLines::FrameLines(const FrameLinesFormat& format) : format_(format) { reset(); }

FrameLine FrameLines::start_values(int line) { return FrameLine{6, "0x0000" + std::to_string(line + 1), "0", ""}; }

void FrameLines::reset() {
  for (int k = 0; k < kLines; ++k) line(k) = start_values(k);
}

TableLoad FrameLines::open(const std::optional<std::string>& file) {
  reset();
  if (!file) return TableLoad::NoFile;
  // A file without its root, or not readable at all, leaves every start value.
  const std::optional<TableRows> rows = parse_table(*file, format_.root);
  if (!rows) return TableLoad::Unreadable;
  // Rows past the fifth are ignored, and lines past the last row keep their start values.
  for (int k = 0; k < kLines && k < static_cast<int>(rows->size()); ++k) {
    const TableRow& row = (*rows)[static_cast<std::size_t>(k)];
    FrameLine& values = line(k);
    if (has_priority(k)) {
      // A priority that selects no item of the list keeps the start value.
      const std::int32_t priority = integer_or(row.value_or("Priority", ""), -1);
      if (priority >= 0 && priority < static_cast<std::int32_t>(kPriorityItems.size())) values.priority = priority;
    }
    values.pgn = row.value_or("PGN", values.pgn);
    values.source_address = row.value_or(format_.source_address_attribute, values.source_address);
    values.mnemonic = row.value_or("Mnemonic", values.mnemonic);
  }
  return TableLoad::Loaded;
}

std::optional<RuleBreak> FrameLines::check() const {
  for (int k = 0; k < kLines; ++k) {
    const FrameLine& values = lines_[static_cast<std::size_t>(k)];
    // Each line has two texts in a row: for k = 2 the PGN text is first_rule_text + 4 and the
    // source address text first_rule_text + 5.
    const int pgn_rule = format_.first_rule_text + 2 * k;
    if (!integer_within(values.pgn, 0, kLastPgn)) return RuleBreak{0, pgn_rule, {}};
    if (!integer_within(values.source_address, 0, kLastSourceAddress)) return RuleBreak{0, pgn_rule + 1, {}};
  }
  return std::nullopt;
}

std::string FrameLines::file_text() const {
  TableRows rows;
  for (int k = 0; k < kLines; ++k) {
    const FrameLine& values = lines_[static_cast<std::size_t>(k)];
    TableRow row;
    if (has_priority(k)) row.add("Priority", std::to_string(values.priority));
    row.add("PGN", values.pgn);
    row.add(format_.source_address_attribute, values.source_address);
    row.add("Mnemonic", values.mnemonic);
    rows.push_back(std::move(row));
  }
  return serialize_table(format_.root, rows);
}

}  // namespace tessary
