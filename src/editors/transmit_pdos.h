#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editors/frame_labels.h"
#include "editors/pdo_editor.h"
#include "editors/table_model.h"
#include "model/file_io.h"

namespace tessary {

// The rules of OK, each told after "Error in row N".
inline constexpr int kTextTpdoCobIdRange = 935;
inline constexpr int kTextTpdoDimensionRange = 936;
inline constexpr int kTextTpdoNoFrame = 937;
inline constexpr int kTextTpdoFrameNotOffered = 938;
inline constexpr int kTextTpdoStartRange = 939;  // followed by the frame's byte count
inline constexpr int kTextTpdoEndBeyondFrame = 940;
inline constexpr int kTextTpdoTimeRange = 941;

// The transmit PDOs (TpdoJ1939.xml): each row copies bytes of a received NMEA
// 2000 frame into a CANopen PDO. The frame column offers the enabled rows of the
// receive frame file, read again at every opening; a row stores only the frame's
// row number.
class TransmitPdosEditor : public PdoEditor {
 public:
  enum Column : int {
    kCobId = 1,
    kDimension,
    kFrame,
    kStart,
    kDataChange,
    kOnNmea,
    kOnTimer,
    kTime,
    kMnemonic,
  };
  // The same root as the receive PDO file.
  static constexpr const char* kRoot = "PDOJ1939";
  // The Mnemonic column's width in the Ethernet layout; the serial layout adds
  // the widths of the hidden columns.
  static constexpr int kMnemonicWidth = 160;

  TransmitPdosEditor(std::vector<std::string>& row_clipboard, const TextTable& texts);

  bool column_visible(int position) const override;
  std::vector<std::string> header_hints() const override;

  // The checks of OK: the first broken rule, nothing when all hold.
  std::optional<RuleBreak> check() const override;

  // The file as OK writes it.
  std::string file_text() const override;

  std::optional<PgnBytes> pgn_bytes(int row) const override;

 protected:
  void load_row(int row, const TableRow& file_row) override;
};

}  // namespace tessary
