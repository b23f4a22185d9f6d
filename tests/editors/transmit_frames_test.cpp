/*
 * Drives TransmitFramesEditor the way its window would: opens it with a device type and an
 * optional table file, types or picks cells, then looks at the cells, the message boxes and the
 * XML text it would save. Bench holds one such opening, and the parameterized suites feed it rows
 * of small case structs. The device type chosen at opening decides the visible columns, the width
 * of the PGN and the attributes written, so cases state it wherever it matters. Writing a cell
 * through the table tells the editor nothing; a test has to call cell_edited, list_selected or
 * calc_start_bytes before it can expect derived cells to follow.
 */
#include "editors/transmit_frames.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "i18n/text_table.h"
#include "model/file_io.h"
#include "model/table_file.h"
#include "support/recording_messages.h"
#include "support/rule_check.h"
#include "support/temp_dir.h"

namespace tessary {
namespace {

using E = TransmitFramesEditor;
using Cells = std::vector<std::pair<int, std::string>>;

// PGN width and column layout depend on the device type separately. Type 0 alone has the 16-bit
// PGN, and type 1 alone has the Ethernet columns, so a third value is needed to tell the two
// conditions apart.
constexpr int kSerial = 0;
constexpr int kEthernet = 1;
constexpr int kOtherType = 2;  // serial layout, 17-bit PGN

// Builds the smallest settings text from which the editor can read a device type.
std::string par_gen(int device_type) {
  return "<GeneralParameter><Device_Type>" + std::to_string(device_type) + "</Device_Type></GeneralParameter>";
}

// Wraps complete row elements in the root element and appends the version comment that the editor
// also writes, so the text has the shape of a saved file. An empty list gives a table without
// rows.
std::string table_file(const std::vector<std::string>& rows) {
  std::string text = "<Receive_Frames>";
  for (const std::string& row : rows) text += row;
  return text + "</Receive_Frames><!--SW_VERSION = 2.001-->";
}

// One opening of the editor with its own row buffer and message boxes.
struct Bench {
  // Members are initialized in the order of declaration, and the editor is constructed from the
  // row buffer and the texts. Both must therefore stay above it.
  std::vector<std::string> clipboard;
  TextTable texts;
  testing::RecordingMessages messages;
  E editor{clipboard, texts};

