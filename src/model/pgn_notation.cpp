/*
 * Converts PGN texts between the 17-bit form and a data page with a 16-bit PGN. Both directions
 * read the number with integer_or, change its bits and write it back through format_in_notation,
 * in the notation found at the start of the text.
 */
#include "model/pgn_notation.h"

#include <utility>

#include "model/integer_text.h"
#include "model/text_util.h"

namespace tessary {

Notation notation_of(std::string_view text) {
  if (text.starts_with("0x")) return Notation::Hex0x;
  if (text.starts_with('$')) return Notation::Dollar;
  return Notation::Decimal;
}

std::string format_in_notation(std::int32_t value, Notation notation, int min_hex_digits) {
  if (notation == Notation::Decimal) return std::to_string(value);

  // The cast writes a negative value as its 32-bit pattern: -1 becomes 0xFFFFFFFF.
  return (notation == Notation::Hex0x ? "0x" : "$") + hex_at_least(static_cast<std::uint32_t>(value), min_hex_digits);
}

DataPageAndPgn split_pgn17(std::string_view pgn17_text) {
  const std::int32_t value = integer_or(pgn17_text, 0);
  // "0x1F801" gives data page "1" and PGN "0xF801"; bits above bit 16 are dropped.
  return DataPageAndPgn{
      (value & kDataPageBit) != 0 ? "1" : "0",
      format_in_notation(value & 0xFFFF, notation_of(pgn17_text), kPgn16Digits),
  };
}

std::string join_pgn17(bool data_page_set, std::string_view pgn16_text) {
  if (!data_page_set) return std::string(pgn16_text);
  return format_in_notation(integer_or(pgn16_text, 0) | kDataPageBit, notation_of(pgn16_text), kPgn17Digits);
}

}  // namespace tessary
