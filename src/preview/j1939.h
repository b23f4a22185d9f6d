#pragma once

#include <cstdint>

namespace tessary::preview {

// The parts of a 29-bit NMEA 2000 (J1939) identifier: priority (3 bits), the
// identifier PGN (extended data page, data page, PDU format, PDU specific: 18
// bits) and the source address (8 bits).
struct J1939Identifier {
  std::uint8_t priority = 6;
  std::uint32_t identifier_pgn = 0;
  std::uint8_t source = 0;

  friend bool operator==(const J1939Identifier&, const J1939Identifier&) = default;
};

inline constexpr std::uint32_t kIdentifierPgnMask = 0x3FFFF;
inline constexpr std::uint8_t kGlobalAddress = 0xFF;

constexpr J1939Identifier split_identifier(std::uint32_t id) {
  return {static_cast<std::uint8_t>((id >> 26) & 0x7), (id >> 8) & kIdentifierPgnMask,
          static_cast<std::uint8_t>(id & 0xFF)};
}

// Bits of the parts beyond their width are dropped.
constexpr std::uint32_t make_identifier(std::uint8_t priority, std::uint32_t identifier_pgn, std::uint8_t source) {
  return (static_cast<std::uint32_t>(priority & 0x7) << 26) | ((identifier_pgn & kIdentifierPgnMask) << 8) | source;
}
constexpr std::uint32_t make_identifier(const J1939Identifier& parts) {
  return make_identifier(parts.priority, parts.identifier_pgn, parts.source);
}

// PDU format below 240: the PDU specific byte is a destination address
// (PDU1), not part of the PGN.
constexpr bool is_addressed(std::uint32_t identifier_pgn) { return ((identifier_pgn >> 8) & 0xFF) < 240; }

// The identifier PGN that sends `pgn` to `destination`: the destination takes
// the PDU specific byte of an addressed PGN; a broadcast (PDU2) PGN stays as it is.
constexpr std::uint32_t addressed_to(std::uint32_t pgn, std::uint8_t destination) {
  return is_addressed(pgn) ? (pgn & 0x3FF00) | destination : pgn;
}

}  // namespace tessary::preview
