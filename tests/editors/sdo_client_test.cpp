/*
 * Checks how the five SDO client lines are read from XML, edited, validated and written back. A
 * test opens the editor with a file text, with no file or with a path, changes fields directly
 * through line(), and then looks at the lines, the first broken rule or the saved text. Opening
 * comes first because it puts the lines into a known state, either the file's values or the start
 * values.
 */
#include "editors/sdo_client.h"

#include <gtest/gtest.h>

#include "i18n/text_table.h"
#include "support/rule_check.h"
#include "support/temp_dir.h"

namespace tessary {
namespace {

using E = SdoClientEditor;

std::string file(const std::string& rows) {
  return "<NMEA_2000_Frames_SDOClient>" + rows + "</NMEA_2000_Frames_SDOClient><!--SW_VERSION = 2.001-->";
}

class SdoClient : public ::testing::Test {
 protected:
  // Declared before the editor, which takes it in its constructor; members are initialised in
  // declaration order.
  TextTable texts;
  SdoClientEditor editor{texts};
};

TEST_F(SdoClient, WithoutFileTheStartValuesAreShownAndSaved) {
  EXPECT_EQ(editor.open(std::nullopt), TableLoad::NoFile);
  // The start PGN is the line's number counted from 1, in five hex digits: index 4 gives 0x00005.
  EXPECT_EQ(editor.line(E::kRequestRead), (SdoClientLine{6, "0x00001", "0", ""}));
  EXPECT_EQ(editor.line(E::kAnswerWrite), (SdoClientLine{6, "0x00005", "0", ""}));
  EXPECT_EQ(testing::broken_rule_message(editor), "");
  // Priority is written for the second and fifth rows, the two answers. A request line such as the
  // first holds 6 as well, yet saves none.
  EXPECT_EQ(editor.file_text(), R"(<NMEA_2000_Frames_SDOClient>)"
                                R"(<row PGN="0x00001" Source_Address="0" Mnemonic=""/>)"
                                R"(<row Priority="6" PGN="0x00002" Source_Address="0" Mnemonic=""/>)"
                                R"(<row PGN="0x00003" Source_Address="0" Mnemonic=""/>)"
                                R"(<row PGN="0x00004" Source_Address="0" Mnemonic=""/>)"
                                R"(<row Priority="6" PGN="0x00005" Source_Address="0" Mnemonic=""/>)"
                                R"(</NMEA_2000_Frames_SDOClient><!--SW_VERSION = 2.001-->)");
}

TEST_F(SdoClient, ValuesLoadOneByOne) {
  // Opening does not validate: the leading blank and the address x reach the line unchanged.
  // Attributes a row lacks take the start value of that line, so the third row shows 0x00003.
  editor.open(file(R"(<row PGN=" 0x100" Source_Address="x" Mnemonic="ask"/>)"
                   R"(<row PGN="0x00200" Source_Address="3"/>)"
                   R"(<row Priority="0" Mnemonic="third"/>)"));
  EXPECT_EQ(editor.line(0), (SdoClientLine{6, " 0x100", "x", "ask"}));  // texts as they stand
  EXPECT_EQ(editor.line(1), (SdoClientLine{6, "0x00200", "3", ""}));    // no Priority: 6
  EXPECT_EQ(editor.line(2), (SdoClientLine{6, "0x00003", "0", "third"}));
  EXPECT_EQ(editor.line(3), E::start_values(3));  // only three rows
  EXPECT_EQ(editor.line(4), E::start_values(4));
}

struct PriorityCase {
  const char* name;
  const char* priority;
  int expected;
};

void PrintTo(const PriorityCase& c, std::ostream* os) { *os << c.name; }

class SdoClientPriority : public SdoClient, public ::testing::WithParamInterface<PriorityCase> {};

TEST_P(SdoClientPriority, SelectsItsPositionOrKeepsTheStartValue) {
  const PriorityCase& c = GetParam();
  const std::string row = std::string(R"(<row Priority=")") + c.priority + R"("/>)";
  // The row stands at positions 2 and 5, the lines that save a Priority. The empty rows hold it
  // there, as rows are matched to lines by order.
  editor.open(file("<row/>" + row + "<row/><row/>" + row));
  EXPECT_EQ(editor.line(E::kAnswerRead).priority, c.expected);
  EXPECT_EQ(editor.line(E::kAnswerWrite).priority, c.expected);
}

// The value is a list position from 0 to 7. $3 is read as hexadecimal 3, while 8, -1 and x select
// nothing and leave the start value 6.
INSTANTIATE_TEST_SUITE_P(Cases, SdoClientPriority,
                         ::testing::Values(PriorityCase{"first_item", "0", 0}, PriorityCase{"last_item", "7", 7},
                                           PriorityCase{"hex", "$3", 3}, PriorityCase{"not_a_number", "x", 6},
                                           PriorityCase{"no_such_item", "8", 6}, PriorityCase{"negative", "-1", 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SdoClient, MissingRootOrBrokenFileGivesTheStartValues) {
  EXPECT_EQ(editor.open(std::string("<Other><row PGN=\"9\"/></Other>")), TableLoad::Unreadable);
  EXPECT_EQ(editor.line(0), E::start_values(0));
  // Changed so that the second failed opening has something to undo; otherwise the check below
  // would pass even if open() left the lines alone.
  editor.line(0).pgn = "7";
  EXPECT_EQ(editor.open(std::string("<NMEA_2000_Frames_SDOClient><row")), TableLoad::Unreadable);
  EXPECT_EQ(editor.line(0), E::start_values(0));
}

// Every rule names its line.
std::string rule(const char* line, const char* value_rule) {
  return std::string("Error in ") + line + "!! " + value_rule;
}
constexpr const char* kPgnRule = "PGN must be between 0x00000 and 0x1FFFF";
constexpr const char* kSourceAddressRule = "Source Address must be between 0 and 255";

struct CheckCase {
  const char* name;
  int line;
  bool pgn;  // false: the source address
  const char* value;
  std::string message;  // empty: accepted
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class SdoClientCheck : public SdoClient, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(SdoClientCheck, ShowsTheRuleOfTheValue) {
  const CheckCase& c = GetParam();
  editor.open(std::nullopt);
  (c.pgn ? editor.line(c.line).pgn : editor.line(c.line).source_address) = c.value;
  EXPECT_EQ(testing::broken_rule_message(editor), c.message);
}

// A number in range is not enough: 0x1FFFF with a trailing blank is refused, while 131071, the
// same number in decimal, is accepted. 0x20000 is one above the PGN limit, as 256 is for the
// address.
INSTANTIATE_TEST_SUITE_P(
    Cases, SdoClientCheck,
    ::testing::Values(CheckCase{"line1_pgn_empty", 0, true, "", rule("Request SDO Read", kPgnRule)},
                      CheckCase{"line1_sa_negative", 0, false, "-1", rule("Request SDO Read", kSourceAddressRule)},
                      CheckCase{"line2_pgn_trailing_blank", 1, true, "0x1FFFF ", rule("Answer SDO Read", kPgnRule)},
                      CheckCase{"line2_sa_256", 1, false, "256", rule("Answer SDO Read", kSourceAddressRule)},
                      CheckCase{"line3_pgn_0x20000", 2, true, "0x20000", rule("Request SDO Write1", kPgnRule)},
                      CheckCase{"line3_pgn_131071", 2, true, "131071", ""},
                      CheckCase{"line4_sa_text", 3, false, "ten", rule("Request SDO Write2", kSourceAddressRule)},
                      CheckCase{"line4_pgn_zero", 3, true, "0", ""},
                      CheckCase{"line5_pgn_huge", 4, true, "$FFFFFFFF", rule("Answer SDO Write", kPgnRule)},
                      CheckCase{"line5_sa_256", 4, false, "256", rule("Answer SDO Write", kSourceAddressRule)},
                      CheckCase{"line5_sa_255", 4, false, "255", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SdoClient, OnlyTheFirstBrokenRuleIsShown) {
  editor.open(std::nullopt);
  // The address is set before the PGN, yet the PGN rule is reported: the order is by line, then
  // PGN before source address, not by time of editing.
  editor.line(0).source_address = "300";
  editor.line(0).pgn = "0x20000";
  editor.line(1).pgn = "0x20000";
  EXPECT_EQ(testing::broken_rule_message(editor), rule("Request SDO Read", kPgnRule));
}

TEST_F(SdoClient, SavedFileReopensTheSame) {
  testing::TempDir dir;
  const auto path = dir.path() / "SDOClient.xml";
  editor.open_file(path);
  editor.line(E::kAnswerRead).priority = 0;
  // The priority stays 6 because a request row saves none and reads back as 6; another value would
  // make the comparison below fail.
  editor.line(E::kRequestWrite2) = {6, "$1F000", "12", "second part"};
  ASSERT_TRUE(editor.save(path));

  SdoClientEditor reopened(texts);
  EXPECT_EQ(reopened.open_file(path), TableLoad::Loaded);
  EXPECT_EQ(reopened.lines(), editor.lines());
}

}  // namespace
}  // namespace tessary
