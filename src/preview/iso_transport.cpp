/*
 * Turns a message into a broadcast announcement with numbered packets, and rebuilds messages from
 * the frames of a log. add() first expires sessions by the frame's time, then hands control frames
 * to on_control() and data frames to on_data(). An announcement opens a session, later control
 * frames move its phase and deadline, and data packets fill its buffer until each has arrived.
 * Sessions sit in a vector, so a pointer from find() holds only until one is added or erased.
 */
#include "preview/iso_transport.h"

#include <algorithm>
#include <limits>

#include "preview/j1939.h"

namespace tessary::preview {
namespace {

// Rounds up: 20 bytes need (20 + 6) / 7 = 3 packets, and the maximum of 1785 gives 255, which
// still fits the packet number's byte.
constexpr std::size_t packets_for(std::size_t size) {
  return (size + kTransportPacketBytes - 1) / kTransportPacketBytes;
}

// Both transport PGNs have a low byte of 0, so the OR sets the destination: 0xEC00 becomes 0xECFF.
CanFrame transport_frame(std::uint32_t pgn, std::uint8_t source) {
  CanFrame frame;
  frame.id = make_identifier(kTransportPriority, pgn | kGlobalAddress, source);
  frame.extended = true;
  frame.length = 8;
  frame.data.fill(0xFF);
  return frame;
}

}  // namespace

bool segment_bam(const N2kMessage& message, std::vector<TimedFrame>& out) {
  const std::size_t size = message.data.size();
  if (size == 0 || size > kTransportMaxLength) return false;
  const std::size_t packets = packets_for(size);
  const std::uint32_t pgn = message.pgn();

  TimedFrame announce{message.time, Bus::Nmea2000, transport_frame(kTpCmPgn, message.source)};
  // Size and PGN go low byte first: 1785 is 0x06F9 and is sent as 0xF9, 0x06.
  announce.frame.data = {static_cast<std::uint8_t>(TpControl::BroadcastAnnounce),
                         static_cast<std::uint8_t>(size & 0xFF),
                         static_cast<std::uint8_t>(size >> 8),
                         static_cast<std::uint8_t>(packets),
                         0xFF,
                         static_cast<std::uint8_t>(pgn & 0xFF),
                         static_cast<std::uint8_t>((pgn >> 8) & 0xFF),
                         static_cast<std::uint8_t>(pgn >> 16)};
  out.push_back(announce);

  TimedFrame packet{message.time, Bus::Nmea2000, transport_frame(kTpDtPgn, message.source)};
  for (std::size_t number = 1; number <= packets; ++number) {
    const std::size_t at = (number - 1) * kTransportPacketBytes;
    const std::size_t count = std::min(kTransportPacketBytes, size - at);
    // The first packet already waits one gap after the announcement, so three packets go out at
    // 50, 100 and 150 ms.
    packet.time = message.time + static_cast<Microseconds>(number) * kBamPacketGap;
    packet.frame.data.fill(0xFF);
    packet.frame.data[0] = static_cast<std::uint8_t>(number);
    std::copy_n(message.data.begin() + static_cast<std::ptrdiff_t>(at), count, packet.frame.data.begin() + 1);
    out.push_back(packet);
  }
  return true;
}

bool TransportAssembler::is_transport(std::uint32_t identifier_pgn) {
  // Clears the destination byte, so 0xEB25 is recognised as 0xEB00.
  const std::uint32_t pgn = identifier_pgn & 0x3FF00;
  return pgn == kTpCmPgn || pgn == kTpDtPgn;
}

// The direction matters: A to B and B to A are separate sessions. A pair has at most one, because
// on_control() drops the old one before it opens another.
TransportAssembler::Session* TransportAssembler::find(std::uint8_t sender, std::uint8_t receiver) {
  for (Session& session : sessions_) {
    if (session.sender == sender && session.receiver == receiver) return &session;
  }
  return nullptr;
}

// Erasing moves the later sessions down, so indexes and pointers to them must be looked up again
// afterwards.
void TransportAssembler::drop(std::size_t index, InputDrop why) {
  drops_.add(why);
  sessions_.erase(sessions_.begin() + static_cast<std::ptrdiff_t>(index));
}

// Only ever lowers the shared minimum. When a session's deadline moves later, the minimum may stay
// too early, which costs expire() an extra scan but cannot hide a timeout.
void TransportAssembler::set_deadline(Session& session, Microseconds deadline) {
  session.deadline = deadline;
  earliest_deadline_ = std::min(earliest_deadline_, deadline);
}

void TransportAssembler::expire(Microseconds now) {
  // A frame exactly at the deadline is still in time.
  if (sessions_.empty() || now <= earliest_deadline_) return;
  earliest_deadline_ = std::numeric_limits<Microseconds>::max();
  // Goes backwards so that an erase moves only sessions already visited, while the minimum is
  // rebuilt from those that stay.
  for (std::size_t i = sessions_.size(); i-- > 0;) {
    if (now > sessions_[i].deadline) {
      drop(i, InputDrop::TransportTimedOut);
    } else {
      earliest_deadline_ = std::min(earliest_deadline_, sessions_[i].deadline);
    }
  }
}

void TransportAssembler::finish() {
  drops_.add(InputDrop::IncompleteAtEnd, sessions_.size());
  sessions_.clear();
}

const N2kMessage* TransportAssembler::add(const TimedFrame& frame) {
  // Comes before the frame is used, so a packet that arrives too late finds its session gone and
  // is counted as one without a start.
  expire(frame.time);
  if (!frame.frame.extended) return nullptr;
  const J1939Identifier id = split_identifier(frame.frame.id);
  if (!is_transport(id.identifier_pgn)) return nullptr;
  const auto destination = static_cast<std::uint8_t>(id.identifier_pgn & 0xFF);
  if ((id.identifier_pgn & 0x3FF00) == kTpDtPgn) return on_data(frame, id.source, destination);
  on_control(frame, id.source, destination, id.priority);
  return nullptr;
}

void TransportAssembler::on_control(const TimedFrame& frame, std::uint8_t source, std::uint8_t destination,
                                    std::uint8_t priority) {
  const CanFrame& can = frame.frame;
  if (can.length < 8) {
    drops_.add(InputDrop::TransportBadAnnouncement);
    return;
  }
  const auto control = static_cast<TpControl>(can.data[0]);
  switch (control) {
    case TpControl::BroadcastAnnounce:
    case TpControl::RequestToSend: {
      const std::size_t size = can.data[1] | (can.data[2] << 8);
      const std::size_t packets = can.data[3];
      const std::uint32_t pgn = can.data[5] | (can.data[6] << 8) | (can.data[7] << 16);
      const bool broadcast = control == TpControl::BroadcastAnnounce;
      // on_data() relies on these checks: with the packet count matching the size, each packet
      // number up to the count starts inside the message. A size of 20 with 4 packets is refused.
      // A broadcast must go to the global address and a request must not.
      if (size == 0 || size > kTransportMaxLength || packets != packets_for(size) || pgn > 0x3FFFF ||
          broadcast != (destination == kGlobalAddress)) {
        drops_.add(InputDrop::TransportBadAnnouncement);
        return;
      }
      // A refused announcement has returned by now and leaves the old session alone. Replacing a
      // session frees its slot, so the limit applies only to new pairs.
      if (const Session* old = find(source, destination)) {
        drop(static_cast<std::size_t>(old - sessions_.data()), InputDrop::TransportInterrupted);
      } else if (sessions_.size() >= kMaxSessions) {
        drops_.add(InputDrop::TransportTooManySessions);
        return;
      }
      Session& session = sessions_.emplace_back();
      session.sender = source;
      session.receiver = destination;
      session.phase = broadcast ? Phase::Broadcast : Phase::WaitingForClear;
      session.priority = priority;
      // The announcement carries an addressed PGN with a PDU specific of 0;
      // the receiver is its destination, as in a single frame's identifier.
      session.identifier_pgn = addressed_to(pgn, destination);
      session.size = static_cast<std::uint16_t>(size);
      session.packets = static_cast<std::uint8_t>(packets);
      // Room for whole packets: 20 bytes get a buffer of 21.
      session.data.assign(packets * kTransportPacketBytes, 0);
      set_deadline(session, frame.time + (broadcast ? kTransportT1 : kTransportT3));
      return;
    }
    case TpControl::ClearToSend: {
      // From the receiver (source) to the sender (destination).
      Session* session = find(destination, source);
      if (session == nullptr || session->phase == Phase::Broadcast) return;
      // The packet number asked for is not read, since on_data() places each packet by its own
      // number.
      session->window_left = can.data[1];
      if (session->window_left == 0) {
        session->phase = Phase::Holding;
        set_deadline(*session, frame.time + kTransportT4);
      } else {
        session->phase = Phase::Sending;
        set_deadline(*session, frame.time + kTransportT2);
      }
      return;
    }
    case TpControl::EndOfMessageAck: {
      // Whole messages are gone already: the receiver has packets this log lacks.
      const Session* session = find(destination, source);
      if (session != nullptr && session->phase != Phase::Broadcast) {
        drop(static_cast<std::size_t>(session - sessions_.data()), InputDrop::TransportPacketLost);
      }
      return;
    }
    case TpControl::Abort: {
      // Either side may abort a connection.
      for (const auto& [sender, receiver] : {std::pair{source, destination}, std::pair{destination, source}}) {
        if (const Session* session = find(sender, receiver)) {
          drop(static_cast<std::size_t>(session - sessions_.data()), InputDrop::TransportAborted);
        }
      }
      return;
    }
  }
}

const N2kMessage* TransportAssembler::on_data(const TimedFrame& frame, std::uint8_t source, std::uint8_t destination) {
  Session* session = find(source, destination);
  if (session == nullptr) {
    drops_.add(InputDrop::TransportWithoutStart);
    return nullptr;
  }
  const auto index = static_cast<std::size_t>(session - sessions_.data());
  const CanFrame& can = frame.frame;
  // An empty frame is given number 0, which the range check refuses because packets count from 1.
  const std::uint8_t number = can.length == 0 ? 0 : can.data[0];
  if (number == 0 || number > session->packets) {
    drop(index, InputDrop::TransportOutOfOrder);
    return nullptr;
  }
  // A broadcast must arrive strictly in order: with 3 expected, 4 means a loss and 2 a step back.
  // A connection takes its packets in any order.
  if (session->phase == Phase::Broadcast && number != session->next_packet) {
    drop(index, number > session->next_packet ? InputDrop::TransportPacketLost : InputDrop::TransportOutOfOrder);
    return nullptr;
  }
  // For 20 bytes, packet 3 starts at 14 and needs only 6 bytes.
  const std::size_t at = (number - 1) * kTransportPacketBytes;
  const std::size_t needed = std::min(kTransportPacketBytes, static_cast<std::size_t>(session->size) - at);
  // The length is at least 1 here, as an empty frame was refused above, so the subtraction cannot
  // wrap.
  if (std::min<std::size_t>(can.length, 8) - 1 < needed) {
    drop(index, InputDrop::TransportShortFrame);
    return nullptr;
  }
  std::copy_n(can.data.begin() + 1, needed, session->data.begin() + static_cast<std::ptrdiff_t>(at));
  // A repeated packet overwrites its bytes but is counted once, so `received` reaches `packets`
  // only when none is missing.
  if (!session->arrived.test(number)) {
    session->arrived.set(number);
    ++session->received;
  }
  if (session->phase == Phase::Broadcast) {
    ++session->next_packet;
    set_deadline(*session, frame.time + kTransportT1);
  } else {
    // Repeated packets use up the window too. The test keeps it from wrapping below 0 when a
    // packet comes after the window is spent; such a packet is still stored.
    if (session->window_left > 0) --session->window_left;
    if (session->window_left > 0) {
      session->phase = Phase::Sending;
      set_deadline(*session, frame.time + kTransportT1);
    } else {
      session->phase = Phase::WaitingForClear;
      set_deadline(*session, frame.time + kTransportT3);
    }
  }
  // A connection is whole with its last missing packet, without waiting for the acknowledgement.
  if (session->received < session->packets) return nullptr;

  message_.time = frame.time;
  message_.priority = session->priority;
  message_.identifier_pgn = session->identifier_pgn;
  message_.source = session->sender;
  // Copied out before the session is erased, and cut to the announced size so the last packet's
  // padding stays behind.
  message_.data.assign(session->data.begin(), session->data.begin() + session->size);
  sessions_.erase(sessions_.begin() + static_cast<std::ptrdiff_t>(index));
  return &message_;
}

}  // namespace tessary::preview
