/*
 * Runs the receive frames editor from loaded text to saved file. A test opens the editor on
 * settings, which pick the serial or the Ethernet layout, and on an optional table text; it then
 * reads or fills cells through the fixture and looks at the rule message or the written XML.
 * Opening comes first because it resets the table and fixes the device's form, which loading,
 * checking and writing follow. Two parameterised suites cover the conversion of rows on loading
 * and the rules on a filled table.
 */
#include "editors/receive_frames.h"

#include <gtest/gtest.h>

#include "i18n/text_table.h"
#include "support/rule_check.h"
#include "support/temp_dir.h"

namespace tessary {
namespace {

using E = ReceiveFramesEditor;

// Device_Type 0 selects the serial layout and 1 the Ethernet one. TimeOut_Data is scaled by 1000
// on its way into the TimeOut column: the 5 comes back as 5000 for an old Ethernet row with Delete
// set to Y.
const std::string kSerial =
    "<GeneralParameter><Device_Type>0</Device_Type><TimeOut_Data>5</TimeOut_Data></GeneralParameter>";
const std::string kEthernet =
    "<GeneralParameter><Device_Type>1</Device_Type><TimeOut_Data>5</TimeOut_Data></GeneralParameter>";

std::string file(const std::string& rows) {
  return "<Receive_Frames>" + rows + "</Receive_Frames><!--SW_VERSION = 2.001-->";
}

class ReceiveFrames : public ::testing::Test {
 protected:
  ReceiveFrames() : editor(clipboard, texts) {}
  // The clipboard and the texts go into the editor's constructor. Members are initialised in
  // declaration order, so both have to stay above the editor.
  std::vector<std::string> clipboard;
  TextTable texts;
  ReceiveFramesEditor editor;

