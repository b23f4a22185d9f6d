#pragma once

#include <QDialog>
#include <array>

#include "editors/node_guarding.h"

class QComboBox;
class QLineEdit;

namespace tessary {

struct AppState;
class Messages;
class TableGrid;

// Node guarding: the guarded CANopen nodes in a 32-row grid (no row commands;
// the table ends at the first row with an empty Node ID cell) and the five
// NMEA 2000 frames that report their states. OK writes NodeGuard.xml and
// NodeGuard_CAN.xml together.
class TFDefine_NodeGuard : public QDialog {
  Q_OBJECT

 public:
  TFDefine_NodeGuard(AppState& state, Messages& messages, QWidget* parent = nullptr);

  void Set_Lang();
  NodeGuardingEditor& editor() { return editor_; }
  TableGrid* grid() const { return sga_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  struct FrameLine {
    QComboBox* priority = nullptr;
    QLineEdit* pgn = nullptr;
    QLineEdit* source_address = nullptr;
    QLineEdit* mnemonic = nullptr;
  };

  void FormShow();
  void Btn_OKClick();
  // The frame lines show the editor's frames.
  void show_frames();

  AppState& state_;
  Messages& messages_;
  NodeGuardingEditor editor_;
  TableGrid* sga_ = nullptr;
  std::array<FrameLine, NodeGuardingEditor::kFrames> lines_{};
};

}  // namespace tessary
