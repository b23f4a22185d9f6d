#include "editors/receive_frames_dialog.h"

#include "i18n/qt_text.h"
#include "app/startup.h"

namespace tessary {

TFReceiveNMEA2000::TFReceiveNMEA2000(AppState& state, Messages& messages, QWidget* parent)
    : TableEditorDialog("FReceiveNMEA2000", kFrameEditorWidth, {500, 501, 502, 520}, state, messages, parent),
      editor_(state.row_clipboard, state.texts, messages) {
  attach(editor_, "ACG_Receive");
  // The hints follow the displayed columns, which depend on the device type.
  use_display_hints([this](int position) { return editor_.column_visible(position); },
                    [this] { return editor_.header_hints(); });
  Set_Lang();
}

void TFReceiveNMEA2000::Set_Lang() {
  apply_common_texts();
  QStringList headers;
  for (int i = 508; i <= 519; ++i) headers << qs(state_.texts[i]);
  grid()->grid_model().set_headers(headers);
}

TableLoad TFReceiveNMEA2000::open_editor() {
  return editor_.open_files(state_.workspace.files().par_gen, table_file());
}

void TFReceiveNMEA2000::apply_layout() {
  for (int position = 1; position < editor_.table().columns(); ++position) {
    grid()->set_column_shown(position, editor_.column_visible(position));
  }
}

WriteResult TFReceiveNMEA2000::save_editor() { return editor_.save(table_file(), *state_.file_system); }

std::filesystem::path TFReceiveNMEA2000::table_file() const { return state_.workspace.files().receive_frames; }

}  // namespace tessary
