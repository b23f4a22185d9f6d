/*
 * Follows the references from receive PDO rows to transmit frames through loading, checking and
 * saving. The editor opens on three texts: the settings choose the device's form, the transmit
 * table yields labels for its enabled rows, and the PDO table refers to those rows by number.
 * Loading turns a number into a label, or into an empty cell noted as lost if that frame is not
 * offered; saving turns the label back into the number. An older form, a bare byte position, takes
 * the same path. Bench opens its editor on construction, so tests start from a loaded table.
 */
#include "editors/receive_pdos.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editors/transmit_frames.h"
#include "i18n/text_table.h"
#include "model/table_file.h"
#include "support/recording_messages.h"
#include "support/rule_check.h"
#include "support/temp_dir.h"

namespace tessary {
namespace {

using E = ReceivePdosEditor;
using Cells = std::vector<std::pair<int, std::string>>;

// These numbers go into Device_Type as they are. Serial is also what this editor falls back to
// when there are no settings.
constexpr int kSerial = 0;
constexpr int kEthernet = 1;
constexpr int kOtherType = 2;  // Ethernet layout and labels, but Start Byte and TimeOut unchecked

std::string par_gen(int device_type) {
  return "<GeneralParameter><Device_Type>" + std::to_string(device_type) + "</Device_Type></GeneralParameter>";
}

// The root is named Receive_Frames although the rows are transmit frames. A row's place in the
// list is its frame number, so the order of the rows matters.
std::string transmit_file(const std::vector<std::string>& rows) {
  std::string text = "<Receive_Frames>";
  for (const std::string& row : rows) text += row;
  return text + "</Receive_Frames><!--SW_VERSION = 2.001-->";
}

std::string pdo_file(const std::vector<std::string>& rows) {
  std::string text = "<PDOJ1939>";
  for (const std::string& row : rows) text += row;
  return text + "</PDOJ1939><!--SW_VERSION = 2.001-->";
}

// Transmit rows 1 (enabled, no Num_Bytes: 8 bytes), 2 (disabled) and 3 (Fast
// Packet with 20 bytes).
const std::string kTransmitRows = transmit_file({
    R"(<row Enable="Y" Priority="3" New_PGN="0x1F010" ID_DEV="20"/>)",
    R"(<row Enable="N" Priority="3" New_PGN="0x1F011" ID_DEV="21" Num_Bytes="8"/>)",
    R"(<row Enable="Y" Priority="3" New_PGN="129025" ID_DEV="7" Protocol="Fast Packet" Num_Bytes="20"/>)",
});
// A label starts with the row number in the transmit table. Frame 3 keeps its 3 although the
// disabled row 2 is not offered, and the PGN stays in the notation of the file.
const std::string kFrame1 = "1;PGN:0x1F010;SA:20;";
const std::string kFrame3 = "3;PGN:129025;SA:7;";

// One opening of the editor with its own row buffer and message boxes.
struct Bench {
  std::vector<std::string> clipboard;
  TextTable texts;
  testing::RecordingMessages messages;
  // Built from two of the members above it, so it has to stay below them: members are initialised
  // in declaration order.
  E editor{clipboard, texts};
  TableLoad load = TableLoad::NoFile;

