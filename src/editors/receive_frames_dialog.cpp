#include "editors/receive_frames_dialog.h"

namespace tessary {

TFReceiveNMEA2000::TFReceiveNMEA2000(AppState& state, Messages& messages, QWidget* parent)
    : TableEditorDialogOf({"FReceiveNMEA2000", kFrameEditorWidth, "ACG_Receive"}, state, messages, parent) {}

}  // namespace tessary
