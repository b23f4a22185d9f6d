/*
 * Pins down how PGN texts are read and written without losing the notation the user typed. The
 * notation is taken from the prefix, the number is split into a data page (bit 16) and a 16-bit
 * PGN or joined from them, and the result is formatted in the same notation. Tables drive the
 * tests, the split and join ones as parameterized suites, and a round trip ties those two
 * together. The last test applies both directions to table rows, which may store either form.
 */
#include "model/pgn_notation.h"
#include "model/frame_row.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace tessary {
namespace {

TEST(PgnNotationTest, NotationComesFromTheTextAsWritten) {
  // Only a lower-case "0x" or a "$" at the very start counts, even with no digits after it. A
  // blank, a sign or a capital X in front makes the text decimal.
  const struct {
    const char* text;
    Notation expected;
  } cases[] = {
      {"0x1F801", Notation::Hex0x}, {"0x", Notation::Hex0x},       {"$f801", Notation::Dollar},
      {"$", Notation::Dollar},      {"0XF801", Notation::Decimal}, {"xF801", Notation::Decimal},
      {"63489", Notation::Decimal}, {"", Notation::Decimal},       {" 0x10", Notation::Decimal},
      {"-0x10", Notation::Decimal}, {"abc", Notation::Decimal},
  };
  for (const auto& c : cases) EXPECT_EQ(notation_of(c.text), c.expected) << c.text;
}

TEST(PgnNotationTest, FormatsInEachNotation) {
  const struct {
    std::int32_t value;
    Notation notation;
    // A minimum width for the hexadecimal forms: 1 at width 4 gives 0x0001, while 0x10000 at width
    // 1 keeps its five digits. Decimal ignores it, and -1 in hexadecimal shows its 32-bit pattern.
    int digits;
    const char* expected;
  } cases[] = {
      {0xF801, Notation::Hex0x, 4, "0xF801"}, {0x1F801, Notation::Hex0x, 5, "0x1F801"},
      {1, Notation::Hex0x, 4, "0x0001"},      {1, Notation::Dollar, 5, "$00001"},
      {0, Notation::Dollar, 4, "$0000"},      {0xABCDEF, Notation::Dollar, 4, "$ABCDEF"},
      {-1, Notation::Hex0x, 4, "0xFFFFFFFF"}, {0x10000, Notation::Hex0x, 1, "0x10000"},
      {0, Notation::Hex0x, 0, "0x0"},         {129025, Notation::Decimal, 5, "129025"},
      {7, Notation::Decimal, 4, "7"},         {-16, Notation::Decimal, 4, "-16"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_in_notation(c.value, c.notation, c.digits), c.expected) << c.value;
  }
}

struct SplitCase {
  const char* pgn17;
  const char* data_page;
  const char* pgn16;
};

// GoogleTest finds this through the argument's namespace and uses it to show a failing case by its
// input text, so it must stay in the same namespace as SplitCase.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << '"' << c.pgn17 << '"'; }

class PgnSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(PgnSplitTest, SplitsDataPageAndKeepsNotation) {
  const SplitCase& c = GetParam();
  const DataPageAndPgn split = split_pgn17(c.pgn17);
  EXPECT_EQ(split.data_page, c.data_page);
  EXPECT_EQ(split.pgn, c.pgn16);
}

// 129025 is 65536 + 63489, hence page 1 and PGN 63489. Bits above 16 are dropped, so $3F801 gives
// the same parts as $1F801. Unreadable text counts as 0 but keeps its prefix, as in 0xjunk to
// 0x0000.
INSTANTIATE_TEST_SUITE_P(Cases, PgnSplitTest,
                         ::testing::Values(SplitCase{"129025", "1", "63489"}, SplitCase{"0x1F801", "1", "0xF801"},
                                           SplitCase{"$1f801", "1", "$F801"}, SplitCase{"0x00001", "0", "0x0001"},
                                           SplitCase{"0xF801", "0", "0xF801"}, SplitCase{"63489", "0", "63489"},
                                           SplitCase{"0X1F801", "1", "63489"},  // upper-case X reads, writes decimal
                                           SplitCase{"", "0", "0"}, SplitCase{"junk", "0", "0"},
                                           SplitCase{"0xjunk", "0", "0x0000"}, SplitCase{"$3F801", "1", "$F801"},
                                           SplitCase{" 129025", "1", "63489"}));

struct JoinCase {
  bool data_page_set;
  const char* pgn16;
  const char* pgn17;
};

void PrintTo(const JoinCase& c, std::ostream* os) { *os << "page " << c.data_page_set << " \"" << c.pgn16 << '"'; }

class PgnJoinTest : public ::testing::TestWithParam<JoinCase> {};

TEST_P(PgnJoinTest, SetsBit16InTheNotationOfTheText) {
  const JoinCase& c = GetParam();
  EXPECT_EQ(join_pgn17(c.data_page_set, c.pgn16), c.pgn17);
}

// The page bit is set, not added, so 0x1F801 stays as it is and 0x123456 becomes 0x133456 with its
// higher bits kept. Without the page the text passes through untouched, blanks included.
INSTANTIATE_TEST_SUITE_P(Cases, PgnJoinTest,
                         ::testing::Values(JoinCase{true, "0xF801", "0x1F801"}, JoinCase{true, "$f801", "$1F801"},
                                           JoinCase{true, "0XF801", "129025"}, JoinCase{true, "63489", "129025"},
                                           JoinCase{true, "0x0001", "0x10001"}, JoinCase{true, "$0", "$10000"},
                                           JoinCase{true, "", "65536"}, JoinCase{true, "junk", "65536"},
                                           JoinCase{true, "0x1F801", "0x1F801"},  // bit already set stays set
                                           JoinCase{true, "0x123456", "0x133456"}, JoinCase{false, "0xF801", "0xF801"},
                                           JoinCase{false, " 12 ", " 12 "}, JoinCase{false, "", ""}));

TEST(PgnRoundTripTest, JoinThenSplitGivesTheParts) {
  // These texts are already in the form the formatter writes, four digits in upper case; "$f801"
  // would come back as "$F801" and fail the exact comparison.
  for (const char* pgn16 : {"0xF801", "$EA00", "60928", "0x0000"}) {
    for (bool page : {false, true}) {
      const DataPageAndPgn split = split_pgn17(join_pgn17(page, pgn16));
      EXPECT_EQ(split.data_page, page ? "1" : "0") << pgn16;
      EXPECT_EQ(split.pgn, pgn16);
    }
  }
}

TEST(FrameRowPgnTest, TakesNewPgnOrTheSerialDevicesDataPageAndPgnInEitherForm) {
  const struct {
    TableRow row;
    // True asks for one 17-bit number, which leaves data_page empty; false asks for the pair. A
    // row with neither form reads as 0.
    bool pgn17;
    const char* data_page;
    const char* pgn;
  } cases[] = {
      {{{"New_PGN", "0x1F801"}, {"DataPage", "0"}, {"PGN", "1"}}, true, "", "0x1F801"},  // New_PGN wins
      {{{"New_PGN", "0x1F801"}}, false, "1", "0xF801"},
      {{{"DataPage", "1"}, {"PGN", " $EA00 "}}, true, "", "$1EA00"},  // trimmed before joining
      {{{"DataPage", "0"}, {"PGN", " $EA00 "}}, true, "", "$EA00"},
      {{{"DataPage", " 1"}, {"PGN", " 12 "}}, false, " 1", " 12 "},  // taken as stored
      {{}, true, "", "0"},
      {{}, false, "0", "0"},
  };
  for (const auto& c : cases) {
    const DataPageAndPgn pgn = frame_row_pgn(c.row, c.pgn17);
    EXPECT_EQ(pgn.data_page, c.data_page) << c.pgn;
    EXPECT_EQ(pgn.pgn, c.pgn);
  }
}

}  // namespace
}  // namespace tessary
