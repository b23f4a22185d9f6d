#include "editors/table_grid.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <algorithm>

#include "app/qt_text.h"

namespace tessary {

namespace {

// Drop-down list cells: the editor offers the column's items.
class ListDelegate : public QStyledItemDelegate {
 public:
  ListDelegate(TableModel& table, QObject* parent) : QStyledItemDelegate(parent), table_(table) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    if (index.column() < 1 || table_.column(index.column()).kind != CellKind::List) {
      return QStyledItemDelegate::createEditor(parent, option, index);
    }
    auto* list = new QComboBox(parent);
    for (const std::string& item : table_.column(index.column()).items) list->addItem(qs(item));
    return list;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    if (auto* list = qobject_cast<QComboBox*>(editor)) {
      list->setCurrentIndex(list->findText(index.data(Qt::EditRole).toString()));
      return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    if (auto* list = qobject_cast<QComboBox*>(editor)) {
      if (list->currentIndex() >= 0) model->setData(index, list->currentText(), Qt::EditRole);
      return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
  }

 private:
  TableModel& table_;
};

}  // namespace

TableGridModel::TableGridModel(TableModel& table, QObject* parent) : QAbstractTableModel(parent), table_(table) {}

void TableGridModel::set_headers(const QStringList& headers) {
  headers_ = headers;
  if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void TableGridModel::refresh() {
  // Not a model reset: the cursor stays where it is.
  emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int TableGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : table_.rows(); }

int TableGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : table_.columns(); }

QVariant TableGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int row = index.row() + 1;
  if (index.column() == 0) {
    return role == Qt::DisplayRole ? QVariant(row) : QVariant();
  }
  const std::string& text = table_.cell(row, index.column());
  if (table_.column(index.column()).kind == CellKind::CheckBox) {
    if (role == Qt::CheckStateRole) return text == "Y" ? Qt::Checked : Qt::Unchecked;
    return {};
  }
  if (role == Qt::DisplayRole || role == Qt::EditRole) return qs(text);
  return {};
}

bool TableGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.column() < 1) return false;
  const int row = index.row() + 1;
  const CellKind kind = table_.column(index.column()).kind;
  if (kind == CellKind::CheckBox && role == Qt::CheckStateRole) {
    table_.set_cell(row, index.column(), value.toInt() == Qt::Checked ? "Y" : "N");
  } else if (kind != CellKind::CheckBox && kind != CellKind::ReadOnly && role == Qt::EditRole) {
    table_.set_cell(row, index.column(), utf8(value.toString()));
  } else {
    return false;
  }
  emit dataChanged(index, index);
  emit cellEdited(row, index.column());
  return true;
}

Qt::ItemFlags TableGridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.column() == 0) return flags;
  switch (table_.column(index.column()).kind) {
    case CellKind::CheckBox:
      return flags | Qt::ItemIsUserCheckable;
    case CellKind::ReadOnly:
      return flags;
    case CellKind::Text:
    case CellKind::List:
      return flags | Qt::ItemIsEditable;
  }
  return flags;
}

QVariant TableGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::DisplayRole && section < headers_.size()) return headers_[section];
  if (role == Qt::ToolTipRole && section >= 1 && header_hint_) {
    const QString hint = header_hint_(section);
    if (!hint.isEmpty()) return plain_tool_tip(hint);
  }
  return {};
}

TableGrid::TableGrid(TableModel& table, QWidget* parent) : QTableView(parent), model_(table) {
  setModel(&model_);
  setItemDelegate(new ListDelegate(table, this));
  verticalHeader()->hide();
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
  verticalHeader()->setDefaultSectionSize(22);
  connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int section) {
    if (auto_size_) resizeColumnToContents(section);
  });
}

void TableGrid::set_options(bool enter_moves_to_next_cell, bool double_click_auto_size) {
  enter_moves_ = enter_moves_to_next_cell;
  auto_size_ = double_click_auto_size;
}

void TableGrid::fit_columns() {
  // A hidden column has no width to fit or to read: every column shows until
  // the device's layout hides some again, so a column that a device switch
  // shows later fits its header too.
  for (int column = 1; column < model_.columnCount(); ++column) set_column_shown(column, true);
  resizeColumnsToContents();
  setColumnWidth(0, 36);
  for (int column = 1; column < model_.columnCount(); ++column) {
    if (columnWidth(column) < 70) setColumnWidth(column, 70);
  }
}

void TableGrid::widen_to_headers(int first, int last) {
  for (int column = first; column <= last; ++column) {
    setColumnWidth(column, std::max(columnWidth(column), horizontalHeader()->sectionSizeHint(column)));
  }
}

int TableGrid::current_row() const {
  const QModelIndex index = currentIndex();
  return index.isValid() ? index.row() + 1 : 1;
}

void TableGrid::go_to_row(int row, int column) {
  if (row < 1 || row > model_.rowCount()) return;
  if (column < 1) column = std::max(currentIndex().column(), 1);
  setCurrentIndex(model_.index(row - 1, column));
  scrollTo(currentIndex());
}

void TableGrid::move_to_next_cell() {
  const QModelIndex index = currentIndex();
  if (!index.isValid() || index.column() < 1) return;
  const int rows = model_.rowCount();
  const int columns = model_.columnCount();
  for (int column = index.column() + 1; column < columns; ++column) {
    if (!isColumnHidden(column)) {
      setCurrentIndex(model_.index(index.row(), column));
      return;
    }
  }
  const int next_row = index.row() + 1 < rows ? index.row() + 1 : 0;
  for (int column = 1; column < columns; ++column) {
    if (!isColumnHidden(column)) {
      setCurrentIndex(model_.index(next_row, column));
      return;
    }
  }
}

void TableGrid::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && enter_moves_) {
    move_to_next_cell();
    event->accept();  // Enter is used up even where the cursor cannot move
    return;
  }
  QTableView::keyPressEvent(event);
}

void TableGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  // Enter in an open cell editor ends the edit; with the option on it also moves on.
  QTableView::closeEditor(editor, enter_moves_ && hint == QAbstractItemDelegate::SubmitModelCache
                                      ? QAbstractItemDelegate::NoHint
                                      : hint);
  if (enter_moves_ && hint == QAbstractItemDelegate::SubmitModelCache) move_to_next_cell();
}

}  // namespace tessary
