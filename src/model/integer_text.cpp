/*
 * Converts between numbers and the texts that hold them in cells and files. Parsing goes through
 * parse_integer alone: the range check and the fallback variant only interpret its empty result,
 * so all three accept the same notation. In the other direction, hex_at_least finds the width and
 * leaves the writing to hex_digits.
 */
#include "model/integer_text.h"

#include <cstddef>

namespace tessary {

namespace {

int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::int32_t> parse_integer(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && text[pos] == ' ') ++pos;

  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }

  // The sign comes before the prefix, so "-$10" reads as -16.
  const std::string_view rest = text.substr(pos);
  bool hex = false;
  if (rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X')) {
    hex = true;
    pos += 1;
  } else if (rest.starts_with("0x") || rest.starts_with("0X")) {
    hex = true;
    pos += 2;
  }

  if (pos >= text.size()) return std::nullopt;  // no digit at all

  // The magnitude is accumulated in 64 bits and checked after every digit, so
  // it never exceeds 0xFFFFFFFF * 16 + 15 and cannot overflow.
  const std::uint64_t base = hex ? 16 : 10;
  // A negative decimal reaches one further than a positive one: "-2147483648" parses, "2147483648"
  // does not.
  const std::uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  std::uint64_t magnitude = 0;
  for (; pos < text.size(); ++pos) {
    const int digit = hex ? hex_digit_value(text[pos]) : (text[pos] >= '0' && text[pos] <= '9' ? text[pos] - '0' : -1);
    if (digit < 0) return std::nullopt;
    magnitude = magnitude * base + static_cast<std::uint64_t>(digit);
    if (magnitude > limit) return std::nullopt;
  }

  // Two's complement in 32 bits: hexadecimal texts may use the sign bit, and the
  // sign is applied with wrapping arithmetic.
  std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
  // Negating the unsigned bits keeps 0x80000000 as it is, where negating the signed value would
  // overflow.
  if (negative) bits = 0u - bits;
  return static_cast<std::int32_t>(bits);
}

bool integer_within(std::string_view text, std::int32_t low, std::int32_t high) {
  const std::optional<std::int32_t> value = parse_integer(text);
  return value && *value >= low && *value <= high;
}

std::int32_t integer_or(std::string_view text, std::int32_t fallback) { return parse_integer(text).value_or(fallback); }

std::string hex_digits(std::uint32_t value, int digits) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  std::string text(static_cast<std::size_t>(digits > 0 ? digits : 0), '0');
  // Fills from the right, so digits that do not fit on the left are dropped.
  for (std::size_t i = text.size(); i > 0; --i, value >>= 4) text[i - 1] = kHexDigits[value & 0xFu];
  return text;
}

std::string hex_at_least(std::uint32_t value, int min_digits) {
  // The digits < 8 test must come first, because shifting a 32-bit value by 32 is undefined. 0x1F8
  // stops at 3 digits, so min_digits 2 still gives "1F8".
  int digits = 1;
  while (digits < 8 && (value >> (digits * 4)) != 0) ++digits;
  return hex_digits(value, digits > min_digits ? digits : min_digits);
}

}  // namespace tessary
