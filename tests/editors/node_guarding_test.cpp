/*
 * Drives a NodeGuardingEditor with no window: XML text or files go in, cells and frame lines are
 * edited, and the message of the first broken rule, the text written and the result of saving come
 * out. The fixture holds one editor, and the framework builds a new fixture for each test, so no
 * edit reaches another test. Each test opens before it edits, since opening resets the table and
 * the five frame lines. Checking goes through the table rows first and the frame lines after them,
 * which the row cases rely on.
 */
#include "editors/node_guarding.h"

#include <gtest/gtest.h>

#include "i18n/text_table.h"
#include "model/file_io.h"
#include "support/rule_check.h"
#include "support/temp_dir.h"
#include "support/write_fault.h"

namespace tessary {
namespace {

using E = NodeGuardingEditor;

std::string nodes(const std::string& rows) {
  return "<Node_Guarding>" + rows + "</Node_Guarding><!--SW_VERSION = 2.001-->";
}
std::string frames(const std::string& rows) {
  return "<NG_NMEA_2000_Frames>" + rows + "</NG_NMEA_2000_Frames><!--SW_VERSION = 2.001-->";
}

class NodeGuard : public ::testing::Test {
 protected:
  // Rows count from 1. The values are text so that a case can enter what is no number, and the
  // Mnemonic cell is left alone.
  void set_row(int row, const char* node_id, const char* guard_time, const char* factor) {
    editor.table().set_cell(row, E::kNodeId, node_id);
    editor.table().set_cell(row, E::kGuardTime, guard_time);
    editor.table().set_cell(row, E::kLifeTimeFactor, factor);
  }

