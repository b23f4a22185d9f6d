/*
 * Tests the tables behind the editors and the rules for their rows, without any window. TableModel
 * is driven directly at first, on four rows filled with known values. SmallEditor then puts such a
 * table under TableEditor, so that opening, display columns and row commands run through the base
 * class. The copied row lies in a vector that the caller owns and several editors can share, while
 * the right to paste it belongs to one editor and ends with its opening. Questions go to a
 * RecordingMessages, whose answers must be set before the command runs. Rows and columns count
 * from 1.
 */
#include "editors/table_model.h"

#include <gtest/gtest.h>

#include "i18n/text_table.h"
#include "model/table_file.h"
#include "support/recording_messages.h"

namespace tessary {
namespace {

using testing::RecordingMessages;

// Four rows: a check box, a key text column, a hidden-in-some-layout list column.
TableModel small_table(TableModel::KeyRule rule = TableModel::KeyRule::TrimmedEmpty) {
  // The 2 after the column list makes the second column the key, the one that decides where the
  // table ends.
  return TableModel(4, {{CellKind::CheckBox, {}}, {CellKind::Text, {}}, {CellKind::List, {"0", "1"}}}, 2, rule);
}

void fill(TableModel& t) {
  for (int row = 1; row <= 4; ++row) {
    t.set_cell(row, 1, "Y");
    t.set_cell(row, 2, "k" + std::to_string(row));
    // Odd rows get 1 and even rows 0, so after a move this column tells which row a value came
    // from.
    t.set_cell(row, 3, std::to_string(row % 2));
  }
}

std::vector<std::string> keys(const TableModel& t) {
  std::vector<std::string> result;
  // Goes through all rows and not just the used ones, so that emptied rows show up in the
  // comparisons.
  for (int row = 1; row <= t.rows(); ++row) result.push_back(t.cell(row, 2));
  return result;
}

TEST(TableModel, EndOfTableByKeyColumn) {
  // The used rows are those before the first empty key, whatever follows: with a, b, an empty key
  // and d the count is 2, and d is not part of the table. A key of three blanks ends the table
  // under TrimmedEmpty, giving 1, but not under ExactlyEmpty, where the count runs on to the empty
  // fourth key and gives 3.
  struct Case {
    TableModel::KeyRule rule;
    std::vector<std::string> keys;
    int used;
  };
  const Case cases[] = {
      {TableModel::KeyRule::TrimmedEmpty, {"a", "b", "", "d"}, 2},
      {TableModel::KeyRule::TrimmedEmpty, {"a", "   ", "c", "d"}, 1},
      {TableModel::KeyRule::ExactlyEmpty, {"a", "   ", "c", ""}, 3},
      {TableModel::KeyRule::TrimmedEmpty, {"", "b", "c", "d"}, 0},
      {TableModel::KeyRule::TrimmedEmpty, {"a", "b", "c", "d"}, 4},
  };
  for (const Case& c : cases) {
    TableModel t = small_table(c.rule);
    for (int row = 1; row <= 4; ++row) t.set_cell(row, 2, c.keys[static_cast<std::size_t>(row - 1)]);
    EXPECT_EQ(t.used_rows(), c.used);
  }
}

TEST(TableModel, DeleteAndInsertMoveEveryColumnAndEmptyTheFreedRow) {
  TableModel t = small_table();
  fill(t);
  t.delete_row(2);
  EXPECT_EQ(keys(t), (std::vector<std::string>{"k1", "k3", "k4", ""}));
  EXPECT_EQ(t.cell(2, 3), "1");  // the hidden column moved with its row
  EXPECT_EQ(t.cell(4, 1), "");   // the check box of the freed row is empty, not "Y"

  // Filling again overwrites all the cells, so each case starts from k1 to k4. Deleting the last
  // row has nothing to move up and just empties it.
  fill(t);
  t.delete_row(4);
  EXPECT_EQ(keys(t), (std::vector<std::string>{"k1", "k2", "k3", ""}));

  fill(t);
  t.insert_row(1);
  EXPECT_EQ(keys(t), (std::vector<std::string>{"", "k1", "k2", "k3"}));  // k4 is gone
  EXPECT_EQ(t.cell(1, 1), "");
  // The 1 belongs to former row 1, which now stands in row 2.
  EXPECT_EQ(t.cell(2, 3), "1");

  fill(t);
  // Inserting at the last row pushes k4 out of the table and leaves the row empty, the same result
  // as deleting it.
  t.insert_row(4);
  EXPECT_EQ(keys(t), (std::vector<std::string>{"k1", "k2", "k3", ""}));
}

TEST(TableModel, RowInUseIgnoresCheckBoxesAndBlanks) {
  TableModel t = small_table();
  t.set_cell(1, 1, "Y");
  EXPECT_FALSE(t.row_in_use(1));
  t.set_cell(1, 2, "   ");
  EXPECT_FALSE(t.row_in_use(1));
  // A 0 is a chosen list value, not an empty cell, so it puts the row in use.
  t.set_cell(1, 3, "0");
  EXPECT_TRUE(t.row_in_use(1));
}

TEST(TableModel, WhatCountsAsData) {
  // Text and list cells hold data once something other than blanks is in them. A check box does so
  // when its text is neither blank, nor N, nor the column's reset text, compared without regard to
  // case and outer blanks: with the reset text Y, a cell holding "y " is no data, while without
  // one Y is.
  struct Case {
    ColumnSpec column;
    const char* text;
    bool data;
  };
  const Case cases[] = {
      {{CellKind::Text, {}, ""}, "", false},        {{CellKind::Text, {}, ""}, "  ", false},
      {{CellKind::Text, {}, ""}, " 0", true},       {{CellKind::List, {"0", "1"}, ""}, "0", true},
      {{CellKind::ReadOnly, {}, ""}, "16", false},  // filled by the editor
      {{CellKind::CheckBox, {}, ""}, "", false},    {{CellKind::CheckBox, {}, ""}, "N", false},
      {{CellKind::CheckBox, {}, ""}, " n", false},  {{CellKind::CheckBox, {}, ""}, "Y", true},
      {{CellKind::CheckBox, {}, ""}, "yes", true},  // a loaded text that is no tick at all
      {{CellKind::CheckBox, {}, "Y"}, "Y", false},  // the reset value of the frame editors' Enable
      {{CellKind::CheckBox, {}, "Y"}, "y ", false}, {{CellKind::CheckBox, {}, "Y"}, "N", false},
      {{CellKind::CheckBox, {}, "Y"}, "", false},
  };
  for (const Case& c : cases) {
    // The column under test comes second, behind a plain key column, so its kind does not affect
    // the key.
    TableModel t(1, {{CellKind::Text, {}, ""}, c.column}, 1, TableModel::KeyRule::TrimmedEmpty);
    t.set_cell(1, 2, c.text);
    EXPECT_EQ(t.holds_data(1, 2), c.data) << c.text;
  }
}

TEST(TableModel, ResetPutsEachColumnsResetText) {
  TableModel t(2, {{CellKind::CheckBox, {}, "Y"}, {CellKind::Text, {}, ""}}, 2, TableModel::KeyRule::TrimmedEmpty);
  t.set_cell(1, 2, "x");
  // Row 1 was changed and row 2 never written, yet both must end up with the reset texts,
  // including the tick.
  t.reset();
  EXPECT_EQ(t.row_texts(1), (std::vector<std::string>{"Y", ""}));
  EXPECT_EQ(t.row_texts(2), (std::vector<std::string>{"Y", ""}));
}

// The small table under the editor contract: its key column loads from the
// K attribute of a file row, its list column hides when `list_hidden`.
class SmallEditor : public TableEditor {
 public:
  // The editor writes its copies into the caller's vector, so that vector has to outlive it.
  SmallEditor(std::vector<std::string>& clipboard, const TextTable& texts)
      : TableEditor(small_table(), {537, 548, 511}, clipboard, texts) {}