  // Without a file the editor shows its reset table: Enable is "Y" in the rows and the other cells
  // are empty. The result of open() is dropped here, so tests that check it build their own
  // editor.
  explicit Bench(int device_type, const std::optional<std::string>& file = std::nullopt) {
    editor.open(par_gen(device_type), file);
  }
  TableModel& table() { return editor.table(); }
  // Writes the cells in the given order and does not notify the editor. Filling a row twice
  // overlays the second set on the first, which is how a case breaks one cell of a valid row.
  void fill(int row, const Cells& cells) {
    for (const auto& [column, text] : cells) table().set_cell(row, column, text);
  }
  // Reads the first rows of one column from the top. Rows count from 1, and asking for one row
  // more than the table uses shows what happened just below its end.
  std::vector<std::string> column(int column, int rows) {
    std::vector<std::string> texts_of_column;
    for (int row = 1; row <= rows; ++row) texts_of_column.push_back(table().cell(row, column));
    return texts_of_column;
  }
  // The rows of the file OK would write.
  TableRows saved_rows() { return parse_table(editor.file_text()).value(); }
};

// A row every rule accepts on every device type.
const Cells kValidRow = {{E::kPriority, "3"},           {E::kPgn, "0xF801"},  {E::kSourceAddress, "10"},
                         {E::kProtocol, "Fast Packet"}, {E::kNumBytes, "20"}, {E::kOnTimer, "N"}};

// ---------------------------------------------------------------- validation

// The rules' texts as the user reads them after "Error row N".
const char* const kPgn16Range = "!! PGN must be between 0x0000 and 0xFFFF";
// The limit is 17 bits, 0x1FFFF or 131071, and applies to every device type here except 0.
const char* const kPgn17Range = "!! PGN must be between 0x00000 and 0x1FFFF";
const char* const kSourceAddressRange = "!! Source Address must be between 0 and 255";
const char* const kTimeRange = "!! Time must be between 0 and 10000000 milliseconds";
const char* const kNoProtocol = "!! Protocol must be selected";
const char* const kSingleFrameCount = "!! Num Bytes must be equal to 8";
// The wording is compared character for character, "between from" included, so a change to the
// rule's text has to be made here too.
const char* const kFastPacketCount = "!! Num Bytes must be between from 1 and 233";
const char* const kTransportCount = "!! Num Bytes must be between from 1 and 1485";

// One broken or accepted variant of a valid row. Several changes in one case serve to show which
// rule is reported first, or to supply a cell that another rule depends on.
struct CheckCase {
  const char* name;
  int device_type;
  Cells changes;     // applied to a valid row 2 below a valid row 1
  const char* text;  // nullptr: accepted
};

// GoogleTest finds this overload through the argument's namespace and prints the case name when a
// test fails. Without it the struct would appear as raw bytes. The other case structs have one for
// the same reason.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class TransmitFramesCheck : public ::testing::TestWithParam<CheckCase> {};

// Row 1 stays valid, so a message naming row 2 also proves that checking went on past an accepted
// row.
TEST_P(TransmitFramesCheck, FirstBrokenRuleGivesItsText) {
  Bench bench(GetParam().device_type);
  bench.fill(1, kValidRow);
  bench.fill(2, kValidRow);
  // Goes last because it has to overwrite cells of the valid row. Enable needs no entry there,
  // since opening already set it to "Y".
  bench.fill(2, GetParam().changes);

  const std::string message = testing::broken_rule_message(bench.editor);

  // An accepted table gives an empty message, which is why a null text turns into "" here and not
  // into a bare row prefix.
  EXPECT_EQ(message, GetParam().text == nullptr ? "" : std::string("Error row 2") + GetParam().text);
}

// Limits are tested on both sides: 0x1FFFF passes and 0x20000 (131072) fails, or 0xFFFF and
// 0x10000 on the serial device. Num Bytes follows the exact protocol name: "Fast Packet" with 234
// is refused, while "fast packet" with 234 passes because it falls under the 1 to 1485 limits. The
// lambda turns each case name into part of the test name, so names must be unique in the suite and
// free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Rules, TransmitFramesCheck,
    ::testing::Values(
        CheckCase{"valid_ethernet", kEthernet, {}, nullptr}, CheckCase{"valid_serial", kSerial, {}, nullptr},
        // PGN: 17 bits unless the device type is 0
        CheckCase{"pgn17_zero", kEthernet, {{E::kPgn, "0"}}, nullptr},
        CheckCase{"pgn17_max", kEthernet, {{E::kPgn, "0x1FFFF"}}, nullptr},
        CheckCase{"pgn17_over", kEthernet, {{E::kPgn, "0x20000"}}, kPgn17Range},
        CheckCase{"pgn17_negative", kEthernet, {{E::kPgn, "-1"}}, kPgn17Range},
        CheckCase{"pgn17_empty", kEthernet, {{E::kPgn, ""}}, kPgn17Range},
        CheckCase{"pgn17_trailing_blank", kEthernet, {{E::kPgn, "100 "}}, kPgn17Range},
        CheckCase{"pgn17_other_device_type", kOtherType, {{E::kPgn, "131071"}}, nullptr},
        CheckCase{"pgn16_max", kSerial, {{E::kPgn, "$FFFF"}}, nullptr},
        CheckCase{"pgn16_over", kSerial, {{E::kPgn, "0x10000"}}, kPgn16Range},
        CheckCase{"pgn16_garbage", kSerial, {{E::kPgn, "PGN"}}, kPgn16Range},
        // Source address
        CheckCase{"source_255", kEthernet, {{E::kSourceAddress, "255"}}, nullptr},
        CheckCase{"source_256", kEthernet, {{E::kSourceAddress, "256"}}, kSourceAddressRange},
        CheckCase{"source_empty", kSerial, {{E::kSourceAddress, ""}}, kSourceAddressRange},
        // Protocol, trimmed; names compared exactly
        CheckCase{"protocol_empty", kEthernet, {{E::kProtocol, ""}}, kNoProtocol},
        CheckCase{"protocol_blanks", kEthernet, {{E::kProtocol, "   "}}, kNoProtocol},
        CheckCase{"protocol_empty_serial", kSerial, {{E::kProtocol, ""}}, kNoProtocol},
        CheckCase{"protocol_trimmed", kEthernet, {{E::kProtocol, " None "}, {E::kNumBytes, "8"}}, nullptr},
        // Num Bytes by protocol
        CheckCase{"none_8", kEthernet, {{E::kProtocol, "None"}, {E::kNumBytes, "8"}}, nullptr},
        CheckCase{"none_hex_8", kEthernet, {{E::kProtocol, "None"}, {E::kNumBytes, "$8"}}, nullptr},
        CheckCase{"none_7", kEthernet, {{E::kProtocol, "None"}, {E::kNumBytes, "7"}}, kSingleFrameCount},
        CheckCase{"none_9", kEthernet, {{E::kProtocol, "None"}, {E::kNumBytes, "9"}}, kSingleFrameCount},
        CheckCase{"none_empty", kEthernet, {{E::kProtocol, "None"}, {E::kNumBytes, ""}}, kSingleFrameCount},
        CheckCase{"fast_packet_1", kEthernet, {{E::kNumBytes, "1"}}, nullptr},
        CheckCase{"fast_packet_0", kEthernet, {{E::kNumBytes, "0"}}, kFastPacketCount},
        CheckCase{"fast_packet_233", kEthernet, {{E::kNumBytes, "233"}}, nullptr},
        CheckCase{"fast_packet_234", kEthernet, {{E::kNumBytes, "234"}}, kFastPacketCount},
        CheckCase{"transport_1", kEthernet, {{E::kProtocol, "Transport Protocol"}, {E::kNumBytes, "1"}}, nullptr},
        CheckCase{
            "transport_0", kEthernet, {{E::kProtocol, "Transport Protocol"}, {E::kNumBytes, "0"}}, kTransportCount},
        CheckCase{"transport_1485", kEthernet, {{E::kProtocol, "Transport Protocol"}, {E::kNumBytes, "1485"}}, nullptr},
        CheckCase{"transport_1486",
                  kEthernet,
                  {{E::kProtocol, "Transport Protocol"}, {E::kNumBytes, "1486"}},
                  kTransportCount},
        // Another spelling is not Fast Packet: the Transport Protocol limits apply
        CheckCase{
            "lower_case_fast_packet_234", kEthernet, {{E::kProtocol, "fast packet"}, {E::kNumBytes, "234"}}, nullptr},
        CheckCase{"lower_case_none_7", kEthernet, {{E::kProtocol, "none"}, {E::kNumBytes, "7"}}, nullptr},
        // Time, only with On Timer
        CheckCase{"timer_time_empty", kEthernet, {{E::kOnTimer, "Y"}, {E::kTime, ""}}, kTimeRange},
        CheckCase{"timer_time_0", kEthernet, {{E::kOnTimer, "Y"}, {E::kTime, "0"}}, nullptr},
        CheckCase{"timer_time_max", kEthernet, {{E::kOnTimer, "Y"}, {E::kTime, "10000000"}}, nullptr},
        CheckCase{"timer_time_over", kEthernet, {{E::kOnTimer, "Y"}, {E::kTime, "10000001"}}, kTimeRange},
        CheckCase{"timer_time_negative", kEthernet, {{E::kOnTimer, "Y"}, {E::kTime, "-1"}}, kTimeRange},
        CheckCase{"timer_blanks_and_case", kEthernet, {{E::kOnTimer, " y "}, {E::kTime, ""}}, kTimeRange},
        CheckCase{"timer_hidden_still_checked", kSerial, {{E::kOnTimer, "Y"}, {E::kTime, ""}}, kTimeRange},
        CheckCase{"no_timer_time_ignored", kEthernet, {{E::kOnTimer, "N"}, {E::kTime, "abc"}}, nullptr},
        // Disabled rows are not checked; Enable read without blanks in any case
        CheckCase{"disabled_row", kEthernet, {{E::kEnable, "N"}, {E::kPgn, "999999"}, {E::kProtocol, ""}}, nullptr},
        CheckCase{"enable_empty", kEthernet, {{E::kEnable, ""}, {E::kPgn, "999999"}}, nullptr},
        CheckCase{"enable_blanks_and_case", kEthernet, {{E::kEnable, " y "}, {E::kPgn, "999999"}}, kPgn17Range},
        // Not checked at all
        CheckCase{"priority_any", kEthernet, {{E::kPriority, "99"}}, nullptr},
        CheckCase{"data_page_any", kSerial, {{E::kDataPage, "7"}}, nullptr},
        // Order of the rules
        CheckCase{"pgn_before_source", kEthernet, {{E::kPgn, "-5"}, {E::kSourceAddress, "-5"}}, kPgn17Range},
        CheckCase{
            "source_before_protocol", kEthernet, {{E::kSourceAddress, "-5"}, {E::kProtocol, ""}}, kSourceAddressRange},
        CheckCase{"protocol_before_bytes", kEthernet, {{E::kProtocol, ""}, {E::kNumBytes, ""}}, kNoProtocol},
        CheckCase{"bytes_before_time", kEthernet, {{E::kNumBytes, ""}, {E::kOnTimer, "Y"}}, kFastPacketCount}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

// The whole message is written out, without the shared constants, so prefix, row number and rule
// text are checked as one string. The error sits in row 1 to show that the number is not fixed at
// 2.
TEST(TransmitFrames, ErrorMessageNamesTheRow) {
  Bench bench(kEthernet);
  bench.fill(1, kValidRow);
  bench.fill(1, {{E::kPgn, "0x20000"}});
  EXPECT_EQ(testing::broken_rule_message(bench.editor), "Error row 1!! PGN must be between 0x00000 and 0x1FFFF");
}

TEST(TransmitFrames, TableEndsAtFirstRowWithoutPriority) {
  Bench bench(kEthernet);
  bench.fill(1, kValidRow);
  bench.fill(2, kValidRow);
  // A priority of blanks counts as none, so the table stops above this row in spite of its PGN.
  // 999999 would break the PGN rule if the row were checked.
  bench.fill(2, {{E::kPriority, "  "}, {E::kPgn, "999999"}});  // a PGN but no priority
  bench.fill(3, kValidRow);
  // A complete row with a priority, but below the gap. Its bad PGN would be reported if the editor
  // skipped empty rows and carried on.
  bench.fill(3, {{E::kPgn, "999999"}});

  EXPECT_EQ(testing::broken_rule_message(bench.editor), "");
  // Saving stops at the same row as checking. Row 3 is not written although it has a priority.
  EXPECT_EQ(bench.saved_rows().size(), 1u);
}

// ---------------------------------------------------------------- PGN forms

struct PgnLoadCase {
  const char* name;
  int device_type;
  const char* row;  // the row element of the file
  // The two cells expected after opening. The Data Page cell stays empty on any type but 0,
  // because the page bit is then part of the PGN.
  const char* data_page;
  const char* pgn;
};

void PrintTo(const PgnLoadCase& c, std::ostream* os) { *os << c.name; }

class TransmitFramesPgnLoad : public ::testing::TestWithParam<PgnLoadCase> {};

// Opens a file of one row and reads the cells directly, with no edit in between, so the result
// comes from loading alone.
TEST_P(TransmitFramesPgnLoad, FillsDataPageAndPgnCells) {
  Bench bench(GetParam().device_type, table_file({GetParam().row}));
  EXPECT_EQ(bench.table().cell(1, E::kDataPage), GetParam().data_page);
  EXPECT_EQ(bench.table().cell(1, E::kPgn), GetParam().pgn);
}

// A serial device splits 129025 (0x1F801) into page 1 and 129025 - 65536 = 63489 (0xF801); the
// Ethernet device joins them again by adding 65536. The prefixes "0x" and "$" are kept and the hex
// digits come out in upper case. "0X" is read as hexadecimal but written back as decimal. When a
// serial row has both forms, New_PGN wins over DataPage and PGN.
INSTANTIATE_TEST_SUITE_P(
    Forms, TransmitFramesPgnLoad,
    ::testing::Values(
        // Serial device: the 17-bit New_PGN is split, keeping its notation
        PgnLoadCase{"serial_decimal", kSerial, R"(<row New_PGN="129025"/>)", "1", "63489"},
        PgnLoadCase{"serial_0x", kSerial, R"(<row New_PGN="0x1F801"/>)", "1", "0xF801"},
        PgnLoadCase{"serial_dollar_lower_case", kSerial, R"(<row New_PGN="$1f801"/>)", "1", "$F801"},
        PgnLoadCase{"serial_upper_case_X_is_decimal", kSerial, R"(<row New_PGN="0X1F801"/>)", "1", "63489"},
        PgnLoadCase{"serial_page_0", kSerial, R"(<row New_PGN="0xF801"/>)", "0", "0xF801"},
        PgnLoadCase{"serial_unreadable", kSerial, R"(<row New_PGN="abc"/>)", "0", "0"},
        PgnLoadCase{"serial_new_pgn_wins", kSerial, R"(<row DataPage="0" PGN="5" New_PGN="0x1F801"/>)", "1", "0xF801"},
        PgnLoadCase{"serial_old_row", kSerial, R"(<row DataPage="1" PGN="0xF801"/>)", "1", "0xF801"},
        PgnLoadCase{"serial_old_row_defaults", kSerial, R"(<row/>)", "0", "0"},
        // Ethernet device: New_PGN as it stands, or DataPage and PGN joined
        PgnLoadCase{"ethernet_new_pgn", kEthernet, R"(<row New_PGN="0x1F801"/>)", "", "0x1F801"},
        PgnLoadCase{"ethernet_join_0x", kEthernet, R"(<row DataPage="1" PGN="0xF801"/>)", "", "0x1F801"},
        PgnLoadCase{"ethernet_join_dollar", kEthernet, R"(<row DataPage="1" PGN="$f801"/>)", "", "$1F801"},
        PgnLoadCase{"ethernet_join_upper_case_X", kEthernet, R"(<row DataPage="1" PGN="0XF801"/>)", "", "129025"},
        PgnLoadCase{"ethernet_join_decimal", kEthernet, R"(<row DataPage="1" PGN="63489"/>)", "", "129025"},
        PgnLoadCase{"ethernet_page_0_trimmed", kEthernet, R"(<row DataPage="0" PGN=" 0xF801 "/>)", "", "0xF801"},
        PgnLoadCase{"ethernet_old_row_defaults", kEthernet, R"(<row/>)", "", "0"},
        PgnLoadCase{"other_type_17_bit", kOtherType, R"(<row DataPage="1" PGN="0xF801"/>)", "", "0x1F801"}),
    [](const ::testing::TestParamInfo<PgnLoadCase>& info) { return std::string(info.param.name); });

struct PgnSaveCase {
  const char* name;
  int device_type;
  // The two cells as typed, followed by the New_PGN attribute expected in the file. On types other
  // than 0 the page typed here has no influence on it.
  const char* data_page;
  const char* pgn;
  const char* new_pgn;
};

void PrintTo(const PgnSaveCase& c, std::ostream* os) { *os << c.name; }

class TransmitFramesPgnSave : public ::testing::TestWithParam<PgnSaveCase> {};

// Starts from a valid row and replaces only the two PGN cells, then reads the row back from the
// text the editor would save.
TEST_P(TransmitFramesPgnSave, WritesNewPgnInTheUsersNotation) {
  const PgnSaveCase& c = GetParam();
  Bench bench(c.device_type);
  bench.fill(1, kValidRow);
  bench.fill(1, {{E::kDataPage, c.data_page}, {E::kPgn, c.pgn}});

  // The row is copied out because saved_rows() returns a temporary that is gone after this
  // statement.
  const TableRow row = bench.saved_rows().at(0);

  // The fallback "(none)" separates an absent attribute from one that is present but empty, which
  // matters for the cells typed as "".
  EXPECT_EQ(row.value_or("New_PGN", "(none)"), c.new_pgn);
  // Type 0 writes the two cells as they stand, blanks included, next to the joined New_PGN. The
  // other types write New_PGN alone.
  if (c.device_type == kSerial) {
    EXPECT_EQ(row.value_or("DataPage", "(none)"), c.data_page);
    EXPECT_EQ(row.value_or("PGN", "(none)"), c.pgn);
  } else {
    EXPECT_FALSE(row.has("DataPage"));
    EXPECT_FALSE(row.has("PGN"));
  }
}

// With page 1, "$f801" becomes "$1F801" and 63489 becomes 65536 + 63489 = 129025. With page 0 or
// no page nothing is added, so "$f801" keeps its lower case. Blanks around the page and the PGN
// are ignored when joining.
INSTANTIATE_TEST_SUITE_P(
    Forms, TransmitFramesPgnSave,
    ::testing::Values(PgnSaveCase{"page1_0x", kSerial, "1", "0xF801", "0x1F801"},
                      PgnSaveCase{"page1_dollar", kSerial, "1", "$f801", "$1F801"},
                      PgnSaveCase{"page1_upper_case_X", kSerial, "1", "0XF801", "129025"},
                      PgnSaveCase{"page1_decimal", kSerial, "1", "63489", "129025"},
                      PgnSaveCase{"page0_unchanged", kSerial, "0", "0xF801", "0xF801"},
                      PgnSaveCase{"page_blanks_pgn_trimmed", kSerial, " 1 ", " 0xF801 ", "0x1F801"},
                      PgnSaveCase{"no_page", kSerial, "", "$f801", "$f801"},
                      PgnSaveCase{"ethernet_cell_as_is", kEthernet, "", "0x1F801", "0x1F801"},
                      PgnSaveCase{"other_type_cell_as_is", kOtherType, "1", "$f801", "$f801"}),
    [](const ::testing::TestParamInfo<PgnSaveCase>& info) { return std::string(info.param.name); });

// Lists only notations that come back unchanged. "0XF801" would return as a decimal number and
// "$f801" on page 1 in upper case, so neither belongs here. "$0000" shows that leading zeros
// survive on page 0.
TEST(TransmitFrames, SerialPgnSurvivesSaveAndLoadInEveryNotation) {
  Bench bench(kSerial);
  const std::vector<std::pair<std::string, std::string>> pgns = {
      {"1", "0xF801"}, {"1", "$F801"}, {"1", "63489"}, {"0", "0xF801"}, {"0", "$0000"}};
  for (std::size_t i = 0; i < pgns.size(); ++i) {
    bench.fill(static_cast<int>(i) + 1, kValidRow);
    bench.fill(static_cast<int>(i) + 1, {{E::kDataPage, pgns[i].first}, {E::kPgn, pgns[i].second}});
  }
  // A second bench has its own table and row buffer, so the cells compared below can only have
  // come from the saved text.
  Bench reopened(kSerial, bench.editor.file_text());
  for (std::size_t i = 0; i < pgns.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    EXPECT_EQ(reopened.table().cell(row, E::kDataPage), pgns[i].first) << row;
    EXPECT_EQ(reopened.table().cell(row, E::kPgn), pgns[i].second) << row;
  }
}

// ---------------------------------------------------------------- start bytes

struct StartCase {
  const char* name;
  // One entry per row in each of the three lists. They must be equally long, since the test takes
  // the number of rows from this one and indexes the others with it.
  std::vector<std::string> enable;
  std::vector<std::string> num_bytes;
  std::vector<std::string> start;  // expected; every Start Byte cell holds "77" before
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class TransmitFramesStartBytes : public ::testing::TestWithParam<StartCase> {};

// Each enabled row starts where the enabled rows above it end. Filling the cells does not
// recompute anything, so the single call to calc_start_bytes is what the result shows.
TEST_P(TransmitFramesStartBytes, RunningSumOfEnabledRows) {
  const StartCase& c = GetParam();
  Bench bench(kEthernet);
  const int rows = static_cast<int>(c.enable.size());
  for (int row = 1; row <= rows; ++row) {
    // Rows count from 1 and the vectors of the case from 0.
    const auto i = static_cast<std::size_t>(row - 1);
    bench.fill(row, kValidRow);
    // The marker "77" matches no sum in the cases, so a cell that still holds it was left alone,
    // not recomputed to the same value.
    bench.fill(row, {{E::kEnable, c.enable[i]}, {E::kNumBytes, c.num_bytes[i]}, {E::kStartByte, "77"}});
  }
  // This row has bytes but no priority, so it does not belong to the table and its marker must
  // survive.
  bench.fill(rows + 1, {{E::kNumBytes, "8"}, {E::kStartByte, "77"}});  // below the end of the table

  bench.editor.calc_start_bytes();

  // The parameter is const and shared, so the extra row is added to a copy.
  std::vector<std::string> expected = c.start;
  expected.push_back("77");
  EXPECT_EQ(bench.column(E::kStartByte, rows + 1), expected);
}

// With 8, 20, 100 and 8 bytes and row 2 disabled, row 1 starts at 0, row 3 at 8 and row 4 at 8 +
// 100 = 108; the 20 is not counted and row 2 keeps 77. "$10" counts as 16. Text that is not a
// number, or an empty cell, counts as 0, so the next row gets the same start.
INSTANTIATE_TEST_SUITE_P(
    Sums, TransmitFramesStartBytes,
    ::testing::Values(
        StartCase{
            "disabled_row_keeps_its_value", {"Y", "N", "Y", "Y"}, {"8", "20", "100", "8"}, {"0", "77", "8", "108"}},
        StartCase{"all_enabled", {"Y", "Y", "Y", "Y"}, {"8", "20", "100", "8"}, {"0", "8", "28", "128"}},
        StartCase{"unreadable_bytes_count_0", {"Y", "Y", "Y"}, {"8", "many", ""}, {"0", "8", "8"}},
        StartCase{"hex_bytes", {"Y", "Y"}, {"$10", "8"}, {"0", "16"}},
        StartCase{"enable_blanks_and_case", {" y ", "n", "", "Y"}, {"8", "8", "8", "8"}, {"0", "77", "77", "8"}},
        StartCase{"first_row_disabled", {"N", "Y"}, {"8", "8"}, {"77", "0"}}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

// One user action and the Start Byte column it should leave behind. The action gets the bench
// itself because some need the message boxes as well as the editor.
struct ChangeCase {
  const char* name;
  std::function<void(Bench&)> change;
  std::vector<std::string> start;  // rows 1 to 5 afterwards
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class TransmitFramesRecompute : public ::testing::TestWithParam<ChangeCase> {};

// Four enabled rows of 8, 20, 100 and 8 bytes, loaded with stale start bytes.
const std::string kFourRows = table_file({
    R"(<row Priority="3" New_PGN="1" Protocol="None" Num_Bytes="8" Start_Byte="99"/>)",
    R"(<row Priority="3" New_PGN="2" Protocol="Fast Packet" Num_Bytes="20" Start_Byte="99"/>)",
    R"(<row Priority="3" New_PGN="3" Protocol="Transport Protocol" Num_Bytes="100" Start_Byte="99"/>)",
    R"(<row Priority="3" New_PGN="4" Protocol="None" Num_Bytes="8" Start_Byte="99"/>)",
});

// Five rows are read although four are loaded, so a table that grows, shrinks or moves shows in
// the last one.
TEST_P(TransmitFramesRecompute, EveryChangeMovesTheStartBytes) {
  Bench bench(kEthernet, kFourRows);
  GetParam().change(bench);
  EXPECT_EQ(bench.column(E::kStartByte, 5), GetParam().start);
}

// Loading already replaces the stored 99s with 0, 8, 28 and 128, so the later cases start from
// those values.
INSTANTIATE_TEST_SUITE_P(Changes, TransmitFramesRecompute,
                         ::testing::Values(ChangeCase{"after_loading", [](Bench&) {}, {"0", "8", "28", "128", ""}},
                                           ChangeCase{"typed_num_bytes",
                                                      [](Bench& b) {
                                                        // Typing takes two steps: the cell gets its text,
                                                        // then the editor is told. The first alone would
                                                        // leave the old sums. Two more bytes in row 1 shift
                                                        // rows 2 to 4 by 2.
                                                        b.table().set_cell(1, E::kNumBytes, "10");
                                                        b.editor.cell_edited(1, E::kNumBytes);
                                                      },
                                                      {"0", "10", "30", "130", ""}},
                                           ChangeCase{"unchecked_enable",
                                                      [](Bench& b) {
                                                        // Row 2 keeps the 8 it had from loading, and its 20
                                                        // bytes drop out of the sums below: row 3 moves from
                                                        // 28 to 8 and row 4 from 128 to 108.
                                                        b.table().set_cell(2, E::kEnable, "N");
                                                        b.editor.cell_edited(2, E::kEnable);
                                                      },
                                                      {"0", "8", "8", "108", ""}},
                                           ChangeCase{
                                               "typed_priority_extends_table",
                                               [](Bench& b) {
                                                 // Row 5 joins the table through its priority. It
                                                 // then starts at 128 + 8 = 136, after the last
                                                 // loaded row.
                                                 b.fill(5, {{E::kPgn, "5"}, {E::kNumBytes, "8"}, {E::kPriority, "3"}});
                                                 b.editor.cell_edited(5, E::kPriority);
                                               },
                                               {"0", "8", "28", "128", "136"}},
                                           ChangeCase{"selected_none",
                                                      [](Bench& b) { b.editor.list_selected(3, E::kProtocol, "None"); },
                                                      {"0", "8", "28", "36", ""}},
                                           ChangeCase{"deleted_row",
                                                      [](Bench& b) {
                                                        // The answer must be queued before the call, because
                                                        // deleting asks first and goes on only after a Yes.
                                                        b.messages.answers = {true};
                                                        // The rows below move up, leaving 20, 100 and 8
                                                        // bytes in rows 1 to 3. They start at 0, 20 and 120,
                                                        // and the emptied row 4 has no start byte.
                                                        b.editor.delete_row(1, b.messages);
                                                      },
                                                      {"0", "20", "120", "", ""}},
                                           ChangeCase{"inserted_row",
                                                      [](Bench& b) {
                                                        // The sums of rows 1 and 2 do not change on
                                                        // inserting, so a wrong value is planted to prove
                                                        // that they are computed again.
                                                        b.table().set_cell(1, E::kStartByte, "stale");
                                                        // The new row has no priority. The old rows 3 and 4
                                                        // move to 4 and 5 and keep 28 and 128, since they
                                                        // are outside the table until the gap is filled.
                                                        b.editor.insert_row(3);  // the table now ends above the new row
                                                      },
                                                      {"0", "8", "", "28", "128"}},
                                           ChangeCase{"pasted_row",
                                                      [](Bench& b) {
                                                        // Pasting needs a copy made earlier in the same
                                                        // opening and a Yes to its question. It replaces row
                                                        // 1 and does not push it down, so the rows have 100,
                                                        // 20, 100 and 8 bytes and start at 0, 100, 120 and
                                                        // 220.
                                                        b.editor.copy_row(3);
                                                        b.messages.answers = {true};
                                                        b.editor.paste_row(1, b.messages);
                                                      },
                                                      {"0", "100", "120", "220", ""}}),
                         [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- list cells and new rows

struct SelectCase {
  const char* name;
  // The list column in which the text is picked. Protocol and Num Bytes are checked whichever
  // column that is.
  int column;
  const char* text;
  const char* protocol;   // afterwards
  const char* num_bytes;  // afterwards
};

void PrintTo(const SelectCase& c, std::ostream* os) { *os << c.name; }

class TransmitFramesSelect : public ::testing::TestWithParam<SelectCase> {};

// The row begins with 20 bytes, so an 8 afterwards can only come from picking None.
TEST_P(TransmitFramesSelect, NoneSetsEightBytes) {
  Bench bench(kEthernet);
  bench.fill(1, kValidRow);  // Fast Packet, 20 bytes
  bench.editor.list_selected(1, GetParam().column, GetParam().text);
  EXPECT_EQ(bench.table().cell(1, E::kProtocol), GetParam().protocol);
  EXPECT_EQ(bench.table().cell(1, E::kNumBytes), GetParam().num_bytes);
  // list_selected stores the picked text itself; unlike typing, no set_cell goes before it.
  EXPECT_EQ(bench.table().cell(1, GetParam().column), GetParam().text);
}

// Picking ignores case, so "NONE" sets 8 bytes and keeps its spelling in the cell. The check of
// Num Bytes is stricter and applies the limit of 8 only to the exact name "None".
INSTANTIATE_TEST_SUITE_P(Lists, TransmitFramesSelect,
                         ::testing::Values(SelectCase{"none", E::kProtocol, "None", "None", "8"},
                                           SelectCase{"none_any_case", E::kProtocol, "NONE", "NONE", "8"},
                                           SelectCase{"transport_keeps_bytes", E::kProtocol, "Transport Protocol",
                                                      "Transport Protocol", "20"},
                                           SelectCase{"data_page_keeps_bytes", E::kDataPage, "1", "Fast Packet", "20"}),
                         [](const ::testing::TestParamInfo<SelectCase>& info) { return std::string(info.param.name); });

struct NewRowCase {
  const char* name;
  int device_type;
  // These cells are put in without telling the editor, so defaults appear only in answer to the
  // edit that follows.
  Cells before;  // the row before the edit
  int column;    // the edited cell; a list cell is picked, any other typed
  const char* text;
  const char* protocol;   // afterwards
  const char* num_bytes;  // afterwards
};

void PrintTo(const NewRowCase& c, std::ostream* os) { *os << c.name; }

class TransmitFramesNewRow : public ::testing::TestWithParam<NewRowCase> {};

// The serial layout hides Protocol and Num Bytes, so the user could not fill them. The editor
// gives them None and 8 once a row is in use.
TEST_P(TransmitFramesNewRow, SerialLayoutGivesHiddenDefaults) {
  const NewRowCase& c = GetParam();
  Bench bench(c.device_type);
  bench.fill(1, c.before);
  // Takes the route that fits the kind of column. Check boxes such as Enable go the same way as
  // typed cells.
  if (bench.table().column(c.column).kind == CellKind::List) {
    bench.editor.list_selected(1, c.column, c.text);
  } else {
    bench.table().set_cell(1, c.column, c.text);
    bench.editor.cell_edited(1, c.column);
  }
  EXPECT_EQ(bench.table().cell(1, E::kProtocol), c.protocol);
  EXPECT_EQ(bench.table().cell(1, E::kNumBytes), c.num_bytes);
}

// A row counts as in use once an edit leaves real text in it; blanks, or a toggled Enable in an
// otherwise empty row, do not count. The defaults depend on an empty Protocol: a left-over 20 in
// Num Bytes becomes 8, while a loaded Fast Packet row keeps its 20. Type 2 behaves like the serial
// device, and on Ethernet the cells stay empty for the user.
INSTANTIATE_TEST_SUITE_P(
    Rows, TransmitFramesNewRow,
    ::testing::Values(
        NewRowCase{"serial_typed_priority", kSerial, {}, E::kPriority, "3", "None", "8"},
        NewRowCase{"serial_typed_mnemonic", kSerial, {}, E::kMnemonic, "engine", "None", "8"},
        NewRowCase{"serial_picked_data_page", kSerial, {}, E::kDataPage, "1", "None", "8"},
        NewRowCase{"serial_stale_bytes_replaced", kSerial, {{E::kNumBytes, "20"}}, E::kPriority, "3", "None", "8"},
        NewRowCase{"serial_toggle_on_empty_row", kSerial, {}, E::kEnable, "N", "", ""},
        NewRowCase{"serial_typed_blanks", kSerial, {}, E::kPriority, "  ", "", ""},
        NewRowCase{"serial_keeps_loaded_protocol",
                   kSerial,
                   {{E::kProtocol, "Fast Packet"}, {E::kNumBytes, "20"}},
                   E::kPgn,
                   "5",
                   "Fast Packet",
                   "20"},
        NewRowCase{"serial_disabled_row_enabled",
                   kSerial,
                   {{E::kEnable, "N"}, {E::kPriority, "3"}},
                   E::kEnable,
                   "Y",
                   "None",
                   "8"},
        NewRowCase{"other_type_serial_layout", kOtherType, {}, E::kPriority, "3", "None", "8"},
        NewRowCase{"ethernet_user_picks_protocol", kEthernet, {}, E::kPriority, "3", "", ""}),
    [](const ::testing::TestParamInfo<NewRowCase>& info) { return std::string(info.param.name); });

// Follows one row from the first key to the saved text, using only columns that the serial layout
// shows.
TEST(TransmitFrames, RowTypedOnSerialDevicePassesAndSaves) {
  Bench bench(kSerial);
  for (const auto& [column, text] : Cells{{E::kPriority, "6"}, {E::kPgn, "0xF801"}, {E::kSourceAddress, "1"}}) {
    bench.table().set_cell(1, column, text);
    // The first of these edits, the priority, already brings in None and 8. Without them the row
    // would fail for having no protocol.
    bench.editor.cell_edited(1, column);
  }
  bench.editor.list_selected(1, E::kDataPage, "1");

  EXPECT_EQ(testing::broken_rule_message(bench.editor), "");
  // New_PGN is joined from page 1 and 0xF801, and both source cells are written too. The hidden
  // check boxes were never set and are saved as empty text, not as "N".
  EXPECT_EQ(bench.editor.file_text(),
            R"(<Receive_Frames><row Enable="Y" Priority="6" DataPage="1" PGN="0xF801" New_PGN="0x1F801" )"
            R"(ID_DEV="1" Protocol="None" Num_Bytes="8" Start_Byte="0" OnRPDO="" DataChange="" OnTimer="" )"
            R"(OnTimer_Time="" Mnemonic=""/></Receive_Frames><!--SW_VERSION = 2.001-->)");
}

// ---------------------------------------------------------------- opening

TEST(TransmitFrames, MissingAttributesGetLoadingDefaults) {
  // The two types differ in one cell: the serial device gets page "0" and the Ethernet device
  // leaves Data Page empty.
  for (const int device_type : {kSerial, kEthernet}) {
    Bench bench(device_type, table_file({"<row/>"}));
    // These defaults apply to a row read from a file. The default priority 6 is what makes an
    // empty row element count as part of the table, whereas rows that no element fills have Enable
    // alone.
    EXPECT_EQ(bench.table().row_texts(1), (std::vector<std::string>{"Y", "6", device_type == kSerial ? "0" : "", "0",
                                                                    "0", "None", "8", "0", "N", "N", "N", "", ""}))
        << device_type;
  }
}

TEST(TransmitFrames, AttributesLoadAsTheyStand) {
  // The values carry blanks, mixed case and a source address that is not a number, to show that
  // loading neither trims nor rejects them. Rules are applied when checking.
  Bench bench(kEthernet,
              table_file({R"(<row Enable=" n" Priority=" 7 " New_PGN=" 0x1F801" ID_DEV="x" Protocol="Fast Packet" )"
                          R"(Num_Bytes="20 " Start_Byte="5" OnRPDO="Y" DataChange="y" OnTimer="Y" OnTimer_Time="10" )"
                          R"(Mnemonic=" engine "/>)"}));
  // " n" means disabled, so Start Byte keeps the 5 from the file; an enabled first row would have
  // been set to 0.
  EXPECT_EQ(bench.table().row_texts(1), (std::vector<std::string>{" n", " 7 ", "", " 0x1F801", "x", "Fast Packet",
                                                                  "20 ", "5", "Y", "y", "Y", "10", " engine "}));
}

// Opens one editor several times in a row, so that anything left over from the previous table or
// device type would show.
TEST(TransmitFrames, OpeningResetsAndReadsTheDeviceType) {
  std::vector<std::string> clipboard;
  TextTable texts;
  testing::RecordingMessages messages;
  // Built by hand because Bench discards the load result that is checked here.
  E editor(clipboard, texts);

  EXPECT_EQ(editor.open(par_gen(kSerial), kFourRows), TableLoad::Loaded);
  EXPECT_EQ(editor.hard_type(), kSerial);
  EXPECT_EQ(editor.table().used_rows(), 4);

  // No settings file: the Ethernet device; no table file: the reset table.
  EXPECT_EQ(editor.open(std::nullopt, std::nullopt), TableLoad::NoFile);
  EXPECT_EQ(editor.hard_type(), kEthernet);
  EXPECT_TRUE(editor.ethernet_layout());
  // The four rows of the first opening must be gone, even though there was no file to replace
  // them.
  EXPECT_EQ(editor.table().used_rows(), 0);
  EXPECT_EQ(editor.table().row_texts(1),
            (std::vector<std::string>{"Y", "", "", "", "", "", "", "", "", "", "", "", ""}));
  // The last row is checked as well, to show that the reset reaches the end of the table.
  EXPECT_EQ(editor.table().cell(E::kRows, E::kEnable), "Y");

  // A settings file without a device type: the serial device.
  editor.open(std::string("<GeneralParameter/>"), kFourRows);
  EXPECT_EQ(editor.hard_type(), kSerial);

  // The text breaks off inside a tag. The load fails as a whole and leaves an empty table, not the
  // rows of the opening before.
  EXPECT_EQ(editor.open(par_gen(kEthernet), std::string("<Receive_Frames><row")), TableLoad::Unreadable);
  EXPECT_EQ(editor.table().used_rows(), 0);
}

TEST(TransmitFrames, RowsBeyondTheTableAreDropped) {
  std::vector<std::string> rows(E::kRows + 1, R"(<row Priority="3"/>)");
  // The surplus row carries a mark, so it would be noticed if it overwrote the last row that fits.
  rows.back() = R"(<row Priority="3" Mnemonic="extra"/>)";
  Bench bench(kEthernet, table_file(rows));
  EXPECT_EQ(bench.table().used_rows(), E::kRows);
  EXPECT_EQ(bench.table().cell(E::kRows, E::kMnemonic), "");
  // Exactly the rows that fit are saved, so opening a longer file and saving it shortens it.
  EXPECT_EQ(bench.saved_rows().size(), static_cast<std::size_t>(E::kRows));
}

TEST(TransmitFrames, PasteAllowedOnlyAfterCopyInThisOpening) {
  Bench bench(kEthernet, kFourRows);
  bench.editor.copy_row(1);
  // Opening again makes the earlier copy unusable, although the editor still works with the same
  // row buffer.
  bench.editor.open(par_gen(kEthernet), kFourRows);
  EXPECT_FALSE(bench.editor.paste_row(5, bench.messages));
  // A refused paste shows this one message and asks no question, so no answer has to be queued.
  EXPECT_EQ(bench.messages.texts(), std::vector<std::string>{"Error!!! Copy a valid row before Paste it"});
}

TEST(TransmitFrames, DeleteAsksWithTheRowNumber) {
  Bench bench(kEthernet, kFourRows);
  // With no answer queued the recorded box says No, and the call reports that nothing was deleted.
  EXPECT_FALSE(bench.editor.delete_row(2, bench.messages));  // answered No
  EXPECT_EQ(bench.messages.texts(), std::vector<std::string>{"Are you sure to delete the Row number 2"});
  EXPECT_EQ(bench.table().used_rows(), 4);
}

// ---------------------------------------------------------------- layout and hints

struct LayoutCase {
  const char* name;
  int device_type;
  // Positions number the columns of the table itself and stay the same in both layouts. The place
  // in this list, counted from 1, is the display column.
  std::vector<int> shown;  // positions in display order
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class TransmitFramesLayout : public ::testing::TestWithParam<LayoutCase> {};

// Collects the visible positions first, then uses them to check that the two mappings undo each
// other and that hints follow the columns.
TEST_P(TransmitFramesLayout, ShowsColumnsAndMapsTheirHints) {
  Bench bench(GetParam().device_type);
  std::vector<int> shown;
  // Position 0 is the number column, so the search starts at 1.
  for (int position = 1; position <= E::kMnemonic; ++position) {
    if (bench.editor.column_visible(position)) shown.push_back(position);
  }
  EXPECT_EQ(shown, GetParam().shown);

  // Each column keeps its hint in both layouts; the hints come in display order.
  const std::vector<int> hint_texts = {625, 626, 627, 628, 629, 644, 645, 646, 630, 631, 632, 633, 634};
  const std::vector<std::string> hints = bench.editor.header_hints();
  // Has to stop the test on a mismatch, because the loop below indexes the hints by the number of
  // shown columns.
  ASSERT_EQ(hints.size(), shown.size());
  for (std::size_t display = 1; display <= shown.size(); ++display) {
    const int position = shown[display - 1];
    // The text number belongs to the position, not to the display column. On Ethernet, position 4
    // is display column 3 because position 3 is hidden, and its hint is entry 3 of the list, text
    // 628. On a serial device position 13 is display column 6 with text 634.
    const std::string& hint = bench.texts[hint_texts[static_cast<std::size_t>(position - 1)]];
    EXPECT_EQ(hints[display - 1], hint);
    EXPECT_EQ(bench.editor.column_at_display(static_cast<int>(display)), position);
    EXPECT_EQ(bench.editor.display_column(position), static_cast<int>(display));
    EXPECT_EQ(bench.editor.header_hint(static_cast<int>(display)), hint);
  }
  EXPECT_EQ(bench.editor.header_hint(0), "");  // the number column
  // One past the last visible column gives an empty hint and not that of a hidden column.
  EXPECT_EQ(bench.editor.header_hint(static_cast<int>(shown.size()) + 1), "");
}

// Position 3, Data Page, is hidden on Ethernet, where the PGN includes the page. Positions 6 to
// 12, Protocol to the timer's time, are hidden in the serial layout.
INSTANTIATE_TEST_SUITE_P(Devices, TransmitFramesLayout,
                         ::testing::Values(LayoutCase{"serial", kSerial, {1, 2, 3, 4, 5, 13}},
                                           LayoutCase{"ethernet", kEthernet, {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
                                           LayoutCase{"other_type", kOtherType, {1, 2, 3, 4, 5, 13}}),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(TransmitFrames, ColumnKinds) {
  Bench bench(kEthernet);
  const TableModel& t = bench.table();
  // Thirteen data columns and the number column at position 0.
  EXPECT_EQ(t.columns(), 14);
  // The cell is derived from the rows above, so the user cannot type in it.
  EXPECT_EQ(t.column(E::kStartByte).kind, CellKind::ReadOnly);
  // The spelling matters beyond display: the Num Bytes rules compare these names exactly.
  EXPECT_EQ(t.column(E::kProtocol).items, (std::vector<std::string>{"None", "Fast Packet", "Transport Protocol"}));
  EXPECT_EQ(t.column(E::kDataPage).items, (std::vector<std::string>{"0", "1"}));
  for (const int column : {E::kEnable, E::kOnRpdo, E::kDataChange, E::kOnTimer}) {
    EXPECT_EQ(t.column(column).kind, CellKind::CheckBox) << column;
  }
}

// ---------------------------------------------------------------- the file

TEST(TransmitFrames, EthernetRowIsWrittenWithEveryAttribute) {
  Bench bench(kEthernet);
  bench.fill(1, {{E::kPriority, "3"},
                 {E::kPgn, "0x1F801"},
                 {E::kSourceAddress, "10"},
                 {E::kNumBytes, "20"},
                 {E::kOnRpdo, "Y"},
                 {E::kDataChange, "N"},
                 {E::kOnTimer, "Y"},
                 {E::kTime, "1000"}});
  // Picked after the other cells are in. Fast Packet leaves the 20 bytes alone; None would have
  // replaced them with 8.
  bench.editor.list_selected(1, E::kProtocol, "Fast Packet");

  ASSERT_EQ(testing::broken_rule_message(bench.editor), "");
  // The Ethernet device writes no DataPage or PGN attribute, and an empty Mnemonic is written as
  // an empty attribute and not left out.
  EXPECT_EQ(bench.editor.file_text(),
            R"(<Receive_Frames><row Enable="Y" Priority="3" New_PGN="0x1F801" ID_DEV="10" Protocol="Fast Packet" )"
            R"(Num_Bytes="20" Start_Byte="0" OnRPDO="Y" DataChange="N" OnTimer="Y" OnTimer_Time="1000" )"
            R"(Mnemonic=""/></Receive_Frames><!--SW_VERSION = 2.001-->)");
}

// Protocol, byte count and timer cells are invisible on a serial device but must pass through
// loading and saving unchanged, or opening a file there would lose them.
TEST(TransmitFrames, SerialDeviceKeepsHiddenCellsOfAnEthernetFile) {
  Bench bench(kSerial, table_file({R"(<row Enable="Y" Priority="3" New_PGN="0x1F801" ID_DEV="10" )"
                                   R"(Protocol="Transport Protocol" Num_Bytes="100" Start_Byte="0" OnRPDO="Y" )"
                                   R"(DataChange="Y" OnTimer="Y" OnTimer_Time="500" Mnemonic="m"/>)"}));
  const TableRow row = bench.saved_rows().at(0);
  std::vector<std::string> names;
  for (const auto& attribute : row.attributes()) names.push_back(attribute.first);
  // Fixes the order of the attributes too. DataPage and PGN are new compared with the loaded row,
  // since the serial device splits New_PGN and writes the parts before it.
  EXPECT_EQ(names, (std::vector<std::string>{"Enable", "Priority", "DataPage", "PGN", "New_PGN", "ID_DEV", "Protocol",
                                             "Num_Bytes", "Start_Byte", "OnRPDO", "DataChange", "OnTimer",
                                             "OnTimer_Time", "Mnemonic"}));
  EXPECT_EQ(row.value_or("Protocol", ""), "Transport Protocol");
  EXPECT_EQ(row.value_or("Num_Bytes", ""), "100");
  EXPECT_EQ(row.value_or("OnTimer_Time", ""), "500");
  EXPECT_EQ(row.value_or("DataChange", ""), "Y");
}

TEST(TransmitFrames, SavedStartBytesAreTheRunningSum) {
  testing::TempDir dir;
  const std::filesystem::path path = dir.path() / "TCobDef.xml";
  Bench bench(kEthernet, kFourRows);
  bench.table().set_cell(2, E::kEnable, "N");  // no cell_edited: the Start Byte cells are stale
  // Planted in an enabled row, so the wrong text would reach the file if saving did not compute
  // the sums first.
  bench.table().set_cell(3, E::kStartByte, "stale");

  const TableRows written = bench.saved_rows();
  // Must hold before the rows are indexed below.
  ASSERT_EQ(written.size(), 4u);
  // Index 2 is row 3. Row 2 is disabled, so the sum so far is the 8 bytes of row 1, and row 4 then
  // starts at 8 + 100 = 108.
  EXPECT_EQ(written[2].value_or("Start_Byte", ""), "8");
  EXPECT_EQ(written[1].value_or("Start_Byte", ""), "8");  // disabled: keeps its cell
  EXPECT_EQ(written[3].value_or("Start_Byte", ""), "108");

  ASSERT_TRUE(bench.editor.save(path).ok);
  // The table shows the recomputed values too, so what the user sees afterwards agrees with the
  // file.
  EXPECT_EQ(bench.column(E::kStartByte, 4), (std::vector<std::string>{"0", "8", "8", "108"}));
  EXPECT_EQ(read_file(path).value(), bench.editor.file_text());

  std::vector<std::string> clipboard;
  TextTable texts;
  testing::RecordingMessages messages;
  E reopened(clipboard, texts);
  // The test writes no ParGen.xml into the directory, so this also shows that a missing settings
  // file means the Ethernet device when opening by path.
  EXPECT_EQ(reopened.open_files(dir.path() / "ParGen.xml", path), TableLoad::Loaded);
  EXPECT_EQ(reopened.hard_type(), kEthernet);
  // Compares whole rows. The 8 in disabled row 2 survives because recomputing after loading skips
  // that row.
  for (int row = 1; row <= 4; ++row) EXPECT_EQ(reopened.table().row_texts(row), bench.table().row_texts(row)) << row;
}

}  // namespace
}  // namespace tessary
