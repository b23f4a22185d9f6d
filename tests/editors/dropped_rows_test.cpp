// OK keeps the end-of-table rule (rows from the first empty key cell on are not
// saved) but never drops rows holding data without a word: it asks first, and
// an opening tells when the file holds more rows than the table.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editors/node_guarding.h"
#include "editors/receive_frames.h"
#include "editors/receive_pdos.h"
#include "editors/table_model.h"
#include "editors/transmit_frames.h"
#include "editors/transmit_pdos.h"
#include "i18n/text_table.h"
#include "support/recording_messages.h"

namespace tessary {
namespace {

using testing::RecordingMessages;

const std::string kEthernet = "<GeneralParameter><Device_Type>1</Device_Type></GeneralParameter>";

// One editor kind seen through what these tests need of it.
struct Bench {
  virtual ~Bench() = default;
  virtual void open(const std::string& table_file) = 0;
  virtual TableModel& table() = 0;
  virtual int confirm_rows_below_end(Messages& messages) = 0;
  virtual int rows_not_shown() const = 0;
  virtual void report_rows_not_shown(const std::string& file_name, Messages& messages) const = 0;
  virtual std::string file_text() const = 0;
};

template <typename Editor>
struct TableEditorBench : Bench {
  using Open = std::function<void(Editor&, const std::string&)>;
  TableEditorBench(std::unique_ptr<Editor> e, Open o) : editor(std::move(e)), open_with(std::move(o)) {}
  void open(const std::string& table_file) override { open_with(*editor, table_file); }
  TableModel& table() override { return editor->table(); }
  int confirm_rows_below_end(Messages& messages) override { return editor->confirm_rows_below_end(messages); }
  int rows_not_shown() const override { return editor->rows_not_shown(); }
  void report_rows_not_shown(const std::string& file_name, Messages& messages) const override {
    editor->report_rows_not_shown(file_name, messages);
  }
  std::string file_text() const override;

