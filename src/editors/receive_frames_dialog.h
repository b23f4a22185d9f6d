#pragma once

#include "editors/receive_frames.h"
#include "editors/table_editor_dialog.h"

namespace tessary {

// Receive NMEA 2000: the frames the converter takes from the NMEA 2000 network.
class TFReceiveNMEA2000 : public TableEditorDialog {
  Q_OBJECT

 public:
  TFReceiveNMEA2000(AppState& state, Messages& messages, QWidget* parent = nullptr);

  void Set_Lang();
  ReceiveFramesEditor& editor() { return editor_; }

 protected:
  TableLoad open_editor() override;
  void apply_layout() override;
  std::optional<RuleBreak> check_editor() override { return editor_.check(); }
  WriteResult save_editor() override;
  std::filesystem::path table_file() const override;

 private:
  ReceiveFramesEditor editor_;
};

}  // namespace tessary
