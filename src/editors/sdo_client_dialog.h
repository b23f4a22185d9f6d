#pragma once

#include <QDialog>

#include "editors/sdo_client.h"

namespace tessary {

class FrameLinesPanel;

// The texts of the SDO client window.
inline constexpr int kTextSdoClientCaption = 1100;         // "Define SDO Client"
inline constexpr int kTextSdoClientTitle = 1101;           // "Define NMEA 2000 Frames to use the Client SDO"
inline constexpr int kTextSdoClientFirstLineLabel = 1102;  // per line: "Request NMEA 2000 Frames for a read SDO", ...
inline constexpr int kTextSdoClientPriorityHeading = 1107;
inline constexpr int kTextSdoClientPgnHeading = 1108;
inline constexpr int kTextSdoClientSourceAddressHeading = 1109;
inline constexpr int kTextSdoClientMnemonicHeading = 1110;
inline constexpr int kTextSdoClientOk = 1111;
inline constexpr int kTextSdoClientCancel = 1112;
inline constexpr int kTextSdoClientAnswerReadPriorityHint = 1113;
inline constexpr int kTextSdoClientAnswerWritePriorityHint = 1114;
// Per line, the hints of its PGN, source address and mnemonic edits.
inline constexpr int kTextSdoClientFirstPgnHint = 1115;
inline constexpr int kTextSdoClientFirstSourceAddressHint = 1120;
inline constexpr int kTextSdoClientFirstMnemonicHint = 1125;
inline constexpr int kTextSdoClientOkHint = 1130;
inline constexpr int kTextSdoClientCancelHint = 1131;

struct ConfigurationFiles;
class FileSystem;
class TextTable;
class Messages;

// SDO client: the five NMEA 2000 frames with which the network asks the
// converter to read or write an object of a CANopen node and with which it
// answers, stored in SDOClient.xml.
class TFDefine_Client_SDO : public QDialog {
  Q_OBJECT

 public:
  TFDefine_Client_SDO(const TextTable& texts, const ConfigurationFiles& files, const FileSystem* const& file_system,
                      Messages& messages, QWidget* parent = nullptr);

  void Set_Lang();
  SdoClientEditor& editor() { return editor_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
  void Btn_OKClick();

  const TextTable& texts_;
  const ConfigurationFiles& files_;
  const FileSystem* const& file_system_;  // where OK saves; the state may swap it
  Messages& messages_;
  SdoClientEditor editor_;
  FrameLinesPanel* lines_ = nullptr;
};

}  // namespace tessary
