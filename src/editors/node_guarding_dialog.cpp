/*
 * Runs the window in which node guarding is edited. The constructor builds a grid and a frame
 * panel directly on the editor's data, so OK has nothing to copy back from the widgets. Showing
 * the window loads both files, takes the snapshot for the discard question and refreshes the
 * widgets. OK then checks, asks about rows below the end, saves and closes, and a failure at any
 * of these steps leaves the window open with the edits in place.
 */
#include "editors/node_guarding_dialog.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

#include "editors/frame_lines_panel.h"
#include "editors/table_editor_dialog.h"
#include "editors/table_grid.h"
#include "i18n/qt_text.h"
#include "i18n/text_table.h"
#include "model/file_io.h"
#include "model/messages.h"
#include "workspace/workspace.h"

namespace tessary {

namespace {

constexpr int kWidth = 635;
constexpr int kHeight = 495;

// The frame panel: its title, the column headings, then the five lines.
constexpr int kPanelTop = 293;
// Used both for placing the lines and for the height of the panel, so the two stay in step.
constexpr int kLineStep = 23;
const FrameLinesPanelLayout kFramesLayout{
    .column_prefixes = {"CB_NG_Priority", "E_NG_PGN", "E_NG_SA", "E_NG_Mnemonic"},
    .line_endings = {"1", "2", "3", "4", "5"},
    .heading_names = {"L_NG_Priority", "L_NG_PGN", "L_NG_SourceAddress", "L_NG_Mnemonic"},
    .line_label_prefix = nullptr,
    .lefts = {8, 80, 220, 340},
    .widths = {64, 132, 112, 263},
    .headings_top = 22,
    .first_line_top = 40,
    .line_step = kLineStep};

QLabel* add_label(QWidget* parent, const char* name, int left, int top) {
  auto* label = add_plain_label(parent, name);
  label->move(left, top);
  return label;
}

}  // namespace

TFDefine_NodeGuard::TFDefine_NodeGuard(const TextTable& texts, const ConfigurationFiles& files,
                                       const TableOptions& table_options, const FileSystem* const& file_system,
                                       Messages& messages, QWidget* parent)
    : QDialog(parent),
      texts_(texts),
      files_(files),
      table_options_(table_options),
      file_system_(file_system),
      messages_(messages),
      editor_(texts) {
  setObjectName("FDefine_NodeGuard");
  setFixedSize(kWidth, kHeight);
  apply_window_style(this);
  add_title_panel(this, kWidth);

  add_label(this, "L_NG_J1939_Title1", 8, 74);
  sga_ = new TableGrid(editor_.table(), this);
  sga_->setObjectName("sga");
  // Ends 6 pixels above the frame panel: 293 - 6 - 92 gives a height of 195.
  sga_->setGeometry(8, 92, kWidth - 16, kPanelTop - 6 - 92);
  sga_->setColumnWidth(0, 32);
  sga_->horizontalHeader()->setStretchLastSection(true);
  sga_->grid_model().set_header_hint([this](int position) {
    const std::vector<std::string> hints = editor_.header_hints();
    // The hints start at column 1, so column 1 takes element 0, and the row number column 0 has no
    // hint.
    return position >= 1 && position <= static_cast<int>(hints.size())
               ? qs(hints[static_cast<std::size_t>(position - 1)])
               : QString();
  });
  // One edit can affect more than its own cell: clearing a node ID moves the end of the table.
  // Hence the whole grid model is refreshed.
  connect(&sga_->grid_model(), &TableGridModel::cellEdited, this, [this] { sga_->grid_model().refresh(); });
  ask_before_discarding(
      this, [this] { return editor_.changed_since_opened(); }, texts_, messages_);

  lines_ = new FrameLinesPanel(editor_.frame_lines(), kFramesLayout, this);
  lines_->setObjectName("P_NG_Frames");
  lines_->setFrameShape(QFrame::StyledPanel);
  // The height is 40 + 5 * 23 + 4 = 159, so the panel ends at 452 and leaves 43 pixels for the
  // buttons.
  lines_->setGeometry(8, kPanelTop, kWidth - 16,
                      kFramesLayout.first_line_top + NodeGuardingEditor::kFrames * kLineStep + 4);
  add_label(lines_, "L_NG_J1939_Title2", 8, 4);

  QPushButton* ok = add_ok_cancel_buttons(this, kWidth, kHeight);
  connect(ok, &QPushButton::clicked, this, &TFDefine_NodeGuard::Btn_OKClick);

  // Has to come last, since it uses the grid, the panel and the named labels and buttons created
  // above.
  Set_Lang();
}

void TFDefine_NodeGuard::Set_Lang() {
  const TextTable& t = texts_;
  using B = TextBinding;
  // The names must match the object names given in the constructor and in kFramesLayout; renaming
  // a widget means changing both places.
  apply_texts(this, t,
              {{"", B::Caption, kTextNodeGuardCaption},
               {"L_SW_Desc", B::Caption, kTextNodeGuardTitle},
               {"L_NG_J1939_Title1", B::Caption, kTextNodeGuardNodesLabel},
               {"L_NG_J1939_Title2", B::Caption, kTextNodeGuardFramesLabel},
               {"L_NG_Priority", B::Caption, kTextNodeGuardPriorityHeading},
               {"L_NG_PGN", B::Caption, kTextNodeGuardPgnHeading},
               {"L_NG_SourceAddress", B::Caption, kTextNodeGuardSourceAddressHeading},
               {"L_NG_Mnemonic", B::Caption, kTextNodeGuardMnemonicHeading},
               {"Btn_OK", B::Caption, kTextNodeGuardOk},
               {"Btn_Cancel", B::Caption, kTextNodeGuardCancel},
               {"Btn_OK", B::Hint, kTextNodeGuardOkHint},
               {"Btn_Cancel", B::Hint, kTextNodeGuardCancelHint}});
  QStringList headers;
  // The header texts are numbered in the order of the Column enum, starting with the row number
  // column at 0.
  for (int column = NodeGuardingEditor::kRowNumber; column <= NodeGuardingEditor::kMnemonic; ++column) {
    headers << qs(t[kTextNodeGuardFirstHeader + column]);
  }
  sga_->grid_model().set_headers(headers);
  // 110 pixels each, wider where a language's header needs it.
  for (int column = 1; column <= 3; ++column) sga_->setColumnWidth(column, 110);
  // Widening follows the reset to 110, so a column made wide for one language can shrink again for
  // the next. Column 4 is left out because the last section stretches.
  sga_->widen_to_headers(1, 3);
  // The header hints come from the editor when asked for.
  lines_->set_hints(FrameLinesPanel::kPriority, t, kTextNodeGuardFirstPriorityHint);
  lines_->set_hints(FrameLinesPanel::kPgn, t, kTextNodeGuardFirstPgnHint);
  lines_->set_hints(FrameLinesPanel::kSourceAddress, t, kTextNodeGuardFirstSourceAddressHint);
  lines_->set_hints(FrameLinesPanel::kMnemonic, t, kTextNodeGuardFirstMnemonicHint);
}

void TFDefine_NodeGuard::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

// Reads both files again at each call, so edits abandoned in an earlier showing do not come back.
void TFDefine_NodeGuard::FormShow() {
  const ConfigurationFiles& files = files_;
  const NodeGuardingLoad load = editor_.open_files(files.node_guard, files.node_guard_frames);
  // Taken right after loading, so defaults filled in for missing values do not count as changes by
  // the user.
  editor_.mark_opened();
  sga_->set_options(table_options_);
  sga_->grid_model().refresh();
  // Model rows count from 0, so this is the first node row.
  sga_->setCurrentIndex(sga_->grid_model().index(0, NodeGuardingEditor::kNodeId));
  lines_->show_lines();
  sga_->setFocus();
  // Say so before OK can replace a damaged file.
  if (load.nodes == TableLoad::Unreadable) {
    messages_.error(with_values(texts_[kTextNodeGuardNodesUnreadable], {path_utf8(files.node_guard)}));
  }
  if (load.frames == TableLoad::Unreadable) {
    messages_.error(with_values(texts_[kTextNodeGuardFramesUnreadable], {path_utf8(files.node_guard_frames)}));
  }
  // Told at opening, while the user can still cancel and keep the rows that OK would drop.
  editor_.report_rows_not_shown(path_utf8(files.node_guard.filename()), messages_);
}

// The order matters: values are checked first, then the user is asked about rows that would be
// lost, and only then are files touched.
void TFDefine_NodeGuard::Btn_OKClick() {
  if (const std::optional<RuleBreak> broken = editor_.check()) {
    messages_.error(editor_.message(*broken));
    // The row is 0 when a frame line broke the rule, so go_to_row is called with 0 as well.
    sga_->go_to_row(broken->row);
    return;
  }
  // If row 3 has no node ID but row 4 holds data, answering No returns 3 and puts the cursor in
  // the cell that ends the table.
  if (const int end_row = editor_.confirm_rows_below_end(messages_); end_row != 0) {
    sga_->go_to_row(end_row, NodeGuardingEditor::kNodeId);
    return;
  }
  const ConfigurationFiles& files = files_;
  // On failure the window stays open, so the user can try OK again without retyping.
  if (const WriteResult written = editor_.save(files.node_guard, files.node_guard_frames, *file_system_); !written) {
    messages_.error(not_saved_message(texts_, kTextChangesNotSaved, written.error));
    return;
  }
  accept();
}

}  // namespace tessary
