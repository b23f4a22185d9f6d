#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "editors/frame_pgn.h"
#include "editors/table_model.h"
#include "model/file_io.h"

namespace tessary {

// The rules of OK, each told after "Error row N".
inline constexpr int kTextTransmitPgn16Range = 636;
inline constexpr int kTextTransmitPgn17Range = 637;
inline constexpr int kTextTransmitSourceAddressRange = 638;
inline constexpr int kTextTransmitTimeRange = 639;
inline constexpr int kTextTransmitNoProtocol = 647;
inline constexpr int kTextTransmitSingleFrameCount = 648;
inline constexpr int kTextTransmitFastPacketCount = 649;
inline constexpr int kTextTransmitTransportCount = 650;

// The NMEA 2000 frames the converter sends (TCobDef.xml): the rules of the
// transmit frame editor, without a screen. Besides the checks of OK it keeps
// the read-only Start Byte column up to date: the enabled frames fill the
// transmit data area one after another, so every change to the table moves the
// start bytes of the rows below.
class TransmitFramesEditor : public FrameEditor {
 public:
  enum Column : int {
    kEnable = 1,
    kPriority,
    kDataPage,
    kPgn,
    kSourceAddress,
    kProtocol,
    kNumBytes,
    kStartByte,
    kOnRpdo,
    kDataChange,
    kOnTimer,
    kTime,
    kMnemonic,
  };
  static constexpr int kRows = 100;
  // The same root as the receive frame file.
  static constexpr const char* kRoot = "Receive_Frames";

  // The items of the Protocol list, compared exactly by the checks.
  static constexpr const char* kProtocolNone = "None";
  static constexpr const char* kProtocolFastPacket = "Fast Packet";
  static constexpr const char* kProtocolTransport = "Transport Protocol";
  // The byte count of a single frame, the only one allowed with "None".
  static constexpr const char* kSingleFrameBytes = "8";

  TransmitFramesEditor(std::vector<std::string>& row_clipboard, const TextTable& texts);

  const std::filesystem::path& table_file(const ConfigurationFiles& files) const override;
  bool column_visible(int position) const override;
  // The header hints of the displayed columns, in display order; each column
  // has the same hint in both layouts.
  std::vector<std::string> header_hints() const override;
  const TableWindowTexts& window_texts() const override;

  // Writes the running sum of the enabled rows' Num Bytes into their Start Byte
  // cells; disabled rows keep theirs.
  void calc_start_bytes();

  // The user typed a cell or toggled a check box of the row (a pasted cell
  // counts as typed): on the serial layout a row just started gets its hidden
  // Protocol and Num Bytes; then the start bytes are recomputed.
  void cell_edited(int row, int column);
  // The user picked an item of a list cell: the cell takes the text; choosing
  // "None" as protocol sets Num Bytes to 8.
  void list_selected(int row, int column, const std::string& text);

  // The checks of OK: the first broken rule, nothing when all hold.
  std::optional<RuleBreak> check() const override;

  // The file as OK writes it; its Start_Byte values are the running sums, even
  // when the table's Start Byte cells are not up to date.
  std::string file_text() const override;
  // Brings the Start Byte column up to date, then writes the file.
  WriteResult save(const std::filesystem::path& table_file,
                   const FileSystem& file_system = real_file_system()) override;

 protected:
  // Also after an opening: the loaded start bytes are recomputed.
  void table_changed() override { calc_start_bytes(); }
  void load_row(int row, const TableRow& file_row) override;
  // On the Ethernet layout: "None" and 8 bytes for a single frame, "Fast
  // Packet" or "Transport Protocol" with the PGN's length when it is fixed and
  // within the buffers; the serial layout's hidden defaults otherwise.
  void fill_transport(int row, const pgn::Pgn& chosen) override;

 private:
  // The start byte of every enabled row up to the end of the table; nothing for
  // the disabled rows.
  std::vector<std::optional<std::int64_t>> start_bytes() const;
  // On the serial layout the Protocol and Num Bytes columns are hidden: a row the
  // user starts there gets "None" and 8 bytes, as a loaded row without them does.
  void give_hidden_defaults(int row);
};

}  // namespace tessary
