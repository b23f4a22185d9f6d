#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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
class ReceiveFramesEditor : public TableEditor {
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

  ReceiveFramesEditor(std::vector<std::string>& row_clipboard, const TextTable& texts, Messages& messages);

  // The editor's opening: resets the table, takes the device type and the global
  // data timeout from the settings file (nothing: no ParGen.xml) and loads the
  // table file (nothing: none yet).
  TableLoad open(const std::optional<std::string>& par_gen, const std::optional<std::string>& table_file);
  // The same from the configuration's files on disk.
  TableLoad open_files(const std::filesystem::path& par_gen, const std::filesystem::path& table_file);

  int hard_type() const { return hard_type_; }
  bool ethernet_layout() const { return hard_type_ == 1; }
  bool column_visible(int position) const;
  // The header hints of the displayed columns, in display order.
  std::vector<std::string> header_hints() const;

  // The checks of OK: the first broken rule, nothing when all hold.
  std::optional<RuleBreak> check() const;

  // The file as OK writes it.
  std::string file_text() const;
  WriteResult save(const std::filesystem::path& table_file, const FileSystem& file_system = real_file_system()) const;

 private:
  void reset();
  void load_row(int row, const class TableRow& attributes);

  int hard_type_ = 1;
  // The global data timeout in ms, for rows saved before rows had their own. Wide:
  // the file's seconds may be any 32-bit number.
  std::int64_t timeout_ms_ = 0;
};

}  // namespace tessary
