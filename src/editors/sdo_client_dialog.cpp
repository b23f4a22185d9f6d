/*
 * Shows the five SDO client frames in a window of fixed size and stores them on OK. The
 * constructor builds the controls on the editor's frame lines and then sets the texts, while the
 * file is read at each show event. OK works on the editor directly: it checks, saves and closes,
 * in that order.
 */
#include "editors/sdo_client_dialog.h"

#include <QPushButton>

#include "editors/frame_lines_panel.h"
#include "i18n/qt_text.h"
#include "i18n/text_table.h"
#include "model/file_io.h"
#include "model/messages.h"
#include "workspace/workspace.h"

namespace tessary {

namespace {

constexpr int kWidth = 844;
constexpr int kHeight = 278;

// The lines sit below their column headings, the labels before them.
constexpr int kHeadingsTop = 76;
constexpr int kLineStep = 30;
// Prefix and ending together give a control's name, such as "CB_Priority_" + "Res_Read", and
// Set_Lang uses the same names, so a change here needs one there. lefts and widths follow the
// order of the prefixes: the columns stand 10 pixels apart and the last ends at 646 + 190 = 836,
// within the window's 844.
const FrameLinesPanelLayout kLinesLayout{
    .column_prefixes = {"CB_Priority_", "E_PGN_", "E_SA_", "E_Mnemonic_"},
    .line_endings = {"Req_Read", "Res_Read", "Req_Write1", "Req_Write2", "Res_Write"},
    .heading_names = {"L_Title_Col_Priority", "L_Title_Col_PGN", "L_Title_Col_SourceAddress", "L_Title_Col_Mnemonic"},
    .line_label_prefix = "L_Title_Row_",
    .lefts = {330, 396, 536, 646},
    .widths = {56, 130, 100, 190},
    .headings_top = 0,
    .first_line_top = 20,
    .line_step = kLineStep};

}  // namespace

TFDefine_Client_SDO::TFDefine_Client_SDO(const TextTable& texts, const ConfigurationFiles& files,
                                         const FileSystem* const& file_system, Messages& messages, QWidget* parent)
    : QDialog(parent), texts_(texts), files_(files), file_system_(file_system), messages_(messages), editor_(texts) {
  setObjectName("FDefine_Client_SDO");
  setFixedSize(kWidth, kHeight);
  apply_window_style(this);
  add_title_panel(this, kWidth);

  lines_ = new FrameLinesPanel(editor_.frame_lines(), kLinesLayout, this);
  // The height is 20 + 5 * 30 = 170, so the panel ends at 76 + 170 = 246 and leaves 32 pixels of
  // the window below it.
  lines_->setGeometry(0, kHeadingsTop, kWidth, kLinesLayout.first_line_top + SdoClientEditor::kLines * kLineStep);

  QPushButton* ok = add_ok_cancel_buttons(this, kWidth, kHeight);
  connect(ok, &QPushButton::clicked, this, &TFDefine_Client_SDO::Btn_OKClick);

  // Must come after the controls are built: the texts are assigned by control name, and the hints
  // go through lines_, which is null until then.
  Set_Lang();
}

void TFDefine_Client_SDO::Set_Lang() {
  const TextTable& t = texts_;
  using B = TextBinding;
  apply_texts(this, t,
              {{"", B::Caption, kTextSdoClientCaption},
               {"L_SW_Desc", B::Caption, kTextSdoClientTitle},
               {"L_Title_Row_Req_Read", B::Caption, kTextSdoClientFirstLineLabel},
               {"L_Title_Row_Res_Read", B::Caption, kTextSdoClientFirstLineLabel + 1},
               {"L_Title_Row_Req_Write1", B::Caption, kTextSdoClientFirstLineLabel + 2},
               {"L_Title_Row_Req_Write2", B::Caption, kTextSdoClientFirstLineLabel + 3},
               {"L_Title_Row_Res_Write", B::Caption, kTextSdoClientFirstLineLabel + 4},
               {"L_Title_Col_Priority", B::Caption, kTextSdoClientPriorityHeading},
               {"L_Title_Col_PGN", B::Caption, kTextSdoClientPgnHeading},
               {"L_Title_Col_SourceAddress", B::Caption, kTextSdoClientSourceAddressHeading},
               {"L_Title_Col_Mnemonic", B::Caption, kTextSdoClientMnemonicHeading},
               {"Btn_OK", B::Caption, kTextSdoClientOk},
               {"Btn_Cancel", B::Caption, kTextSdoClientCancel},
               {"CB_Priority_Res_Read", B::Hint, kTextSdoClientAnswerReadPriorityHint},
               {"CB_Priority_Res_Write", B::Hint, kTextSdoClientAnswerWritePriorityHint}});
  // Each call names the first text of a run of five, one per line: the PGN hints are 1115 to 1119,
  // then the source addresses start at 1120 and the mnemonics at 1125.
  lines_->set_hints(FrameLinesPanel::kPgn, t, kTextSdoClientFirstPgnHint);
  lines_->set_hints(FrameLinesPanel::kSourceAddress, t, kTextSdoClientFirstSourceAddressHint);
  lines_->set_hints(FrameLinesPanel::kMnemonic, t, kTextSdoClientFirstMnemonicHint);
  apply_texts(this, t, {{"Btn_OK", B::Hint, kTextSdoClientOkHint}, {"Btn_Cancel", B::Hint, kTextSdoClientCancelHint}});
}

// Since each showing reads the file again, edits dropped by Cancel do not return when the same
// window is opened once more.
void TFDefine_Client_SDO::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TFDefine_Client_SDO::FormShow() {
  // A file without its root, rows or values is not an error: what it lacks
  // takes the start values.
  editor_.open_file(files_.sdo_client);
  // Has to follow the opening, or the controls would show the values from before it.
  lines_->show_lines();
  lines_->control(0, FrameLinesPanel::kPgn)->setFocus();
}

// A broken rule or a failed write shows its message and returns before accept(), so the window
// stays open with the user's entries.
void TFDefine_Client_SDO::Btn_OKClick() {
  if (const std::optional<RuleBreak> broken = editor_.check()) {
    messages_.error(editor_.message(*broken));
    return;
  }
  if (const WriteResult written = editor_.save(files_.sdo_client, *file_system_); !written) {
    messages_.error(not_saved_message(texts_, kTextChangesNotSaved, written.error));
    return;
  }
  accept();
}

}  // namespace tessary
