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
inline constexpr int kTextReceivePgn16Range = 538;
inline constexpr int kTextReceivePgn17Range = 539;
inline constexpr int kTextReceiveSourceAddressRange = 540;
inline constexpr int kTextReceiveTransportStartRange = 541;
inline constexpr int kTextReceiveTransportCountRange = 542;
inline constexpr int kTextReceiveTransportEndRange = 543;
inline constexpr int kTextReceiveFastPacketStartRange = 544;
inline constexpr int kTextReceiveFastPacketCountRange = 545;
inline constexpr int kTextReceiveFastPacketEndRange = 546;
inline constexpr int kTextReceiveTimeOutRange = 547;

// The NMEA 2000 frames the converter receives (RCobDef.xml): the rules of the
// receive frame editor, without a screen.
class ReceiveFramesEditor : public FrameEditor {
 public:
  enum Column : int {
    kEnable = 1,
    kDataPage,
    kPgn,
    kSourceAddress,
    kTransportProtocol,
    kFastPacket,
    kStartByte,
    kNumBytes,
    kCancelData,
    kTimeOut,
    kMnemonic,
  };
  static constexpr int kRows = 100;
  static constexpr const char* kRoot = "Receive_Frames";

  ReceiveFramesEditor(std::vector<std::string>& row_clipboard, const TextTable& texts);

  const std::filesystem::path& table_file(const ConfigurationFiles& files) const override;
  bool column_visible(int position) const override;
  std::vector<std::string> header_hints() const override;
  const TableWindowTexts& window_texts() const override;

  // The checks of OK: the first broken rule, nothing when all hold.
  std::optional<RuleBreak> check() const override;

  std::string file_text() const override;

 protected:
  // The global data timeout (nothing: no ParGen.xml, none).
  void take_settings(const std::optional<GeneralParameters>& settings) override;
  void load_row(int row, const TableRow& file_row) override;
  // A row with neither transport ticked and no start byte or count: a Fast
  // Packet or ISO transport PGN ticks its transport and keeps its bytes from
  // byte 1, as many as its fixed length within the limits.
  void fill_transport(int row, const pgn::Pgn& chosen) override;

 private:
  // The global data timeout in ms, for rows saved before rows had their own. Wide:
  // the file's seconds may be any 32-bit number.
  std::int64_t timeout_ms_ = 0;
};

}  // namespace tessary
