/*
 * Drives one table window from its first show to the save. attach must run before the window is
 * shown, because it stores the editor and builds the controls that the later steps use. Showing
 * the window loads the file through the editor, lays out the columns and marks the state that
 * later changes are measured from. Cell edits, row commands and PGN picks change the editor's
 * table, and the grid is then told to read it again. The PGN line and the cell tool tips share
 * hints_ready_, which holds back their lookups until the event loop has run.
 */
#include "editors/table_editor_dialog.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QToolTip>
#include <algorithm>

#include "editors/communication_settings.h"
#include "editors/pgn_hints.h"
#include "editors/pgn_picker_dialog.h"
#include "i18n/qt_text.h"
#include "i18n/text_table.h"
#include "model/messages.h"
#include "workspace/workspace.h"

namespace tessary {

namespace {
// The order is a contract: attach wires the clicks by these positions, and Set_Lang adds the same
// position to the first caption and first hint numbers. Btn_DelRow at position 2 thus takes its
// caption from first_button_caption + 2.
constexpr const char* kButtons[6] = {"Btn_OK", "Btn_Cancel", "Btn_DelRow", "Btn_InsRow", "Btn_CopyRow", "Btn_PasteRow"};
// The grid starts at 72 and is 337 - 72 - 44 = 221 high, so it ends at 293. The buttons start at
// 337 - 36 = 301 and end at 329, which leaves 8 pixels above and below them.
constexpr int kHeight = 337;
// The PGN line sits below the buttons, in a strip the window adds.
constexpr int kTextTableUnreadable = 1471;

// Watches a dialog for Escape (also when a child passes it on) and for its close.
class DiscardQuestion : public QObject {
 public:
  DiscardQuestion(QDialog* dialog, std::function<bool()> may_close)
      : QObject(dialog), dialog_(dialog), may_close_(std::move(may_close)) {
    dialog->installEventFilter(this);
  }

