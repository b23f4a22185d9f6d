/*
 * Keeps the guarded nodes and the frame lines in memory between opening and saving their two
 * files. open fills both, mark_opened then takes the copy that changed_since_opened compares with,
 * and check and confirm_rows_below_end come before save, which tests no values itself. A missing
 * or unreadable file does not stop an opening: the result tells the caller, file by file.
 */
#include "editors/node_guarding.h"

#include "i18n/text_table.h"
#include "model/integer_text.h"
#include "model/table_file.h"

namespace tessary {
namespace {

// One spec each for kNodeId to kMnemonic. The cells hold text, and their number ranges are tested
// in check().
std::vector<ColumnSpec> node_columns() { return std::vector<ColumnSpec>(4, ColumnSpec{CellKind::Text, {}}); }

}  // namespace

NodeGuardingEditor::NodeGuardingEditor(const TextTable& texts)
    : texts_(texts),
      table_(kRows, node_columns(), kNodeId, TableModel::KeyRule::ExactlyEmpty),
      frames_(FrameLinesFormat{.root = kFramesRoot,
                               .source_address_attribute = "SourceAddress",
                               .with_priority = {true, true, true, true, true},
                               .first_rule_text = kTextNodeGuardFirstFrameRule}) {}

// Call it after open; otherwise the comparison runs against the contents of the previous opening.
void NodeGuardingEditor::mark_opened() {
  opened_cells_ = table_.cells();
  opened_frames_ = frames();
}

bool NodeGuardingEditor::changed_since_opened() const {
  return table_.cells() != opened_cells_ || frames() != opened_frames_;
}

NodeGuardingLoad NodeGuardingEditor::open_files(const std::filesystem::path& nodes_file,
                                                const std::filesystem::path& frames_file) {
  return open(read_editor_file(nodes_file), read_editor_file(frames_file));
}

NodeGuardingLoad NodeGuardingEditor::open(const std::optional<std::string>& nodes_file,
                                          const std::optional<std::string>& frames_file) {
  NodeGuardingLoad load;
  // Cleared before looking at the file, so a missing or unreadable one leaves an empty table and
  // not the rows of the last opening.
  table_.reset();
  rows_not_shown_ = 0;

  if (nodes_file) {
    const std::optional<TableRows> rows = parse_table(*nodes_file, kNodesRoot);
    load.nodes = rows ? TableLoad::Loaded : TableLoad::Unreadable;
    // Rows beyond the table are not shown; the next OK drops them.
    for (std::size_t i = 0; rows && i < rows->size() && i < static_cast<std::size_t>(kRows); ++i) {
      const TableRow& row = (*rows)[i];
      // File rows count from 0, table rows from 1.
      const int r = static_cast<int>(i) + 1;
      table_.set_cell(r, kNodeId, row.value_or("NodeID", ""));
      table_.set_cell(r, kGuardTime, row.value_or("GuardTime", ""));
      table_.set_cell(r, kLifeTimeFactor, row.value_or("LifeTimeFactor", ""));
      table_.set_cell(r, kMnemonic, row.value_or("Mnemonic", ""));
    }
    // A file of 35 rows fills all 32 table rows and leaves 3 not shown.
    if (rows && rows->size() > static_cast<std::size_t>(kRows)) {
      rows_not_shown_ = static_cast<int>(rows->size()) - kRows;
    }
  }

  load.frames = frames_.open(frames_file);
  return load;
}

std::vector<std::string> NodeGuardingEditor::header_hints() const {
  std::vector<std::string> hints;
  for (int column = kNodeId; column <= kMnemonic; ++column) {
    // Relies on the four hint texts having consecutive numbers: kNodeId is 1 and gets 1215,
    // kMnemonic is 4 and gets 1218.
    hints.push_back(texts_[kTextNodeGuardFirstHint + column - 1]);
  }
  return hints;
}

// Stops at the first broken rule, going row by row and left to right within a row; a node ID of 0
// in row 2 yields row 2 with kTextNodeGuardNodeId. The mnemonic has no rule. Rows below the end of
// the table are not looked at, and the frame lines are reached only once all node rows pass.
std::optional<RuleBreak> NodeGuardingEditor::check() const {
  const auto fail = [](int row, int rule) { return RuleBreak{row, rule, {}}; };
  for (int row = 1; row <= table_.used_rows(); ++row) {
    if (!integer_within(table_.cell(row, kNodeId), 1, 127)) return fail(row, kTextNodeGuardNodeId);
    if (!integer_within(table_.cell(row, kGuardTime), 1, 65535)) return fail(row, kTextNodeGuardGuardTime);
    if (!integer_within(table_.cell(row, kLifeTimeFactor), 1, 255)) return fail(row, kTextNodeGuardLifeTimeFactor);
  }
  return frames_.check();
}

std::string NodeGuardingEditor::message(const RuleBreak& broken) const {
  return rule_break_message(texts_, kTextNodeGuardErrorPrefix, broken);
}

void NodeGuardingEditor::report_rows_not_shown(const std::string& file_name, Messages& messages) const {
  warn_rows_not_shown(file_name, kRows, rows_not_shown_, texts_, messages);
}

int NodeGuardingEditor::confirm_rows_below_end(Messages& messages) {
  return ask_rows_below_end(table_, kTextNodeGuardNodeIdHeader, texts_, messages);
}

// Writes the cells as typed, and only up to the end of the table. Data below the first empty node
// ID is lost here, which is why confirm_rows_below_end has to be asked first.
std::string NodeGuardingEditor::nodes_file_text() const {
  TableRows rows;
  for (int r = 1; r <= table_.used_rows(); ++r) {
    TableRow row;
    row.add("NodeID", table_.cell(r, kNodeId));
    row.add("GuardTime", table_.cell(r, kGuardTime));
    row.add("LifeTimeFactor", table_.cell(r, kLifeTimeFactor));
    row.add("Mnemonic", table_.cell(r, kMnemonic));
    rows.push_back(std::move(row));
  }
  return serialize_table(kNodesRoot, rows);
}

WriteResult NodeGuardingEditor::save(const std::filesystem::path& nodes_file, const std::filesystem::path& frames_file,
                                     const FileSystem& file_system) const {
  // Both files are written before either replaces its old one; the error says
  // which were replaced when a rename fails between the two.
  const std::string nodes = nodes_file_text();
  const std::string frames = frames_file_text();
  return write_files_atomic({{nodes_file, nodes}, {frames_file, frames}}, file_system);
}

}  // namespace tessary
