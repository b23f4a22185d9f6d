#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "editors/rule_break.h"
#include "editors/table_model.h"  // TableLoad
#include "model/file_io.h"

namespace tessary {

class Messages;
class TextTable;

// One of the five NMEA 2000 frames of the SDO client. Texts stay as typed;
// the priority is the item position of its list ("0" .. "7").
struct SdoClientLine {
  int priority = 6;  // used by the two answer lines only
  std::string pgn;
  std::string source_address;
  std::string mnemonic;

  bool operator==(const SdoClientLine&) const = default;
};

// The frames with which the NMEA 2000 network asks the converter to read or
// write an object of a CANopen node, and those it answers with (SDOClient.xml).
// The editor does not depend on the device type.
class SdoClientEditor {
 public:
  static constexpr int kLines = 5;
  // Line positions 0..4.
  enum Line : int { kRequestRead, kAnswerRead, kRequestWrite1, kRequestWrite2, kAnswerWrite };
  static constexpr const char* kRoot = "NMEA_2000_Frames_SDOClient";
  static constexpr std::array<const char*, 8> kPriorityItems = {"0", "1", "2", "3", "4", "5", "6", "7"};

  SdoClientEditor(const TextTable& texts, Messages& messages);

  // Only the two answer lines carry a priority.
  static bool has_priority(int line) { return line == kAnswerRead || line == kAnswerWrite; }
  // The values of a line that the file does not give.
  static SdoClientLine start_values(int line);

  // An opening: every value from the file (nothing: no file), each missing or
  // unreadable one at its start value.
  TableLoad open(const std::optional<std::string>& file);
  TableLoad open_file(const std::filesystem::path& file);

  std::array<SdoClientLine, kLines>& lines() { return lines_; }
  const std::array<SdoClientLine, kLines>& lines() const { return lines_; }
  SdoClientLine& line(int position) { return lines_.at(static_cast<std::size_t>(position)); }

  // The checks of OK, line by line, PGN before source address: the first
  // broken rule (its text names the line), nothing when all hold.
  std::optional<RuleBreak> check() const;
  std::string message(const RuleBreak& broken) const;

  // The file as OK writes it: always five rows.
  std::string file_text() const;
  WriteResult save(const std::filesystem::path& file, const FileSystem& file_system = real_file_system()) const;

 private:
  const TextTable& texts_;
  Messages& messages_;
  std::array<SdoClientLine, kLines> lines_;
};

}  // namespace tessary
