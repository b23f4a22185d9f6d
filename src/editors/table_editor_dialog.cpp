#include "editors/table_editor_dialog.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

#include "editors/communication_settings.h"
#include "i18n/qt_text.h"
#include "i18n/text_table.h"
#include "model/messages.h"
#include "workspace/workspace.h"

namespace tessary {

namespace {
constexpr const char* kButtons[6] = {"Btn_OK", "Btn_Cancel", "Btn_DelRow", "Btn_InsRow", "Btn_CopyRow", "Btn_PasteRow"};
constexpr int kHeight = 337;
constexpr int kTextTableUnreadable = 1471;

// Watches a dialog for Escape (also when a child passes it on) and for its close.
class DiscardQuestion : public QObject {
 public:
  DiscardQuestion(QDialog* dialog, std::function<bool()> may_close)
      : QObject(dialog), dialog_(dialog), may_close_(std::move(may_close)) {
    dialog->installEventFilter(this);
  }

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
  new DiscardQuestion(dialog, [changed = std::move(changed), &texts, &messages] {
    return may_discard_changes(changed(), texts, messages);
  });
}

TableEditorDialog::TableEditorDialog(const Description& description, const TableWindowContext& context,
                                     Messages& messages, QWidget* parent)
    : QDialog(parent), context_(context), messages_(messages), grid_name_(description.grid_name) {
  setObjectName(description.object_name);
  setFixedSize(description.width, kHeight);
  apply_window_style(this);
  add_title_panel(this, description.width);
}

void TableEditorDialog::attach(TableEditor& editor) {
  editor_ = &editor;
  grid_ = new TableGrid(editor.table(), this);
  grid_->setObjectName(grid_name_);
  grid_->setGeometry(8, 72, width() - 16, kHeight - 72 - 44);
  connect(&grid_->grid_model(), &TableGridModel::cellEdited, this, [this](int row, int column) {
    cell_edited(row, column);
    grid_->grid_model().refresh();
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
    buttons[i]->setAutoDefault(false);
    buttons[i]->setGeometry(8 + i * 122, kHeight - 36, 114, 28);
  }
  // OK and Cancel at the right, the row commands at the left.
  buttons[0]->move(width() - 2 * 122, kHeight - 36);
  buttons[1]->move(width() - 122, kHeight - 36);
  for (int i = 2; i < 6; ++i) buttons[i]->move(8 + (i - 2) * 122, kHeight - 36);

  connect(buttons[0], &QPushButton::clicked, this, &TableEditorDialog::Btn_OKClick);
  connect(buttons[1], &QPushButton::clicked, this, &QDialog::reject);
  connect(buttons[2], &QPushButton::clicked, this,
          [this] { row_command([this](int row) { return editor_->delete_row(row, messages_); }); });
  connect(buttons[3], &QPushButton::clicked, this,
          [this] { row_command([this](int row) { return editor_->insert_row(row); }); });
  connect(buttons[4], &QPushButton::clicked, this, [this] { editor_->copy_row(grid_->current_row()); });
  connect(buttons[5], &QPushButton::clicked, this,
          [this] { row_command([this](int row) { return editor_->paste_row(row, messages_); }); });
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
  QStringList headers;
  for (const int text : texts.headers) headers << qs(context_.texts[text]);
  grid_->grid_model().set_headers(headers);
}

void TableEditorDialog::apply_layout() {
  // A column that takes the room of the hidden ones gets its width from theirs,
  // read while they still show: a hidden column has none.
  const std::optional<TableEditor::ColumnWidth> filling =
      editor_->filling_column([this](int position) { return grid_->columnWidth(position); });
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
  grid_->fit_columns();
  apply_layout();
  grid_->set_options(context_.table_options);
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
  editor_->mark_opened();
  // Once the event loop has drawn the dialog, so that the notice shows over it
  // rather than beside the main window.
  QTimer::singleShot(0, this, [this] {
    if (isVisible()) opened();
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
  if (const int end_row = editor_->confirm_rows_below_end(messages_); end_row != 0) {
    grid_->go_to_row(end_row, editor_->table().key_column());
    return;
  }
  if (const WriteResult written = editor_->save(table_file(), *context_.file_system); !written) {
    messages_.error(not_saved_message(context_.texts, kTextChangesNotSaved, written.error));
    return;
  }
  accept();
}

void TableEditorDialog::row_command(const std::function<bool(int row)>& command) {
  if (command(grid_->current_row())) grid_->grid_model().refresh();
}

}  // namespace tessary
