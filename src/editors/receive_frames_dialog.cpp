/*
 * Adds only the constructor, which hands the window's names and width to the shared table dialog.
 */
#include "editors/receive_frames_dialog.h"

namespace tessary {

TFReceiveNMEA2000::TFReceiveNMEA2000(const TableWindowContext& context, Messages& messages, QWidget* parent)
    : TableEditorDialogOf({"FReceiveNMEA2000", kFrameEditorWidth, "ACG_Receive"}, context, messages, parent) {}

}  // namespace tessary
