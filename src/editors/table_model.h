#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editors/rule_break.h"
#include "model/file_io.h"

namespace tessary {

class Messages;
class TableRow;
class TextTable;
struct ConfigurationFiles;

// What opening a table editor found of its file.
enum class TableLoad {
  Loaded,
  NoFile,      // the table stays in its reset state
  Unreadable,  // there is a file, but it is not readable XML: the table stays reset
};

// The kinds of cell a table editor's column holds.
enum class CellKind {
  Text,      // free text typed by the user
  CheckBox,  // "Y" checked, "N" unchecked, empty shown unchecked
  List,      // one of the column's items, empty, or a loaded text not among them
  ReadOnly,  // filled by the editor
};

struct ColumnSpec {
  // A constructor rather than an aggregate, so that most columns can leave out
  // the reset text.
  ColumnSpec(CellKind kind = CellKind::Text, std::vector<std::string> items = {}, std::string reset_text = {})
      : kind(kind), items(std::move(items)), reset_text(std::move(reset_text)) {}

  CellKind kind;
  std::vector<std::string> items;  // the choices of a List column
  std::string reset_text;          // what every cell holds after a reset ("Y": the frame editors' Enable)
};

// Rows that hold data where OK does not save them: at and below the row whose
// empty key cell ends the table.
struct RowsBelowEnd {
  int end_row = 0;  // the row whose key cell is empty; 0 when the table fills every row
  int count = 0;    // rows holding data from end_row on
  int first = 0;    // the first of them; 0 when there are none
};

// The texts of a table editor's grid: R data rows (1..R) and data columns
// 1..C-1 at fixed positions; column 0 holds the row numbers and is not stored.
// Hidden columns keep their cells like any other.
class TableModel {
 public:
  // How the key cell that ends the table is compared: trimmed of blanks (frame
  // and PDO tables) or exactly empty (guarded nodes).
  enum class KeyRule { TrimmedEmpty, ExactlyEmpty };

  TableModel(int rows, std::vector<ColumnSpec> columns, int key_column, KeyRule key_rule);

  int rows() const { return rows_; }
  int columns() const { return static_cast<int>(columns_.size()) + 1; }  // with the number column
  const ColumnSpec& column(int position) const { return columns_.at(static_cast<std::size_t>(position - 1)); }

  // The text of a data cell; row 1..R, column 1..C-1.
  const std::string& cell(int row, int column) const;
  void set_cell(int row, int column, std::string text);

  // Every data cell back to its column's reset text.
  void reset();

  // The number of rows in the table: the rows above the first one whose key cell
  // is empty. Checking and saving stop there.
  int used_rows() const;
  int key_column() const { return key_column_; }
  // A cell holds data when it holds more than blanks, except a read-only cell
  // (the editor fills it) and a check box that is unticked or at its column's
  // reset text: such a cell tells nothing on its own.
  bool holds_data(int row, int column) const;
  bool row_holds_data(int row) const;
  RowsBelowEnd rows_below_end() const;

  // Row r (1..R) loses its cells; the rows below move up; the last row is emptied.
  void delete_row(int r);
  // Rows r..R-1 move down one (the last row's cells are lost); row r is emptied.
  void insert_row(int r);
  std::vector<std::string> row_texts(int r) const;
  void set_row_texts(int r, const std::vector<std::string>& texts);
  // A row is in use when a cell that is not a check box holds more than blanks.
  bool row_in_use(int r) const;

  // Every data cell, row by row.
  const std::vector<std::string>& cells() const { return cells_; }

 private:
  std::size_t index(int row, int column) const;

  int rows_;
  std::vector<ColumnSpec> columns_;
  int key_column_;
  KeyRule key_rule_;
  std::vector<std::string> cells_;
};

// The indices of the texts of a table editor's window.
struct TableWindowTexts {
  int caption;
  int description;           // L_SW_Desc
  int first_button_caption;  // six captions: OK, Cancel, Delete, Insert, Copy, Paste Row
  int first_button_hint;     // their hints, in the same order
  std::vector<int> headers;  // column positions 0 and up
};

// What every table editor shares besides its table: the row commands with their
// question and refusals, the one-row buffer shared by all editors with the flag
// that allows a paste only in the opening where a row was copied, and the
// message pattern of a broken rule. Its virtual functions are all a window
// needs of an editor: open, check and save it, show its columns and texts.
class TableEditor {
 public:
  struct Texts {
    int error_prefix;     // "Error row " / "Error in row "
    int delete_question;  // "Are you sure to delete the Row number "
    int key_header;       // the header of the key column, named when the table ends early
  };

  TableEditor(TableModel table, Texts texts, std::vector<std::string>& row_clipboard, const TextTable& text_table);
  virtual ~TableEditor() = default;

  // The editor's opening on the configuration's files on disk: the settings
  // file, the table file and, for a PDO table, the frame file it offers. What
  // was found of the table file.
  virtual TableLoad open_configuration(const ConfigurationFiles& files) = 0;
  // The configuration's file the editor opens and saves.
  virtual const std::filesystem::path& table_file(const ConfigurationFiles& files) const = 0;
  // Every cell back to the state of a new table.
  virtual void reset() { table_.reset(); }
  // The checks of OK: the first broken rule, nothing when all hold.
  virtual std::optional<RuleBreak> check() const = 0;
  // The table file as OK writes it.
  virtual std::string file_text() const = 0;
  // Writes the table file as OK saves it.
  virtual WriteResult save(const std::filesystem::path& table_file, const FileSystem& file_system = real_file_system());

