#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessary {

// The notation a user wrote a number in; conversions between the PGN forms
// write the result back in the same notation.
enum class Notation {
  Decimal,
  Hex0x,   // text began with "0x" (lower-case x only)
  Dollar,  // text began with "$"
};

Notation notation_of(std::string_view text);

// "0x"/"$" plus at least min_hex_digits upper-case hexadecimal digits, or the
// signed decimal value.
std::string format_in_notation(std::int32_t value, Notation notation, int min_hex_digits);

inline constexpr int kPgn16Digits = 4;
inline constexpr int kPgn17Digits = 5;
inline constexpr std::int32_t kDataPageBit = 0x10000;

// A 17-bit PGN text split into the data page ("0" or "1") and the low 16 bits
// in the notation of the text (4 hexadecimal digits). Unreadable text counts as 0.
struct DataPageAndPgn {
  std::string data_page;
  std::string pgn;
};
DataPageAndPgn split_pgn17(std::string_view pgn17_text);

// The 17-bit PGN text of a 16-bit PGN text: with the data page set, the value
// (unreadable text counts as 0) with bit 16 set in the notation of the text
// (5 hexadecimal digits); without it, the text unchanged.
std::string join_pgn17(bool data_page_set, std::string_view pgn16_text);

}  // namespace tessary
