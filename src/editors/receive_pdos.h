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
inline constexpr int kTextRpdoCobIdRange = 1027;
inline constexpr int kTextRpdoDimensionRange = 1028;
inline constexpr int kTextRpdoNoFrame = 1029;
inline constexpr int kTextRpdoTimeOutRange = 1030;
inline constexpr int kTextRpdoFrameNotOffered = 1032;
inline constexpr int kTextRpdoStartInvalid = 1035;
inline constexpr int kTextRpdoEndBeyondFrame = 1036;

// The receive PDOs (pdoJ1939.xml): each row writes the bytes of a received
// CANopen PDO into an NMEA 2000 frame the converter sends. The frame column
// offers the enabled rows of the transmit frame file, read again at every
// opening; a row stores only the frame's row number, or in the older direct form
// (bit 15 set) a byte position shown as a bare number.
class ReceivePdosEditor : public PdoEditor {
 public:
  enum Column : int {
    kCobId = 1,
    kDimension,
    kFrame,
    kStartByte,
    kTimeOut,
    kMnemonic,
  };
  // The same root as the transmit PDO file.
  static constexpr const char* kRoot = "PDOJ1939";
  // The Mnemonic column's width in the Ethernet layout; the serial layout adds
  // the widths of the hidden columns.
  static constexpr int kMnemonicWidth = 310;
  // A stored frame reference with this bit set is the older direct form: its
  // low 15 bits are a byte position, held in the frame cell as a bare number
  // (0 to 1999) and written back in the same form.
  static constexpr std::int32_t kDirectFormBit = 0x8000;
  static constexpr std::int32_t kDirectFormMax = 1999;

  ReceivePdosEditor(std::vector<std::string>& row_clipboard, const TextTable& texts);

  // Start Byte and TimeOut are checked on the Ethernet device only.
  bool checks_start_and_timeout() const { return hard_type() == 1; }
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
