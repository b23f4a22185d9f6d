/*
 * Tests TransmitPdosEditor from file text to table cells and back to file text. Each test gives
 * the editor up to three inputs: the device settings, the receive frame rows and the stored PDO
 * rows. The device type and the enabled receive rows decide which frame labels are offered. A PDO
 * row stores only the number of a receive row, so opening has to turn that number into a label,
 * and a number that names no offered frame leaves an empty cell and a report. The later tests fill
 * cells directly and look at the rule checks, the device-dependent layout, the written file and
 * the deletion of rows.
 */
#include "editors/transmit_pdos.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editors/receive_frames.h"
#include "i18n/text_table.h"
#include "model/table_file.h"
#include "support/recording_messages.h"
#include "support/rule_check.h"
#include "support/temp_dir.h"

namespace tessary {
namespace {

using E = TransmitPdosEditor;
using Cells = std::vector<std::pair<int, std::string>>;

constexpr int kSerial = 0;
constexpr int kEthernet = 1;
constexpr int kOtherType = 2;  // Ethernet layout and labels

// Device_Type is the only setting given here; it selects the label form and which columns are
// visible.
std::string par_gen(int device_type) {
  return "<GeneralParameter><Device_Type>" + std::to_string(device_type) + "</Device_Type></GeneralParameter>";
}

// The order of the rows matters: a receive row has no number of its own in the file, so its place,
// counted from 1, is the number that labels and PDO rows use.
std::string receive_file(const std::vector<std::string>& rows) {
  std::string text = "<Receive_Frames>";
  for (const std::string& row : rows) text += row;
  return text + "</Receive_Frames><!--SW_VERSION = 2.001-->";
}

// Root element and trailing version comment have the same form as the text that file_text() is
// expected to produce in WritesTheFileAndReadsItBack.
std::string pdo_file(const std::vector<std::string>& rows) {
  std::string text = "<PDOJ1939>";
  for (const std::string& row : rows) text += row;
  return text + "</PDOJ1939><!--SW_VERSION = 2.001-->";
}

// Receive rows 1 (single frame), 2 (disabled) and 3 (Fast Packet keeping 20 bytes).
const std::string kReceiveRows = receive_file({
    R"(<row Enable="Y" New_PGN="0x1F801" ID_DEV="10" MultiFrame="N" FastPacket="N" NByte=""/>)",
    R"(<row Enable="N" New_PGN="0x1F802" ID_DEV="11"/>)",
    R"(<row Enable="Y" New_PGN="129025" ID_DEV="7" MultiFrame="N" FastPacket="Y" StartByte="1" NByte="20"/>)",
});
// Labels in the Ethernet form, for an editor opened on kReceiveRows. Row 1 sets neither
// multi-frame flag, so it counts 8 bytes; row 3 is a Fast Packet row and keeps its 20. Row 2 is
// disabled and has no label, yet it still uses up a number, which is why the second label starts
// with 3.
const std::string kFrame1 = "1;PGN:0x1F801;SA:10;NB:8;";
const std::string kFrame3 = "3;PGN:129025;SA:7;NB:20;";

// One opening of the editor with its own row buffer and message boxes.
struct Bench {
  std::vector<std::string> clipboard;
  TextTable texts;
  testing::RecordingMessages messages;
  // Built from clipboard and texts, so it must stay declared after them: members are initialised
  // in the order of their declaration.
  E editor{clipboard, texts};
  // Result of opening the PDO file alone; the result for the receive frames is asked from
  // editor.frames_load().
  TableLoad load = TableLoad::NoFile;

