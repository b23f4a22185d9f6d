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
  static constexpr int kRows = 10;
  // The same root as the receive PDO file.
  static constexpr const char* kRoot = "PDOJ1939";
  // The Mnemonic column's width in the Ethernet layout; the serial layout adds
  // the widths of the hidden columns.
  static constexpr int kMnemonicWidth = 160;

  TransmitPdosEditor(std::vector<std::string>& row_clipboard, const TextTable& texts, Messages& messages);

  // The editor's opening: resets the table, takes the device type from the
  // settings file (nothing: no ParGen.xml, the serial device), offers the
  // enabled receive frames of RCobDef.xml (nothing: none) as the items of the
  // frame column and loads the table file (nothing: none yet). Returns what was
  // found of the table file.
  TableLoad open(const std::optional<std::string>& par_gen, const std::optional<std::string>& receive_frames,
                 const std::optional<std::string>& table_file);
  // The same from the configuration's files on disk.
  TableLoad open_files(const std::filesystem::path& par_gen, const std::filesystem::path& receive_frames,
                       const std::filesystem::path& table_file);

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
