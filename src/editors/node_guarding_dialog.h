#pragma once

#include <QDialog>

#include "editors/node_guarding.h"

namespace tessary {

struct ConfigurationFiles;
class FileSystem;
class TextTable;
struct TableOptions;
class FrameLinesPanel;
class Messages;
class TableGrid;

// The texts of the node guarding window.
inline constexpr int kTextNodeGuardCaption = 1200;  // "Define Node Guarding"
inline constexpr int kTextNodeGuardTitle = 1201;
inline constexpr int kTextNodeGuardNodesLabel = 1202;
inline constexpr int kTextNodeGuardFirstHeader = 1203;  // the five grid headers: "N", "Node ID", ...
inline constexpr int kTextNodeGuardFramesLabel = 1208;
inline constexpr int kTextNodeGuardPriorityHeading = 1209;
inline constexpr int kTextNodeGuardPgnHeading = 1210;
inline constexpr int kTextNodeGuardSourceAddressHeading = 1211;
inline constexpr int kTextNodeGuardMnemonicHeading = 1212;
inline constexpr int kTextNodeGuardOk = 1213;
inline constexpr int kTextNodeGuardCancel = 1214;
// Per frame line, the hints of its priority list and its PGN, source address
// and mnemonic edits.
inline constexpr int kTextNodeGuardFirstPriorityHint = 1219;
inline constexpr int kTextNodeGuardFirstPgnHint = 1224;
inline constexpr int kTextNodeGuardFirstSourceAddressHint = 1229;
inline constexpr int kTextNodeGuardFirstMnemonicHint = 1234;
inline constexpr int kTextNodeGuardOkHint = 1239;
inline constexpr int kTextNodeGuardCancelHint = 1240;
// "The file %1 could not be read. ..." for the node file and the frame file.
inline constexpr int kTextNodeGuardNodesUnreadable = 1472;
inline constexpr int kTextNodeGuardFramesUnreadable = 1473;

// Node guarding: the guarded CANopen nodes in a 32-row grid (no row commands;
// the table ends at the first row with an empty Node ID cell) and the five
// NMEA 2000 frames that report their states. OK writes NodeGuard.xml and
// NodeGuard_CAN.xml together.
class TFDefine_NodeGuard : public QDialog {
  Q_OBJECT

 public:
  TFDefine_NodeGuard(const TextTable& texts, const ConfigurationFiles& files, const TableOptions& table_options,
                     const FileSystem* const& file_system, Messages& messages, QWidget* parent = nullptr);

  void Set_Lang();
  NodeGuardingEditor& editor() { return editor_; }
  TableGrid* grid() const { return sga_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
  void Btn_OKClick();

  const TextTable& texts_;
  const ConfigurationFiles& files_;
  const TableOptions& table_options_;
  const FileSystem* const& file_system_;  // where OK saves; the state may swap it
  Messages& messages_;
  NodeGuardingEditor editor_;
  TableGrid* sga_ = nullptr;
  FrameLinesPanel* lines_ = nullptr;
};

}  // namespace tessary
