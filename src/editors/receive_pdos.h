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
  static constexpr int kRows = 10;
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

  ReceivePdosEditor(std::vector<std::string>& row_clipboard, const TextTable& texts, Messages& messages);

  // The editor's opening: resets the table, takes the device type from the
  // settings file (nothing: no ParGen.xml, the serial device), offers the
  // enabled transmit frames of TCobDef.xml (nothing: none) as the items of the
  // frame column and loads the table file (nothing: none yet). Returns what was
  // found of the table file.
  TableLoad open(const std::optional<std::string>& par_gen, const std::optional<std::string>& transmit_frames,
                 const std::optional<std::string>& table_file);
  // The same from the configuration's files on disk.
  TableLoad open_files(const std::filesystem::path& par_gen, const std::filesystem::path& transmit_frames,
                       const std::filesystem::path& table_file);

  // Start Byte and TimeOut are checked on the Ethernet device only.
  bool checks_start_and_timeout() const { return hard_type() == 1; }
  bool column_visible(int position) const override;
  // The header hints of the displayed columns, in display order.
  std::vector<std::string> header_hints() const;

  // The checks of OK: the first broken rule, nothing when all hold.
  std::optional<RuleBreak> check() const;

  // The file as OK writes it.
  std::string file_text() const override;

 private:
  void reset();
  void load_row(int row, const class TableRow& file_row);

};

}  // namespace tessary
