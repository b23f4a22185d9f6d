/*
 * Sorts each incoming frame by its identifier into one of three paths: transport protocol frames
 * and Fast Packet frames go to an assembler each, while other extended frames become a message at
 * once. The output side runs the other way and cuts a message into the frames of the transport
 * asked for. Call finish() after the last frame and before reading the final drops(), which adds
 * up the counts of both assemblers and of the frames ignored here.
 */
#include "preview/nmea_input.h"

#include <algorithm>
#include <utility>

#include "preview/j1939.h"

namespace tessary::preview {

NmeaInput::NmeaInput(FastPacketPgns is_fast_packet) : is_fast_packet_(std::move(is_fast_packet)) {}

const N2kMessage* NmeaInput::add(const TimedFrame& frame) {
  const CanFrame& can = frame.frame;
  if (!can.extended) {
    ignored_.add(InputDrop::StandardFrame);
    return nullptr;
  }
  const J1939Identifier id = split_identifier(can.id);
  if (TransportAssembler::is_transport(id.identifier_pgn)) {
    const N2kMessage* whole = transport_.add(frame);
    if (whole != nullptr) ++messages_;
    return whole;
  }
  transport_.expire(frame.time);

  message_.time = frame.time;
  message_.priority = id.priority;
  message_.identifier_pgn = id.identifier_pgn;
  message_.source = id.source;
  if (is_fast_packet_ && is_fast_packet_(message_.pgn())) {
    const auto whole = fast_packet_.add(id.identifier_pgn, id.source, can);
    // message_ already has this frame's header by now, so an earlier returned message is
    // overwritten even when nothing is returned.
    if (!whole) return nullptr;
    message_.data.assign(whole->begin(), whole->end());
  } else {
    message_.data.assign(can.data.begin(), can.data.begin() + std::min<std::uint8_t>(can.length, 8));
  }
  ++messages_;
  return &message_;
}

void NmeaInput::finish() {
  fast_packet_.finish();
  transport_.finish();
}

InputDropCounts NmeaInput::drops() const {
  InputDropCounts all = ignored_;
  all += fast_packet_.drops();
  all += transport_.drops();
  return all;
}

bool NmeaOutput::append_frames(const N2kMessage& message, Transport transport, std::vector<TimedFrame>& out) {
  const std::size_t size = message.data.size();
  const std::uint32_t id = make_identifier(message.priority, message.identifier_pgn, message.source);
  if (transport == Transport::FastPacket) {
    // The key puts the identifier PGN above the 8-bit source: 0x1F801 from 0x23 gives 0x1F80123. A
    // new key starts at 0.
    std::uint8_t& sequence = next_sequence_[(message.identifier_pgn << 8) | message.source];
    fast_packet_frames_.clear();
    // Leaving before the increment keeps the counter for the next message that fits.
    if (!segment_fast_packet(id, message.data, sequence, fast_packet_frames_)) return false;
    sequence = static_cast<std::uint8_t>((sequence + 1) & 0x7);
    for (const CanFrame& frame : fast_packet_frames_) out.push_back({message.time, Bus::Nmea2000, frame});
    return true;
  }
  if (size <= 8) {
    TimedFrame single{message.time, Bus::Nmea2000, {}};
    single.frame.id = id;
    single.frame.extended = true;
    single.frame.length = static_cast<std::uint8_t>(size);
    std::copy(message.data.begin(), message.data.end(), single.frame.data.begin());
    out.push_back(single);
    return true;
  }
  return transport == Transport::TransportProtocol && segment_bam(message, out);
}

}  // namespace tessary::preview