  // The checks run from cheap to costly, so may_close_ puts its question only for Escape or a
  // close of a visible dialog. Returning true keeps the event from the dialog, and ignore() is
  // needed as well because a close event counts as accepted until someone refuses it.
  bool eventFilter(QObject* watched, QEvent* event) override {
    const bool escape = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
    // A hidden dialog has nothing to drop.
    if ((escape || event->type() == QEvent::Close) && dialog_->isVisible() && !may_close_()) {
      event->ignore();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QDialog* dialog_;
  std::function<bool()> may_close_;
};

}  // namespace

void ask_before_discarding(QDialog* dialog, std::function<bool()> changed, const TextTable& texts, Messages& messages) {
  // The dialog owns the filter as its parent, so nothing deletes it here. The texts and messages
  // are held by reference and must outlive the dialog.
  new DiscardQuestion(dialog, [changed = std::move(changed), &texts, &messages] {
    return may_discard_changes(changed(), texts, messages);
  });
}

// Builds only what needs no editor, since the derived class constructs its editor after this base.
// Copying the context copies references, so the objects behind them must outlive the window.
TableEditorDialog::TableEditorDialog(const Description& description, const TableWindowContext& context,
                                     Messages& messages, QWidget* parent)
    : QDialog(parent), context_(context), messages_(messages), grid_name_(description.grid_name) {
  setObjectName(description.object_name);
  setFixedSize(description.width, kHeight);
  apply_window_style(this);
  add_title_panel(this, description.width);
}

void TableEditorDialog::attach(TableEditor& editor, FrameEditor* frame_editor, PdoEditor* pdo_editor) {
  editor_ = &editor;
  frame_editor_ = frame_editor;
  pdo_editor_ = pdo_editor;
  grid_ = new TableGrid(editor.table(), this);
  grid_->setObjectName(grid_name_);
  grid_->setGeometry(8, 72, width() - 16, kHeight - 72 - 44);
  // The whole grid is refreshed, not just the edited cell, because the cell_edited hook may have
  // changed others.
  connect(&grid_->grid_model(), &TableGridModel::cellEdited, this, [this](int row, int column) {
    cell_edited(row, column);
    grid_->grid_model().refresh();
    update_pgn_info();
  });
  // The hints follow the displayed columns, which depend on the device type.
  grid_->grid_model().set_header_hint(
      [this](int position) { return qs(editor_->header_hint(editor_->display_column(position))); });
  ask_before_discarding(
      this, [this] { return editor_->changed_since_opened(); }, context_.texts, messages_);

  QPushButton* buttons[6];
  for (int i = 0; i < 6; ++i) {
    buttons[i] = new QPushButton(this);
    buttons[i]->setObjectName(kButtons[i]);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then press
    // one instead of serving the grid.
    buttons[i]->setAutoDefault(false);
    // The size is final, but the moves below replace the position.
    buttons[i]->setGeometry(8 + i * 122, kHeight - 36, 114, 28);
  }
  // OK and Cancel at the right, the row commands at the left.
  buttons[0]->move(width() - 2 * 122, kHeight - 36);
  buttons[1]->move(width() - 122, kHeight - 36);
  // With a width of 1000, OK lands at 756 and Cancel at 878. The row buttons take 8, 130, 252 and
  // 374, so the next free place is 496, where the PGN picker goes.
  for (int i = 2; i < 6; ++i) buttons[i]->move(8 + (i - 2) * 122, kHeight - 36);

  connect(buttons[0], &QPushButton::clicked, this, &TableEditorDialog::Btn_OKClick);
  connect(buttons[1], &QPushButton::clicked, this, &QDialog::reject);
  connect(buttons[2], &QPushButton::clicked, this,
          [this] { row_command([this](int row) { return editor_->delete_row(row, messages_); }); });
  connect(buttons[3], &QPushButton::clicked, this,
          [this] { row_command([this](int row) { return editor_->insert_row(row); }); });
  // Copying bypasses row_command, so no refresh follows it.
  connect(buttons[4], &QPushButton::clicked, this, [this] { editor_->copy_row(grid_->current_row()); });
  connect(buttons[5], &QPushButton::clicked, this,
          [this] { row_command([this](int row) { return editor_->paste_row(row, messages_); }); });

  pgn_info_ = add_plain_label(this, "L_PGN_Info");  // names from the database file
  pgn_info_->setWordWrap(true);
  pgn_info_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { update_pgn_info(); });
  if (frame_editor_ != nullptr) {
    pgn_picker_ = new QPushButton(this);
    pgn_picker_->setObjectName("Btn_PGN_Picker");
    pgn_picker_->setAutoDefault(false);
    pgn_picker_->setGeometry(8 + 4 * 122, kHeight - 36, 114, 28);
    connect(pgn_picker_, &QPushButton::clicked, this, &TableEditorDialog::pick_pgn);
    // F4 on a PGN cell, also while it is being edited.
    auto* f4 = new QShortcut(QKeySequence(Qt::Key_F4), grid_, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(f4, &QShortcut::activated, this, [this] {
      if (!frame_editor_->is_pgn_cell(grid_->currentIndex().column())) return;
      // What was typed must be committed before the picker opens, or the open cell editor could
      // later write its text over the chosen PGN.
      grid_->end_edit();
      pick_pgn();
    });
    // Tool tip events of a scrolling view arrive at its viewport, so the filter watches that and
    // not the grid.
    grid_->viewport()->installEventFilter(this);
  }
  // Comes last because it looks up the buttons by name and places the PGN label, which must all
  // exist by now.
  Set_Lang();
}

void TableEditorDialog::Set_Lang() {
  const TableWindowTexts& texts = editor_->window_texts();
  std::initializer_list<TextBinding> bindings = {{"", TextBinding::Caption, texts.caption},
                                                 {"L_SW_Desc", TextBinding::Caption, texts.description}};
  apply_texts(this, context_.texts, bindings);
  for (int i = 0; i < 6; ++i) {
    auto* button = findChild<QPushButton*>(kButtons[i]);
    button->setText(qs(context_.texts[texts.first_button_caption + i]));
    button->setToolTip(plain_tool_tip(qs(context_.texts[texts.first_button_hint + i])));
  }
  if (pgn_picker_ != nullptr) {
    pgn_picker_->setText(qs(context_.texts[kTextPgnPickerButton]));
    pgn_picker_->setToolTip(plain_tool_tip(qs(context_.texts[kTextPgnPickerButtonHint])));
  }
  QStringList headers;
  // The list position is the column position, so the first entry heads the number column.
  for (const int text : texts.headers) headers << qs(context_.texts[text]);
  grid_->grid_model().set_headers(headers);
  // Runs after the texts are set, since the room left depends on the width of the translated
  // description.
  place_pgn_info();
}

void TableEditorDialog::place_pgn_info() {
  // In the title panel, right of the description, so the window keeps its
  // size and every control its place; up to three lines.
  const auto* description = findChild<QLabel*>("L_SW_Desc");
  // In a window 1000 wide, a description ending at 600 puts the line at 624 with a width of 1000 -
  // 624 - 16 = 360. A shorter one, ending at 300, leaves it at the middle, 500.
  const int left = std::max(width() / 2, description->x() + description->sizeHint().width() + 24);
  pgn_info_->setGeometry(left, 6, width() - left - 16, 58);
}

void TableEditorDialog::apply_layout() {
  // A column that takes the room of the hidden ones gets its width from theirs,
  // read while they still show: a hidden column has none.
  const std::optional<TableEditor::ColumnWidth> filling =
      editor_->filling_column([this](int position) { return grid_->columnWidth(position); });
  // Starts at 1 because column 0 holds the row numbers and stays shown.
  for (int position = 1; position < editor_->table().columns(); ++position) {
    grid_->set_column_shown(position, editor_->column_visible(position));
  }
  if (filling) grid_->setColumnWidth(filling->position, filling->width);
}

std::filesystem::path TableEditorDialog::table_file() const { return editor_->table_file(context_.files); }

void TableEditorDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TableEditorDialog::FormShow() {
  const TableLoad load = editor_->open_configuration(context_.files);
  grid_->grid_model().refresh();
  // fit_columns shows every column again, which apply_layout relies on when it reads the widths.
  grid_->fit_columns();
  apply_layout();
  grid_->set_options(context_.table_options);
  // Model rows count from 0 and table rows from 1, so this is the first data cell of row 1.
  grid_->setCurrentIndex(grid_->grid_model().index(0, 1));
  grid_->setFocus();
  // The device type shapes the table and how OK writes it.
  if (const std::string unreadable = unreadable_settings_message(context_.texts, context_.files.par_gen);
      !unreadable.empty()) {
    messages_.error(unreadable);
  }
  if (load == TableLoad::Unreadable) {
    // Say so before OK can replace the damaged file.
    messages_.error(with_values(context_.texts[kTextTableUnreadable], {path_utf8(table_file())}));
  }
  editor_->report_rows_not_shown(path_utf8(table_file().filename()), messages_);
  // Marked only after loading, so that what the load itself did does not count as a change by the
  // user.
  editor_->mark_opened();
  // Once the event loop has drawn the dialog, so that the notice shows over it
  // rather than beside the main window.
  hints_ready_ = false;
  // With hints_ready_ false this only empties the line and does not touch the database.
  update_pgn_info();
  // Passing this as the context drops the call if the window is destroyed first. The visibility
  // test covers a window closed before the timer fires.
  QTimer::singleShot(0, this, [this] {
    if (!isVisible()) return;
    hints_ready_ = true;
    update_pgn_info();
    opened();
  });
}

void TableEditorDialog::Btn_OKClick() {
  // The cursor goes to the row of a broken rule, or to the empty key cell that
  // ends the table when the user would rather not lose the rows below it.
  if (const std::optional<RuleBreak> broken = editor_->check()) {
    messages_.error(editor_->message(*broken));
    grid_->go_to_row(broken->row);
    return;
  }
  // Zero means there is nothing to go back to and saving may proceed; table rows count from 1, so
  // it cannot be mistaken for a row.
  if (const int end_row = editor_->confirm_rows_below_end(messages_); end_row != 0) {
    grid_->go_to_row(end_row, editor_->table().key_column());
    return;
  }
  // A failed write leaves the window open with the edits still in the table, so the user can try
  // again.
  if (const WriteResult written = editor_->save(table_file(), *context_.file_system); !written) {
    messages_.error(not_saved_message(context_.texts, kTextChangesNotSaved, written.error));
    return;
  }
  accept();
}

// The command returns whether the grid needs a refresh. The PGN line is updated either way.
void TableEditorDialog::row_command(const std::function<bool(int row)>& command) {
  if (command(grid_->current_row())) grid_->grid_model().refresh();
  update_pgn_info();
}

const pgn::Database* TableEditorDialog::pgn_database() {
  const pgn::Database* database = database_or_notice(context_.pgn_database, context_.texts, messages_);
  if (database == nullptr && pgn_picker_ != nullptr) pgn_picker_->setEnabled(false);
  return database;
}

std::string TableEditorDialog::pgn_hint(int row) {
  // current_row() gives 1 even without a cursor, so an empty table is caught here, before a lookup
  // could raise the database notice.
  if (row < 1 || row > editor_->table().rows()) return {};
  const pgn::Database* database = pgn_database();
  if (database == nullptr) return {};
  if (frame_editor_ != nullptr) return pgn_name_line(*database, context_.texts, frame_editor_->pgn_number(row));
  if (pdo_editor_ != nullptr) {
    if (const std::optional<PgnBytes> bytes = pdo_editor_->pgn_bytes(row)) {
      return pdo_field_line(*database, context_.texts, *bytes);
    }
  }
  return {};
}

void TableEditorDialog::update_pgn_info() {
  // The grid's signals are connected before attach creates the label.
  if (pgn_info_ == nullptr) return;
  pgn_info_->setText(hints_ready_ ? qs(pgn_hint(grid_->current_row())) : QString());
}

void TableEditorDialog::pick_pgn() {
  // The row is fixed before the picker opens, and the choice goes to that row.
  const int row = grid_->current_row();
  const pgn::Database* database = pgn_database();
  if (database == nullptr || frame_editor_ == nullptr || row < 1 || row > editor_->table().rows()) return;
  // The picker borrows the captions of this window's OK and Cancel, so they match the language
  // last set.
  FPGNPicker picker(*database, context_.texts, findChild<QPushButton*>("Btn_OK")->text(),
                    findChild<QPushButton*>("Btn_Cancel")->text(), this);
  if (picker.exec() != QDialog::Accepted || picker.chosen() == nullptr) return;
  frame_editor_->choose_pgn(row, *picker.chosen());
  grid_->grid_model().refresh();
  update_pgn_info();
}

bool TableEditorDialog::eventFilter(QObject* watched, QEvent* event) {
  // The PGN cell's hint names the PGN.
  if (frame_editor_ != nullptr && watched == grid_->viewport() && event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = grid_->indexAt(help->pos());
    if (index.isValid() && frame_editor_->is_pgn_cell(index.column())) {
      const QString name = hints_ready_ ? qs(pgn_hint(index.row() + 1)) : QString();
      if (name.isEmpty()) {
        // Clears a tip that may still show from another cell. The event counts as handled even
        // without a name, so the grid adds no tip of its own.
        QToolTip::hideText();
      } else {
        QToolTip::showText(help->globalPos(), plain_tool_tip(name), grid_->viewport());
      }
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace tessary
