#pragma once

// Shared pieces of the preview's bus tests: message bytes, frames and the
// comparison of drop counts.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "preview/frames.h"
#include "preview/input_drops.h"

namespace tessary::preview::test {

// `size` bytes that differ from their neighbours, starting at `seed`.
inline std::vector<std::uint8_t> pattern(std::size_t size, std::uint8_t seed = 1) {
  std::vector<std::uint8_t> data(size);
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>(seed + i * 7);
  return data;
}

inline CanFrame can_frame(std::uint32_t id, bool extended, std::initializer_list<std::uint8_t> bytes) {
  CanFrame frame;
  frame.id = id;
  frame.extended = extended;
  frame.length = static_cast<std::uint8_t>(bytes.size());
  std::size_t i = 0;
  for (const std::uint8_t byte : bytes) frame.data[i++] = byte;
  return frame;
}

using DropList = std::vector<std::pair<InputDrop, std::uint64_t>>;

// Every count is as listed; the unlisted ones are 0.
inline void expect_drops(const InputDropCounts& counts, const DropList& expected_list) {
  InputDropCounts expected;
  for (const auto& [why, count] : expected_list) expected.add(why, count);
  for (std::size_t kind = 0; kind < kInputDropKinds; ++kind) {
    const auto why = static_cast<InputDrop>(kind);
    EXPECT_EQ(counts[why], expected[why]) << describe(why);
  }
}

}  // namespace tessary::preview::test
