#include "editors/node_guarding.h"

#include "model/messages.h"
#include "i18n/text_table.h"
#include "model/integer_text.h"
#include "model/table_file.h"

namespace tessary {
namespace {

constexpr int kTextErrorPrefix = 1241;
constexpr int kTextNodeIdHeader = 1204;
constexpr int kTextNodeId = 1242;
constexpr int kTextGuardTime = 1243;
constexpr int kTextLifeTimeFactor = 1244;
// Per frame line the PGN text, then the source address text.
constexpr int kTextFirstFrameRule = 1245;
constexpr int kFirstHint = 1215;

constexpr std::int32_t kLastPgn = 0x1FFFF;
constexpr std::int32_t kLastSourceAddress = 255;

std::vector<ColumnSpec> node_columns() { return std::vector<ColumnSpec>(4, ColumnSpec{CellKind::Text, {}}); }

}  // namespace

NodeGuardingEditor::NodeGuardingEditor(const TextTable& texts, Messages& messages)
    : texts_(texts), messages_(messages),
      table_(kRows, node_columns(), kNodeId, TableModel::KeyRule::ExactlyEmpty) {
  for (int k = 0; k < kFrames; ++k) frames_[static_cast<std::size_t>(k)] = default_frame(k);
}

void NodeGuardingEditor::mark_opened() {
  opened_cells_ = table_.cells();
  opened_frames_ = frames_;
}

bool NodeGuardingEditor::changed_since_opened() const {
  return table_.cells() != opened_cells_ || frames_ != opened_frames_;
}

NodeGuardFrame NodeGuardingEditor::default_frame(int line) {
  return NodeGuardFrame{6, "0x0000" + std::to_string(line + 1), "0", ""};
}

NodeGuardingLoad NodeGuardingEditor::open_files(const std::filesystem::path& nodes_file,
                                                const std::filesystem::path& frames_file) {
  return open(read_editor_file(nodes_file), read_editor_file(frames_file));
}

NodeGuardingLoad NodeGuardingEditor::open(const std::optional<std::string>& nodes_file,
                                          const std::optional<std::string>& frames_file) {
  NodeGuardingLoad load;
  table_.reset();
  rows_not_shown_ = 0;
  for (int k = 0; k < kFrames; ++k) frames_[static_cast<std::size_t>(k)] = default_frame(k);

  if (nodes_file) {
    const std::optional<TableRows> rows = parse_table(*nodes_file, kNodesRoot);
    load.nodes = rows ? TableLoad::Loaded : TableLoad::Unreadable;
    // Rows beyond the table are not shown; the next OK drops them.
    for (std::size_t i = 0; rows && i < rows->size() && i < static_cast<std::size_t>(kRows); ++i) {
      const TableRow& row = (*rows)[i];
      const int r = static_cast<int>(i) + 1;
      table_.set_cell(r, kNodeId, row.value_or("NodeID", ""));
      table_.set_cell(r, kGuardTime, row.value_or("GuardTime", ""));
      table_.set_cell(r, kLifeTimeFactor, row.value_or("LifeTimeFactor", ""));
      table_.set_cell(r, kMnemonic, row.value_or("Mnemonic", ""));
    }
    if (rows && rows->size() > static_cast<std::size_t>(kRows)) {
      rows_not_shown_ = static_cast<int>(rows->size()) - kRows;
    }
  }

  if (frames_file) {
    const std::optional<TableRows> rows = parse_table(*frames_file, kFramesRoot);
    load.frames = rows ? TableLoad::Loaded : TableLoad::Unreadable;
    for (std::size_t k = 0; rows && k < rows->size() && k < static_cast<std::size_t>(kFrames); ++k) {
      const TableRow& row = (*rows)[k];
      NodeGuardFrame& frame = frames_[k];
      // A priority that selects no item of the list keeps the default.
      const std::int32_t priority = integer_or(row.value_or("Priority", ""), -1);
      if (priority >= 0 && priority < static_cast<std::int32_t>(kPriorityItems.size())) frame.priority = priority;
      frame.pgn = row.value_or("PGN", frame.pgn);
      frame.source_address = row.value_or("SourceAddress", frame.source_address);
      frame.mnemonic = row.value_or("Mnemonic", frame.mnemonic);
    }
  }
  return load;
}

std::vector<std::string> NodeGuardingEditor::header_hints() const {
  std::vector<std::string> hints;
  for (int column = kNodeId; column <= kMnemonic; ++column) hints.push_back(texts_[kFirstHint + column - 1]);
  return hints;
}

std::optional<RuleBreak> NodeGuardingEditor::check() const {
  const auto fail = [](int row, int rule) { return RuleBreak{row, rule, {}}; };
  for (int row = 1; row <= table_.used_rows(); ++row) {
    if (!integer_within(table_.cell(row, kNodeId), 1, 127)) return fail(row, kTextNodeId);
    if (!integer_within(table_.cell(row, kGuardTime), 1, 65535)) return fail(row, kTextGuardTime);
    if (!integer_within(table_.cell(row, kLifeTimeFactor), 1, 255)) return fail(row, kTextLifeTimeFactor);
  }
  for (int k = 0; k < kFrames; ++k) {
    const NodeGuardFrame& frame = frames_[static_cast<std::size_t>(k)];
    int broken = 0;
    if (!integer_within(frame.pgn, 0, kLastPgn)) {
      broken = kTextFirstFrameRule + 2 * k;
    } else if (!integer_within(frame.source_address, 0, kLastSourceAddress)) {
      broken = kTextFirstFrameRule + 2 * k + 1;
    }
    if (broken != 0) return RuleBreak{0, broken, {}};
  }
  return std::nullopt;
}

std::string NodeGuardingEditor::message(const RuleBreak& broken) const {
  return rule_break_message(texts_, kTextErrorPrefix, broken);
}

void NodeGuardingEditor::report_rows_not_shown(const std::string& file_name) const {
  warn_rows_not_shown(file_name, kRows, rows_not_shown_, texts_, messages_);
}

int NodeGuardingEditor::confirm_rows_below_end() {
  return ask_rows_below_end(table_, kTextNodeIdHeader, texts_, messages_);
}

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

std::string NodeGuardingEditor::frames_file_text() const {
  TableRows rows;
  for (const NodeGuardFrame& frame : frames_) {
    TableRow row;
    row.add("Priority", std::to_string(frame.priority));
    row.add("PGN", frame.pgn);
    row.add("SourceAddress", frame.source_address);
    row.add("Mnemonic", frame.mnemonic);
    rows.push_back(std::move(row));
  }
  return serialize_table(kFramesRoot, rows);
}

WriteResult NodeGuardingEditor::save(const std::filesystem::path& nodes_file,
                                     const std::filesystem::path& frames_file,
                                     const FileSystem& file_system) const {
  // Both files are written before either replaces its old one; the error says
  // which were replaced when a rename fails between the two.
  const std::string nodes = nodes_file_text();
  const std::string frames = frames_file_text();
  return write_files_atomic({{nodes_file, nodes}, {frames_file, frames}}, file_system);
}

}  // namespace tessary
