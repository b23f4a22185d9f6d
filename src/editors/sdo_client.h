#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "editors/frame_lines.h"
#include "model/file_io.h"

namespace tessary {

class TextTable;

// The texts of the checks, per line the PGN text ("Error in Request SDO
// Read!! PGN must be between 0x00000 and 0x1FFFF"), then the source address
// text.
inline constexpr int kTextSdoClientFirstRule = 1132;

// One of the five NMEA 2000 frames of the SDO client; the priority is used by
// the two answer lines only.
using SdoClientLine = FrameLine;

// The frames with which the NMEA 2000 network asks the converter to read or
// write an object of a CANopen node, and those it answers with (SDOClient.xml).
// The editor does not depend on the device type.
class SdoClientEditor {
 public:
  static constexpr int kLines = FrameLines::kLines;
  // Line positions 0..4.
  enum Line : int { kRequestRead, kAnswerRead, kRequestWrite1, kRequestWrite2, kAnswerWrite };
  static constexpr const char* kRoot = "NMEA_2000_Frames_SDOClient";

  explicit SdoClientEditor(const TextTable& texts);

  // The values of a line that the file does not give.
  static SdoClientLine start_values(int line) { return FrameLines::start_values(line); }

  // An opening: every value from the file (nothing: no file), each missing or
  // unreadable one at its start value.
  TableLoad open(const std::optional<std::string>& file);
  TableLoad open_file(const std::filesystem::path& file);

  FrameLines& frame_lines() { return lines_; }
  FrameLines::Lines& lines() { return lines_.lines(); }
  const FrameLines::Lines& lines() const { return lines_.lines(); }
  SdoClientLine& line(int position) { return lines_.line(position); }

  // The checks of OK, line by line, PGN before source address: the first
  // broken rule (its text names the line), nothing when all hold.
  std::optional<RuleBreak> check() const { return lines_.check(); }
  std::string message(const RuleBreak& broken) const;

  // The file as OK writes it: always five rows.
  std::string file_text() const { return lines_.file_text(); }
  WriteResult save(const std::filesystem::path& file, const FileSystem& file_system = real_file_system()) const;

 private:
  const TextTable& texts_;
  FrameLines lines_;
};

}  // namespace tessary
