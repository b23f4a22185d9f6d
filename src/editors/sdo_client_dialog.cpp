#include "editors/sdo_client_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "model/messages.h"
#include "i18n/qt_text.h"
#include "app/startup.h"

namespace tessary {

namespace {

constexpr int kWidth = 844;
constexpr int kHeight = 278;
constexpr int kFieldHeight = 21;

// Columns: priority, PGN, source address, mnemonic.
constexpr int kLefts[4] = {330, 396, 536, 646};
constexpr int kWidths[4] = {56, 130, 100, 190};
constexpr int kFirstLineTop = 96;
constexpr int kLineStep = 30;

// Per line: the name endings of its controls and its label.
constexpr const char* kLineNames[SdoClientEditor::kLines] = {"Req_Read", "Res_Read", "Req_Write1", "Req_Write2",
                                                             "Res_Write"};

QString control_name(const char* prefix, int line) {
  return QString::fromLatin1(prefix) + QString::fromLatin1(kLineNames[line]);
}

}  // namespace

TFDefine_Client_SDO::TFDefine_Client_SDO(AppState& state, Messages& messages, QWidget* parent)
    : QDialog(parent), state_(state), messages_(messages), editor_(state.texts, messages) {
  setObjectName("FDefine_Client_SDO");
  setFixedSize(kWidth, kHeight);
  apply_window_style(this);
  add_title_panel(this, kWidth);

  const char* headings[4] = {"L_Title_Col_Priority", "L_Title_Col_PGN", "L_Title_Col_SourceAddress",
                             "L_Title_Col_Mnemonic"};
  for (int c = 0; c < 4; ++c) {
    auto* heading = add_plain_label(this, headings[c]);
    heading->move(kLefts[c], kFirstLineTop - 20);
  }

  for (int k = 0; k < SdoClientEditor::kLines; ++k) {
    Line& line = lines_[static_cast<std::size_t>(k)];
    const int top = kFirstLineTop + k * kLineStep;
    auto* title = add_plain_label(this, control_name("L_Title_Row_", k));
    title->move(8, top + 3);
    if (SdoClientEditor::has_priority(k)) {
      line.priority = new QComboBox(this);
      line.priority->setObjectName(control_name("CB_Priority_", k));
      for (const char* item : SdoClientEditor::kPriorityItems) line.priority->addItem(QString::fromLatin1(item));
      line.priority->setGeometry(kLefts[0], top, kWidths[0], kFieldHeight);
    }
    line.pgn = new QLineEdit(this);
    line.pgn->setObjectName(control_name("E_PGN_", k));
    line.source_address = new QLineEdit(this);
    line.source_address->setObjectName(control_name("E_SA_", k));
    line.mnemonic = new QLineEdit(this);
    line.mnemonic->setObjectName(control_name("E_Mnemonic_", k));
    QLineEdit* edits[3] = {line.pgn, line.source_address, line.mnemonic};
    for (int c = 0; c < 3; ++c) edits[c]->setGeometry(kLefts[c + 1], top, kWidths[c + 1], kFieldHeight);

    // What the user types or picks goes to the editor's line.
    if (line.priority != nullptr) {
      connect(line.priority, &QComboBox::activated, this,
              [this, k](int position) { editor_.line(k).priority = position; });
    }
    connect(line.pgn, &QLineEdit::textEdited, this,
            [this, k](const QString& text) { editor_.line(k).pgn = utf8(text); });
    connect(line.source_address, &QLineEdit::textEdited, this,
            [this, k](const QString& text) { editor_.line(k).source_address = utf8(text); });
    connect(line.mnemonic, &QLineEdit::textEdited, this,
            [this, k](const QString& text) { editor_.line(k).mnemonic = utf8(text); });
  }

  QPushButton* ok = add_ok_cancel_buttons(this, kWidth, kHeight);
  connect(ok, &QPushButton::clicked, this, &TFDefine_Client_SDO::Btn_OKClick);

  show_lines();
  Set_Lang();
}

void TFDefine_Client_SDO::Set_Lang() {
  const TextTable& t = state_.texts;
  using B = TextBinding;
  apply_texts(this, t,
              {{"", B::Caption, 1100},
               {"L_SW_Desc", B::Caption, 1101},
               {"L_Title_Row_Req_Read", B::Caption, 1102},
               {"L_Title_Row_Res_Read", B::Caption, 1103},
               {"L_Title_Row_Req_Write1", B::Caption, 1104},
               {"L_Title_Row_Req_Write2", B::Caption, 1105},
               {"L_Title_Row_Res_Write", B::Caption, 1106},
               {"L_Title_Col_Priority", B::Caption, 1107},
               {"L_Title_Col_PGN", B::Caption, 1108},
               {"L_Title_Col_SourceAddress", B::Caption, 1109},
               {"L_Title_Col_Mnemonic", B::Caption, 1110},
               {"Btn_OK", B::Caption, 1111},
               {"Btn_Cancel", B::Caption, 1112},
               {"CB_Priority_Res_Read", B::Hint, 1113},
               {"CB_Priority_Res_Write", B::Hint, 1114}});
  for (int k = 0; k < SdoClientEditor::kLines; ++k) {
    const Line& line = lines_[static_cast<std::size_t>(k)];
    line.pgn->setToolTip(plain_tool_tip(qs(t[1115 + k])));
    line.source_address->setToolTip(plain_tool_tip(qs(t[1120 + k])));
    line.mnemonic->setToolTip(plain_tool_tip(qs(t[1125 + k])));
  }
  apply_texts(this, t, {{"Btn_OK", B::Hint, 1130}, {"Btn_Cancel", B::Hint, 1131}});
}

void TFDefine_Client_SDO::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TFDefine_Client_SDO::FormShow() {
  // A file without its root, rows or values is not an error: what it lacks
  // takes the start values.
  editor_.open_file(state_.workspace.files().sdo_client);
  show_lines();
  lines_[0].pgn->setFocus();
}

void TFDefine_Client_SDO::show_lines() {
  for (int k = 0; k < SdoClientEditor::kLines; ++k) {
    const Line& line = lines_[static_cast<std::size_t>(k)];
    const SdoClientLine& values = editor_.line(k);
    if (line.priority != nullptr) line.priority->setCurrentIndex(values.priority);
    line.pgn->setText(qs(values.pgn));
    line.source_address->setText(qs(values.source_address));
    line.mnemonic->setText(qs(values.mnemonic));
  }
}

void TFDefine_Client_SDO::Btn_OKClick() {
  if (const std::optional<RuleBreak> broken = editor_.check()) {
    messages_.error(editor_.message(*broken));
    return;
  }
  if (const WriteResult written = editor_.save(state_.workspace.files().sdo_client, *state_.file_system); !written) {
    messages_.error(not_saved_message(state_.texts, kTextChangesNotSaved, written.error));
    return;
  }
  accept();
}

}  // namespace tessary
