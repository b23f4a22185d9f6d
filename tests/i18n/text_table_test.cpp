/*
 * Pins the built-in English texts with their fixed layout, and the rules by which the lines of a
 * language file change them. The line and file tests give bytes to a new TextTable through
 * apply_language_bytes and then compare; expect_english_except looks at the whole table, so a line
 * that also touches a wrong entry is caught. Input beyond ASCII goes through as_utf8_file, while
 * some plain ASCII input is passed without a mark, since it reads the same as Windows-1252. The
 * last test covers with_values, which needs no table.
 */
#include "i18n/text_table.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

namespace tessary {
namespace {

// The pilcrow in UTF-8. Lines that use it are given to the table as UTF-8, with
// the byte-order mark; without it the bytes would be read as Windows-1252.
#define PILCROW "\xC2\xB6"

std::string as_utf8_file(std::string_view lines) { return "\xEF\xBB\xBF" + std::string(lines); }

// Held by the indices without a text. It is one blank and not empty, which keeps it apart from the
// empty text read outside the table.
const std::string_view kFiller = " ";

// Every entry equals its English text, except the one at changed_index (when
// not -1), which must hold changed_text.
void expect_english_except(const TextTable& table, int changed_index, std::string_view changed_text) {
  const auto& english = english_texts();
  for (int i = 0; i < TextTable::kSize; ++i) {
    const std::string_view expected = i == changed_index ? changed_text : english[static_cast<std::size_t>(i)];
    // ASSERT leaves just this helper at the first wrong entry, which avoids up to 1500 messages;
    // the calling test goes on with its next check.
    ASSERT_EQ(table.at(i), expected) << "entry " << i;
  }
}

// ---------------------------------------------------------------------------
// Built-in English table

TEST(EnglishTextsTest, HoldsExactly653TextsAndFillers) {
  const auto& english = english_texts();
  ASSERT_EQ(english.size(), 1500u);
  int texts = 0;
  for (std::string_view text : english) {
    ASSERT_FALSE(text.empty());
    if (text != kFiller) ++texts;
  }
  // Equals the sum of the text counts in the block test below, so a new text changes this number
  // and its block's count, as well as the count in the Italian file's test.
  EXPECT_EQ(texts, 653);
}

// Inside each block of one hundred the texts take the first indices without a
// gap and the rest of the block is fillers; a text typed at a wrong index shows
// up here. The blocks of 1300 and 1400 are split: the texts this program added
// start at 1340 and 1450.
TEST(EnglishTextsTest, EachBlockIsTextsThenFillers) {
  struct Block {
    int first;
    int texts;
    int size = 100;
  };
  // The sizes add up to 1500, so no index is left out. {1340, 35, 60} means texts at 1340 to 1374
  // and fillers at 1375 to 1399; {1450, 47, 50} puts the last text at 1496. A new text goes at the
  // first filler of its block and raises the second number.
  const Block blocks[] = {
      {0, 43},    {100, 11},      {200, 8},       {300, 22},     {400, 85},      {500, 49},
      {600, 51},  {700, 41},      {800, 43},      {900, 43},     {1000, 37},     {1100, 42},
      {1200, 55}, {1300, 38, 40}, {1340, 35, 60}, {1400, 3, 50}, {1450, 47, 50},
  };
  const auto& english = english_texts();
  for (const Block& block : blocks) {
    for (int i = block.first; i < block.first + block.size; ++i) {
      const bool is_text = i < block.first + block.texts;
      EXPECT_EQ(english[static_cast<std::size_t>(i)] != kFiller, is_text) << "index " << i;
    }
  }
}

TEST(EnglishTextsTest, KnownEntriesKeepTheirBlanks) {
  struct Case {
    int index;
    std::string_view text;
  };
  // The end blanks matter because texts are joined with values: entry 305, a page number, entry
  // 306 and a total read as Page 1 / 2. Pairs such as 42 and 43 hold the last text of a block and
  // the filler after it.
  const Case cases[] = {
      {0, "Begin"},
      {9, "None Configuration Opened "},
      {11, "Opened Configuration of the Converter : "},
      {20, "Set Communication"},
      {42, "Update the actual Firmware and/or Configuration in the device"},
      {43, " "},
      {110, "Cancel the New Configuration"},
      {304, "Selected Language : "},
      {305, "Page "},
      {306, " / "},
      {317, " to "},
      {404, " Select Device "},
      {484, "Do you want to exit without saving changes?"},
      {703, " DP             PGN            SA             NB"},
      {1141, "Error in Answer SDO Write!! Source Address must be between 0 and 255"},
      {1337, "Error!!! Check the Ip Address"},
      {1399, " "},
      {1400, "Row Already used. Do you want to overwrite the values?"},
      {1402, "Error!!! Copy a valid row before Paste it"},
      {1450, "Error! The workspace folder cannot be used, configurations and settings will not be saved:"},
      {1459, "Yes"},
      {1480, " (row %1 of %2: disabled or missing)"},
      {1481, " (rows %1 of %2: disabled or missing)"},
      {1489, "; and %1 more"},
      {1491, "The device image was not written:"},
      {1497, " "},
      {1499, " "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(english_texts()[static_cast<std::size_t>(c.index)], c.text) << "index " << c.index;
  }
}

// ---------------------------------------------------------------------------
// Reading entries

TEST(TextTableTest, StartsWithTheEnglishTextsAndNoVersion) {
  const TextTable table;
  expect_english_except(table, -1, "");
  EXPECT_EQ(table.version(), "NO VER.");
  EXPECT_EQ(table[1400], "Row Already used. Do you want to overwrite the values?");
}

TEST(TextTableTest, IndexOutsideTheTableReadsAsEmptyText) {
  const TextTable table;
  // The nearest indices on both sides of the table, then the extremes of int, where arithmetic on
  // the index before the range check could overflow.
  for (int index : {-1, 1500, 1501, INT_MIN, INT_MAX}) {
    EXPECT_EQ(table.at(index), "") << "index " << index;
  }
}

TEST(TextTableTest, FillEnglishUndoesALanguageFile) {
  TextTable table;
  table.apply_language_bytes("//VERSION 7\nSTR20 = Comunicazione\nSTR1499 = x\n");
  // Confirms that the file took effect; otherwise the checks after fill_english would pass without
  // anything to undo.
  ASSERT_EQ(table.at(20), "Comunicazione");
  ASSERT_EQ(table.version(), "7");

  table.fill_english();
  expect_english_except(table, -1, "");
  EXPECT_EQ(table.version(), "NO VER.");
}

// ---------------------------------------------------------------------------
// Single text lines

struct LineCase {
  const char* name;
  std::string_view line;
  int index;  // the entry the line sets, -1 when it must change nothing
  // Not compared when index is -1, because no entry has that index.
  std::string_view text;
};

void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

class TextLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(TextLineTest, SetsOnlyTheNamedEntry) {
  const LineCase& c = GetParam();
  TextTable table;
  table.apply_language_bytes(as_utf8_file(c.line));
  expect_english_except(table, c.index, c.text);
  EXPECT_EQ(table.version(), "NO VER.");
}

// The first equals sign splits the line, so STR12 == b stores = b. The text is then cut at the
// first /#/, trimmed, and read up to the next pilcrow if it starts with one. In
// PilcrowAfterCommentCut the cut and trim leave a pilcrow, a blank and x, which stores the blank
// and x. If nothing is left after trimming the entry keeps its old text, while a lone pilcrow
// stores an empty one. $14 is hexadecimal, 16 + 4 = 20, and 99999999999 does not fit a 32-bit int
// but must still be refused.
const LineCase kLineCases[] = {
    {"FirstEntry", "STR0 = Inizio", 0, "Inizio"},
    {"LastFiller", "STR1499 = x", 1499, "x"},
    {"FillerInsideABlock", "STR45 = spare", 45, "spare"},
    {"NoBlanksAroundEquals", "STR12=x", 12, "x"},
    {"BlanksAndControlsAroundEverything", " \t STR12   =   x \t ", 12, "x"},
    {"BlankAfterStr", "STR 12 = x", 12, "x"},
    {"HexadecimalIndex", "STR$14 = x", 20, "x"},
    {"LaterEqualsSignsBelongToTheText", "STR12 = a = b", 12, "a = b"},
    {"TextStartingWithEquals", "STR12 == b", 12, "= b"},
    {"CommentIsCutAndTrimmed", "STR12 = Save /#/ button caption", 12, "Save"},
    {"CommentCutAtTheFirstMark", "STR12 = a /#/ b /#/ c", 12, "a"},
    {"PilcrowsKeepBlanks", "STR12 = " PILCROW "  Save  " PILCROW " trailing", 12, "  Save  "},
    {"PilcrowKeepsTrailingBlank", "STR9 = " PILCROW "None Configuration Opened " PILCROW, 9,
     "None Configuration Opened "},
    {"LonePilcrowIsEmptyText", "STR12 = " PILCROW, 12, ""},
    {"TwoPilcrowsAreEmptyText", "STR12 = " PILCROW PILCROW, 12, ""},
    {"PilcrowInsideCutsTheRest", "STR12 = a " PILCROW " b", 12, "a "},
    {"PilcrowAfterCommentCut", "STR12 = " PILCROW " x /#/ note", 12, " x"},
    {"CommentCutLeavesLonePilcrow", "STR12 = " PILCROW "/#/" PILCROW, 12, ""},
    {"NonAsciiText", "STR12 = Caff\xC3\xA8", 12, "Caff\xC3\xA8"},
    {"NothingAfterEquals", "STR12 =", -1, ""},
    {"OnlyBlanksAfterEquals", "STR12 =  \t ", -1, ""},
    {"OnlyAComment", "STR12 = /#/ button caption", -1, ""},
    {"CommentMarkRightAfterEquals", "STR12 =/#/", -1, ""},
    {"IndexTooLarge", "STR1500 = x", -1, ""},
    {"IndexFarTooLarge", "STR99999999999 = x", -1, ""},
    {"NegativeIndex", "STR-1 = x", -1, ""},
    {"LowerCasePrefix", "str5 = x", -1, ""},
    {"MixedCasePrefix", "Str5 = x", -1, ""},
    {"PrefixNotAtTheStart", "#STR5 = x", -1, ""},
    {"NoEqualsSign", "STR5 x", -1, ""},
    {"NoIndex", "STR = x", -1, ""},
    {"IndexWithLetters", "STR5a = x", -1, ""},
    {"TwoNumbers", "STR5 6 = x", -1, ""},
    {"EmptyLine", "", -1, ""},
};

INSTANTIATE_TEST_SUITE_P(Lines, TextLineTest, ::testing::ValuesIn(kLineCases),
                         [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.name; });

TEST(TextTableTest, TextsLongerThan4096CharactersAreSkipped) {
  const std::string e_grave = "\xC3\xA8";  // two bytes, one character
  auto repeated = [](const std::string& piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
  };
  struct Case {
    const char* name;
    std::string line;
    std::string stored;  // the text of entry 12 afterwards; empty when the line is skipped
  };
  // The limit counts characters of the final text, not bytes of the line: 4096 two-byte characters
  // take 8192 bytes and are stored, one more is skipped. The pilcrows and a cut comment do not
  // count, so Salva is kept despite 100000 characters after its mark.
  const Case cases[] = {
      {"4096 characters", "STR12 = " + std::string(4096, 'a'), std::string(4096, 'a')},
      {"4097 characters", "STR12 = " + std::string(4097, 'a'), ""},
      {"4096 two-byte characters", "STR12 = " + repeated(e_grave, 4096), repeated(e_grave, 4096)},
      {"4097 two-byte characters", "STR12 = " + repeated(e_grave, 4097), ""},
      {"counted after the pilcrows", "STR12 = " PILCROW + std::string(4096, ' ') + PILCROW, std::string(4096, ' ')},
      {"a long comment is no long text", "STR12 = Salva /#/ " + std::string(100000, 'c'), "Salva"},
      {"ten megabytes", "STR12 = " + std::string(10'000'000, 'x'), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextTable table;
    table.apply_language_bytes(as_utf8_file(c.line + "\r\nSTR13 = next\r\n"));
    // A skipped line leaves the built-in text in place; it does not store a shortened one.
    EXPECT_EQ(table.at(12), c.stored.empty() ? std::string(english_texts()[12]) : c.stored);
    EXPECT_EQ(table.at(13), "next");  // the line after a skipped one is read
  }
}

TEST(TextTableTest, AVersionLongerThan4096CharactersIsSkipped) {
  TextTable table;
  // The overlong line does not use up the place of the first version line, so 2.0 is taken. An
  // empty version does use it up, as EmptyVersionStillCounts shows.
  table.apply_language_bytes(as_utf8_file("//VERSION " + std::string(5000, '9') + "\n//VERSION 2.0\n"));
  EXPECT_EQ(table.version(), "2.0");
}

// ---------------------------------------------------------------------------
// Whole files

TEST(TextTableTest, LaterLineForTheSameIndexWins) {
  TextTable table;
  // The last two lines carry no text and so do not erase the second one; emptying an entry takes a
  // pilcrow.
  table.apply_language_bytes("STR12 = first\nSTR12 = second\nSTR12 =\nSTR12 = /#/ nothing\n");
  expect_english_except(table, 12, "second");
}

TEST(TextTableTest, EveryLineEndIsRecognised) {
  struct Case {
    const char* name;
    std::string_view bytes;
  };
  // A lone CR ends a line just as LF and CR LF do. Empty lines change nothing, so a run such as
  // LF, CR, CR LF between two texts has no effect.
  const Case cases[] = {
      {"LF", "STR0 = A\nSTR1 = B\nSTR2 = C\n"},
      {"CRLF", "STR0 = A\r\nSTR1 = B\r\nSTR2 = C\r\n"},
      {"CR", "STR0 = A\rSTR1 = B\rSTR2 = C\r"},
      {"Mixed", "STR0 = A\r\nSTR1 = B\rSTR2 = C\n"},
      {"EmptyLinesBetween", "\n\r\nSTR0 = A\n\n\r\rSTR1 = B\n\r\r\nSTR2 = C"},
      {"NoFinalLineEnd", "STR0 = A\nSTR1 = B\nSTR2 = C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextTable table;
    table.apply_language_bytes(c.bytes);
    EXPECT_EQ(table.at(0), "A");
    EXPECT_EQ(table.at(1), "B");
    EXPECT_EQ(table.at(2), "C");
    EXPECT_EQ(table.at(3), "Step 3");
  }
}

struct VersionCase {
  const char* name;
  std::string_view bytes;
  std::string_view version;
};

void PrintTo(const VersionCase& c, std::ostream* out) { *out << c.name; }

class LanguageVersionTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(LanguageVersionTest, FirstVersionLineCounts) {
  TextTable table;
  table.apply_language_bytes(as_utf8_file(GetParam().bytes));
  EXPECT_EQ(table.version(), GetParam().version);
}

// The prefix matches in either case, unlike STR, and must start the trimmed line. A text line can
// supply the version too, judged by its finished text: STR5 with //version 4.1 between pilcrows
// gives 4.1, and the note behind them is ignored. It has to be a line that sets an entry, so
// STR1500 gives none. The first version found wins even when it is empty, which is why
// EmptyVersionStillCounts expects an empty text and not 2.0.
const VersionCase kVersionCases[] = {
    {"EmptyFile", "", "NO VER."},
    {"NoVersionLine", "STR0 = Inizio\n", "NO VER."},
    {"UpperCase", "//VERSION 2.0\n", "2.0"},
    {"AnyCase", "//vErSiOn 2.0\n", "2.0"},
    {"FirstOneCounts", "//version 1.3\r\n//VERSION 2.0\r\n", "1.3"},
    {"AfterTextLines", "STR0 = Inizio\nSTR1 = Passo 1\n//VERSION 4\n", "4"},
    {"RestIsTrimmed", "  //VERSION   3.1 beta  \t\n", "3.1 beta"},
    {"NoBlankAfterPrefix", "//VERSION2.0", "2.0"},
    {"EmptyVersionStillCounts", "//VERSION\n//VERSION 2.0\n", ""},
    {"BlankInsidePrefix", "// VERSION 2.0\n", "NO VER."},
    {"NotAtTheStart", "; //VERSION 2.0\n", "NO VER."},
    {"FromTheTextOfAUsedTextLine", "STR5 = //VERSION 4.0\n", "4.0"},
    {"FromTheTextAfterPilcrow", "STR5 = " PILCROW "//version 4.1" PILCROW " note\n", "4.1"},
    {"NotFromAnUnusedTextLine", "STR1500 = //VERSION 9\n", "NO VER."},
    {"NotFromACutComment", "STR5 = x /#/ //VERSION 9\n", "NO VER."},
    {"TextLineVersionBeforeVersionLine", "STR5 = //VERSION 1\n//VERSION 2\n", "1"},
};

INSTANTIATE_TEST_SUITE_P(Files, LanguageVersionTest, ::testing::ValuesIn(kVersionCases),
                         [](const ::testing::TestParamInfo<VersionCase>& info) { return info.param.name; });

TEST(TextTableTest, TextLineCarryingAVersionStillSetsItsEntry) {
  TextTable table;
  table.apply_language_bytes("STR5 = //VERSION 4.0\n");
  // The version is read from the text without being taken out of it, so the entry holds the whole
  // text, prefix included.
  expect_english_except(table, 5, "//VERSION 4.0");
}

TEST(TextTableTest, WithValuesFillsTheNumberedMarks) {
  struct Case {
    std::string_view text;
    std::vector<std::string> values;
    std::string filled;
  };
  // Marks count from one, so %1 takes values[0], and a value may be used more than once. A mark
  // without a value, %0 and a bare percent sign stay as they are.
  const Case cases[] = {
      {"%1 of %2", {"3", "10"}, "3 of 10"},
      {"row %2, then %1 and %2 again", {"a", "b"}, "row b, then a and b again"},
      {"%3 has no value", {"a"}, "%3 has no value"},
      {"100% sure, %0 and %", {"a"}, "100% sure, %0 and %"},
      {"%1", {"%2"}, "%2"},  // a value is not filled in again
      {"", {"a"}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(with_values(c.text, c.values), c.filled) << c.text;
}

}  // namespace
}  // namespace tessary
