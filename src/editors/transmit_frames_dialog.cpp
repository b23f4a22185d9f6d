/*
 * Routes each edited cell of the dialog's table to its editor: a List cell goes to list_selected
 * with its current content, any other cell to cell_edited.
 */
#include "editors/transmit_frames_dialog.h"

namespace tessary {

TFTransmitNMEA2000::TFTransmitNMEA2000(const TableWindowContext& context, Messages& messages, QWidget* parent)
    : TableEditorDialogOf({"FTransmitNMEA2000", kFrameEditorWidth, "ACG_Transmit"}, context, messages, parent) {}

void TFTransmitNMEA2000::cell_edited(int row, int column) {
  TransmitFramesEditor& e = editor();
  if (e.table().column(column).kind == CellKind::List) {
    e.list_selected(row, column, e.table().cell(row, column));
  } else {
    e.cell_edited(row, column);
  }
}

}  // namespace tessary
