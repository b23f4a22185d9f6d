#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "preview/frames.h"
#include "preview/input_drops.h"

namespace tessary::preview {

// NMEA 2000 Fast Packet: the first frame holds the sequence counter (3 high
// bits) with frame counter 0 (5 low bits), the total length and 6 data bytes;
// every further frame holds the counters and 7 data bytes. 32 frames carry at
// most 6 + 31 * 7 = 223 bytes.
inline constexpr std::size_t kFastPacketMaxLength = 223;

// Appends the frames of one Fast Packet message to `out`, all with identifier
// `id` (extended) and 8 data bytes, the last padded with 0xFF. Only the low 3
// bits of `sequence` count. False, with nothing appended, for no data or more
// than 223 bytes.
bool segment_fast_packet(std::uint32_t id, std::span<const std::uint8_t> data, std::uint8_t sequence,
                         std::vector<CanFrame>& out);

// Puts Fast Packet messages back together, one in progress per identifier PGN
// (so per destination of an addressed PGN) and source. A message that cannot be
// whole (a frame lost, out of order, a new message before the end) is dropped
// and counted; the rest of its frames are then passed over without counting
// them again.
class FastPacketAssembler {
 public:
  // Takes one frame of a Fast Packet PGN. When the frame completes a message,
  // gives its data, which stays valid until the next call.
  std::optional<std::span<const std::uint8_t>> add(std::uint32_t identifier_pgn, std::uint8_t source,
                                                   const CanFrame& frame);
  // Drops the messages still in progress (counted as incomplete at the end).
  void finish();

  const InputDropCounts& drops() const { return drops_; }
  std::size_t in_progress() const;

 private:
  struct Stream {
    std::uint8_t sequence = 0;
    std::uint8_t next_frame = 0;  // the frame counter expected next
    std::uint8_t length = 0;
    std::uint8_t received = 0;
    bool active = false;      // a message is being put together
    bool discarding = false;  // frames of `sequence` belong to a dropped message
    std::array<std::uint8_t, kFastPacketMaxLength> data{};
  };

  void drop(Stream& stream, InputDrop why);
  // Counts a frame whose message's start was not seen, once per message.
  void count_without_start(Stream& stream, std::uint8_t sequence);

  std::unordered_map<std::uint32_t, Stream> streams_;
  InputDropCounts drops_;
};

}  // namespace tessary::preview
