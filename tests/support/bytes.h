#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessary::testing {

// Little-endian reads from an image, for checking fields at their offsets.
inline std::uint32_t u8_at(const std::vector<std::uint8_t>& b, std::size_t at) { return b.at(at); }
inline std::uint32_t u16_at(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b.at(at) | (static_cast<std::uint32_t>(b.at(at + 1)) << 8);
}
inline std::uint32_t u32_at(const std::vector<std::uint8_t>& b, std::size_t at) {
  return u16_at(b, at) | (u16_at(b, at + 2) << 16);
}

}  // namespace tessary::testing
