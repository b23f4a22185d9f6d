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
  PdoDialog(const char* object_name, const TableWindowContext& context, Messages& messages, QWidget* parent)
      : TableEditorDialogOf<Editor>({object_name, TableEditorDialog::kPdoEditorWidth, "sga"}, context, messages,
                                    parent) {}

 protected:
  void opened() override { this->editor().report_lost_frames(this->messages_); }
};

// Define TPDO: transmit PDOs fed by received NMEA 2000 frames.
class TFDefine_TPDO : public PdoDialog<TransmitPdosEditor> {
 public:
  TFDefine_TPDO(const TableWindowContext& context, Messages& messages, QWidget* parent = nullptr)
      : PdoDialog("FDefine_TPDO", context, messages, parent) {}
};

// Define RPDO: receive PDOs whose bytes go into transmitted NMEA 2000 frames.
class TFDefine_RPDO : public PdoDialog<ReceivePdosEditor> {
 public:
  TFDefine_RPDO(const TableWindowContext& context, Messages& messages, QWidget* parent = nullptr)
      : PdoDialog("FDefine_RPDO", context, messages, parent) {}
};

}  // namespace tessary
