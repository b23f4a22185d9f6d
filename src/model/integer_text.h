#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessary {

// Reads an integer the way every number typed in a cell or stored in a file is
// read: leading blanks, an optional sign, then hexadecimal digits after "$",
// "0x", "0X", "x" or "X", otherwise decimal digits; nothing may follow.
// Decimal values must lie in the signed 32-bit range; hexadecimal values may use
// all 32 bits and are taken as two's complement ($FFFFFFFF is -1).
std::optional<std::int32_t> parse_integer(std::string_view text);

// True when the text is an integer from low to high; an empty or unreadable
// text fails every range.
bool integer_within(std::string_view text, std::int32_t low, std::int32_t high);

// parse_integer with the caller's value for text that is not an integer.
std::int32_t integer_or(std::string_view text, std::int32_t fallback);

// The lowest `digits` hexadecimal digits of the value, upper-case and padded
// with zeros (0x1F8 with 4 digits is "01F8", with 2 digits "F8").
std::string hex_digits(std::uint32_t value, int digits);

// Upper-case hexadecimal of the value without dropping digits: at least
// min_digits, padded with zeros ("0" for zero with 0 or 1 digits).
std::string hex_at_least(std::uint32_t value, int min_digits);

}  // namespace tessary