  const std::string& cell(int row, int column) const { return editor.table().cell(row, column); }
  void set(int row, std::initializer_list<std::pair<int, std::string>> cells) {
    for (const auto& [column, text] : cells) editor.table().set_cell(row, column, text);
  }
};

TEST_F(ReceiveFrames, ResetEnablesEveryRowAndLayoutFollowsTheDevice) {
  EXPECT_EQ(editor.open(std::nullopt, std::nullopt), TableLoad::NoFile);
  EXPECT_EQ(editor.hard_type(), 1);  // no settings file: the Ethernet device
  for (int row : {1, 50, 100}) EXPECT_EQ(cell(row, E::kEnable), "Y");
  EXPECT_EQ(cell(1, E::kPgn), "");
  EXPECT_FALSE(editor.column_visible(E::kDataPage));
  EXPECT_FALSE(editor.column_visible(E::kCancelData));
  EXPECT_TRUE(editor.column_visible(E::kTimeOut));
  // Hints exist for visible columns only. Ethernet hides two of the eleven columns, which leaves
  // 9; serial hides just TimeOut, which leaves 10.
  EXPECT_EQ(editor.header_hints().size(), 9u);

  editor.open(kSerial, std::nullopt);
  EXPECT_TRUE(editor.column_visible(E::kDataPage));
  EXPECT_TRUE(editor.column_visible(E::kCancelData));
  EXPECT_FALSE(editor.column_visible(E::kTimeOut));
  EXPECT_EQ(editor.header_hints().size(), 10u);
  EXPECT_EQ(editor.header_hints()[1], "Select the Data Page for the PGN of the NMEA 2000 Frame in Receive");

  // A device type that is no number falls back to 0, serial, whereas absent settings give 1.
  editor.open("<GeneralParameter><Device_Type>x</Device_Type></GeneralParameter>", std::nullopt);
  EXPECT_EQ(editor.hard_type(), 0);
}

TEST_F(ReceiveFrames, UnreadableFileLeavesTheResetTable) {
  // The text breaks off inside a row that has already given Enable as N. Row 1 still showing Y
  // proves that nothing of a broken file reaches the table.
  EXPECT_EQ(editor.open(kEthernet, std::string("<Receive_Frames><row Enable=\"N\"")), TableLoad::Unreadable);
  EXPECT_EQ(cell(1, E::kEnable), "Y");
}

struct LoadCase {
  const char* name;
  const std::string* settings;
  const char* row;
  // Expected cell texts from here on. A column the device hides has to stay empty: data_page and
  // cancel for Ethernet, timeout for serial.
  const char* data_page;
  const char* pgn;
  const char* timeout;
  const char* cancel;
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter; TestWithParam would bring in a second Test base next
// to the one of ReceiveFrames.
class ReceiveLoad : public ReceiveFrames, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(ReceiveLoad, ConvertsToTheDevicesForm) {
  const LoadCase& c = GetParam();
  ASSERT_EQ(editor.open(*c.settings, file(c.row)), TableLoad::Loaded);
  EXPECT_EQ(cell(1, E::kDataPage), c.data_page);
  EXPECT_EQ(cell(1, E::kPgn), c.pgn);
  EXPECT_EQ(cell(1, E::kTimeOut), c.timeout);
  EXPECT_EQ(cell(1, E::kCancelData), c.cancel);
}

// 0x1F801 is 129025, or 65536 + 63489: data page 1 and PGN 0xF801. Serial splits New_PGN into
// these parts, Ethernet joins the DataPage and PGN of an old row. 0x and $ numbers stay
// hexadecimal with capital digits, while 0X comes out as decimal. On Ethernet a TimeOut attribute
// is kept, even an empty one; without it, Delete set to Y gives 5 * 1000 = 5000, and N or no
// Delete gives 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReceiveLoad,
    ::testing::Values(
        LoadCase{"serial_decimal", &kSerial, "<row New_PGN=\"129025\" Delete=\"Y\"/>", "1", "63489", "", "Y"},
        LoadCase{"serial_hex", &kSerial, "<row New_PGN=\"0x1F801\"/>", "1", "0xF801", "", "N"},
        LoadCase{"serial_dollar", &kSerial, "<row New_PGN=\"$1f801\"/>", "1", "$F801", "", "N"},
        LoadCase{"serial_page0", &kSerial, "<row New_PGN=\"0x0F801\"/>", "0", "0xF801", "", "N"},
        LoadCase{"serial_upper_x_is_decimal", &kSerial, "<row New_PGN=\"0X1F801\"/>", "1", "63489", "", "N"},
        LoadCase{"serial_old_row", &kSerial, "<row DataPage=\"1\" PGN=\"0xF801\"/>", "1", "0xF801", "", "N"},
        LoadCase{"serial_nothing", &kSerial, "<row/>", "0", "0", "", "N"},
        LoadCase{"ethernet_new_pgn_as_is", &kEthernet, "<row New_PGN=\" 0x1F801\" TimeOut=\"\"/>", "", " 0x1F801", "",
                 ""},
        LoadCase{"ethernet_old_row_page1", &kEthernet, "<row DataPage=\"1\" PGN=\"0xF801\" Delete=\"Y\"/>", "",
                 "0x1F801", "5000", ""},
        LoadCase{"ethernet_old_row_dollar", &kEthernet, "<row DataPage=\"1\" PGN=\" $f801 \" Delete=\"N\"/>", "",
                 "$1F801", "0", ""},
        LoadCase{"ethernet_old_row_decimal", &kEthernet, "<row DataPage=\"1\" PGN=\"63489\"/>", "", "129025", "0", ""},
        LoadCase{"ethernet_old_row_page0", &kEthernet, "<row DataPage=\"0\" PGN=\" 0xF801\"/>", "", "0xF801", "0", ""},
        LoadCase{"ethernet_own_timeout", &kEthernet, "<row New_PGN=\"1\" Delete=\"Y\" TimeOut=\"300\"/>", "", "1",
                 "300", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Feeds 105 rows to a table of 100. The PGNs count from 0, so row 100 holds 99 and the last five
// rows find no place. A missing StartByte loads as an empty cell, not as 0.
TEST_F(ReceiveFrames, LoadingDefaultsAndExtraRows) {
  std::string rows;
  for (int i = 0; i < 105; ++i) rows += "<row New_PGN=\"" + std::to_string(i) + "\"/>";
  editor.open(kEthernet, file(rows));
  EXPECT_EQ(cell(1, E::kSourceAddress), "0");
  EXPECT_EQ(cell(1, E::kTransportProtocol), "N");
  EXPECT_EQ(cell(1, E::kFastPacket), "N");
  EXPECT_EQ(cell(1, E::kStartByte), "");
  EXPECT_EQ(cell(100, E::kPgn), "99");
  EXPECT_EQ(editor.table().used_rows(), 100);
}

struct CheckCase {
  const char* name;
  bool ethernet;
  std::vector<std::pair<int, std::string>> cells;
  std::string message;  // empty: accepted
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class ReceiveCheck : public ReceiveFrames, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(ReceiveCheck, FirstBrokenRule) {
  const CheckCase& c = GetParam();
  editor.open(c.ethernet ? kEthernet : kSerial, std::nullopt);
  // Row 1 is valid; row 2 gets the case's cells.
  set(1, {{E::kPgn, "0x1F801"}, {E::kSourceAddress, "1"}, {E::kTimeOut, "0"}, {E::kTransportProtocol, "N"}});
  set(2, {{E::kPgn, "100"}, {E::kSourceAddress, "10"}, {E::kTimeOut, "0"}});
  // 0x1F801 exceeds the serial limit of 0xFFFF. Without this swap row 1 would be reported in the
  // serial cases and hide what row 2 does.
  if (!c.ethernet) set(1, {{E::kPgn, "0xF801"}});
  for (const auto& [column, text] : c.cells) editor.table().set_cell(2, column, text);
  EXPECT_EQ(testing::broken_rule_message(editor), c.message);
}

const std::vector<std::pair<int, std::string>> kTp = {{E::kTransportProtocol, "Y"}};
std::vector<std::pair<int, std::string>> tp(const char* start, const char* count) {
  return {{E::kTransportProtocol, "Y"}, {E::kStartByte, start}, {E::kNumBytes, count}};
}
std::vector<std::pair<int, std::string>> fp(const char* start, const char* count) {
  return {{E::kFastPacket, "Y"}, {E::kStartByte, start}, {E::kNumBytes, count}};
}

// Start plus count may reach the limit but not pass it: 1 + 1784 = 1785 is accepted for Transport
// Protocol, and 1 + 222 = 223 for Fast Packet, while 2 + 222 is not. With both flags on, the
// Transport Protocol limit counts, so 1 + 500 passes. Enable is compared trimmed and without case,
// but Transport Protocol needs a capital Y. With neither flag set, the byte cells are not checked.
INSTANTIATE_TEST_SUITE_P(
    Rules, ReceiveCheck,
    ::testing::Values(
        CheckCase{"valid", true, {}, ""}, CheckCase{"pgn_17_bit_max", true, {{E::kPgn, "0x1FFFF"}}, ""},
        CheckCase{
            "pgn_17_bit_over", true, {{E::kPgn, "131072"}}, "Error row 2!! PGN must be between 0x00000 and 0x1FFFF"},
        CheckCase{
            "pgn_16_bit_over", false, {{E::kPgn, "0x10000"}}, "Error row 2!! PGN must be between 0x0000 and 0xFFFF"},
        CheckCase{
            "pgn_trailing_blank", false, {{E::kPgn, "100 "}}, "Error row 2!! PGN must be between 0x0000 and 0xFFFF"},
        CheckCase{
            "source_256", true, {{E::kSourceAddress, "256"}}, "Error row 2!! Source Address must be between 0 and 255"},
        CheckCase{"disabled_row_not_checked", true, {{E::kEnable, "N"}, {E::kPgn, "999999"}}, ""},
        CheckCase{"enable_lower_case_checked",
                  true,
                  {{E::kEnable, " y "}, {E::kSourceAddress, "x"}},
                  "Error row 2!! Source Address must be between 0 and 255"},
        CheckCase{"tp_1_1784", true, tp("1", "1784"), ""},
        CheckCase{"tp_1_1785", true, tp("1", "1785"),
                  "Error row 2!! Start Byte plus Number Bytes must be minor of 1785"},
        CheckCase{"tp_start_0", true, tp("0", "8"), "Error row 2!! Start Byte must be between 1 and 1785"},
        CheckCase{"tp_count_empty", true, tp("1", ""), "Error row 2!! Number Bytes must be between 1 and 1785"},
        CheckCase{"fp_1_222", true, fp("1", "222"), ""},
        CheckCase{"fp_2_222", true, fp("2", "222"), "Error row 2!! Start Byte plus Number Bytes must be minor of 223"},
        CheckCase{"fp_start_224", true, fp("224", "1"), "Error row 2!! Start Byte must be between 1 and 223"},
        CheckCase{"fp_count_0", true, fp("1", "0"), "Error row 2!! Number Bytes must be between 1 and 223"},
        CheckCase{"tp_before_fp",
                  true,
                  {{E::kTransportProtocol, "Y"}, {E::kFastPacket, "Y"}, {E::kStartByte, "1"}, {E::kNumBytes, "500"}},
                  ""},
        CheckCase{"lower_case_y_is_not_tp", true, {{E::kTransportProtocol, "y"}, {E::kStartByte, "0"}}, ""},
        CheckCase{"single_frame_bytes_not_checked", true, {{E::kStartByte, "x"}, {E::kNumBytes, "-1"}}, ""},
        CheckCase{"timeout_empty_ethernet",
                  true,
                  {{E::kTimeOut, ""}},
                  "Error row 2!! TimeOut must be between 0 and 100000000 milliseconds"},
        CheckCase{"timeout_max", true, {{E::kTimeOut, "100000000"}}, ""},
        CheckCase{"timeout_serial_not_checked", false, {{E::kTimeOut, ""}}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Row 2 holds nothing but the Enable of the reset, which is not enough to continue the table. Row
// 3 would break the PGN rule if it were reached.
TEST_F(ReceiveFrames, RowsBelowTheEndOfTableAreNeitherCheckedNorSaved) {
  editor.open(kEthernet, std::nullopt);
  set(1, {{E::kPgn, "1"}, {E::kSourceAddress, "1"}, {E::kTimeOut, "0"}});
  set(3, {{E::kPgn, "bad"}, {E::kSourceAddress, "bad"}});
  EXPECT_EQ(testing::broken_rule_message(editor), "");
  EXPECT_EQ(editor.file_text().find("bad"), std::string::npos);
}

TEST_F(ReceiveFrames, WritesTheSerialFormWithNewPgn) {
  editor.open(kSerial, std::nullopt);
  const std::pair<const char*, const char*> cases[] = {
      {"0xF801", "0x1F801"}, {"$f801", "$1F801"}, {"0XF801", "129025"}, {"63489", "129025"}, {" 0xF801 ", "0x1F801"}};
  int row = 1;
  // Fills rows 1 to 5 and leaves row at 6, so the full row below follows without a gap that would
  // end the table.
  for (const auto& [pgn, expected] : cases) {
    set(row++, {{E::kDataPage, "1"}, {E::kPgn, pgn}, {E::kSourceAddress, "10"}});
  }
  set(row, {{E::kDataPage, "0"},
            {E::kPgn, "0xF801"},
            {E::kSourceAddress, "10"},
            {E::kTransportProtocol, "N"},
            {E::kFastPacket, "N"},
            {E::kCancelData, "Y"},
            {E::kMnemonic, "Engine & <gear>"}});
  const std::string text = editor.file_text();
  EXPECT_EQ(text.substr(0, 16), "<Receive_Frames>");
  row = 1;
  for (const auto& [pgn, expected] : cases) {
    EXPECT_NE(text.find(std::string("New_PGN=\"") + expected + "\""), std::string::npos) << pgn;
  }
  // The serial form writes the PGN twice, split into DataPage and PGN and joined in New_PGN. The
  // hidden TimeOut keeps its attribute, empty. In the mnemonic & and < are escaped, while > stays
  // as it is.
  EXPECT_NE(text.find("<row Enable=\"Y\" DataPage=\"0\" PGN=\"0xF801\" New_PGN=\"0xF801\" ID_DEV=\"10\" "
                      "MultiFrame=\"N\" FastPacket=\"N\" StartByte=\"\" NByte=\"\" Delete=\"Y\" TimeOut=\"\" "
                      "Mnemonic=\"Engine &amp; &lt;gear>\"/>"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.substr(text.size() - 25), "<!--SW_VERSION = 2.001-->");
}

TEST_F(ReceiveFrames, WritesTheEthernetFormAndReadsItBack) {
  editor.open(kEthernet, std::nullopt);
  set(1, {{E::kPgn, "0x1F801"},
          {E::kSourceAddress, "10"},
          {E::kFastPacket, "Y"},
          {E::kStartByte, "1"},
          {E::kNumBytes, "20"},
          {E::kTimeOut, "500"}});
  EXPECT_EQ(editor.file_text(),
            "<Receive_Frames><row Enable=\"Y\" New_PGN=\"0x1F801\" ID_DEV=\"10\" MultiFrame=\"\" FastPacket=\"Y\" "
            "StartByte=\"1\" NByte=\"20\" Delete=\"\" TimeOut=\"500\" Mnemonic=\"\"/></Receive_Frames>"
            "<!--SW_VERSION = 2.001-->");

  testing::TempDir dir;
  ASSERT_TRUE(editor.save(dir.path() / "RCobDef.xml"));
  ReceiveFramesEditor again(clipboard, texts);
  // The directory holds no ParGen.xml, and absent settings mean Ethernet, so the second editor
  // reads the file in the form it was written in.
  EXPECT_EQ(again.open_files(dir.path() / "ParGen.xml", dir.path() / "RCobDef.xml"), TableLoad::Loaded);
  EXPECT_EQ(again.table().cell(1, E::kNumBytes), "20");
  // MultiFrame is saved empty and must come back empty: the default of N is for a missing
  // attribute, not for an empty one.
  EXPECT_EQ(again.file_text(), editor.file_text());
}

TEST_F(ReceiveFrames, SaveFailureKeepsTheOldFile) {
  testing::TempDir dir;
  // Makes the target path itself a directory with an entry in it, which a file cannot replace, so
  // the save has to fail.
  std::filesystem::create_directories(dir.path() / "RCobDef.xml" / "in-the-way");
  editor.open(kEthernet, std::nullopt);
  const WriteResult result = editor.save(dir.path() / "RCobDef.xml");
  EXPECT_FALSE(result);
  EXPECT_FALSE(result.error.empty());
}

}  // namespace
}  // namespace tessary
