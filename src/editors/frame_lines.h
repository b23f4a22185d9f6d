#pragma once

#include <array>
#include <optional>
#include <string>

#include "editors/rule_break.h"
#include "editors/table_model.h"  // TableLoad

namespace tessary {

// One NMEA 2000 frame of a fixed set of frame lines. Texts stay as typed; the
// priority is the item position of its list ("0" .. "7").
struct FrameLine {
  int priority = 6;  // used only by lines that carry a priority
  std::string pgn;
  std::string source_address;
  std::string mnemonic;

  bool operator==(const FrameLine&) const = default;
};

// What tells one file of frame lines from another: its root, the name of its
// source address attribute, the lines that carry a priority and the texts of
// its checks (per line the PGN text, then the source address text).
struct FrameLinesFormat {
  const char* root;
  const char* source_address_attribute;
  std::array<bool, 5> with_priority;
  int first_rule_text;
};

// The five NMEA 2000 frames an editor keeps in a table file of its own, one row
// per line: PGN and source address checked, mnemonic free, a priority where the
// line has one.
class FrameLines {
 public:
  static constexpr int kLines = 5;
  static constexpr std::array<const char*, 8> kPriorityItems = {"0", "1", "2", "3", "4", "5", "6", "7"};
  using Lines = std::array<FrameLine, kLines>;

  explicit FrameLines(const FrameLinesFormat& format);

  // The values of a line that the file does not give: PGN "0x0000" + its number.
  static FrameLine start_values(int line);
  bool has_priority(int line) const { return format_.with_priority.at(static_cast<std::size_t>(line)); }

  // Every line from the file's row of its position (nothing: no file), each
  // missing or unreadable value at its start value.
  TableLoad open(const std::optional<std::string>& file);

  Lines& lines() { return lines_; }
  const Lines& lines() const { return lines_; }
  FrameLine& line(int position) { return lines_.at(static_cast<std::size_t>(position)); }

  // Line by line, PGN before source address: the first broken rule (row 0, the
  // line's own text), nothing when all hold.
  std::optional<RuleBreak> check() const;

  // The file with one row per line.
  std::string file_text() const;

 private:
  void reset();

  FrameLinesFormat format_;
  Lines lines_;
};

}  // namespace tessary