  // Must stay above the editor: members are built in the order they are declared, and the editor
  // is built from this table.
  TextTable texts;
  NodeGuardingEditor editor{texts};
};

TEST_F(NodeGuard, WithoutFilesTheTableIsEmptyAndTheFramesDefault) {
  const NodeGuardingLoad load = editor.open(std::nullopt, std::nullopt);
  EXPECT_EQ(load.nodes, TableLoad::NoFile);
  EXPECT_EQ(load.frames, TableLoad::NoFile);
  EXPECT_EQ(editor.table().rows(), 32);
  EXPECT_EQ(editor.table().used_rows(), 0);
  // A default line's PGN is its index plus one in five hex digits, so index 0 gives 0x00001 and
  // index 4 gives 0x00005.
  EXPECT_EQ(editor.frames()[0], (NodeGuardFrame{6, "0x00001", "0", ""}));
  EXPECT_EQ(editor.frames()[4], (NodeGuardFrame{6, "0x00005", "0", ""}));
  EXPECT_EQ(editor.header_hints(),
            (std::vector<std::string>{"Insert the Node ID of CANopen device to check by Node Guard (from 1 to 127)",
                                      "Insert the Guard Time of Node Guard in milliseconds",
                                      "Insert the Life Time Factor of Node Guard", "Description of Node Guard"}));
}

TEST_F(NodeGuard, LoadingTakesEachValueOnItsOwn) {
  // With the pump row in front, the file has 35 rows for a table of 32. Row n then holds Node ID n
  // - 1 from row 2 on, which is why row 32 shows 31.
  std::string many;
  for (int i = 1; i <= 34; ++i) many += R"(<row NodeID=")" + std::to_string(i) + R"("/>)";
  editor.open("<!--x--><Other/>" + nodes(R"(<row NodeID="5" GuardTime="1000" Mnemonic="pump"/>)" + many),
              frames(R"(<row Priority="0" PGN="0x1F000" SourceAddress="9" Mnemonic="a"/><row Priority="x"/>)"));
  EXPECT_EQ(editor.table().cell(1, E::kNodeId), "5");
  EXPECT_EQ(editor.table().cell(1, E::kLifeTimeFactor), "");  // missing: empty
  EXPECT_EQ(editor.table().cell(1, E::kMnemonic), "pump");
  EXPECT_EQ(editor.table().cell(32, E::kNodeId), "31");  // rows beyond the table are not shown
  EXPECT_EQ(editor.frames()[0], (NodeGuardFrame{0, "0x1F000", "9", "a"}));
  // Priority x is no number and the other attributes are missing, so each falls back to the
  // default of this line. Priority 0 in the line before is a real value and stays.
  EXPECT_EQ(editor.frames()[1], (NodeGuardFrame{6, "0x00002", "0", ""}));
  EXPECT_EQ(editor.frames()[2], E::default_frame(2));  // only two rows in the file
  EXPECT_EQ(editor.frames()[4].pgn, "0x00005");
}

TEST_F(NodeGuard, EveryOpeningStartsAfresh) {
  editor.open(nodes(R"(<row NodeID="5"/>)"), frames(R"(<row PGN="7"/>)"));
  // There is no nodes file and the frames text is cut off in mid-tag: neither may leave the 5 or
  // the 7 of the first opening behind.
  const NodeGuardingLoad load = editor.open(std::nullopt, std::string("<NG_NMEA_2000_Frames><row"));
  EXPECT_EQ(load.frames, TableLoad::Unreadable);
  EXPECT_EQ(editor.table().cell(1, E::kNodeId), "");
  EXPECT_EQ(editor.frames()[0], E::default_frame(0));
}

// Every frame line's rule names the line.
std::string frame_rule(int line, const char* rule) {
  return "Error in NMEA 2000 Frame " + std::to_string(line) + "!! " + rule;
}
constexpr const char* kPgnRule = "PGN must be between 0x00000 and 0x1FFFF";
constexpr const char* kSourceAddressRule = "Source Address must be between 0 and 255";

constexpr const char* kNodeIdRule = "!! Node ID must be between 1 and 127";
constexpr const char* kGuardTimeRule = "!! Guard Time must be between 1 and 65535 ms";
constexpr const char* kFactorRule = "!! Life Time Factor must be between 1 and 255";

struct RowCase {
  const char* name;
  const char* node_id;
  const char* guard_time;
  const char* factor;
  const char* rule;  // empty: accepted
};

void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

class NodeGuardRowCheck : public NodeGuard, public ::testing::WithParamInterface<RowCase> {};

TEST_P(NodeGuardRowCheck, ShowsTheRowAndItsRule) {
  const RowCase& c = GetParam();
  editor.open(std::nullopt, std::nullopt);
  // Row 1 has to be filled, or the table would end before row 2. Its values sit on the lower
  // limits, so it also shows that 1 is accepted in all three columns.
  set_row(1, "1", "1", "1");
  set_row(2, c.node_id, c.guard_time, c.factor);
  editor.frames()[0].pgn = "0x20000";  // the frame lines come after the rows
  const std::string expected =
      std::string(c.rule).empty() ? frame_rule(1, kPgnRule) : "Error in row 2" + std::string(c.rule);
  EXPECT_EQ(testing::broken_rule_message(editor), expected);
}

// The upper limits are tried on the limit and one above it, such as 127 and 128. A single space
// counts as a filled cell, so it is checked and fails as a Node ID. The names use only letters,
// digits and underscores, as the framework demands.
INSTANTIATE_TEST_SUITE_P(Cases, NodeGuardRowCheck,
                         ::testing::Values(RowCase{"node_id_0", "0", "1000", "3", kNodeIdRule},
                                           RowCase{"node_id_128", "128", "1000", "3", kNodeIdRule},
                                           RowCase{"node_id_blank", " ", "1000", "3", kNodeIdRule},
                                           RowCase{"node_id_127", "127", "1000", "3", ""},
                                           RowCase{"guard_time_65535", "5", "65535", "3", ""},
                                           RowCase{"guard_time_65536", "5", "65536", "3", kGuardTimeRule},
                                           RowCase{"guard_time_empty", "5", "", "3", kGuardTimeRule},
                                           RowCase{"factor_0", "5", "1000", "0", kFactorRule},
                                           RowCase{"factor_255", "5", "1000", "255", ""},
                                           RowCase{"factor_256", "5", "1000", "256", kFactorRule}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FrameCase {
  const char* name;
  int line;
  const char* pgn;
  const char* source_address;
  std::string message;  // empty: accepted
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class NodeGuardFrameCheck : public NodeGuard, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(NodeGuardFrameCheck, ShowsTheLinesOwnText) {
  const FrameCase& c = GetParam();
  editor.open(std::nullopt, std::nullopt);
  // No row has a Node ID, so the check goes straight to the frame lines.
  editor.frames()[static_cast<std::size_t>(c.line)].pgn = c.pgn;
  editor.frames()[static_cast<std::size_t>(c.line)].source_address = c.source_address;
  EXPECT_EQ(testing::broken_rule_message(editor), c.message);
}

// With both values bad, the PGN is reported before the source address. 131071 is 0x1FFFF in
// decimal, so the upper limit passes, while 0x20000 is one too many.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeGuardFrameCheck,
    ::testing::Values(FrameCase{"line1_pgn_empty", 0, "", "0", frame_rule(1, kPgnRule)},
                      FrameCase{"line1_pgn_before_sa", 0, "x", "999", frame_rule(1, kPgnRule)},
                      FrameCase{"line3_sa_256", 2, "0x00003", "256", frame_rule(3, kSourceAddressRule)},
                      FrameCase{"line5_pgn_0x20000", 4, "0x20000", "0", frame_rule(5, kPgnRule)},
                      FrameCase{"line5_pgn_131071", 4, "131071", "255", ""},
                      FrameCase{"line4_sa_negative", 3, "1", "-1", frame_rule(4, kSourceAddressRule)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NodeGuard, TheTableEndsOnlyAtAnEmptyNodeIdCell) {
  editor.open(std::nullopt, std::nullopt);
  set_row(1, "5", "1000", "3");
  set_row(3, "999", "x", "x");  // below the end: neither checked nor saved
  EXPECT_EQ(testing::broken_rule_message(editor), "");
  EXPECT_EQ(editor.table().used_rows(), 1);
  // A space is not empty, so row 2 no longer ends the table and row 3 counts again, which gives 3.
  set_row(2, " ", "", "");
  EXPECT_EQ(editor.table().used_rows(), 3);
}

TEST_F(NodeGuard, OkWritesBothFiles) {
  testing::TempDir dir;
  const auto nodes_path = dir.path() / "NodeGuard.xml";
  const auto frames_path = dir.path() / "NodeGuard_CAN.xml";
  // Neither file exists in the new folder, so the five frame lines keep their defaults, and those
  // are what the frames file must hold.
  editor.open_files(nodes_path, frames_path);
  set_row(1, "5", "1000", "3");
  ASSERT_EQ(testing::broken_rule_message(editor), "");
  ASSERT_TRUE(editor.save(nodes_path, frames_path));
  EXPECT_EQ(read_file(nodes_path),
            R"(<Node_Guarding><row NodeID="5" GuardTime="1000" LifeTimeFactor="3" Mnemonic=""/></Node_Guarding>)"
            R"(<!--SW_VERSION = 2.001-->)");
  std::string expected = "<NG_NMEA_2000_Frames>";
  for (int k = 1; k <= 5; ++k) {
    expected += R"(<row Priority="6" PGN="0x0000)" + std::to_string(k) + R"(" SourceAddress="0" Mnemonic=""/>)";
  }
  EXPECT_EQ(read_file(frames_path), expected + "</NG_NMEA_2000_Frames><!--SW_VERSION = 2.001-->");

  NodeGuardingEditor reopened(texts);
  const NodeGuardingLoad load = reopened.open_files(nodes_path, frames_path);
  EXPECT_EQ(load.nodes, TableLoad::Loaded);
  EXPECT_EQ(reopened.nodes_file_text(), editor.nodes_file_text());
  EXPECT_EQ(reopened.frames(), editor.frames());
}

TEST_F(NodeGuard, AFailedSecondFileSaysTheFirstIsSaved) {
  testing::TempDir dir;
  const auto nodes_path = dir.path() / "NodeGuard.xml";
  const auto frames_path = dir.path() / "NodeGuard_CAN.xml";
  editor.open(std::nullopt, std::nullopt);
  // The second file's rename fails after the first file was replaced.
  const WriteResult result =
      editor.save(nodes_path, frames_path, testing::FaultyFileSystem("NodeGuard_CAN.xml", testing::WriteFault::Rename));
  EXPECT_FALSE(result.ok);
  EXPECT_NE(
      result.error.find("(replaced: " + path_utf8(nodes_path) + "; not replaced: " + path_utf8(frames_path) + ")"),
      std::string::npos)
      << result.error;
  EXPECT_TRUE(std::filesystem::is_regular_file(nodes_path));

  // A folder where the second file goes: nothing is replaced.
  std::filesystem::remove(nodes_path);
  // The folder is noticed before the first file is replaced, unlike the failing rename above. The
  // nodes file was removed first so that finding it afterwards would show a write.
  std::filesystem::create_directory(frames_path);
  const WriteResult folder = editor.save(nodes_path, frames_path);
  EXPECT_FALSE(folder.ok);
  EXPECT_NE(folder.error.find("it is a folder (replaced: none; "), std::string::npos) << folder.error;
  EXPECT_FALSE(std::filesystem::exists(nodes_path));

  // When the first file fails, the second is not touched.
  std::filesystem::remove(frames_path);
  // The empty folder at the second path is gone by now, so anything found there later must come
  // from this save.
  std::filesystem::create_directory(nodes_path);
  const WriteResult first = editor.save(nodes_path, frames_path);
  EXPECT_FALSE(first.ok);
  EXPECT_NE(first.error.find("(replaced: none; "), std::string::npos) << first.error;
  EXPECT_FALSE(std::filesystem::exists(frames_path));
}

}  // namespace
}  // namespace tessary
