#pragma once

#include <QDialog>
#include <array>

#include "editors/sdo_client.h"

class QComboBox;
class QLineEdit;

namespace tessary {

struct AppState;
class Messages;

// SDO client: the five NMEA 2000 frames with which the network asks the
// converter to read or write an object of a CANopen node and with which it
// answers, stored in SDOClient.xml.
class TFDefine_Client_SDO : public QDialog {
  Q_OBJECT

 public:
  TFDefine_Client_SDO(AppState& state, Messages& messages, QWidget* parent = nullptr);

  void Set_Lang();
  SdoClientEditor& editor() { return editor_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  struct Line {
    QComboBox* priority = nullptr;  // the two answer lines only
    QLineEdit* pgn = nullptr;
    QLineEdit* source_address = nullptr;
    QLineEdit* mnemonic = nullptr;
  };

  void FormShow();
  void Btn_OKClick();
  void show_lines();

  AppState& state_;
  Messages& messages_;
  SdoClientEditor editor_;
  std::array<Line, SdoClientEditor::kLines> lines_{};
};

}  // namespace tessary