  // By default the editor gets the three transmit rows and no PDO file. Passing nullopt for frames
  // means an absent transmit table, which leaves no frame to select.
  explicit Bench(int device_type, const std::optional<std::string>& frames = kTransmitRows,
                 const std::optional<std::string>& file = std::nullopt) {
    load = editor.open(par_gen(device_type), frames, file);
  }
  TableModel& table() { return editor.table(); }
  void fill(int row, const Cells& cells) {
    for (const auto& [column, text] : cells) table().set_cell(row, column, text);
  }
};

// ---------------------------------------------------------------- offered frames

struct LabelCase {
  const char* name;
  int device_type;
  const char* row;  // the only row of TCobDef.xml
  const char* label;
  int byte_count;
};

// GoogleTest finds this overload through the namespace of the type and prints the case name on
// failure instead of the bytes of the struct.
void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.name; }

class ReceivePdoLabels : public ::testing::TestWithParam<LabelCase> {};

// The rows of these cases have no Enable attribute and are offered all the same: a missing Enable
// counts as enabled. The size check has to be an ASSERT because the lines after it index the first
// element.
TEST_P(ReceivePdoLabels, LabelAndByteCount) {
  const LabelCase& c = GetParam();
  Bench bench(c.device_type, transmit_file({c.row}));
  ASSERT_EQ(bench.editor.offered_frames().size(), 1u);
  EXPECT_EQ(bench.editor.offered_frames()[0].label, c.label);
  EXPECT_EQ(bench.editor.offered_frames()[0].byte_count, c.byte_count);
  EXPECT_EQ(bench.editor.frame_items(), std::vector<std::string>{c.label});
}

// 0x1F010 is 126992, or 65536 + 61456. The serial label splits it into DP:1 and PGN 0xF010 or
// 61456, keeping the notation, while the other types show the number whole. An old row on Ethernet
// is joined the other way: 65536 + 61441 = 126977. A missing ID_DEV reads as 0. Num_Bytes accepts
// $ hexadecimal, so $10 is 16 bytes, and text that is no number falls back to 8.
INSTANTIATE_TEST_SUITE_P(
    Forms, ReceivePdoLabels,
    ::testing::Values(
        LabelCase{"ethernet", kEthernet, R"(<row New_PGN="0x1F010" ID_DEV="20"/>)", "1;PGN:0x1F010;SA:20;", 8},
        LabelCase{"serial", kSerial, R"(<row New_PGN="0x1F010" ID_DEV="20"/>)", "1;DP:1;PGN:0xF010;SA:20;", 8},
        LabelCase{"other_type_17_bit", kOtherType, R"(<row New_PGN="$1f010"/>)", "1;PGN:$1f010;SA:0;", 8},
        LabelCase{"serial_decimal", kSerial, R"(<row New_PGN="126992"/>)", "1;DP:1;PGN:61456;SA:0;", 8},
        LabelCase{"ethernet_old_row", kEthernet, R"(<row DataPage="1" PGN="61441" ID_DEV="5"/>)", "1;PGN:126977;SA:5;",
                  8},
        LabelCase{"serial_old_row", kSerial, R"(<row DataPage="1" PGN="$F010"/>)", "1;DP:1;PGN:$F010;SA:0;", 8},
        LabelCase{"fast_packet_20", kEthernet, R"(<row New_PGN="1" Protocol="Fast Packet" Num_Bytes="20"/>)",
                  "1;PGN:1;SA:0;", 20},
        LabelCase{"hex_bytes", kEthernet, R"(<row New_PGN="1" Num_Bytes="$10"/>)", "1;PGN:1;SA:0;", 16},
        LabelCase{"bytes_not_a_number", kEthernet, R"(<row New_PGN="1" Num_Bytes="many"/>)", "1;PGN:1;SA:0;", 8}),
    [](const ::testing::TestParamInfo<LabelCase>& info) { return std::string(info.param.name); });

TEST(ReceivePdo, OnlyEnabledRowsAreOfferedAndItemsFollowEveryOpening) {
  Bench bench(kEthernet);
  EXPECT_EQ(bench.editor.frame_items(), (std::vector<std::string>{kFrame1, kFrame3}));
  EXPECT_EQ(bench.table().column(E::kFrame).items, bench.editor.frame_items());
  // find_frame takes a transmit row number and returns an index into the offered list. Frame 3 is
  // at index 1 because row 2 is skipped; the disabled row gives -1.
  EXPECT_EQ(bench.editor.find_frame(3), 1);
  EXPECT_EQ(bench.editor.find_frame(2), -1);

  bench.editor.open(par_gen(kSerial), kTransmitRows, std::nullopt);
  EXPECT_EQ(bench.editor.frame_items(),
            (std::vector<std::string>{"1;DP:1;PGN:0xF010;SA:20;", "3;DP:1;PGN:63489;SA:7;"}));

  // Without a transmit table, nothing may be left over from the opening before, or a PDO could be
  // tied to a frame that is gone.
  bench.editor.open(par_gen(kSerial), std::nullopt, std::nullopt);
  EXPECT_TRUE(bench.editor.frame_items().empty());
  EXPECT_TRUE(bench.editor.offered_frames().empty());
}

// ---------------------------------------------------------------- loading

struct LoadCase {
  const char* name;
  const char* row;  // the only row of pdoJ1939.xml
  std::string frame_cell;
  // True if the cell was emptied because its reference found no offered frame. A row without the
  // attribute has an empty cell too but has lost nothing.
  bool lost;
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class ReceivePdoLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(ReceivePdoLoad, ResolvesTheStoredFrame) {
  const LoadCase& c = GetParam();
  Bench bench(kEthernet, kTransmitRows, pdo_file({c.row}));
  EXPECT_EQ(bench.table().cell(1, E::kFrame), c.frame_cell);
  EXPECT_EQ(bench.editor.lost_frame_rows(), c.lost ? std::vector<int>{1} : std::vector<int>{});
}

// A plain value is a transmit row number and must hit an offered frame. With bit 15 set it is a
// byte position in the low 15 bits: 32771 - 32768 = 3, 0x87CF gives 0x7CF = 1999, and $18005 gives
// 5 because the bit above is ignored. A negative value is not taken as a position: -32765 has the
// same low 16 bits as 32771, yet it counts as a lost reference.
INSTANTIATE_TEST_SUITE_P(
    References, ReceivePdoLoad,
    ::testing::Values(LoadCase{"offered_1", R"(<row COB-ID="1" Frame_J1939="1"/>)", kFrame1, false},
                      LoadCase{"offered_3", R"(<row COB-ID="1" Frame_J1939="3"/>)", kFrame3, false},
                      LoadCase{"disabled_row", R"(<row COB-ID="1" Frame_J1939="2"/>)", "", true},
                      LoadCase{"beyond_the_file", R"(<row COB-ID="1" Frame_J1939="4"/>)", "", true},
                      LoadCase{"zero", R"(<row COB-ID="1" Frame_J1939="0"/>)", "", true},
                      LoadCase{"not_a_number", R"(<row COB-ID="1" Frame_J1939="x"/>)", "", true},
                      LoadCase{"negative_with_bit_15", R"(<row COB-ID="1" Frame_J1939="-32765"/>)", "", true},
                      LoadCase{"missing", R"(<row COB-ID="1"/>)", "", false},
                      // The older direct form: bit 15 set, a byte position in the low bits
                      LoadCase{"direct_3", R"(<row COB-ID="1" Frame_J1939="32771"/>)", "3", false},
                      LoadCase{"direct_0", R"(<row COB-ID="1" Frame_J1939="32768"/>)", "0", false},
                      LoadCase{"direct_hex", R"(<row COB-ID="1" Frame_J1939="0x87CF"/>)", "1999", false},
                      LoadCase{"direct_higher_bits", R"(<row COB-ID="1" Frame_J1939="$18005"/>)", "5", false}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

// A row element without attributes still counts as a row. StartByte and TimeOut default to 0 and
// the rest stay empty; row 2, which the file lacks, gets no defaults at all.
TEST(ReceivePdo, LoadingDefaults) {
  Bench bench(kEthernet, kTransmitRows, pdo_file({"<row/>"}));
  EXPECT_EQ(bench.load, TableLoad::Loaded);
  EXPECT_EQ(bench.table().row_texts(1), (std::vector<std::string>{"", "", "", "0", "0", ""}));
  EXPECT_EQ(bench.table().row_texts(2), (std::vector<std::string>(6)));
}

TEST(ReceivePdo, LostFramesNameTheTransmitFrames) {
  Bench bench(kEthernet, kTransmitRows,
              pdo_file({R"(<row COB-ID="1" Frame_J1939="3"/>)", R"(<row COB-ID="2" Frame_J1939="2"/>)",
                        R"(<row COB-ID="3" Frame_J1939="32770"/>)", R"(<row COB-ID="4" Frame_J1939="7"/>)"}));
  // Row 3 is not lost: 32770 is 32768 + 2, a byte position of 2, and has nothing to do with the
  // disabled transmit row 2.
  EXPECT_EQ(bench.editor.lost_frame_rows(), (std::vector<int>{2, 4}));
  const std::string message =
      "2 rows lost their NMEA 2000 frame (rows 2 and 4): the transmit frames they referred to were deleted or "
      "disabled in the transmit NMEA 2000 frames, so their frame cells are now empty. Select a frame for them before "
      "pressing OK.";
  EXPECT_EQ(bench.editor.lost_frame_message(), message);
  EXPECT_TRUE(bench.editor.report_lost_frames(bench.messages));
  // The second call returns false and shows nothing, so the recorder holds the message just once.
  EXPECT_FALSE(bench.editor.report_lost_frames(bench.messages));
  EXPECT_EQ(bench.messages.texts(), std::vector<std::string>{message});
}

// References are row positions, and deleting a transmit row does not touch the PDO file. The old
// frame 3 moves up to 2, so the PDO that named 3 now points past the end and loses its frame,
// while the one that named the disabled row 2 resolves to PGN 129025 and is not listed as lost.
TEST(ReceivePdo, DeletingATransmitRowRenumbersTheFramesBelow) {
  std::vector<std::string> clipboard;
  TextTable texts;
  testing::RecordingMessages messages;
  TransmitFramesEditor transmit(clipboard, texts);
  transmit.open(par_gen(kEthernet), kTransmitRows);
  messages.answers = {true};
  ASSERT_TRUE(transmit.delete_row(2, messages));  // the disabled row

  const std::string file = pdo_file({R"(<row COB-ID="1" Frame_J1939="3"/>)", R"(<row COB-ID="2" Frame_J1939="2"/>)"});
  Bench after(kEthernet, transmit.file_text(), file);
  EXPECT_EQ(after.table().cell(1, E::kFrame), "");
  EXPECT_EQ(after.table().cell(2, E::kFrame), "2;PGN:129025;SA:7;");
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

class ReceivePdoCheck : public ::testing::TestWithParam<CheckCase> {};

// Both rows start valid and the case then changes row 2 alone, so a message has to name row 2 and
// can come only from the changed cells.
TEST_P(ReceivePdoCheck, FirstBrokenRuleGivesItsText) {
  const CheckCase& c = GetParam();
  Bench bench(c.device_type);
  // Frame cells must be offered labels of the device's form.
  const std::string frame1 = bench.editor.frame_items().at(0);
  const Cells valid = {
      {E::kCobId, "0x201"}, {E::kDimension, "8"}, {E::kFrame, frame1}, {E::kStartByte, "0"}, {E::kTimeOut, "500"}};
  bench.fill(1, valid);
  bench.fill(2, valid);
  for (const auto& [column, text] : c.changes) {
    // "@3" stands for the label of transmit frame 3 in the device's form.
    bench.table().set_cell(2, column, text == "@3" ? bench.editor.frame_items().at(1) : text);
  }
  EXPECT_EQ(testing::broken_rule_message(bench.editor), c.message);
  EXPECT_TRUE(bench.messages.texts().empty());
}

// Uses the placeholder because the label differs between devices and is known only once the editor
// is open. Frame 3 has 20 bytes, which leaves room to test starts beyond 8.
Cells on_frame3(const char* start, const char* dimension) {
  return {{E::kFrame, "@3"}, {E::kStartByte, start}, {E::kDimension, dimension}};
}

// Start Byte plus Dimension may equal the frame size: 12 + 8 = 20 fits frame 3 and 13 + 8 = 21
// does not. A frame cell is trimmed and compared with the labels offered in the current form; if
// none matches, it must be a number from 0 to 1999, so a label of another form gets the range
// message. Such a number names no frame, so there is no size to check and a start of 500 passes. A
// blank COB-ID ends the table before the row's empty frame is seen.
INSTANTIATE_TEST_SUITE_P(
    Rules, ReceivePdoCheck,
    ::testing::Values(
        CheckCase{"valid", kEthernet, {}, ""}, CheckCase{"valid_serial", kSerial, {}, ""},
        // COB-ID and Dimension
        CheckCase{"cob_id_7ff", kEthernet, {{E::kCobId, "0x7FF"}}, ""},
        CheckCase{
            "cob_id_800", kEthernet, {{E::kCobId, "2048"}}, "Error in row 2!! COB-ID must be between 0x000 and 0x7FF"},
        CheckCase{
            "dimension_0", kEthernet, {{E::kDimension, "0"}}, "Error in row 2!! Dimension must be between 1 and 8"},
        CheckCase{"dimension_9", kSerial, {{E::kDimension, "9"}}, "Error in row 2!! Dimension must be between 1 and 8"},
        // Frame: an offered label or a bare number of the older direct form
        CheckCase{"frame_empty", kEthernet, {{E::kFrame, " "}}, "Error in row 2!! NMEA 2000 Frame must be selected"},
        CheckCase{"frame_label_trimmed", kEthernet, {{E::kFrame, " 1;PGN:0x1F010;SA:20; "}}, ""},
        CheckCase{"frame_not_offered",
                  kEthernet,
                  {{E::kFrame, "2;PGN:0x1F011;SA:21;"}},
                  "Error in row 2!! NMEA 2000 Frame / Start Byte must be between 0 and 1999"},
        CheckCase{"frame_other_form",
                  kEthernet,
                  {{E::kFrame, "1;DP:1;PGN:0xF010;SA:20;"}},
                  "Error in row 2!! NMEA 2000 Frame / Start Byte must be between 0 and 1999"},
        CheckCase{"direct_0", kEthernet, {{E::kFrame, "0"}}, ""},
        CheckCase{"direct_1999", kEthernet, {{E::kFrame, "1999"}}, ""},
        CheckCase{"direct_2000",
                  kEthernet,
                  {{E::kFrame, "2000"}},
                  "Error in row 2!! NMEA 2000 Frame / Start Byte must be between 0 and 1999"},
        CheckCase{"direct_negative",
                  kEthernet,
                  {{E::kFrame, "-1"}},
                  "Error in row 2!! NMEA 2000 Frame / Start Byte must be between 0 and 1999"},
        CheckCase{"direct_has_no_frame_size", kEthernet, {{E::kFrame, "3"}, {E::kStartByte, "500"}}, ""},
        // Start Byte and Dimension against the 8-byte and the 20-byte frame
        CheckCase{"frame1_start_0_dim_8", kEthernet, {{E::kStartByte, "0"}, {E::kDimension, "8"}}, ""},
        CheckCase{"frame1_start_1_dim_8",
                  kEthernet,
                  {{E::kStartByte, "1"}, {E::kDimension, "8"}},
                  "Error in row 2!! Start Byte plus Dimension is major of NMEA 2000 frame dimension"},
        CheckCase{"frame3_start_12_dim_8", kEthernet, on_frame3("12", "8"), ""},
        CheckCase{"frame3_start_13_dim_8", kEthernet, on_frame3("13", "8"),
                  "Error in row 2!! Start Byte plus Dimension is major of NMEA 2000 frame dimension"},
        CheckCase{"frame3_start_19_dim_1", kEthernet, on_frame3("19", "1"), ""},
        CheckCase{
            "start_negative", kEthernet, {{E::kStartByte, "-1"}}, "Error in row 2!! Start Byte must be a valid value"},
        CheckCase{"start_empty", kEthernet, {{E::kStartByte, ""}}, "Error in row 2!! Start Byte must be a valid value"},
        // TimeOut: the limit is 10^8 whatever the message says
        CheckCase{"timeout_0", kEthernet, {{E::kTimeOut, "0"}}, ""},
        CheckCase{"timeout_max", kEthernet, {{E::kTimeOut, "100000000"}}, ""},
        CheckCase{"timeout_over",
                  kEthernet,
                  {{E::kTimeOut, "100000001"}},
                  "Error in row 2!! TimeOut must be between 0 and 1000000000 ms"},
        CheckCase{"timeout_empty",
                  kEthernet,
                  {{E::kTimeOut, ""}},
                  "Error in row 2!! TimeOut must be between 0 and 1000000000 ms"},
        // The serial device checks no hidden column; other device types neither
        CheckCase{"serial_hidden_not_checked", kSerial, {{E::kStartByte, "x"}, {E::kTimeOut, "-5"}}, ""},
        CheckCase{"serial_no_size_check", kSerial, on_frame3("19", "8"), ""},
        CheckCase{"other_type_not_checked", kOtherType, {{E::kStartByte, "x"}, {E::kTimeOut, "x"}}, ""},
        // Order of the rules
        CheckCase{"frame_before_start",
                  kEthernet,
                  {{E::kFrame, ""}, {E::kStartByte, "x"}},
                  "Error in row 2!! NMEA 2000 Frame must be selected"},
        CheckCase{"start_before_timeout",
                  kEthernet,
                  {{E::kStartByte, "x"}, {E::kTimeOut, "x"}},
                  "Error in row 2!! Start Byte must be a valid value"},
        CheckCase{"blank_cob_id_ends_table", kEthernet, {{E::kCobId, " "}, {E::kFrame, ""}}, ""}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

TEST(ReceivePdo, WithoutTransmitFramesOnlyBareNumbersPass) {
  Bench bench(kEthernet, std::nullopt);
  bench.fill(1, {{E::kCobId, "1"}, {E::kDimension, "8"}, {E::kFrame, "12"}, {E::kStartByte, "0"}, {E::kTimeOut, "0"}});
  EXPECT_EQ(testing::broken_rule_message(bench.editor), "");
  // Changes the frame cell alone, so it is the label, no longer offered by any transmit row, that
  // turns the accepted row into a rejected one.
  bench.fill(1, {{E::kFrame, kFrame1}});
  EXPECT_NE(testing::broken_rule_message(bench.editor), "");
}

// ---------------------------------------------------------------- layout

TEST(ReceivePdo, LayoutHintsAndMnemonicWidthFollowTheDevice) {
  // Gives each position its own width, so a sum shows which columns went into it.
  const auto width = [](int position) { return 10 * position; };
  for (const int device_type : {kEthernet, kOtherType}) {
    Bench bench(device_type);
    EXPECT_TRUE(bench.editor.column_visible(E::kStartByte));
    EXPECT_TRUE(bench.editor.column_visible(E::kTimeOut));
    EXPECT_EQ(bench.editor.header_hints(),
              (std::vector<std::string>{"CobID of the Receive PDO", "Dimension in bytes of Receive PDO",
                                        "List of NMEA 2000 frames in Transmit (PGN, Source Address)",
                                        "Insert the Start Byte of NMEA 2000 Frame (First byte is equal to 0)",
                                        "Reset of data to zero if the Receive PDO does not arrive within the TimeOut "
                                        "(Set value to zero to disable Timeout)",
                                        "Description of Transmit PDO"}));
    EXPECT_EQ(bench.editor.mnemonic_width(width), 310);
  }
  Bench serial(kSerial);
  EXPECT_FALSE(serial.editor.column_visible(E::kStartByte));
  EXPECT_FALSE(serial.editor.column_visible(E::kTimeOut));
  EXPECT_TRUE(serial.editor.column_visible(E::kMnemonic));
  EXPECT_EQ(serial.editor.header_hints(),
            (std::vector<std::string>{"CobID of the Receive PDO", "Dimension in bytes of Receive PDO",
                                      "List of NMEA 2000 frames in Transmit (Data Page, PGN, Source Address)",
                                      "Description of Transmit PDO"}));
  // The Mnemonic column takes over the room of the hidden ones: Start Byte at position 4 adds 40
  // and TimeOut at position 5 adds 50.
  EXPECT_EQ(serial.editor.mnemonic_width(width), 310 + 40 + 50);

  // NoFile is about the PDO table, the last argument; the transmit table given here makes no
  // difference to the result.
  EXPECT_EQ(serial.editor.open(std::nullopt, kTransmitRows, std::nullopt), TableLoad::NoFile);
  EXPECT_EQ(serial.editor.hard_type(), 0);  // no settings: the serial device
}

// ---------------------------------------------------------------- writing

TEST(ReceivePdo, WritesTheFile) {
  Bench bench(kEthernet);
  bench.fill(
      1,
      {{E::kCobId, "0x201"}, {E::kDimension, "8"}, {E::kFrame, kFrame1}, {E::kStartByte, "0"}, {E::kTimeOut, "500"}});
  // This row has no frame, so it is written without a Frame_J1939 attribute, whereas other empty
  // cells become empty attributes. On loading, a missing attribute is not reported as a lost
  // frame.
  bench.fill(2, {{E::kCobId, "0x202"}, {E::kDimension, "1"}, {E::kMnemonic, "Pump <2>"}});
  bench.fill(3, {{E::kCobId, "0x203"}, {E::kFrame, kFrame3}});
  bench.fill(5, {{E::kCobId, "0x205"}});  // below the end of the table
  EXPECT_EQ(bench.editor.file_text(),
            "<PDOJ1939>"
            "<row COB-ID=\"0x201\" Dimension=\"8\" Frame_J1939=\"1\" StartByte=\"0\" TimeOut=\"500\" Mnemonic=\"\"/>"
            "<row COB-ID=\"0x202\" Dimension=\"1\" StartByte=\"\" TimeOut=\"\" Mnemonic=\"Pump &lt;2>\"/>"
            "<row COB-ID=\"0x203\" Dimension=\"\" Frame_J1939=\"3\" StartByte=\"\" TimeOut=\"\" Mnemonic=\"\"/>"
            "</PDOJ1939><!--SW_VERSION = 2.001-->");
}

TEST(ReceivePdo, DirectFormSurvivesOkAndReopening) {
  const std::string file = pdo_file({R"(<row COB-ID="0x201" Dimension="8" Frame_J1939="32771" StartByte="0" )"
                                     R"(TimeOut="0" Mnemonic=""/>)",
                                     R"(<row COB-ID="0x202" Dimension="8" Frame_J1939="32768" StartByte="0" )"
                                     R"(TimeOut="0" Mnemonic=""/>)"});
  for (const int device_type : {kSerial, kEthernet}) {
    testing::TempDir dir;
    Bench bench(device_type, kTransmitRows, file);
    EXPECT_EQ(bench.table().cell(1, E::kFrame), "3");
    ASSERT_EQ(testing::broken_rule_message(bench.editor), "");
    ASSERT_TRUE(bench.editor.save(dir.path() / "pdoJ1939.xml"));

    // Reads the raw attributes, because the editor would show 32771 as 3 again. The cell's 3 is
    // saved as 32768 + 3, and 0 becomes 32768, which keeps it apart from a stored 0, a lost
    // reference.
    const TableRows saved = read_table_file(dir.path() / "pdoJ1939.xml").value();
    EXPECT_EQ(saved.at(0).value_or("Frame_J1939", "(none)"), "32771");
    EXPECT_EQ(saved.at(1).value_or("Frame_J1939", "(none)"), "32768");

    Bench reopened(device_type);
    // Only pdoJ1939.xml exists in the directory, so this opening runs without settings and without
    // transmit frames. The byte positions must load all the same, as they depend on neither.
    reopened.editor.open_files(dir.path() / "ParGen.xml", dir.path() / "TCobDef.xml", dir.path() / "pdoJ1939.xml");
    EXPECT_EQ(reopened.table().cell(1, E::kFrame), "3");
    EXPECT_EQ(reopened.table().cell(2, E::kFrame), "0");
    EXPECT_TRUE(reopened.editor.lost_frame_rows().empty());
  }
}

TEST(ReceivePdo, RowCommandsUseTheEditorsTexts) {
  Bench bench(kEthernet);
  bench.fill(3, {{E::kCobId, "3"}});
  // Prepares a refusal: delete_row has to return false and leave the row as it was.
  bench.messages.answers = {false};
  EXPECT_FALSE(bench.editor.delete_row(3, bench.messages));
  EXPECT_EQ(bench.messages.texts(), std::vector<std::string>{"Are you sure to delete the Row number 3"});
  EXPECT_EQ(bench.table().cell(3, E::kCobId), "3");
}

}  // namespace
}  // namespace tessary
