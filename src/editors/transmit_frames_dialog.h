#pragma once

#include "editors/table_editor_dialog.h"
#include "editors/transmit_frames.h"

namespace tessary {

// Transmit NMEA 2000: the frames the converter sends on the NMEA 2000 network,
// with the start of each enabled frame's data kept up to date.
class TFTransmitNMEA2000 : public TableEditorDialogOf<TransmitFramesEditor> {
  Q_OBJECT

 public:
  TFTransmitNMEA2000(const TableWindowContext& context, Messages& messages, QWidget* parent = nullptr);

 protected:
  void cell_edited(int row, int column) override;
};

}  // namespace tessary
