/*
 * Checks how table cell text becomes a 32-bit integer, and the small helpers for hexadecimal
 * output, trimming and ASCII case. Tables of fixed texts pin the accepted forms and the limits
 * through one parameterised test. Two randomised tests then go further: one writes random values
 * and reads them back, the other compares parse_integer with a second reading built from a regular
 * expression and strtoull. Both use fixed seeds, so a failing text comes up again on the next run
 * with the same library.
 */
#include "model/integer_text.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "model/text_util.h"

namespace tessary {
namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// An expected std::nullopt means that the text must be refused.
struct IntegerCase {
  const char* text;
  std::optional<std::int32_t> expected;
};

// GoogleTest finds this overload by the argument's type and shows the text in failure messages;
// without it the case would be printed as raw bytes.
void PrintTo(const IntegerCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class IntegerTextTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerTextTest, ParsesLikeCellText) {
  const IntegerCase& c = GetParam();
  EXPECT_EQ(parse_integer(c.text), c.expected);
  // The fallback -7 is not the expected value of any case, so a refusal cannot pass for a number
  // that was read.
  EXPECT_EQ(integer_or(c.text, -7), c.expected.value_or(-7));
}

// A leading zero does not mean octal: "08" is 8. Leading zeros do not count towards the size
// either, but values past the signed range are refused instead of wrapped; 4294967296 cut to 32
// bits would read as 0.
INSTANTIATE_TEST_SUITE_P(
    Decimal, IntegerTextTest,
    ::testing::Values(IntegerCase{"0", 0}, IntegerCase{"12", 12}, IntegerCase{"+5", 5}, IntegerCase{"-5", -5},
                      IntegerCase{"08", 8}, IntegerCase{"007", 7}, IntegerCase{"   12", 12}, IntegerCase{" -3", -3},
                      IntegerCase{"2147483647", kMax}, IntegerCase{"-2147483648", kMin},
                      IntegerCase{"+2147483647", kMax}, IntegerCase{"0000000000002147483647", kMax},
                      IntegerCase{"2147483648", std::nullopt}, IntegerCase{"-2147483649", std::nullopt},
                      IntegerCase{"4294967296", std::nullopt}, IntegerCase{"99999999999999999999999", std::nullopt}));

// Hexadecimal text gives a 32-bit pattern, so it may go up to FFFFFFFF, which reads as -1. A minus
// sign negates that pattern modulo 2^32: -$FFFFFFFF is 1, and -$80000000 is kMin again. Nine
// significant digits are refused.
INSTANTIATE_TEST_SUITE_P(
    Hexadecimal, IntegerTextTest,
    ::testing::Values(IntegerCase{"0x2000", 8192}, IntegerCase{"0X2000", 8192}, IntegerCase{"$1f", 31},
                      IntegerCase{"$1F", 31}, IntegerCase{"x10", 16}, IntegerCase{"X10", 16},
                      IntegerCase{"0xaBcD", 0xABCD}, IntegerCase{"-0x10", -16}, IntegerCase{"+$10", 16},
                      IntegerCase{"  $F801", 0xF801}, IntegerCase{"0x1F801", 0x1F801}, IntegerCase{"$7FFFFFFF", kMax},
                      IntegerCase{"$FFFFFFFF", -1}, IntegerCase{"$80000000", kMin}, IntegerCase{"-$80000000", kMin},
                      IntegerCase{"-$FFFFFFFF", 1}, IntegerCase{"0x000000000000FFFFFFFF", -1},
                      IntegerCase{"$100000000", std::nullopt}, IntegerCase{"0x123456789", std::nullopt}));

// Spaces are allowed in front only, and a tab not even there. At most one sign and one prefix may
// come before the digits, with nothing between them, and at least one digit must follow.
INSTANTIATE_TEST_SUITE_P(Invalid, IntegerTextTest,
                         ::testing::Values(IntegerCase{"", std::nullopt}, IntegerCase{" ", std::nullopt},
                                           IntegerCase{"12 ", std::nullopt}, IntegerCase{"1 2", std::nullopt},
                                           IntegerCase{"-", std::nullopt}, IntegerCase{"+", std::nullopt},
                                           IntegerCase{"- 5", std::nullopt}, IntegerCase{"+-5", std::nullopt},
                                           IntegerCase{"--5", std::nullopt}, IntegerCase{"0x", std::nullopt},
                                           IntegerCase{"$", std::nullopt}, IntegerCase{"x", std::nullopt},
                                           IntegerCase{"-0x", std::nullopt}, IntegerCase{"0x 1", std::nullopt},
                                           IntegerCase{"$$1", std::nullopt}, IntegerCase{"0x0x1", std::nullopt},
                                           IntegerCase{"1e3", std::nullopt}, IntegerCase{"12abc", std::nullopt},
                                           IntegerCase{"0xG", std::nullopt}, IntegerCase{"$1g", std::nullopt},
                                           IntegerCase{"1.0", std::nullopt}, IntegerCase{"\t12", std::nullopt},
                                           IntegerCase{"12\n", std::nullopt}, IntegerCase{"0b101", std::nullopt},
                                           IntegerCase{"h10", std::nullopt}, IntegerCase{"10h", std::nullopt}));

TEST(IntegerTextRoundTrip, DecimalAndHexAgreeOnRandomValues) {
  std::mt19937 generator(12345);
  std::uniform_int_distribution<std::int64_t> pick(kMin, kMax);
  for (int i = 0; i < 2000; ++i) {
    const auto value = static_cast<std::int32_t>(pick(generator));
    ASSERT_EQ(parse_integer(std::to_string(value)), value);
    char hex[16];
    // The cast prints a negative value as its bit pattern, so -1 becomes "$FFFFFFFF". The longest
    // text is nine characters and the closing zero, which fits the buffer.
    std::snprintf(hex, sizeof hex, "$%X", static_cast<unsigned>(value));
    ASSERT_EQ(parse_integer(hex), value) << hex;
  }
}

// The same rules read another way: the shape by a regular expression, the
// value by the standard library's conversion.
std::optional<std::int32_t> independent_reading(const std::string& text) {
  static const std::regex shape(R"( *([+-]?)(\$|0x|0X|x|X)?([0-9A-Fa-f]+))");
  std::smatch parts;
  if (!std::regex_match(text, parts, shape)) return std::nullopt;
  const bool negative = parts[1] == "-";
  const bool hex = parts[2].matched;
  const std::string digits = parts[3];
  // The expression lets A to F through even without a prefix, so "12ab" gets this far and is
  // refused here.
  if (!hex && digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE would
  // otherwise refuse a good number.
  errno = 0;
  const unsigned long long magnitude = std::strtoull(digits.c_str(), nullptr, hex ? 16 : 10);
  if (errno == ERANGE) return std::nullopt;
  // In decimal the negative side reaches one further: 2147483648 is accepted with a minus sign and
  // refused without. Hexadecimal may use all 32 bits with either sign.
  const unsigned long long limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  if (magnitude > limit) return std::nullopt;
  std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
  // Unsigned subtraction wraps, so 1 becomes FFFFFFFF, that is -1, and 80000000 stays as it is.
  // Negating the signed value would overflow there.
  if (negative) bits = 0u - bits;
  return static_cast<std::int32_t>(bits);
}

TEST(IntegerTextRoundTrip, ArbitraryTextsReadAsAnIndependentReadingDoes) {
  // Texts made of the characters the reader cares about, in every odd order.
  static constexpr char kAlphabet[] = " +-$xX0123456789abfF9";
  std::mt19937 generator(777);
  std::uniform_int_distribution<int> length(0, 40);
  // sizeof counts the closing zero, so the last usable index is two less: 22 bytes give indexes 0
  // to 20.
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
  int numbers = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    for (int n = length(generator); n > 0; --n) text.push_back(kAlphabet[pick(generator)]);
    const std::optional<std::int32_t> expected = independent_reading(text);
    EXPECT_EQ(parse_integer(text), expected) << '"' << text << '"';
    if (expected) ++numbers;
  }
  EXPECT_GT(numbers, 100);  // the texts reach the numbers, not only the refusals
}

TEST(HexTextTest, ExactDigitsKeepTheLowestDigitsAndAtLeastKeepsThemAll) {
  // With 0x1F8 and two digits, hex_digits keeps the low "F8" while hex_at_least lets the text grow
  // to "1F8". Zero digits give an empty text from the first but "0" from the second, and a width
  // above eight is filled with zeros.
  const struct {
    std::uint32_t value;
    int digits;
    const char* exact;
    const char* at_least;
  } cases[] = {
      {0x1F8, 4, "01F8", "01F8"},
      {0x1F8, 2, "F8", "1F8"},
      {0, 1, "0", "0"},
      {0, 0, "", "0"},
      {0xabcdef, 6, "ABCDEF", "ABCDEF"},
      {0xFFFFFFFF, 8, "FFFFFFFF", "FFFFFFFF"},
      {0xFFFFFFFF, 3, "FFF", "FFFFFFFF"},
      {5, 10, "0000000005", "0000000005"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hex_digits(c.value, c.digits), c.exact) << c.value << " " << c.digits;
    EXPECT_EQ(hex_at_least(c.value, c.digits), c.at_least) << c.value << " " << c.digits;
  }
}

struct TrimCase {
  const char* text;
  const char* trimmed;
};

TEST(TextUtilTest, TrimRemovesBlanksAndControlsAtBothEnds) {
  // Where char is signed, bytes such as \xc3 are negative, so a plain comparison with the space
  // character would take them for controls and cut the letter away.
  const TrimCase cases[] = {
      {"", ""},
      {"   ", ""},
      {" a ", "a"},
      {"\t\r\na b\x01", "a b"},
      {"a", "a"},
      {"\x1f"
       "x"
       "\x20",
       "x"},
      {"  a  b  ", "a  b"},
      {"\xc3\xa9 ", "\xc3\xa9"},  // bytes of non-ASCII characters are kept
  };
  for (const TrimCase& c : cases) EXPECT_EQ(trim(c.text), c.trimmed) << '"' << c.text << '"';
}

// Unlike trim, this also takes spaces from the middle, and it leaves tabs alone.
TEST(TextUtilTest, StripBlanksRemovesOnlySpaces) {
  EXPECT_EQ(strip_blanks(" Y "), "Y");
  EXPECT_EQ(strip_blanks(" a b\tc "), "ab\tc");
  EXPECT_EQ(strip_blanks(""), "");
}

// A prefix longer than the text does not match, and an empty prefix matches any text. Upper-casing
// changes the "x" and the "z" but leaves the two bytes of é as they are.
TEST(TextUtilTest, CaseFoldingIsAsciiOnly) {
  EXPECT_TRUE(iequals("Receive_Frames", "RECEIVE_frames"));
  EXPECT_FALSE(iequals("abc", "abcd"));
  EXPECT_FALSE(iequals("\xc3\xa9", "\xc3\x89"));  // é and É differ beyond ASCII
  EXPECT_TRUE(istarts_with("Device_Type", "device"));
  EXPECT_FALSE(istarts_with("Dev", "device"));
  EXPECT_TRUE(istarts_with("anything", ""));
  EXPECT_EQ(to_upper_ascii("0x1f801 \xc3\xa9z"), "0X1F801 \xc3\xa9Z");
}

}  // namespace
}  // namespace tessary
