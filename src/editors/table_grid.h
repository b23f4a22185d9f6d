#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <vector>

#include "editors/table_model.h"
#include "workspace/settings.h"

namespace tessary {

// Shows a table editor's cells: column 0 holds the row numbers, the data
// columns keep their fixed positions (hidden ones included), check-box cells
// store "Y"/"N", list cells offer their column's items, read-only cells cannot
// be edited.
class TableGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit TableGridModel(TableModel& table, QObject* parent = nullptr);

  // New header texts show at once, also after a language change.
  void set_headers(const QStringList& headers);
  // The tool tip of a data column's header, by column position.
  void set_header_hint(std::function<QString(int position)> hint) { header_hint_ = std::move(hint); }
  // Every cell may have changed (a row command, a new opening).
  void refresh();
  const TableModel& table() const { return table_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 signals:
  // The user changed a cell (typed, toggled or picked); rows and columns as in
  // the table, from 1.
  void cellEdited(int row, int column);

 private:
  TableModel& table_;
  QStringList headers_;
  std::function<QString(int)> header_hint_;
};

// The grid of a table editor, with the table options of the program settings:
// Enter moving to the next cell, and a double-click on a header fitting the
// column to its content. The number column stays in view when the grid scrolls
// right: a second view showing only column 0 lies over it. Ctrl+V pastes the
// clipboard's text into the current text cell and Delete empties it.
class TableGrid : public QTableView {
  Q_OBJECT

 public:
  TableGrid(TableModel& table, QWidget* parent = nullptr);

  TableGridModel& grid_model() { return model_; }
  void set_options(const TableOptions& options);
  // Hides or shows a data column; its cells stay in the table.
  void set_column_shown(int position, bool shown) { setColumnHidden(position, !shown); }

  // Shows every column and fits it to its header and cells, the number column
  // narrow; the device's layout hides columns afterwards.
  void fit_columns();
  // Widens the columns first..last that are narrower than their header text.
  void widen_to_headers(int first, int last);

  // The row of the cursor, from 1; 1 when there is none yet.
  int current_row() const;
  // Moves the cursor to a row (from 1; 0 leaves it where it is) and into a data
  // column, or with 0 into the data column it is in (the first one when it is
  // in none); the row is selected, scrolled into view and the grid takes the
  // focus, so that the user sees the row a check named.
  void go_to_row(int row, int column = 0);
  // Moves the cursor to the next displayed data cell, or to the first one of the
  // next row (of row 1 after the last row).
  void move_to_next_cell();

  // Ends an open cell edit, keeping what was typed.
  void end_edit();

  // The view that keeps the number column in place.
  QTableView* number_column() const { return numbers_; }

  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  void updateGeometries() override;

 private:
  // Puts the text into the current cell when the user may type there.
  void replace_current_text(const QString& text);
  void place_number_column();

  TableGridModel model_;
  QTableView* numbers_ = nullptr;
  bool enter_moves_ = false;
  bool move_after_edit_ = false;  // Enter reached the grid while a cell was being edited
  bool auto_size_ = false;
};

}  // namespace tessary