  using TableEditor::open_table;
  TableLoad open_configuration(const ConfigurationFiles&) override { return TableLoad::NoFile; }
  const std::filesystem::path& table_file(const ConfigurationFiles&) const override { return file_; }
  std::optional<RuleBreak> check() const override { return std::nullopt; }
  std::string file_text() const override {
    // Only the key column is written, and load_row() reads only that one back; the other cells do
    // not survive saving and loading.
    return rows_text("T", [this](int row, TableRow& out) { out.add("K", table().cell(row, 2)); });
  }
  bool column_visible(int position) const override { return position != 3 || !list_hidden; }
  // Lists the hints of the visible columns only, so it has to change together with
  // column_visible(). A hint for a hidden column would shift those after it.
  std::vector<std::string> header_hints() const override {
    if (list_hidden) return {"tick", "key"};
    return {"tick", "key", "list"};
  }
  const TableWindowTexts& window_texts() const override { return texts_; }

  bool list_hidden = false;
  // Counts the calls of table_changed(), so a test can tell one call per load from one per row.
  int changes = 0;

 protected:
  void table_changed() override { ++changes; }
  void load_row(int row, const TableRow& file_row) override { table().set_cell(row, 2, file_row.value_or("K", "")); }

 private:
  std::filesystem::path file_;
  TableWindowTexts texts_{0, 0, 0, 0, {}};
};

TEST(TableEditorContract, DisplayColumnsSkipTheHiddenOnes) {
  // Display column 0 is not a table column, and 0 is also the answer for anything without a
  // counterpart. With the list hidden, display column 3 and position 3 both give 0, and the hint
  // is empty; so does 4, which lies past the last column in both cases.
  struct Case {
    bool list_hidden;
    std::vector<int> position_at_display;  // display columns 0..4
    std::vector<int> display_of_position;  // positions 0..4
    std::vector<std::string> hint_at_display;
  };
  const Case cases[] = {
      {false, {0, 1, 2, 3, 0}, {0, 1, 2, 3, 0}, {"", "tick", "key", "list", ""}},
      {true, {0, 1, 2, 0, 0}, {0, 1, 2, 0, 0}, {"", "tick", "key", "", ""}},
  };
  std::vector<std::string> clipboard;
  TextTable texts;
  RecordingMessages messages;
  for (const Case& c : cases) {
    SmallEditor e(clipboard, texts);
    e.list_hidden = c.list_hidden;
    for (int i = 0; i <= 4; ++i) {
      EXPECT_EQ(e.column_at_display(i), c.position_at_display[static_cast<std::size_t>(i)]) << i;
      EXPECT_EQ(e.display_column(i), c.display_of_position[static_cast<std::size_t>(i)]) << i;
      EXPECT_EQ(e.header_hint(i), c.hint_at_display[static_cast<std::size_t>(i)]) << i;
    }
  }
}

TEST(TableEditorContract, OpenTableResetsLoadsWhatFitsAndStartsAnOpening) {
  std::vector<std::string> clipboard;
  TextTable texts;
  RecordingMessages messages;
  SmallEditor e(clipboard, texts);
  // Old values and a copied row are set up first, so that opening has something to clear.
  fill(e.table());
  e.copy_row(1);

  const std::string six_rows = R"(<T><row K="a"/><row K="b"/><row K="c"/><row K="d"/><row K="e"/><row K="f"/></T>)";
  // The table holds four rows: a to d are loaded, and e and f are only counted as not shown.
  EXPECT_EQ(e.open_table(six_rows), TableLoad::Loaded);
  EXPECT_EQ(keys(e.table()), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(e.table().cell(1, 3), "");  // the other cells as reset
  EXPECT_EQ(e.rows_not_shown(), 2);
  // One notice for the whole load, not one per row.
  EXPECT_EQ(e.changes, 1);
  EXPECT_FALSE(e.do_copy());  // a copy of the former opening does not paste

  // The file keeps the rows up to the end of the table.
  e.table().set_cell(3, 2, "");
  // Row 3 has just lost its key, so the table ends after b. Row 4 still holds d, but it is not
  // written, and the reload shows a and b only.
  const std::string saved = e.file_text();
  EXPECT_EQ(e.open_table(saved), TableLoad::Loaded);
  EXPECT_EQ(keys(e.table()), (std::vector<std::string>{"a", "b", "", ""}));

  // Having no file is not an error, but the table is emptied all the same and the count of rows
  // not shown goes back to 0.
  EXPECT_EQ(e.open_table(std::nullopt), TableLoad::NoFile);
  EXPECT_EQ(keys(e.table()), (std::vector<std::string>{"", "", "", ""}));
  EXPECT_EQ(e.rows_not_shown(), 0);
  e.table().set_cell(1, 2, "x");
  // The text breaks off inside a tag. The x set before must be gone, so a failed load leaves an
  // empty table and not the previous content.
  EXPECT_EQ(e.open_table(std::string("<T><row K=")), TableLoad::Unreadable);
  EXPECT_EQ(e.table().cell(1, 2), "");
}

class RowCommands : public ::testing::Test {
 protected:
  SmallEditor editor(std::vector<std::string>& clipboard) { return SmallEditor(clipboard, texts); }
  TextTable texts;
  RecordingMessages messages;
  std::vector<std::string> clipboard;
};

TEST_F(RowCommands, DeleteAsksWithTheRowNumber) {
  SmallEditor e = editor(clipboard);
  fill(e.table());
  messages.answers = {false};
  // After a No the command returns false and leaves the table alone; after the Yes below, k4 moves
  // up into row 3.
  EXPECT_FALSE(e.delete_row(3, messages));
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"Are you sure to delete the Row number 3"});
  EXPECT_EQ(e.table().cell(3, 2), "k3");
  messages.answers = {true};
  EXPECT_TRUE(e.delete_row(3, messages));
  EXPECT_EQ(e.table().cell(3, 2), "k4");
}

TEST_F(RowCommands, PasteNeedsACopyInThisOpening) {
  SmallEditor first = editor(clipboard);
  fill(first.table());
  first.copy_row(2);
  // The buffer takes the whole row in column order, including the tick.
  EXPECT_EQ(clipboard, (std::vector<std::string>{"Y", "k2", "0"}));

  // Another editor (or a later opening) shares the buffer but not the copy.
  SmallEditor second = editor(clipboard);
  EXPECT_FALSE(second.paste_row(1, messages));
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"Error!!! Copy a valid row before Paste it"});

  // A new opening ends the right to paste, even though the buffer still holds the row.
  first.start_opening();
  messages.shown.clear();
  EXPECT_FALSE(first.paste_row(4, messages));
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"Error!!! Copy a valid row before Paste it"});
}

