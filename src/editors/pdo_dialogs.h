#pragma once

#include "editors/receive_pdos.h"
#include "editors/table_editor_dialog.h"
#include "editors/transmit_pdos.h"

namespace tessary {

// The transmit and receive PDO windows: rows whose frame is gone are told
// once, when the table shows.
template <typename Editor>
class PdoDialog : public TableEditorDialogOf<Editor> {
 public:
  PdoDialog(const char* object_name, AppState& state, Messages& messages, QWidget* parent)
      : TableEditorDialogOf<Editor>({object_name, TableEditorDialog::kPdoEditorWidth, "sga"}, state, messages,
                                    parent) {}

 protected:
  void opened() override { this->editor().report_lost_frames(this->messages_); }
};

// Define TPDO: transmit PDOs fed by received NMEA 2000 frames.
class TFDefine_TPDO : public PdoDialog<TransmitPdosEditor> {
 public:
  TFDefine_TPDO(AppState& state, Messages& messages, QWidget* parent = nullptr)
      : PdoDialog("FDefine_TPDO", state, messages, parent) {}
};

// Define RPDO: receive PDOs whose bytes go into transmitted NMEA 2000 frames.
class TFDefine_RPDO : public PdoDialog<ReceivePdosEditor> {
 public:
  TFDefine_RPDO(AppState& state, Messages& messages, QWidget* parent = nullptr)
      : PdoDialog("FDefine_RPDO", state, messages, parent) {}
};

}  // namespace tessary
