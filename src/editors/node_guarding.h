#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "editors/frame_lines.h"
#include "editors/table_model.h"
#include "model/file_io.h"

namespace tessary {

class Messages;
class TextTable;

// The texts of the node guarding checks. A broken row rule shows the prefix
// ("Error in row "), the row and the rule ("!! Node ID must be between 1 and
// 127"); a broken frame rule shows its own text alone, per frame line the PGN
// text ("Error in NMEA 2000 Frame 1!! PGN must be between 0x00000 and
// 0x1FFFF"), then the source address text.
inline constexpr int kTextNodeGuardErrorPrefix = 1241;
inline constexpr int kTextNodeGuardNodeId = 1242;
inline constexpr int kTextNodeGuardGuardTime = 1243;
inline constexpr int kTextNodeGuardLifeTimeFactor = 1244;
inline constexpr int kTextNodeGuardFirstFrameRule = 1245;
// The header of the node ID column ("Node ID"), which the question about rows
// below the end of the table names, and the first of the four header hints.
inline constexpr int kTextNodeGuardNodeIdHeader = 1204;
inline constexpr int kTextNodeGuardFirstHint = 1215;

// One of the five NMEA 2000 frames in which the converter reports the states of
// the guarded nodes; every line carries a priority.
using NodeGuardFrame = FrameLine;

// What opening the node guarding editor found of its two files.
struct NodeGuardingLoad {
  TableLoad nodes = TableLoad::NoFile;
  TableLoad frames = TableLoad::NoFile;
};

// The guarded CANopen nodes (NodeGuard.xml) and the frames that report their
// states (NodeGuard_CAN.xml), edited and saved together. The node table has no
// row commands; it ends at the first row whose Node ID cell is the empty text,
// so a cell of blanks is a row to check. The editor does not depend on the
// device type.
class NodeGuardingEditor {
 public:
  enum Column : int { kRowNumber, kNodeId, kGuardTime, kLifeTimeFactor, kMnemonic };
  static constexpr int kRows = 32;
  static constexpr int kFrames = FrameLines::kLines;
  static constexpr const char* kNodesRoot = "Node_Guarding";
  static constexpr const char* kFramesRoot = "NG_NMEA_2000_Frames";

  explicit NodeGuardingEditor(const TextTable& texts);

  // The values of a frame line that the file does not give.
  static NodeGuardFrame default_frame(int line) { return FrameLines::start_values(line); }

  // An opening: the table reset and filled from the node file, the frame lines
  // from the frame file, each missing value at its default (nothing: no file).
  NodeGuardingLoad open(const std::optional<std::string>& nodes_file, const std::optional<std::string>& frames_file);
  NodeGuardingLoad open_files(const std::filesystem::path& nodes_file, const std::filesystem::path& frames_file);

  TableModel& table() { return table_; }
  const TableModel& table() const { return table_; }
  FrameLines& frame_lines() { return frames_; }
  FrameLines::Lines& frames() { return frames_.lines(); }
  const FrameLines::Lines& frames() const { return frames_.lines(); }

  // The node table and frame lines as the opening shows them; a value typed back
  // to its text is no change.
  void mark_opened();
  bool changed_since_opened() const;

  // The header hints of columns 1 to 4.
  std::vector<std::string> header_hints() const;

  // The checks of OK: the node rows, then the frame lines; the first broken
  // rule (row 0 for a frame line's), nothing when all hold.
  std::optional<RuleBreak> check() const;
  // The message the window shows for a broken rule.
  std::string message(const RuleBreak& broken) const;

  // The rows of the node file beyond the table, which the next OK drops, and
  // the warning that tells so (nothing when there are none).
  int rows_not_shown() const { return rows_not_shown_; }
  void report_rows_not_shown(const std::string& file_name, Messages& messages) const;
  // Asks before OK writes when node rows holding data lie below the end of the
  // table: 0 when nothing lies there or the user answers Yes; after No, the
  // row whose empty node id ends the table.
  int confirm_rows_below_end(Messages& messages);

  // The two files as OK writes them.
  std::string nodes_file_text() const;
  std::string frames_file_text() const { return frames_.file_text(); }
  // Writes the node file, then the frame file, each through a temporary file.
  // When the frame file cannot be written the node file has already been
  // replaced; the error says so.
  WriteResult save(const std::filesystem::path& nodes_file, const std::filesystem::path& frames_file,
                   const FileSystem& file_system = real_file_system()) const;

 private:
  const TextTable& texts_;
  TableModel table_;
  FrameLines frames_;
  std::vector<std::string> opened_cells_;
  FrameLines::Lines opened_frames_;
  int rows_not_shown_ = 0;
};

}  // namespace tessary