  std::unique_ptr<Editor> editor;
  Open open_with;
};

template <typename Editor>
std::string TableEditorBench<Editor>::file_text() const {
  return editor->file_text();
}
template <>
std::string TableEditorBench<NodeGuardingEditor>::file_text() const {
  return editor->nodes_file_text();
}

struct EditorKind {
  const char* name;
  int rows;           // R
  const char* root;   // of the table file
  const char* key;    // the key column's attribute
  const char* other;  // one more attribute that every row of these tests carries
  const char* key_header;
  std::function<std::unique_ptr<Bench>(std::vector<std::string>&, const TextTable&)> make;
};

const std::vector<EditorKind>& editor_kinds() {
  static const std::vector<EditorKind> kinds = {
      {"receive_frames", 100, "Receive_Frames", "New_PGN", "ID_DEV", "PGN",
       [](auto& clipboard, const TextTable& texts) -> std::unique_ptr<Bench> {
         return std::make_unique<TableEditorBench<ReceiveFramesEditor>>(
             std::make_unique<ReceiveFramesEditor>(clipboard, texts),
             [](ReceiveFramesEditor& e, const std::string& file) { e.open(kEthernet, file); });
       }},
      {"transmit_frames", 100, "Receive_Frames", "Priority", "ID_DEV", "Priority",
       [](auto& clipboard, const TextTable& texts) -> std::unique_ptr<Bench> {
         return std::make_unique<TableEditorBench<TransmitFramesEditor>>(
             std::make_unique<TransmitFramesEditor>(clipboard, texts),
             [](TransmitFramesEditor& e, const std::string& file) { e.open(kEthernet, file); });
       }},
      {"transmit_pdos", 10, "PDOJ1939", "COB-ID", "Dimension", "CobID",
       [](auto& clipboard, const TextTable& texts) -> std::unique_ptr<Bench> {
         return std::make_unique<TableEditorBench<TransmitPdosEditor>>(
             std::make_unique<TransmitPdosEditor>(clipboard, texts),
             [](TransmitPdosEditor& e, const std::string& file) { e.open(kEthernet, std::nullopt, file); });
       }},
      {"receive_pdos", 10, "PDOJ1939", "COB-ID", "Dimension", "CobID",
       [](auto& clipboard, const TextTable& texts) -> std::unique_ptr<Bench> {
         return std::make_unique<TableEditorBench<ReceivePdosEditor>>(
             std::make_unique<ReceivePdosEditor>(clipboard, texts),
             [](ReceivePdosEditor& e, const std::string& file) { e.open(kEthernet, std::nullopt, file); });
       }},
      {"node_guarding", 32, "Node_Guarding", "NodeID", "GuardTime", "Node ID",
       [](auto&, const TextTable& texts) -> std::unique_ptr<Bench> {
         return std::make_unique<TableEditorBench<NodeGuardingEditor>>(
             std::make_unique<NodeGuardingEditor>(texts),
             [](NodeGuardingEditor& e, const std::string& file) { e.open(file, std::nullopt); });
       }},
  };
  return kinds;
}

// A table file whose rows carry these keys (an empty key ends the table).
std::string table_file(const EditorKind& kind, const std::vector<std::string>& keys) {
  std::string rows;
  for (const std::string& key : keys) {
    rows += std::string("<row ") + kind.key + "=\"" + key + "\" " + kind.other + "=\"1\"/>";
  }
  return std::string("<") + kind.root + ">" + rows + "</" + kind.root + "><!--SW_VERSION = 2.001-->";
}

std::vector<std::string> numbered_keys(int count) {
  std::vector<std::string> keys;
  for (int i = 1; i <= count; ++i) keys.push_back(std::to_string(i));
  return keys;
}

int saved_rows(const std::string& file) {
  int rows = 0;
  for (std::size_t at = file.find("<row "); at != std::string::npos; at = file.find("<row ", at + 1)) ++rows;
  return rows;
}

class DroppedRows : public ::testing::TestWithParam<EditorKind> {
 protected:
  std::unique_ptr<Bench> bench() { return GetParam().make(clipboard, texts); }
  std::string question(int count, int first, int end_row) const {
    return with_values(texts[kTextRowsBelowEnd],
                       {std::to_string(count), std::to_string(first), GetParam().key_header, std::to_string(end_row)});
  }

  std::vector<std::string> clipboard;
  TextTable texts;
  RecordingMessages messages;
};

// Rows holding data below an empty key cell: OK asks, Yes saves what it always
// saved (the rows above), No saves nothing and names the row to select.
TEST_P(DroppedRows, DataBelowTheEndOfTheTableIsAskedFor) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    bool insert_row_1;  // Insert Row on row 1 after the opening
    int count, first, end_row;
  };
  const Case cases[] = {
      {"gap in the file", {"1", "2", "", "4", "5"}, false, 3, 3, 3},
      {"blank key", {"1", "   ", "3"}, false, 2, 2, 2},
      {"insert row on row 1", {"1", "2", "3"}, true, 3, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::string(GetParam().name) == "node_guarding" && std::string(c.name) == "blank key") continue;
    for (const bool yes : {true, false}) {
      std::unique_ptr<Bench> b = bench();
      b->open(table_file(GetParam(), c.keys));
      if (c.insert_row_1) b->table().insert_row(1);
      messages.shown.clear();
      messages.answers = {yes};
      // After No the cursor goes to the row whose empty key cell ends the table.
      EXPECT_EQ(b->confirm_rows_below_end(messages), yes ? 0 : c.end_row);
      EXPECT_EQ(messages.texts(), std::vector<std::string>{question(c.count, c.first, c.end_row)});
      // The end-of-table rule itself is unchanged.
      EXPECT_EQ(saved_rows(b->file_text()), c.end_row - 1);
    }
  }
}

// A cell of blanks is a key for the guarded nodes: that table does not end there.
TEST(DroppedRowsNodeGuarding, BlankKeyDoesNotEndTheTable) {
  TextTable texts;
  RecordingMessages messages;
  NodeGuardingEditor editor(texts);
  editor.open(table_file(editor_kinds().back(), {"1", "   ", "3"}), std::nullopt);
  EXPECT_EQ(editor.confirm_rows_below_end(messages), 0);
  EXPECT_TRUE(messages.shown.empty());
}

