#include "editors/node_guarding_dialog.h"

#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "model/messages.h"
#include "i18n/qt_text.h"
#include "app/startup.h"
#include "editors/table_editor_dialog.h"
#include "editors/table_grid.h"

namespace tessary {

namespace {

constexpr int kWidth = 635;
constexpr int kHeight = 495;
constexpr int kFieldHeight = 21;
constexpr int kTextNodesUnreadable = 1472;
constexpr int kTextNodeFramesUnreadable = 1473;

// Frame panel: column lefts and widths of priority, PGN, source address, mnemonic.
constexpr int kLefts[4] = {8, 80, 220, 340};
constexpr int kWidths[4] = {64, 132, 112, 263};
constexpr int kPanelTop = 293;
constexpr int kFirstLineTop = 40;
constexpr int kLineStep = 23;

QLabel* add_label(QWidget* parent, const char* name, int left, int top) {
  auto* label = add_plain_label(parent, name);
  label->move(left, top);
  return label;
}

std::string numbered(const char* name, int line) { return name + std::to_string(line + 1); }

}  // namespace

TFDefine_NodeGuard::TFDefine_NodeGuard(AppState& state, Messages& messages, QWidget* parent)
    : QDialog(parent), state_(state), messages_(messages), editor_(state.texts, messages) {
  setObjectName("FDefine_NodeGuard");
  setFixedSize(kWidth, kHeight);
  apply_window_style(this);
  add_title_panel(this, kWidth);

  add_label(this, "L_NG_J1939_Title1", 8, 74);
  sga_ = new TableGrid(editor_.table(), this);
  sga_->setObjectName("sga");
  sga_->setGeometry(8, 92, kWidth - 16, kPanelTop - 6 - 92);
  sga_->setColumnWidth(0, 32);
  sga_->horizontalHeader()->setStretchLastSection(true);
  sga_->grid_model().set_header_hint([this](int position) {
    const std::vector<std::string> hints = editor_.header_hints();
    return position >= 1 && position <= static_cast<int>(hints.size())
               ? qs(hints[static_cast<std::size_t>(position - 1)])
               : QString();
  });
  connect(&sga_->grid_model(), &TableGridModel::cellEdited, this, [this] { sga_->grid_model().refresh(); });
  ask_before_discarding(this, [this] { return editor_.changed_since_opened(); }, state_.texts, messages_);

  auto* panel = new QFrame(this);
  panel->setObjectName("P_NG_Frames");
  panel->setFrameShape(QFrame::StyledPanel);
  panel->setGeometry(8, kPanelTop, kWidth - 16, kFirstLineTop + NodeGuardingEditor::kFrames * kLineStep + 4);
  add_label(panel, "L_NG_J1939_Title2", 8, 4);
  add_label(panel, "L_NG_Priority", kLefts[0], 22);
  add_label(panel, "L_NG_PGN", kLefts[1], 22);
  add_label(panel, "L_NG_SourceAddress", kLefts[2], 22);
  add_label(panel, "L_NG_Mnemonic", kLefts[3], 22);
  for (int k = 0; k < NodeGuardingEditor::kFrames; ++k) {
    FrameLine& line = lines_[static_cast<std::size_t>(k)];
    const int top = kFirstLineTop + k * kLineStep;
    line.priority = new QComboBox(panel);
    line.priority->setObjectName(qs(numbered("CB_NG_Priority", k)));
    for (const char* item : NodeGuardingEditor::kPriorityItems) line.priority->addItem(QString::fromLatin1(item));
    line.pgn = new QLineEdit(panel);
    line.pgn->setObjectName(qs(numbered("E_NG_PGN", k)));
    line.source_address = new QLineEdit(panel);
    line.source_address->setObjectName(qs(numbered("E_NG_SA", k)));
    line.mnemonic = new QLineEdit(panel);
    line.mnemonic->setObjectName(qs(numbered("E_NG_Mnemonic", k)));
    QWidget* controls[4] = {line.priority, line.pgn, line.source_address, line.mnemonic};
    for (int c = 0; c < 4; ++c) controls[c]->setGeometry(kLefts[c], top, kWidths[c], kFieldHeight);

    // What the user types or picks goes to the editor's frame line.
    const auto at = static_cast<std::size_t>(k);
    connect(line.priority, &QComboBox::activated, this,
            [this, at](int position) { editor_.frames()[at].priority = position; });
    connect(line.pgn, &QLineEdit::textEdited, this,
            [this, at](const QString& text) { editor_.frames()[at].pgn = utf8(text); });
    connect(line.source_address, &QLineEdit::textEdited, this,
            [this, at](const QString& text) { editor_.frames()[at].source_address = utf8(text); });
    connect(line.mnemonic, &QLineEdit::textEdited, this,
            [this, at](const QString& text) { editor_.frames()[at].mnemonic = utf8(text); });
  }

  QPushButton* ok = add_ok_cancel_buttons(this, kWidth, kHeight);
  connect(ok, &QPushButton::clicked, this, &TFDefine_NodeGuard::Btn_OKClick);

  show_frames();
  Set_Lang();
}

void TFDefine_NodeGuard::Set_Lang() {
  const TextTable& t = state_.texts;
  using B = TextBinding;
  apply_texts(this, t,
              {{"", B::Caption, 1200},
               {"L_SW_Desc", B::Caption, 1201},
               {"L_NG_J1939_Title1", B::Caption, 1202},
               {"L_NG_J1939_Title2", B::Caption, 1208},
               {"L_NG_Priority", B::Caption, 1209},
               {"L_NG_PGN", B::Caption, 1210},
               {"L_NG_SourceAddress", B::Caption, 1211},
               {"L_NG_Mnemonic", B::Caption, 1212},
               {"Btn_OK", B::Caption, 1213},
               {"Btn_Cancel", B::Caption, 1214},
               {"Btn_OK", B::Hint, 1239},
               {"Btn_Cancel", B::Hint, 1240}});
  QStringList headers;
  for (int i = 1203; i <= 1207; ++i) headers << qs(t[i]);
  sga_->grid_model().set_headers(headers);
  // 110 pixels each, wider where a language's header needs it.
  for (int column = 1; column <= 3; ++column) sga_->setColumnWidth(column, 110);
  sga_->widen_to_headers(1, 3);
  // The header hints (1215..1218) come from the editor when asked for.
  for (int k = 0; k < NodeGuardingEditor::kFrames; ++k) {
    FrameLine& line = lines_[static_cast<std::size_t>(k)];
    line.priority->setToolTip(plain_tool_tip(qs(t[1219 + k])));
    line.pgn->setToolTip(plain_tool_tip(qs(t[1224 + k])));
    line.source_address->setToolTip(plain_tool_tip(qs(t[1229 + k])));
    line.mnemonic->setToolTip(plain_tool_tip(qs(t[1234 + k])));
  }
}

void TFDefine_NodeGuard::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TFDefine_NodeGuard::FormShow() {
  const ConfigurationFiles& files = state_.workspace.files();
  const NodeGuardingLoad load = editor_.open_files(files.node_guard, files.node_guard_frames);
  editor_.mark_opened();
  sga_->set_options(state_.settings.enable_jump_field_tables, state_.settings.double_click_auto_size);
  sga_->grid_model().refresh();
  sga_->setCurrentIndex(sga_->grid_model().index(0, NodeGuardingEditor::kNodeId));
  show_frames();
  sga_->setFocus();
  // Say so before OK can replace a damaged file.
  if (load.nodes == TableLoad::Unreadable) {
    messages_.error(with_values(state_.texts[kTextNodesUnreadable], {path_utf8(files.node_guard)}));
  }
  if (load.frames == TableLoad::Unreadable) {
    messages_.error(with_values(state_.texts[kTextNodeFramesUnreadable], {path_utf8(files.node_guard_frames)}));
  }
  editor_.report_rows_not_shown(path_utf8(files.node_guard.filename()));
}

void TFDefine_NodeGuard::show_frames() {
  for (std::size_t k = 0; k < lines_.size(); ++k) {
    const NodeGuardFrame& frame = editor_.frames()[k];
    lines_[k].priority->setCurrentIndex(frame.priority);
    lines_[k].pgn->setText(qs(frame.pgn));
    lines_[k].source_address->setText(qs(frame.source_address));
    lines_[k].mnemonic->setText(qs(frame.mnemonic));
  }
}

void TFDefine_NodeGuard::Btn_OKClick() {
  if (const std::optional<RuleBreak> broken = editor_.check()) {
    messages_.error(editor_.message(*broken));
    sga_->go_to_row(broken->row);
    return;
  }
  if (const int end_row = editor_.confirm_rows_below_end(); end_row != 0) {
    sga_->go_to_row(end_row, NodeGuardingEditor::kNodeId);
    return;
  }
  const ConfigurationFiles& files = state_.workspace.files();
  if (const WriteResult written = editor_.save(files.node_guard, files.node_guard_frames, *state_.file_system);
      !written) {
    messages_.error(not_saved_message(state_.texts, kTextChangesNotSaved, written.error));
    return;
  }
  accept();
}

}  // namespace tessary
