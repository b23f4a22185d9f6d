#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tessary::preview {

// Time on the recording's clock, in microseconds. Timers and timeouts of the
// preview run on it, so a replay is deterministic.
using Microseconds = std::int64_t;

enum class Bus { Nmea2000, CanOpen };

// One CAN frame as it travels on either bus.
struct CanFrame {
  std::uint32_t id = 0;   // 29 bits when extended, 11 bits otherwise
  bool extended = false;  // NMEA 2000 frames are extended, CANopen frames are not
  std::uint8_t length = 0;
  std::array<std::uint8_t, 8> data{};

  friend bool operator==(const CanFrame&, const CanFrame&) = default;
};

struct TimedFrame {
  Microseconds time = 0;
  Bus bus = Bus::Nmea2000;
  CanFrame frame;
};

// A whole NMEA 2000 message: one frame's data, or a Fast Packet or transport
// message put together from its frames.
struct N2kMessage {
  Microseconds time = 0;  // when its last frame arrived
  std::uint8_t priority = 6;
  // Data page, PDU format and PDU specific as the identifier carries them: for
  // an addressed (PDU1) PGN the low byte is the destination, not part of the PGN.
  std::uint32_t identifier_pgn = 0;
  std::uint8_t source = 0;
  std::vector<std::uint8_t> data;

  bool addressed() const { return ((identifier_pgn >> 8) & 0xFF) < 240; }
  std::uint32_t pgn() const { return addressed() ? identifier_pgn & 0x3FF00 : identifier_pgn; }
  std::uint8_t destination() const { return addressed() ? identifier_pgn & 0xFF : 0xFF; }
};

// How a message longer than one frame goes out.
enum class Transport { SingleFrame, FastPacket, TransportProtocol };

}  // namespace tessary::preview
