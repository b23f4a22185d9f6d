/*
 * Keeps a grid of text cells in one flat vector, finds where its filled part ends, and supplies
 * the row commands, loading and saving that concrete editors build on. The first empty key cell
 * ends the table: rows_text writes nothing from there on, and rows_below_end looks there for data
 * that would be lost. TableEditor puts questions and refusals in front of the model's row
 * operations and calls table_changed once a command has altered the table, so a derived editor can
 * refresh computed cells. The row clipboard is a reference shared between editors, while the flag
 * that permits pasting belongs to one editor.
 */
#include "editors/table_model.h"

#include <stdexcept>

#include "i18n/text_table.h"
#include "model/messages.h"
#include "model/table_file.h"
#include "model/text_util.h"

namespace tessary {

TableModel::TableModel(int rows, std::vector<ColumnSpec> columns, int key_column, KeyRule key_rule)
    : rows_(rows),
      columns_(std::move(columns)),
      key_column_(key_column),
      key_rule_(key_rule),
      cells_(static_cast<std::size_t>(rows) * columns_.size()) {}

// Maps 1-based coordinates to the flat vector, row by row: with 13 data columns, row 2, column 3
// is (2-1)*13 + (3-1) = 15. Column 0 throws, since the number column has no cell.
std::size_t TableModel::index(int row, int column) const {
  if (row < 1 || row > rows_ || column < 1 || column > static_cast<int>(columns_.size())) {
    throw std::out_of_range("table cell " + std::to_string(row) + "," + std::to_string(column));
  }
  return static_cast<std::size_t>(row - 1) * columns_.size() + static_cast<std::size_t>(column - 1);
}

const std::string& TableModel::cell(int row, int column) const { return cells_[index(row, column)]; }

void TableModel::set_cell(int row, int column, std::string text) { cells_[index(row, column)] = std::move(text); }

void TableModel::reset() {
  for (int row = 1; row <= rows_; ++row) {
    for (int column = 1; column < columns(); ++column) set_cell(row, column, this->column(column).reset_text);
  }
}

// Scans from the top and stops at the first gap: with keys in rows 1, 2 and 4 the result is 2, and
// row 4 is outside the table.
int TableModel::used_rows() const {
  for (int row = 1; row <= rows_; ++row) {
    const std::string& key = cell(row, key_column_);
    const bool empty = key_rule_ == KeyRule::TrimmedEmpty ? trim(key).empty() : key.empty();
    if (empty) return row - 1;
  }
  return rows_;
}

bool TableModel::holds_data(int row, int column) const {
  const ColumnSpec& definition = this->column(column);
  const std::string_view text = trim(cell(row, column));
  switch (definition.kind) {
    case CellKind::ReadOnly:
      return false;
    case CellKind::CheckBox:
      // A tick counts only where the column resets to something else: "Y" under a reset text of
      // "Y" is no data, but "Y" under an empty reset text is.
      return !text.empty() && !iequals(text, "N") && !iequals(text, trim(definition.reset_text));
    case CellKind::Text:
    case CellKind::List:
      return !text.empty();
  }
  return false;
}

bool TableModel::row_holds_data(int row) const {
  for (int c = 1; c < columns(); ++c) {
    if (holds_data(row, c)) return true;
  }
  return false;
}

RowsBelowEnd TableModel::rows_below_end() const {
  RowsBelowEnd below;
  const int used = used_rows();
  if (used == rows_) return below;
  below.end_row = used + 1;
  // The scan includes the end row itself, because its other cells may be filled although its key
  // is empty. With keys in rows 1, 2 and 4, end_row is 3, count 1 and first 4.
  for (int row = below.end_row; row <= rows_; ++row) {
    if (!row_holds_data(row)) continue;
    if (below.count++ == 0) below.first = row;
  }
  return below;
}

std::vector<std::string> TableModel::row_texts(int r) const {
  std::vector<std::string> texts;
  for (int column = 1; column < columns(); ++column) texts.push_back(cell(r, column));
  return texts;
}

// A vector that is too short makes at() throw after the earlier cells have been written, so
// callers must pass one text per data column.
void TableModel::set_row_texts(int r, const std::vector<std::string>& texts) {
  for (int column = 1; column < columns(); ++column) {
    set_cell(r, column, texts.at(static_cast<std::size_t>(column - 1)));
  }
}

void TableModel::delete_row(int r) {
  // Runs downwards so that each row is read before it is overwritten. The last row then gets empty
  // strings, not the reset texts, so a column that resets to "Y" is blank there.
  for (int row = r; row < rows_; ++row) set_row_texts(row, row_texts(row + 1));
  set_row_texts(rows_, std::vector<std::string>(columns_.size()));
}

void TableModel::insert_row(int r) {
  // Runs upwards from the second last row; the other direction would copy row r into every row
  // below it. For the last row the loop does nothing and the row is just emptied.
  for (int row = rows_ - 1; row >= r; --row) set_row_texts(row + 1, row_texts(row));
  set_row_texts(r, std::vector<std::string>(columns_.size()));
}

// Unlike holds_data, this counts read-only cells too and ignores check boxes whatever they hold.
bool TableModel::row_in_use(int r) const {
  for (int c = 1; c < columns(); ++c) {
    if (column(c).kind == CellKind::CheckBox) continue;
    if (cell(r, c).find_first_not_of(' ') != std::string::npos) return true;
  }
  return false;
}

// The clipboard and the text table are kept as references, so both must outlive the editor.
TableEditor::TableEditor(TableModel table, Texts texts, std::vector<std::string>& row_clipboard,
                         const TextTable& text_table)
    : table_(std::move(table)), texts_(texts), row_clipboard_(row_clipboard), text_table_(text_table) {}

bool TableEditor::delete_row(int r, Messages& messages) {
  if (!messages.ask(text_table_[texts_.delete_question] + std::to_string(r))) return false;
  table_.delete_row(r);
  table_changed();
  return true;
}

bool TableEditor::insert_row(int r) {
  table_.insert_row(r);
  table_changed();
  return true;
}

void TableEditor::copy_row(int r) {
  row_clipboard_ = table_.row_texts(r);
  do_copy_ = true;
}

bool TableEditor::paste_row(int r, Messages& messages) {
  if (!do_copy_) {
    messages.error(text_table_[kTextNothingCopied]);
    return false;
  }
  // Another editor may have replaced the shared buffer since this one copied, so its width is
  // compared before set_row_texts relies on it.
  if (row_clipboard_.size() != static_cast<std::size_t>(table_.columns() - 1)) {
    messages.error(text_table_[kTextBadCopy]);
    return false;
  }
  if (table_.row_in_use(r) && !messages.ask(text_table_[kTextOverwriteRow])) return false;
  table_.set_row_texts(r, row_clipboard_);
  table_changed();
  return true;
}

// The reset comes first because load_row fills just the rows the file has; the others must not
// keep texts from an earlier opening. table_changed runs even when no file was read. Taking the
// snapshot with mark_opened is left to the caller.
TableLoad TableEditor::open_table(const std::optional<std::string>& table_file) {
  reset();
  start_opening();
  const TableLoad load = load_rows(table_file);
  table_changed();
  return load;
}

TableLoad TableEditor::load_rows(const std::optional<std::string>& table_file) {
  // Cleared before the early returns, so a missing or unreadable file doesn't report the count of
  // the previous opening.
  rows_not_shown_ = 0;
  if (!table_file) return TableLoad::NoFile;
  const std::optional<TableRows> rows = parse_table(*table_file);
  if (!rows) return TableLoad::Unreadable;
  // Rows beyond the table are not shown; the next OK drops them.
  const auto room = static_cast<std::size_t>(table_.rows());
  for (std::size_t i = 0; i < rows->size() && i < room; ++i) load_row(static_cast<int>(i) + 1, (*rows)[i]);
  // A file of 103 rows opened in a table of 100 loads the first 100 and leaves 3 here.
  if (rows->size() > room) rows_not_shown_ = static_cast<int>(rows->size() - room);
  return TableLoad::Loaded;
}

WriteResult TableEditor::save(const std::filesystem::path& table_file, const FileSystem& file_system) {
  return write_file_atomic(table_file, file_text(), file_system);
}

std::string TableEditor::rows_text(const char* root,
                                   const std::function<void(int row, TableRow& out)>& write_row) const {
  TableRows rows;
  for (int row = 1; row <= table_.used_rows(); ++row) {
    TableRow out;
    write_row(row, out);
    rows.push_back(std::move(out));
  }
  return serialize_table(root, rows);
}

int TableEditor::column_at_display(int display_column) const {
  if (display_column < 1) return 0;
  int shown = 0;
  // The counter advances on visible columns only. If position 3 is hidden, display column 3 is
  // position 4, and display_column(4) gives 3 back.
  for (int position = 1; position < table_.columns(); ++position) {
    if (column_visible(position) && ++shown == display_column) return position;
  }
  return 0;
}

int TableEditor::display_column(int position) const {
  if (position < 1 || position >= table_.columns() || !column_visible(position)) return 0;
  int display = 0;
  for (int p = 1; p <= position; ++p) display += column_visible(p) ? 1 : 0;
  return display;
}

std::string TableEditor::header_hint(int display_column) const {
  const std::vector<std::string> hints = header_hints();
  if (display_column < 1 || display_column > static_cast<int>(hints.size())) return {};
  return hints[static_cast<std::size_t>(display_column - 1)];
}

void TableEditor::report_rows_not_shown(const std::string& file_name, Messages& messages) const {
  warn_rows_not_shown(file_name, table_.rows(), rows_not_shown_, text_table_, messages);
}

int TableEditor::confirm_rows_below_end(Messages& messages) {
  return ask_rows_below_end(table_, texts_.key_header, text_table_, messages);
}

// Callers can't tell "nothing there" from "Yes", and needn't: 0 means go on saving, any other
// value is the row to return to.
int ask_rows_below_end(const TableModel& table, int key_header, const TextTable& texts, Messages& messages) {
  const RowsBelowEnd below = table.rows_below_end();
  if (below.count == 0) return 0;
  const std::string question = with_values(
      texts[kTextRowsBelowEnd],
      {std::to_string(below.count), std::to_string(below.first), texts[key_header], std::to_string(below.end_row)});
  return messages.ask(question) ? 0 : below.end_row;
}

void warn_rows_not_shown(const std::string& file_name, int table_rows, int rows_not_shown, const TextTable& texts,
                         Messages& messages) {
  if (rows_not_shown <= 0) return;
  messages.warning(with_values(texts[kTextRowsNotShown], {file_name, std::to_string(table_rows + rows_not_shown),
                                                          std::to_string(table_rows), std::to_string(rows_not_shown)}));
}

// Empty cells and any text other than a lone Y, such as "1" or "yes", count as unchecked.
bool is_checked(const std::string& cell) { return to_upper_ascii(strip_blanks(cell)) == "Y"; }

std::string TableEditor::message(const RuleBreak& broken) const {
  return rule_break_message(text_table_, texts_.error_prefix, broken);
}

}  // namespace tessary
