#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tessary::preview {

// Why a NMEA 2000 message that began on the bus never became whole. Each count
// is of messages, except where said.
enum class InputDrop : std::uint8_t {
  FastPacketFrameLost,       // a frame counter skipped ahead
  FastPacketOutOfOrder,      // a frame counter went back or repeated
  FastPacketInterrupted,     // a new first frame came before the message was whole
  FastPacketBadLength,       // the first frame announced 0 or more than 223 bytes
  FastPacketWithoutStart,    // frames of a message whose first frame was never seen
  FastPacketShortFrame,      // a frame had fewer data bytes than the message still needed
  TransportPacketLost,       // a broadcast packet skipped ahead, or the receiver acknowledged with packets missing
  TransportOutOfOrder,       // a packet number went back, repeated (broadcast) or lay outside the message
  TransportShortFrame,       // a data frame had fewer bytes than its packet still needed
  TransportAborted,          // TP.CM Abort
  TransportTimedOut,         // no next frame within the protocol's time
  TransportInterrupted,      // a new announcement between the same two addresses before the message was whole
  TransportBadAnnouncement,  // size, packet count or PGN of a TP.CM that cannot be
  TransportWithoutStart,     // data packets with no announced message (counted by frame)
  TransportTooManySessions,  // an announcement while the most messages are being put together at once
  IncompleteAtEnd,           // the log ended before the message was whole
  StandardFrame,             // an 11-bit frame on the NMEA 2000 bus (counted by frame)
};

inline constexpr std::size_t kInputDropKinds = static_cast<std::size_t>(InputDrop::StandardFrame) + 1;

// A short English reason for the summary, e.g. "Fast Packet frame lost".
std::string_view describe(InputDrop drop);

class InputDropCounts {
 public:
  std::uint64_t operator[](InputDrop drop) const { return counts_[static_cast<std::size_t>(drop)]; }
  void add(InputDrop drop, std::uint64_t count = 1) { counts_[static_cast<std::size_t>(drop)] += count; }
  InputDropCounts& operator+=(const InputDropCounts& other);
  std::uint64_t total() const;

 private:
  std::array<std::uint64_t, kInputDropKinds> counts_{};
};

}  // namespace tessary::preview
