#pragma once

#include "editors/receive_frames.h"
#include "editors/table_editor_dialog.h"

namespace tessary {

// Receive NMEA 2000: the frames the converter takes from the NMEA 2000 network.
class TFReceiveNMEA2000 : public TableEditorDialogOf<ReceiveFramesEditor> {
  Q_OBJECT

 public:
  TFReceiveNMEA2000(const TableWindowContext& context, Messages& messages, QWidget* parent = nullptr);
};

}  // namespace tessary
