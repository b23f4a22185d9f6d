#include "editors/transmit_frames_dialog.h"

#include "i18n/qt_text.h"
#include "app/startup.h"

namespace tessary {

TFTransmitNMEA2000::TFTransmitNMEA2000(AppState& state, Messages& messages, QWidget* parent)
    : TableEditorDialog("FTransmitNMEA2000", kFrameEditorWidth, {600, 601, 602, 619}, state, messages, parent),
      editor_(state.row_clipboard, state.texts, messages) {
  attach(editor_, "ACG_Transmit");
  grid()->grid_model().set_header_hint([this](int position) {
    int display = 0;
    for (int p = 1; p <= position; ++p) display += editor_.column_visible(p) ? 1 : 0;
    return qs(editor_.header_hint(display));
  });
  Set_Lang();
}

void TFTransmitNMEA2000::Set_Lang() {
  apply_common_texts();
  // Columns 0-5 from 608, 6-8 from 641, 9-13 from 614.
  QStringList headers;
  for (int i = 608; i <= 613; ++i) headers << qs(state_.texts[i]);
  for (int i = 641; i <= 643; ++i) headers << qs(state_.texts[i]);
  for (int i = 614; i <= 618; ++i) headers << qs(state_.texts[i]);
  grid()->grid_model().set_headers(headers);
}

TableLoad TFTransmitNMEA2000::open_editor() {
  return editor_.open_files(state_.workspace.files().par_gen, table_file());
}

void TFTransmitNMEA2000::apply_layout() {
  for (int position = 1; position < editor_.table().columns(); ++position) {
    grid()->set_column_shown(position, editor_.column_visible(position));
  }
}

void TFTransmitNMEA2000::cell_edited(int row, int column) {
  if (editor_.table().column(column).kind == CellKind::List) {
    editor_.list_selected(row, column, editor_.table().cell(row, column));
  } else {
    editor_.cell_edited(row, column);
  }
}

WriteResult TFTransmitNMEA2000::save_editor() { return editor_.save(table_file(), *state_.file_system); }

std::filesystem::path TFTransmitNMEA2000::table_file() const { return state_.workspace.files().transmit_frames; }

}  // namespace tessary
