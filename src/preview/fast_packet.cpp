/*
 * Splits messages into 8-byte frames and rebuilds them from the frames of many interleaved
 * messages. The assembler keeps one Stream per identifier PGN and source: frame 0 starts it, and
 * each later frame must carry the same sequence and the next counter. When a message in progress
 * fails, drop() counts it and leaves the stream discarding, so the rest of that sequence passes
 * without another count. finish() belongs after the last frame, to count what is still open.
 */
#include "preview/fast_packet.h"

#include <algorithm>

namespace tessary::preview {
namespace {

constexpr std::size_t kFirstFrameBytes = 6;
constexpr std::size_t kNextFrameBytes = 7;

// Sequence 2 with frame 3 gives 0x43: 2 << 5 is 0x40, plus 3.
std::uint8_t counters(std::uint8_t sequence, std::uint8_t frame) {
  return static_cast<std::uint8_t>(((sequence & 0x7) << 5) | (frame & 0x1F));
}

}  // namespace

bool segment_fast_packet(std::uint32_t id, std::span<const std::uint8_t> data, std::uint8_t sequence,
                         std::vector<CanFrame>& out) {
  // The upper limit also keeps the frame counter within its 5 bits and the size within one byte.
  if (data.empty() || data.size() > kFastPacketMaxLength) return false;
  CanFrame frame;
  frame.id = id;
  frame.extended = true;
  frame.length = 8;
  std::size_t at = 0;
  for (std::uint8_t counter = 0; at < data.size(); ++counter) {
    // The frame object is reused, so without this refill the last frame would end in bytes of the
    // one before.
    frame.data.fill(0xFF);
    std::size_t offset = 1;
    frame.data[0] = counters(sequence, counter);
    // Only frame 0 gives up a byte to the total, so 10 bytes go out as 6, then 4 with 3 bytes of
    // padding.
    if (counter == 0) frame.data[offset++] = static_cast<std::uint8_t>(data.size());
    const std::size_t count = std::min(frame.data.size() - offset, data.size() - at);
    std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(at), count, frame.data.begin() + offset);
    at += count;
    out.push_back(frame);
  }
  return true;
}

// Leaves stream.sequence as it is, since count_without_start() recognises the rest of the message
// by it.
void FastPacketAssembler::drop(Stream& stream, InputDrop why) {
  drops_.add(why);
  stream.active = false;
  stream.discarding = true;
}

// After a dropped sequence 3, further frames of 3 return at once; the first frame of 4 is counted
// and makes 4 the sequence passed over.
void FastPacketAssembler::count_without_start(Stream& stream, std::uint8_t sequence) {
  if (stream.discarding && stream.sequence == sequence) return;
  drops_.add(InputDrop::FastPacketWithoutStart);
  stream.sequence = sequence;
  stream.discarding = true;
}

std::optional<std::span<const std::uint8_t>> FastPacketAssembler::add(std::uint32_t identifier_pgn, std::uint8_t source,
                                                                      const CanFrame& frame) {
  Stream& stream = streams_[(identifier_pgn << 8) | source];
  // An empty frame has no counter byte, so it cannot be matched to a sequence.
  if (frame.length == 0) {
    if (stream.active) {
      drop(stream, InputDrop::FastPacketShortFrame);
    } else {
      drops_.add(InputDrop::FastPacketShortFrame);
    }
    return std::nullopt;
  }
  const std::uint8_t length = std::min<std::uint8_t>(frame.length, 8);
  const auto sequence = static_cast<std::uint8_t>(frame.data[0] >> 5);
  const auto counter = static_cast<std::uint8_t>(frame.data[0] & 0x1F);

  if (counter == 0) {
    if (stream.active) drop(stream, InputDrop::FastPacketInterrupted);
    // Set before the checks below, so that a drop there discards this message's sequence and not
    // the previous one's.
    stream.sequence = sequence;
    stream.discarding = false;
    if (length < 2) {
      drop(stream, InputDrop::FastPacketShortFrame);
      return std::nullopt;
    }
    const std::uint8_t total = frame.data[1];
    if (total == 0 || total > kFastPacketMaxLength) {
      drop(stream, InputDrop::FastPacketBadLength);
      return std::nullopt;
    }
    const std::size_t count = std::min<std::size_t>(kFirstFrameBytes, total);
    if (static_cast<std::size_t>(length - 2) < count) {
      drop(stream, InputDrop::FastPacketShortFrame);
      return std::nullopt;
    }
    std::copy_n(frame.data.begin() + 2, count, stream.data.begin());
    if (count == total) return std::span<const std::uint8_t>(stream.data.data(), total);
    stream.active = true;
    stream.length = total;
    stream.received = static_cast<std::uint8_t>(count);
    stream.next_frame = 1;
    return std::nullopt;
  }

  if (!stream.active) {
    count_without_start(stream, sequence);
    return std::nullopt;
  }
  if (sequence != stream.sequence) {
    // The message in progress lost its last frames, and this one its first.
    drop(stream, InputDrop::FastPacketFrameLost);
    count_without_start(stream, sequence);
    return std::nullopt;
  }
  if (counter != stream.next_frame) {
    // With 3 expected, 5 means a loss and 2 a step back.
    drop(stream, counter > stream.next_frame ? InputDrop::FastPacketFrameLost : InputDrop::FastPacketOutOfOrder);
    return std::nullopt;
  }
  // An active stream still lacks bytes, so this is at least 1; a total of 20 arrives as 6, 7 and
  // 7.
  const std::size_t count = std::min<std::size_t>(kNextFrameBytes, stream.length - stream.received);
  if (static_cast<std::size_t>(length - 1) < count) {
    drop(stream, InputDrop::FastPacketShortFrame);
    return std::nullopt;
  }
  std::copy_n(frame.data.begin() + 1, count, stream.data.begin() + stream.received);
  stream.received = static_cast<std::uint8_t>(stream.received + count);
  ++stream.next_frame;
  if (stream.received < stream.length) return std::nullopt;
  stream.active = false;
  return std::span<const std::uint8_t>(stream.data.data(), stream.length);
}

void FastPacketAssembler::finish() {
  for (auto& [key, stream] : streams_) {
    if (stream.active) drop(stream, InputDrop::IncompleteAtEnd);
  }
}

std::size_t FastPacketAssembler::in_progress() const {
  return static_cast<std::size_t>(
      std::count_if(streams_.begin(), streams_.end(), [](const auto& entry) { return entry.second.active; }));
}

}  // namespace tessary::preview
