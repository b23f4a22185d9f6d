#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "preview/fast_packet.h"
#include "preview/frames.h"
#include "preview/input_drops.h"
#include "preview/iso_transport.h"

namespace tessary::preview {

// Turns the raw frames of the NMEA 2000 bus into whole messages: a single frame
// as it is, Fast Packet frames of the PGNs the caller names put together per
// identifier PGN and source, TP.CM / TP.DT put together per sender and
// receiver. Standard (11-bit) frames do not belong on the bus and are counted.
class NmeaInput {
 public:
  // Whether a PGN (data page and PGN, the PDU specific of an addressed PGN 0,
  // as N2kMessage::pgn() gives it) travels as Fast Packet.
  using FastPacketPgns = std::function<bool(std::uint32_t pgn)>;

  explicit NmeaInput(FastPacketPgns is_fast_packet);

  // Takes the next frame of the bus, in time order. When the frame completes
  // a message, gives it; it stays valid until the next call.
  const N2kMessage* add(const TimedFrame& frame);
  // Drops the messages still in progress at the end of the log (counted).
  void finish();

  // Everything dropped or ignored so far, by why.
  InputDropCounts drops() const;
  std::uint64_t messages() const { return messages_; }

 private:
  FastPacketPgns is_fast_packet_;
  FastPacketAssembler fast_packet_;
  TransportAssembler transport_;
  N2kMessage message_;
  InputDropCounts ignored_;
  std::uint64_t messages_ = 0;
};

// The converter's NMEA 2000 sender: turns a message into the frames that carry
// it, with their times. Fast Packet messages take a sequence counter per
// identifier PGN and source that advances with each message (7 wraps to 0).
class NmeaOutput {
 public:
  // Appends the frames of `message` to `out`, the first at message.time:
  // - SingleFrame: one frame of the message's bytes (at most 8);
  // - FastPacket: 1 to 223 bytes in Fast Packet frames, sent back to back, so
  //   all with message.time (the bus spaces them);
  // - TransportProtocol: up to 8 bytes in one frame, as J1939 sends them; 9 to
  //   1785 bytes as a broadcast (BAM, kBamPacketGap between data frames).
  // False, with nothing appended, when the data does not fit the transport.
  bool append_frames(const N2kMessage& message, Transport transport, std::vector<TimedFrame>& out);

 private:
  std::unordered_map<std::uint32_t, std::uint8_t> next_sequence_;
  std::vector<CanFrame> fast_packet_frames_;
};

}  // namespace tessary::preview