  // An empty optional stands for a file that does not exist. That differs from text that cannot be
  // parsed, which loads as Unreadable instead of NoFile.
  explicit Bench(int device_type, const std::optional<std::string>& frames = kReceiveRows,
                 const std::optional<std::string>& file = std::nullopt) {
    load = editor.open(par_gen(device_type), frames, file);
  }
  TableModel& table() { return editor.table(); }
  // Sets just the listed cells and leaves the others as they are, so a second call on the same row
  // changes single cells of an already filled row.
  void fill(int row, const Cells& cells) {
    for (const auto& [column, text] : cells) table().set_cell(row, column, text);
  }
  TableRows saved_rows() { return parse_table(editor.file_text()).value(); }
};

// ---------------------------------------------------------------- offered frames

struct LabelCase {
  // Becomes part of the test name through the generator at the end of the instantiation, so it
  // must be unique within the suite and hold only letters, digits and underscores.
  const char* name;
  int device_type;
  const char* row;  // the only row of RCobDef.xml
  const char* label;
  int byte_count;
};

// GoogleTest finds this overload by the namespace of the type and prints the case name in its
// output; without it the struct would be shown as raw bytes.
void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.name; }

class TransmitPdoLabels : public ::testing::TestWithParam<LabelCase> {};

TEST_P(TransmitPdoLabels, LabelAndByteCount) {
  const LabelCase& c = GetParam();
  Bench bench(c.device_type, receive_file({c.row}));
  // ASSERT rather than EXPECT, because the next lines index element 0 and must not run on an empty
  // list.
  ASSERT_EQ(bench.editor.offered_frames().size(), 1u);
  EXPECT_EQ(bench.editor.offered_frames()[0].label, c.label);
  EXPECT_EQ(bench.editor.offered_frames()[0].byte_count, c.byte_count);
  EXPECT_EQ(bench.editor.frame_items(), std::vector<std::string>{c.label});
}

// The serial device splits a 17-bit PGN into its page, bit 16, and the low 16 bits, keeping the
// notation of the source: 129025 is 65536 + 63489 and gives DP:1;PGN:63489, while $1f801 gives
// $F801. The Ethernet device goes the other way for rows that have only DataPage and PGN: page 1
// with 61441 becomes 61441 + 65536 = 126977, and 0xF001 becomes 0x1F001. NByte counts only if
// MultiFrame or FastPacket is exactly "Y"; a lower-case "y" leaves the count at 8.
INSTANTIATE_TEST_SUITE_P(
    Forms, TransmitPdoLabels,
    ::testing::Values(
        // New_PGN: as it stands on the Ethernet device, split on the serial one
        LabelCase{"serial_0x", kSerial, R"(<row New_PGN="0x1F801" ID_DEV="10"/>)", "1;DP:1;PGN:0xF801;SA:10;NB:8;", 8},
        LabelCase{"ethernet_0x", kEthernet, R"(<row New_PGN="0x1F801" ID_DEV="10"/>)", "1;PGN:0x1F801;SA:10;NB:8;", 8},
        LabelCase{"other_type_17_bit", kOtherType, R"(<row New_PGN="0x1F801" ID_DEV="10"/>)",
                  "1;PGN:0x1F801;SA:10;NB:8;", 8},
        LabelCase{"serial_dollar", kSerial, R"(<row New_PGN="$1f801" ID_DEV="1"/>)", "1;DP:1;PGN:$F801;SA:1;NB:8;", 8},
        LabelCase{"serial_decimal", kSerial, R"(<row New_PGN="129025" ID_DEV="1"/>)", "1;DP:1;PGN:63489;SA:1;NB:8;", 8},
        LabelCase{"serial_page_0", kSerial, R"(<row New_PGN="0x0F801"/>)", "1;DP:0;PGN:0xF801;SA:0;NB:8;", 8},
        LabelCase{"serial_unreadable", kSerial, R"(<row New_PGN="abc"/>)", "1;DP:0;PGN:0;SA:0;NB:8;", 8},
        // Rows without New_PGN
        LabelCase{"ethernet_old_decimal", kEthernet, R"(<row DataPage="1" PGN="61441"/>)", "1;PGN:126977;SA:0;NB:8;",
                  8},
        LabelCase{"ethernet_old_0x", kEthernet, R"(<row DataPage="1" PGN=" 0xF001 "/>)", "1;PGN:0x1F001;SA:0;NB:8;", 8},
        LabelCase{"ethernet_old_page_0_trimmed", kEthernet, R"(<row DataPage="0" PGN=" 0xF001 "/>)",
                  "1;PGN:0xF001;SA:0;NB:8;", 8},
        LabelCase{"ethernet_old_nothing", kEthernet, R"(<row/>)", "1;PGN:0;SA:0;NB:8;", 8},
        LabelCase{"serial_old", kSerial, R"(<row DataPage="1" PGN="0xF801" ID_DEV="3"/>)",
                  "1;DP:1;PGN:0xF801;SA:3;NB:8;", 8},
        LabelCase{"serial_old_nothing", kSerial, R"(<row/>)", "1;DP:0;PGN:0;SA:0;NB:8;", 8},
        // Byte count: the kept bytes of a multi-frame row, else 8
        LabelCase{"fast_packet_20", kEthernet, R"(<row New_PGN="129025" ID_DEV="7" FastPacket="Y" NByte="20"/>)",
                  "1;PGN:129025;SA:7;NB:20;", 20},
        LabelCase{"transport_1000", kEthernet, R"(<row New_PGN="1" MultiFrame="Y" NByte="1000"/>)",
                  "1;PGN:1;SA:0;NB:1000;", 1000},
        LabelCase{"multi_frame_without_bytes", kEthernet, R"(<row New_PGN="1" MultiFrame="Y"/>)", "1;PGN:1;SA:0;NB:8;",
                  8},
        LabelCase{"multi_frame_bytes_not_a_number", kEthernet, R"(<row New_PGN="1" FastPacket="Y" NByte="x"/>)",
                  "1;PGN:1;SA:0;NB:8;", 8},
        LabelCase{"single_frame_ignores_bytes", kEthernet, R"(<row New_PGN="1" FastPacket="y" NByte="20"/>)",
                  "1;PGN:1;SA:0;NB:8;", 8}),
    [](const ::testing::TestParamInfo<LabelCase>& info) { return std::string(info.param.name); });

// A row without an Enable attribute counts as enabled, but a value that is present must be exactly
// "Y": "y" and " Y" are left out. Rows 1, 3 and 6 remain and keep their file numbers, so the list
// has gaps in its numbering.
TEST(TransmitPdo, OnlyEnabledRowsAreOfferedUnderTheirRowNumbers) {
  Bench bench(kEthernet, receive_file({R"(<row New_PGN="1"/>)", R"(<row Enable="N" New_PGN="2"/>)",
                                       R"(<row Enable="Y" New_PGN="3"/>)", R"(<row Enable="y" New_PGN="4"/>)",
                                       R"(<row Enable=" Y" New_PGN="5"/>)", R"(<row Enable="Y" New_PGN="6"/>)"}));
  EXPECT_EQ(bench.editor.frame_items(),
            (std::vector<std::string>{"1;PGN:1;SA:0;NB:8;", "3;PGN:3;SA:0;NB:8;", "6;PGN:6;SA:0;NB:8;"}));
  // find_frame takes a receive row number and returns the zero-based place in the offered list:
  // row 3 is the second offered frame, hence 1. The answer is -1 for the disabled row 2 and for 0,
  // since numbering starts at 1.
  EXPECT_EQ(bench.editor.find_frame(3), 1);
  EXPECT_EQ(bench.editor.find_frame(2), -1);
  EXPECT_EQ(bench.editor.find_frame(0), -1);
}

TEST(TransmitPdo, FrameItemsAreRebuiltOnEveryOpening) {
  Bench bench(kEthernet);
  EXPECT_EQ(bench.editor.frame_items(), (std::vector<std::string>{kFrame1, kFrame3}));
  // The choices of the frame column have to match the offered labels, or the user could pick a
  // frame that the editor does not offer.
  EXPECT_EQ(bench.table().column(E::kFrame).items, bench.editor.frame_items());

  // The same editor is opened again with another device type and other rows; no label of the first
  // opening may remain. 0x1F010 splits into page 1 and 0xF010.
  bench.editor.open(par_gen(kSerial), receive_file({R"(<row New_PGN="0x1F010" ID_DEV="20"/>)"}), std::nullopt);
  EXPECT_EQ(bench.editor.frame_items(), std::vector<std::string>{"1;DP:1;PGN:0xF010;SA:20;NB:8;"});

  // An absent file and a damaged one both leave the list empty, so frames_load() is what tells the
  // two apart.
  bench.editor.open(par_gen(kSerial), std::nullopt, std::nullopt);
  EXPECT_TRUE(bench.editor.frame_items().empty());
  EXPECT_EQ(bench.editor.frames_load(), TableLoad::NoFile);

  bench.editor.open(par_gen(kSerial), std::string("<Receive_Frames><row"), std::nullopt);
  EXPECT_TRUE(bench.editor.frame_items().empty());
  EXPECT_EQ(bench.editor.frames_load(), TableLoad::Unreadable);
}

// ---------------------------------------------------------------- loading

struct LoadCase {
  const char* name;
  const char* row;  // the only row of TpdoJ1939.xml
  std::string frame_cell;
  // Kept apart from frame_cell because an empty cell alone does not mean a loss: a row that never
  // stored a frame number also loads with an empty cell.
  bool lost;
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class TransmitPdoLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(TransmitPdoLoad, ResolvesTheStoredFrameNumber) {
  const LoadCase& c = GetParam();
  Bench bench(kEthernet, kReceiveRows, pdo_file({c.row}));
  EXPECT_EQ(bench.table().cell(1, E::kFrame), c.frame_cell);
  // Each case has a single PDO row, so the list of lost rows is either just row 1 or empty.
  EXPECT_EQ(bench.editor.lost_frame_rows(), c.lost ? std::vector<int>{1} : std::vector<int>{});
}

// The stored number is matched against the offered frames, so number 2 is lost although receive
// row 2 exists: it is disabled. Hexadecimal notation is accepted, so "$3" finds frame 3. Text that
// is no number counts as lost like 0, -3 or 4, since the row did refer to something. Only a
// missing attribute gives an empty cell without a loss.
INSTANTIATE_TEST_SUITE_P(
    References, TransmitPdoLoad,
    ::testing::Values(LoadCase{"offered_1", R"(<row COB-ID="1" Frame_J1939="1"/>)", kFrame1, false},
                      LoadCase{"offered_3", R"(<row COB-ID="1" Frame_J1939="3"/>)", kFrame3, false},
                      LoadCase{"offered_hex", R"(<row COB-ID="1" Frame_J1939="$3"/>)", kFrame3, false},
                      LoadCase{"disabled_row", R"(<row COB-ID="1" Frame_J1939="2"/>)", "", true},
                      LoadCase{"beyond_the_file", R"(<row COB-ID="1" Frame_J1939="4"/>)", "", true},
                      LoadCase{"zero", R"(<row COB-ID="1" Frame_J1939="0"/>)", "", true},
                      LoadCase{"negative", R"(<row COB-ID="1" Frame_J1939="-3"/>)", "", true},
                      LoadCase{"not_a_number", R"(<row COB-ID="1" Frame_J1939="three"/>)", "", true},
                      LoadCase{"missing", R"(<row COB-ID="1"/>)", "", false}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

TEST(TransmitPdo, LoadingDefaults) {
  Bench bench(kEthernet, kReceiveRows, pdo_file({"<row/>"}));
  EXPECT_EQ(bench.load, TableLoad::Loaded);
  // Attributes missing from the file load as empty text, except the three flags DataChange,
  // Send_On_CAN and OnTimer, which become "N".
  EXPECT_EQ(bench.table().row_texts(1), (std::vector<std::string>{"", "", "", "", "N", "N", "N", "", ""}));
}

TEST(TransmitPdo, ExtraRowsAndUnreadableFile) {
  std::vector<std::string> rows;
  // Twelve rows are two more than the table takes; rows 11 and 12 are dropped and the first ten
  // keep their places.
  for (int i = 1; i <= 12; ++i) rows.push_back("<row COB-ID=\"" + std::to_string(i) + "\"/>");
  Bench bench(kEthernet, kReceiveRows, pdo_file(rows));
  EXPECT_EQ(bench.table().cell(10, E::kCobId), "10");
  EXPECT_EQ(bench.table().used_rows(), 10);

  // A PDO file that cannot be parsed must also clear the table: the ten rows of the opening before
  // would otherwise stay and look like the content of this file.
  EXPECT_EQ(bench.editor.open(par_gen(kEthernet), kReceiveRows, std::string("<PDOJ1939><row COB-ID=\"1\"")),
            TableLoad::Unreadable);
  EXPECT_EQ(bench.table().used_rows(), 0);
}

// ---------------------------------------------------------------- lost frames

// A frame file that cannot be read offers no frame: that is what the user is
// told, as an error, also when no row lost a frame.
TEST(TransmitPdo, UnreadableFrameFileIsToldAsSuch) {
  // Both cases start with this sentence. The part about rows is added only when PDO rows stored a
  // frame number, so row 2 of the first case, which stores none, is not listed.
  const std::string unreadable = "RCobDef.xml cannot be read, so no NMEA 2000 frame is offered in this table.";
  struct Case {
    const char* name;
    std::optional<std::string> file;
    std::string message;
  };
  const Case cases[] = {
      {"rows_lost",
       pdo_file(
           {R"(<row COB-ID="1" Frame_J1939="1"/>)", R"(<row COB-ID="2"/>)", R"(<row COB-ID="3" Frame_J1939="3"/>)"}),
       unreadable + " Rows whose frame cell is empty for that reason: 1, 3. OK accepts them only once a frame is "
                    "selected, so repair or restore the frame file first."},
      {"no_rows", std::nullopt, unreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bench bench(kEthernet, std::string("<Receive_Frames><row"), c.file);
    EXPECT_EQ(bench.editor.lost_frame_message(), c.message);
    // The first call shows the message and returns true; the second returns false and shows
    // nothing, which the count of one message below confirms.
    EXPECT_TRUE(bench.editor.report_lost_frames(bench.messages));
    EXPECT_FALSE(bench.editor.report_lost_frames(bench.messages));
    ASSERT_EQ(bench.messages.shown.size(), 1u);
    EXPECT_EQ(bench.messages.shown[0].kind, testing::RecordingMessages::Kind::Error);
    EXPECT_EQ(bench.messages.shown[0].text, c.message);
  }
}

TEST(TransmitPdo, LostFramesAreReportedOncePerOpening) {
  const std::string file = pdo_file({R"(<row COB-ID="1" Frame_J1939="2"/>)", R"(<row COB-ID="2" Frame_J1939="3"/>)",
                                     R"(<row COB-ID="3" Frame_J1939="5"/>)", R"(<row COB-ID="4" Frame_J1939="9"/>)"});
  Bench bench(kEthernet, kReceiveRows, file);
  // The offered frames are 1 and 3. Row 1 refers to the disabled 2, and rows 3 and 4 to 5 and 9,
  // which lie beyond the three receive rows; row 2 finds frame 3 and stays out of the list.
  EXPECT_EQ(bench.editor.lost_frame_rows(), (std::vector<int>{1, 3, 4}));
  const std::string message =
      "3 rows lost their NMEA 2000 frame (rows 1, 3 and 4): the receive frames they referred to were deleted or "
      "disabled in the receive NMEA 2000 frames, so their frame cells are now empty. Select a frame for them before "
      "pressing OK.";
  EXPECT_EQ(bench.editor.lost_frame_message(), message);

  EXPECT_TRUE(bench.editor.report_lost_frames(bench.messages));
  EXPECT_FALSE(bench.editor.report_lost_frames(bench.messages));
  ASSERT_EQ(bench.messages.shown.size(), 1u);
  // Information, not Error: the receive frames were read correctly here, and only single
  // references no longer match.
  EXPECT_EQ(bench.messages.shown[0].kind, testing::RecordingMessages::Kind::Information);
  EXPECT_EQ(bench.messages.shown[0].text, message);

  // The next opening tells again what it finds.
  bench.editor.open(par_gen(kEthernet), kReceiveRows, pdo_file({R"(<row COB-ID="1" Frame_J1939="2"/>)"}));
  EXPECT_EQ(bench.editor.lost_frame_message(),
            "1 row lost its NMEA 2000 frame (row 1): the receive frame it referred to was deleted or disabled in the "
            "receive NMEA 2000 frames, so its frame cell is now empty. Select a frame for it before pressing OK.");
  EXPECT_TRUE(bench.editor.report_lost_frames(bench.messages));

  bench.editor.open(par_gen(kEthernet), kReceiveRows, pdo_file({R"(<row COB-ID="1" Frame_J1939="3"/>)"}));
  EXPECT_TRUE(bench.editor.lost_frame_rows().empty());
  EXPECT_EQ(bench.editor.lost_frame_message(), "");
  EXPECT_FALSE(bench.editor.report_lost_frames(bench.messages));
  // The message recorder lives as long as the bench, so it still holds the two messages of the
  // first and second openings; the third had no lost row and added none.
  EXPECT_EQ(bench.messages.shown.size(), 2u);
}

TEST(TransmitPdo, DeletingAReceiveRowRenumbersTheFramesBelow) {
  // The receive frame editor deletes its row 1; the stored numbers stay.
  std::vector<std::string> clipboard;
  TextTable texts;
  testing::RecordingMessages messages;
  ReceiveFramesEditor receive(clipboard, texts);
  receive.open(par_gen(kEthernet), kReceiveRows);
  // The answer has to be set before delete_row runs, because the deletion goes ahead only after a
  // confirmation.
  messages.answers = {true};
  ASSERT_TRUE(receive.delete_row(1, messages));

  // PDO row 1 refers to the enabled frame 3 and row 2 to the disabled frame 2, so that the
  // renumbering breaks one reference and makes the other one match.
  const std::string file = pdo_file({R"(<row COB-ID="1" Frame_J1939="3"/>)", R"(<row COB-ID="2" Frame_J1939="2"/>)"});
  Bench before(kEthernet, kReceiveRows, file);
  EXPECT_EQ(before.table().cell(1, E::kFrame), kFrame3);
  EXPECT_EQ(before.table().cell(2, E::kFrame), "");

  // The same PDO text is opened against the shortened receive file. The link is a bare row number,
  // not the PGN or the source address, so it follows the position and not the frame.
  Bench after(kEthernet, receive.file_text(), file);
  // Frame 3 is gone; the former frame 3 is now number 2 and row 2 names it.
  EXPECT_EQ(after.table().cell(1, E::kFrame), "");
  EXPECT_EQ(after.table().cell(2, E::kFrame), "2;PGN:129025;SA:7;NB:20;");
  EXPECT_EQ(after.editor.lost_frame_rows(), std::vector<int>{1});
}

// ---------------------------------------------------------------- checks

struct CheckCase {
  const char* name;
  int device_type;
  Cells changes;        // applied to a valid row 2 below a valid row 1
  std::string message;  // empty: accepted
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class TransmitPdoCheck : public ::testing::TestWithParam<CheckCase> {};

// Row 2 of a PDO on the single frame (8 bytes).
const Cells kValidRow = {
    {E::kCobId, "0x181"}, {E::kDimension, "8"}, {E::kFrame, kFrame1}, {E::kStart, "1"}, {E::kOnTimer, "N"}};
// Frame 3 holds 20 bytes. A PDO takes the bytes Start to Start + Dimension - 1, so 13 with 8 ends
// at byte 20 and fits, while 14 with 8 would end at byte 21.
Cells on_frame3(const char* start, const char* dimension) {
  return {{E::kFrame, kFrame3}, {E::kStart, start}, {E::kDimension, dimension}};
}

TEST_P(TransmitPdoCheck, FirstBrokenRuleGivesItsText) {
  const CheckCase& c = GetParam();
  Bench bench(c.device_type);
  // The check reads only the number a frame cell starts with, so one set of
  // labels serves both devices.
  bench.fill(1, kValidRow);
  bench.fill(2, kValidRow);
  // Applied over the valid row, so what a case does not list stays valid and the expected text
  // comes from the listed cells alone. Row 1 stays untouched, which shows that the message gives
  // the number of the broken row.
  bench.fill(2, c.changes);
  EXPECT_EQ(testing::broken_rule_message(bench.editor), c.message);
  // The rule check hands its text back to the caller; it must not open a message box itself.
  EXPECT_TRUE(bench.messages.texts().empty());
}

// Most rules are tested on both sides of a limit, such as COB-ID 0x7FF and $800. Start may go up
// to the byte count of the chosen frame, and Start + Dimension - 1 must not pass it: on 8 bytes, 1
// with 8 fits and 2 with 8 does not. With several broken rules the first one gives the text: Start
// 9 with Dimension 8 breaks both limits but reports Start. The time is checked only while On Timer
// is on.
INSTANTIATE_TEST_SUITE_P(
    Rules, TransmitPdoCheck,
    ::testing::Values(
        CheckCase{"valid", kEthernet, {}, ""}, CheckCase{"valid_serial", kSerial, {}, ""},
        // COB-ID
        CheckCase{"cob_id_0", kEthernet, {{E::kCobId, "0"}}, ""},
        CheckCase{"cob_id_7ff", kEthernet, {{E::kCobId, "0x7FF"}}, ""},
        CheckCase{
            "cob_id_800", kEthernet, {{E::kCobId, "$800"}}, "Error in row 2!! COB-ID must be between 0x000 and 0x7FF"},
        CheckCase{
            "cob_id_text", kEthernet, {{E::kCobId, "abc"}}, "Error in row 2!! COB-ID must be between 0x000 and 0x7FF"},
        // Dimension
        CheckCase{
            "dimension_0", kEthernet, {{E::kDimension, "0"}}, "Error in row 2!! Dimension must be between 1 and 8"},
        CheckCase{
            "dimension_9", kEthernet, {{E::kDimension, "9"}}, "Error in row 2!! Dimension must be between 1 and 8"},
        CheckCase{"dimension_1", kEthernet, {{E::kDimension, "1"}}, ""},
        // Frame
        CheckCase{"frame_empty", kEthernet, {{E::kFrame, ""}}, "Error in row 2!! NMEA 2000 frame must be selected"},
        CheckCase{"frame_blanks", kEthernet, {{E::kFrame, "  "}}, "Error in row 2!! NMEA 2000 frame must be selected"},
        CheckCase{"frame_disabled_number",
                  kEthernet,
                  {{E::kFrame, "2;PGN:0x1F802;SA:11;NB:8;"}},
                  "Error in row 2!! NMEA 2000 frame is not correct"},
        CheckCase{"frame_number_0", kEthernet, {{E::kFrame, "0;"}}, "Error in row 2!! NMEA 2000 frame is not correct"},
        CheckCase{"frame_not_a_number",
                  kEthernet,
                  {{E::kFrame, "x;PGN:1;"}},
                  "Error in row 2!! NMEA 2000 frame is not correct"},
        CheckCase{"frame_number_with_blanks", kEthernet, {{E::kFrame, " 1 ;anything"}}, ""},
        // Start and Dimension against an 8-byte frame
        CheckCase{"single_start_1_dim_8", kEthernet, {{E::kStart, "1"}, {E::kDimension, "8"}}, ""},
        CheckCase{"single_start_8_dim_1", kEthernet, {{E::kStart, "8"}, {E::kDimension, "1"}}, ""},
        CheckCase{"single_start_2_dim_8",
                  kEthernet,
                  {{E::kStart, "2"}, {E::kDimension, "8"}},
                  "Error in row 2!! Dimension plus Start must be minor of Number Bytes of NMEA 2000 frame"},
        CheckCase{"single_start_9",
                  kEthernet,
                  {{E::kStart, "9"}, {E::kDimension, "1"}},
                  "Error in row 2!! Start must be between 1 and 8"},
        CheckCase{"single_start_0", kEthernet, {{E::kStart, "0"}}, "Error in row 2!! Start must be between 1 and 8"},
        CheckCase{"single_start_empty", kEthernet, {{E::kStart, ""}}, "Error in row 2!! Start must be between 1 and 8"},
        // ... and against a 20-byte Fast Packet frame
        CheckCase{"fast_packet_start_13_dim_8", kEthernet, on_frame3("13", "8"), ""},
        CheckCase{"fast_packet_start_14_dim_8", kEthernet, on_frame3("14", "8"),
                  "Error in row 2!! Dimension plus Start must be minor of Number Bytes of NMEA 2000 frame"},
        CheckCase{"fast_packet_start_20_dim_1", kEthernet, on_frame3("20", "1"), ""},
        CheckCase{"fast_packet_start_21", kEthernet, on_frame3("21", "1"),
                  "Error in row 2!! Start must be between 1 and 20"},
        // On Timer with its time; upper-cased, not trimmed
        CheckCase{"timer_time_0",
                  kEthernet,
                  {{E::kOnTimer, "Y"}, {E::kTime, "0"}},
                  "Error in row 2!! Time(ms) must be between 1 and 100000000 ms"},
        CheckCase{"timer_time_1", kEthernet, {{E::kOnTimer, "Y"}, {E::kTime, "1"}}, ""},
        CheckCase{"timer_time_max", kEthernet, {{E::kOnTimer, "Y"}, {E::kTime, "100000000"}}, ""},
        CheckCase{"timer_time_over",
                  kEthernet,
                  {{E::kOnTimer, "Y"}, {E::kTime, "100000001"}},
                  "Error in row 2!! Time(ms) must be between 1 and 100000000 ms"},
        CheckCase{"timer_lower_case",
                  kEthernet,
                  {{E::kOnTimer, "y"}, {E::kTime, ""}},
                  "Error in row 2!! Time(ms) must be between 1 and 100000000 ms"},
        CheckCase{"no_timer_time_ignored", kEthernet, {{E::kOnTimer, "N"}, {E::kTime, "x"}}, ""},
        // Every rule applies on the serial device too, hidden columns included
        CheckCase{"serial_hidden_timer_checked",
                  kSerial,
                  {{E::kOnTimer, "Y"}, {E::kTime, "0"}},
                  "Error in row 2!! Time(ms) must be between 1 and 100000000 ms"},
        CheckCase{"serial_start_limit", kSerial, {{E::kStart, "9"}}, "Error in row 2!! Start must be between 1 and 8"},
        // Order of the rules
        CheckCase{"cob_id_before_dimension",
                  kEthernet,
                  {{E::kCobId, "x"}, {E::kDimension, "x"}},
                  "Error in row 2!! COB-ID must be between 0x000 and 0x7FF"},
        CheckCase{"frame_before_start",
                  kEthernet,
                  {{E::kFrame, ""}, {E::kStart, ""}},
                  "Error in row 2!! NMEA 2000 frame must be selected"},
        CheckCase{"start_before_overlap",
                  kEthernet,
                  {{E::kStart, "9"}, {E::kDimension, "8"}},
                  "Error in row 2!! Start must be between 1 and 8"},
        // The table ends at the first row without a COB-ID
        CheckCase{"blank_cob_id_ends_table", kEthernet, {{E::kCobId, "  "}, {E::kDimension, "x"}}, ""}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

TEST(TransmitPdo, WithoutReceiveFramesOnlyAnEmptyTableCanBeSaved) {
  Bench bench(kEthernet, std::nullopt);
  // No receive file is no error in itself: a table without a COB-ID in row 1 has no rows to check
  // and passes.
  EXPECT_EQ(testing::broken_rule_message(bench.editor), "");
  bench.fill(1, kValidRow);
  bench.fill(1, {{E::kFrame, ""}});
  EXPECT_EQ(testing::broken_rule_message(bench.editor), "Error in row 1!! NMEA 2000 frame must be selected");
}

// ---------------------------------------------------------------- layout

TEST(TransmitPdo, LayoutHintsAndMnemonicWidthFollowTheDevice) {
  // Each column gets a different width, so the sum expected further down shows exactly which
  // columns were added.
  const auto width = [](int position) { return 10 * position; };
  for (const int device_type : {kEthernet, kOtherType}) {
    Bench bench(device_type);
    for (int position = 1; position < bench.table().columns(); ++position) {
      EXPECT_TRUE(bench.editor.column_visible(position)) << position;
    }
    const std::vector<std::string> hints = bench.editor.header_hints();
    ASSERT_EQ(hints.size(), 9u);
    // The hints are a zero-based list while the column positions start at 1, so index 2 belongs to
    // the third column.
    EXPECT_EQ(hints[2], "List of NMEA 2000 frames in receive (PGN, Source Address, Number Bytes)");
    EXPECT_EQ(hints[5], "Enable the send of Transmit PDO when arrive the NMEA 2000 frame");
    EXPECT_EQ(hints[8], "Description of Transmit PDO");
    EXPECT_EQ(bench.editor.mnemonic_width(width), 160);
  }

  std::vector<std::string> clipboard;
  TextTable texts;
  testing::RecordingMessages messages;
  E serial(clipboard, texts);
  serial.open(std::nullopt, kReceiveRows, std::nullopt);  // no settings: the serial device
  EXPECT_EQ(serial.hard_type(), 0);
  EXPECT_EQ(serial.frame_items()[0], "1;DP:1;PGN:0xF801;SA:10;NB:8;");
  // Four columns exist only for the Ethernet layout. They are hidden here, not removed: their
  // cells keep their values and are still checked and written.
  for (const int position : {E::kDataChange, E::kOnNmea, E::kOnTimer, E::kTime}) {
    EXPECT_FALSE(serial.column_visible(position));
  }
  EXPECT_TRUE(serial.column_visible(E::kMnemonic));
  // Hints are given for visible columns only, so the list shrinks from nine to five, and the frame
  // hint names the Data Page because serial labels show it.
  EXPECT_EQ(serial.header_hints(),
            (std::vector<std::string>{
                "CobID of Transmit PDO", "Dimension in bytes of Transmit PDO",
                "List of NMEA 2000 frames in receive (Data Page, PGN, Source Address, Number Bytes)",
                "Start Byte of NMEA 2000 Frame to put in Transmit PDO", "Description of Transmit PDO"}));
  // The mnemonic column takes over the room of the four hidden ones: its own 160 plus 50, 60, 70
  // and 80 gives 420, so the table keeps its total width.
  EXPECT_EQ(serial.mnemonic_width(width), 160 + 50 + 60 + 70 + 80);
}

// ---------------------------------------------------------------- writing

TEST(TransmitPdo, WritesTheFileAndReadsItBack) {
  Bench bench(kEthernet);
  bench.fill(1, {{E::kCobId, "0x181"},
                 {E::kDimension, "8"},
                 {E::kFrame, kFrame3},
                 {E::kStart, "1"},
                 {E::kDataChange, "N"},
                 {E::kOnNmea, "Y"},
                 {E::kOnTimer, "N"}});
  // The frame cell stays empty and Start is no number. file_text() does not check the rules: it
  // writes "x" as it stands, keeps the blanks around the COB-ID, and leaves out Frame_J1939
  // altogether, so that the row reads back as one without a frame and not as one that lost it.
  bench.fill(2, {{E::kCobId, " 0x182 "}, {E::kDimension, "2"}, {E::kStart, "x"}, {E::kMnemonic, "Rudder & <trim>"}});
  bench.fill(4, {{E::kCobId, "0x184"}});  // below the end of the table
  // Row 3 has no COB-ID and ends the table, so row 4 is not written. Of the frame label only the
  // leading number 3 goes into the file.
  const std::string text = bench.editor.file_text();
  EXPECT_EQ(text,
            "<PDOJ1939>"
            "<row COB-ID=\"0x181\" Dimension=\"8\" Frame_J1939=\"3\" Start=\"1\" DataChange=\"N\" Send_On_CAN=\"Y\" "
            "OnTimer=\"N\" SendTimer=\"\" Mnemonic=\"\"/>"
            "<row COB-ID=\" 0x182 \" Dimension=\"2\" Start=\"x\" DataChange=\"\" Send_On_CAN=\"\" OnTimer=\"\" "
            "SendTimer=\"\" Mnemonic=\"Rudder &amp; &lt;trim>\"/>"
            "</PDOJ1939><!--SW_VERSION = 2.001-->");

  testing::TempDir dir;
  {
    std::vector<std::string> clipboard;
    TextTable texts;
    testing::RecordingMessages messages;
    ReceiveFramesEditor receive(clipboard, texts);
    receive.open(par_gen(kEthernet), kReceiveRows);
    ASSERT_TRUE(receive.save(dir.path() / "RCobDef.xml"));
  }
  ASSERT_TRUE(bench.editor.save(dir.path() / "TpdoJ1939.xml"));
  // Opened on other data first, so that the cells checked below can only come from the files in
  // the directory.
  Bench again(kSerial);
  // No ParGen.xml: the serial device and its labels.
  EXPECT_EQ(
      again.editor.open_files(dir.path() / "ParGen.xml", dir.path() / "RCobDef.xml", dir.path() / "TpdoJ1939.xml"),
      TableLoad::Loaded);
  EXPECT_EQ(again.editor.hard_type(), 0);
  // The stored number 3 gets a new label in the serial form: 129025 becomes page 1 and 63489. The
  // number itself does not change, which is why the file text below can be the same for both
  // devices.
  EXPECT_EQ(again.table().cell(1, E::kFrame), "3;DP:1;PGN:63489;SA:7;NB:20;");
  EXPECT_EQ(again.table().cell(2, E::kMnemonic), "Rudder & <trim>");
  // Hidden columns are written with what they hold.
  EXPECT_EQ(again.editor.file_text(), text);
}

TEST(TransmitPdo, RowCommandsUseTheEditorsTexts) {
  Bench bench(kSerial);
  bench.fill(1, {{E::kCobId, "1"}, {E::kOnTimer, "Y"}, {E::kTime, "500"}});
  bench.fill(2, {{E::kCobId, "2"}, {E::kOnTimer, "N"}, {E::kTime, "hidden"}});
  // Answers the confirmation question that delete_row asks; the question itself is checked below.
  bench.messages.answers = {true};
  EXPECT_TRUE(bench.editor.delete_row(1, bench.messages));
  EXPECT_EQ(bench.messages.texts(), std::vector<std::string>{"Are you sure to delete the Row number 1"});
  // Hidden cells move with their row.
  EXPECT_EQ(bench.table().cell(1, E::kTime), "hidden");
  // Moving the rows up leaves the last row blank. Its flag is empty text, not the "N" that loading
  // puts in for a missing attribute.
  EXPECT_EQ(bench.table().cell(10, E::kOnTimer), "");
}

}  // namespace
}  // namespace tessary