TEST_F(RowCommands, PasteRefusesABufferOfAnotherShape) {
  SmallEditor e = editor(clipboard);
  fill(e.table());
  e.copy_row(1);
  // The copy was made by this editor in this opening, so only the shape can be at fault: four
  // texts for three columns. This has its own message, different from the one for a missing copy.
  clipboard.push_back("extra");  // as if another editor's row were in the buffer
  EXPECT_FALSE(e.paste_row(2, messages));
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"Error in the Copy values!!! Copy a valid row before Paste it"});
}

TEST_F(RowCommands, PasteAsksBeforeOverwritingAndKeepsTheBuffer) {
  SmallEditor e = editor(clipboard);
  fill(e.table());
  e.copy_row(1);
  e.table().set_row_texts(3, {"Y", "", ""});  // only a check box: no question
  EXPECT_TRUE(e.paste_row(3, messages));
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(e.table().cell(3, 2), "k1");

  messages.answers = {false};
  // Row 2 holds a key, so the command asks first. The refusal leaves k2 in place and does not use
  // up the copy, which the second attempt pastes without copying again.
  EXPECT_FALSE(e.paste_row(2, messages));
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"Row Already used. Do you want to overwrite the values?"});
  EXPECT_EQ(e.table().cell(2, 2), "k2");
  messages.answers = {true};
  EXPECT_TRUE(e.paste_row(2, messages));
  EXPECT_EQ(e.table().cell(2, 2), "k1");
  EXPECT_EQ(clipboard, (std::vector<std::string>{"Y", "k1", "1"}));  // still there for another paste
}

TEST_F(RowCommands, BrokenRuleMessageHasPrefixRowAndRule) {
  SmallEditor e = editor(clipboard);
  EXPECT_EQ(e.message(e.fail(12, 540)), "Error row 12!! Source Address must be between 0 and 255");
  // The third argument fills the open place in the rule's text, here the upper limit 8.
  EXPECT_EQ(e.message(e.fail(3, 939, "8")), "Error row 3!! Start must be between 1 and 8");
  // The check only reports; showing is the window's job.
  EXPECT_TRUE(messages.texts().empty());
}

}  // namespace
}  // namespace tessary