TEST_P(DroppedRows, NothingIsAskedWhenNothingLiesBelow) {
  std::unique_ptr<Bench> b = bench();
  b->open(table_file(GetParam(), {"1", "2", "3"}));
  EXPECT_EQ(b->confirm_rows_below_end(messages), 0);
  // A full table has no end row at all.
  b->open(table_file(GetParam(), numbered_keys(GetParam().rows)));
  EXPECT_EQ(b->confirm_rows_below_end(messages), 0);
  // Rows emptied by Delete Row, blanks, and check boxes unticked or at their
  // reset value hold nothing.
  b->open(table_file(GetParam(), {"1", "2", "3"}));
  b->table().delete_row(3);
  TableModel& t = b->table();
  for (int column = 1; column < t.columns(); ++column) {
    if (column == t.key_column()) continue;
    const ColumnSpec& definition = t.column(column);
    t.set_cell(5, column, definition.kind == CellKind::CheckBox ? "N" : "  ");
    if (definition.kind == CellKind::CheckBox) t.set_cell(6, column, definition.reset_text);
  }
  EXPECT_EQ(b->confirm_rows_below_end(messages), 0);
  EXPECT_TRUE(messages.shown.empty());
}

// Rows beyond the table: not shown, told once at the opening.
TEST_P(DroppedRows, FileRowsBeyondTheTableAreTold) {
  const int rows = GetParam().rows;
  for (const int file_rows : {rows, rows + 1, 200}) {
    SCOPED_TRACE(file_rows);
    std::unique_ptr<Bench> b = bench();
    messages.shown.clear();
    b->open(table_file(GetParam(), numbered_keys(file_rows)));
    EXPECT_EQ(b->rows_not_shown(), file_rows - rows);
    b->report_rows_not_shown("Table.xml", messages);
    if (file_rows == rows) {
      EXPECT_TRUE(messages.shown.empty());
      continue;
    }
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].kind, RecordingMessages::Kind::Warning);
    EXPECT_EQ(messages.shown[0].text,
              with_values(texts[kTextRowsNotShown], {"Table.xml", std::to_string(file_rows), std::to_string(rows),
                                                     std::to_string(file_rows - rows)}));
    // OK saves the rows shown and asks nothing about the others.
    EXPECT_EQ(b->confirm_rows_below_end(messages), 0);
    EXPECT_EQ(saved_rows(b->file_text()), rows);
    // The next opening of a file that fits says nothing.
    b->open(table_file(GetParam(), {"1"}));
    EXPECT_EQ(b->rows_not_shown(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Editors, DroppedRows, ::testing::ValuesIn(editor_kinds()),
                         [](const ::testing::TestParamInfo<EditorKind>& info) { return info.param.name; });

TEST(DroppedRowsText, EnglishQuestionAndWarning) {
  TextTable texts;
  RecordingMessages messages;
  std::vector<std::string> clipboard;
  ReceiveFramesEditor editor(clipboard, texts);
  editor.open(kEthernet, table_file(editor_kinds().front(), {"1", "", "3", "4"}));
  EXPECT_NE(editor.confirm_rows_below_end(messages), 0);
  editor.open(kEthernet, table_file(editor_kinds().front(), numbered_keys(101)));
  editor.report_rows_not_shown("RCobDef.xml", messages);
  EXPECT_EQ(messages.texts(),
            (std::vector<std::string>{
                "Rows holding data below the end of the table: 3, from row 2 on. The PGN cell of row 2 is empty, so "
                "the table ends there: OK saves only the rows above row 2 and these rows are lost. Save anyway?",
                "RCobDef.xml holds 101 rows, the table only 100: the rows after row 100 (1 of them) are not shown and "
                "will be dropped by OK."}));
}

}  // namespace
}  // namespace tessary
