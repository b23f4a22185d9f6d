#pragma once

#include "editors/table_editor_dialog.h"
#include "editors/transmit_frames.h"

namespace tessary {

// Transmit NMEA 2000: the frames the converter sends on the NMEA 2000 network,
// with the start of each enabled frame's data kept up to date.
class TFTransmitNMEA2000 : public TableEditorDialog {
  Q_OBJECT

 public:
  TFTransmitNMEA2000(AppState& state, Messages& messages, QWidget* parent = nullptr);

  void Set_Lang();
  TransmitFramesEditor& editor() { return editor_; }

 protected:
  TableLoad open_editor() override;
  void apply_layout() override;
  std::optional<RuleBreak> check_editor() override { return editor_.check(); }
  WriteResult save_editor() override;
  std::filesystem::path table_file() const override;
  void cell_edited(int row, int column) override;

 private:
  TransmitFramesEditor editor_;
};

}  // namespace tessary
