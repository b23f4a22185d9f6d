#include "editors/table_grid.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>
#include <utility>

#include "i18n/qt_text.h"

namespace tessary {

namespace {

// Drop-down list cells: the editor offers the column's items.
class ListDelegate : public QStyledItemDelegate {
 public:
  ListDelegate(TableModel& table, QObject* parent) : QStyledItemDelegate(parent), table_(table) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (index.column() < 1 || table_.column(index.column()).kind != CellKind::List) {
      return QStyledItemDelegate::createEditor(parent, option, index);
    }
    auto* list = new QComboBox(parent);
    for (const std::string& item : table_.column(index.column()).items) list->addItem(qs(item));
    // A pick goes into the cell at once, so that its rules (the transmit frames'
    // "None") apply before the cell is left.
    auto* self = const_cast<ListDelegate*>(this);
    connect(list, &QComboBox::activated, self, [self, list] { emit self->commitData(list); });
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
  // Pixel steps, so that the first data column can scroll out from under the
  // number column rather than a whole column at a time.
  setHorizontalScrollMode(ScrollPerPixel);
  setVerticalScrollMode(ScrollPerPixel);
  const auto fit_on_double_click = [this](int section) {
    if (auto_size_) resizeColumnToContents(section);
  };
  connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, fit_on_double_click);

  // The number column: a view of column 0 alone over the grid's own, sharing
  // the model and the selection, scrolled up and down with the grid.
  numbers_ = new QTableView(this);
  numbers_->setObjectName("number_column");
  numbers_->setModel(&model_);
  numbers_->setSelectionModel(selectionModel());
  numbers_->setFocusPolicy(Qt::NoFocus);
  numbers_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  numbers_->setFrameShape(QFrame::NoFrame);
  numbers_->verticalHeader()->hide();
  numbers_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
  numbers_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  numbers_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  numbers_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  numbers_->setVerticalScrollMode(ScrollPerPixel);
  for (int column = 1; column < model_.columnCount(); ++column) numbers_->setColumnHidden(column, true);
  viewport()->stackUnder(numbers_);
  connect(verticalScrollBar(), &QAbstractSlider::valueChanged, numbers_->verticalScrollBar(),
          &QAbstractSlider::setValue);
  connect(numbers_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
          &QAbstractSlider::setValue);
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section) {
    if (section == 0) place_number_column();
  });
  connect(numbers_->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, fit_on_double_click);
}

void TableGrid::set_options(const TableOptions& options) {
  enter_moves_ = options.enable_jump_field_tables;
  auto_size_ = options.double_click_auto_size;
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
  const QModelIndex index = model_.index(row - 1, column);
  setCurrentIndex(index);
  selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(index);
  setFocus();
}

void TableGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
  QTableView::scrollTo(index, hint);
  if (!index.isValid() || index.column() < 1) return;
  // A data cell lying under the number column is not in view yet.
  const int covered = columnWidth(0) - columnViewportPosition(index.column());
  if (covered > 0) horizontalScrollBar()->setValue(horizontalScrollBar()->value() - covered);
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
    // An open cell editor hands Enter on to the grid before it ends the edit:
    // the move waits for the edit's end (closeEditor), so that one Enter moves
    // one cell and the text lands in the cell it was typed in.
    if (state() == EditingState) {
      move_after_edit_ = true;
    } else {
      move_to_next_cell();
    }
    event->accept();  // Enter is used up even where the cursor cannot move
    return;
  }
  if (event->matches(QKeySequence::Paste)) {
    // One cell takes one line: a copied spreadsheet cell ends in a line break.
    QString line = QGuiApplication::clipboard()->text().section(QLatin1Char('\n'), 0, 0);
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    replace_current_text(line);
    event->accept();
    return;
  }
  if (event->matches(QKeySequence::Delete)) {
    replace_current_text(QString());
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

void TableGrid::replace_current_text(const QString& text) {
  const QModelIndex index = currentIndex();
  if (!index.isValid() || index.column() < 1 || model_.table().column(index.column()).kind != CellKind::Text) return;
  model_.setData(index, text, Qt::EditRole);
}

void TableGrid::end_edit() {
  if (state() != EditingState) return;
  if (QWidget* editor = indexWidget(currentIndex())) {
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
}

void TableGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  // Only the end of an edit by Enter moves on; a click into another row also
  // ends the edit with SubmitModelCache, and the cursor is already there.
  const bool move = std::exchange(move_after_edit_, false) && hint == QAbstractItemDelegate::SubmitModelCache;
  QTableView::closeEditor(editor, hint);
  if (move) move_to_next_cell();
}

void TableGrid::updateGeometries() {
  QTableView::updateGeometries();
  place_number_column();
}

void TableGrid::place_number_column() {
  if (numbers_ == nullptr) return;  // the base class lays out before the constructor made it
  numbers_->setColumnWidth(0, columnWidth(0));
  numbers_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
  const int height = horizontalHeader()->height() + viewport()->height();
  numbers_->setGeometry(frameWidth(), frameWidth(), columnWidth(0), height);
  numbers_->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

}  // namespace tessary