  // Whether a data column shows for the device type read at the opening.
  virtual bool column_visible(int /*position*/) const { return true; }
  // The header hints of the displayed columns, in display order.
  virtual std::vector<std::string> header_hints() const = 0;
  // The column position shown at a display column (1 and up, hidden columns not
  // counted); 0 when no data column is shown there.
  int column_at_display(int display_column) const;
  // The display column of a column position; 0 when the column is hidden.
  int display_column(int position) const;
  // The hint of the header cell at a display column; empty when there is none.
  std::string header_hint(int display_column) const;
  // A column that takes the room of the columns the layout hides, with its
  // width given the grid's width of every column position while all show;
  // nothing when every column keeps its fitted width.
  struct ColumnWidth {
    int position;
    int width;
  };
  virtual std::optional<ColumnWidth> filling_column(const std::function<int(int position)>& /*column_width*/) const {
    return std::nullopt;
  }
  virtual const TableWindowTexts& window_texts() const = 0;

  TableModel& table() { return table_; }
  const TableModel& table() const { return table_; }

  // A new opening of the editor: nothing copied in it yet.
  void start_opening() { do_copy_ = false; }
  // The table as the opening shows it, once it is loaded; changed_since_opened
  // compares with it, so a cell typed back to its text is no change.
  void mark_opened() { opened_cells_ = table_.cells(); }
  bool changed_since_opened() const { return table_.cells() != opened_cells_; }
  bool do_copy() const { return do_copy_; }

  // The row commands on row r (1..R). They return true when the table changed.
  // Those that ask or refuse do so through the window's messages.
  bool delete_row(int r, Messages& messages);  // after the user's Yes
  bool insert_row(int r);
  void copy_row(int r);
  bool paste_row(int r, Messages& messages);  // refuses without a copy in this opening or a buffer of another shape

  // An opening of the table: the reset table, nothing copied in this opening,
  // then the rows of the table file (nothing: none yet), one load_row each; what
  // the editor takes of the other files it has taken before. table_changed
  // follows, as after a command.
  TableLoad open_table(const std::optional<std::string>& table_file);
  // The rows of the file that open_table left out because the table has no room
  // for them: the next OK drops them.
  int rows_not_shown() const { return rows_not_shown_; }
  // Warns that the file (by its name) holds rows the table does not show; nothing
  // when it does not.
  void report_rows_not_shown(const std::string& file_name, Messages& messages) const;

  // Asks before OK writes when rows holding data lie below the end of the table.
  // 0 when nothing lies there or the user answers Yes; after No, the row whose
  // empty key cell ends the table.
  int confirm_rows_below_end(Messages& messages);

  // The broken rule "<prefix><row><rule text><suffix>"; a check ends with
  // `return fail(...)`.
  RuleBreak fail(int row, int rule_text, std::string suffix = {}) const { return {row, rule_text, std::move(suffix)}; }
  // The message the window shows for a broken rule of this editor.
  std::string message(const RuleBreak& broken) const;

  const TextTable& text_table() const { return text_table_; }

 protected:
  // Called after every command that changed the table and after an opening (the
  // transmit frames recompute their start bytes).
  virtual void table_changed() {}
  // Fills table row `row` (1..R) from a row of the table file.
  virtual void load_row(int row, const TableRow& file_row) = 0;
  // The text of a table file under `root`: one file row per table row up to
  // the end of the table, its attributes added by write_row.
  std::string rows_text(const char* root, const std::function<void(int row, TableRow& out)>& write_row) const;

 private:
  // The rows of the table file that fit in the table, one load_row each.
  TableLoad load_rows(const std::optional<std::string>& table_file);

  TableModel table_;
  Texts texts_;
  std::vector<std::string>& row_clipboard_;
  const TextTable& text_table_;
  bool do_copy_ = false;
  std::vector<std::string> opened_cells_;
  int rows_not_shown_ = 0;
};

// The two steps that keep OK from dropping rows without a word, for every editor
// with a table. ask_rows_below_end asks (Yes and No) whether OK may save without
// the rows holding data below the end of the table, naming the key column by its
// header text; it returns 0 when nothing lies there or the user answered Yes,
// else the row whose empty key cell ends the table. warn_rows_not_shown tells that
// a file holds rows_not_shown rows beyond the table; nothing when it is 0.
int ask_rows_below_end(const TableModel& table, int key_header, const TextTable& texts, Messages& messages);
void warn_rows_not_shown(const std::string& file_name, int table_rows, int rows_not_shown, const TextTable& texts,
                         Messages& messages);

// A check-box cell counts as checked when it is "Y" once blanks are removed, in
// any letter case (the checks' rule; the image builder compares more strictly).
bool is_checked(const std::string& cell);

inline constexpr int kTextOverwriteRow = 1400;
inline constexpr int kTextBadCopy = 1401;
inline constexpr int kTextNothingCopied = 1402;
inline constexpr int kTextRowsBelowEnd = 1455;
inline constexpr int kTextRowsNotShown = 1456;

}  // namespace tessary
