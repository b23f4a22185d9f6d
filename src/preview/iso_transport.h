#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "preview/frames.h"
#include "preview/input_drops.h"

namespace tessary::preview {

// ISO 11783-3 / J1939-21 transport protocol: a connection management frame
// (TP.CM) announces a message of 9 to 1785 bytes, data frames (TP.DT) carry it
// in packets of a sequence number and 7 bytes.
inline constexpr std::uint32_t kTpCmPgn = 0xEC00;  // 60416
inline constexpr std::uint32_t kTpDtPgn = 0xEB00;  // 60160
inline constexpr std::size_t kTransportMaxLength = 1785;
inline constexpr std::size_t kTransportPacketBytes = 7;
// Transport frames go with the lowest priority, as J1939 gives them.
inline constexpr std::uint8_t kTransportPriority = 7;

// The control byte (first data byte) of a TP.CM frame.
enum class TpControl : std::uint8_t {
  RequestToSend = 16,
  ClearToSend = 17,
  EndOfMessageAck = 19,
  BroadcastAnnounce = 32,
  Abort = 255,
};

// Times of the protocol, in microseconds of the log's clock.
inline constexpr Microseconds kTransportT1 = 750'000;    // between data packets (and of a broadcast)
inline constexpr Microseconds kTransportT2 = 1'250'000;  // from a clear to send to its first packet
inline constexpr Microseconds kTransportT3 =
    1'250'000;  // from the request or the last packet to the next clear to send
inline constexpr Microseconds kTransportT4 = 1'050'000;  // from a clear to send of 0 packets (hold) to the next one
// The spacing of the data frames of a broadcast the preview sends: J1939 asks
// for 50 to 200 ms between them, and 50 ms keeps a message of 1785 bytes
// (255 packets) under 13 s.
inline constexpr Microseconds kBamPacketGap = 50'000;

// Appends the frames that broadcast `message` (BAM): TP.CM BAM at
// message.time, then the TP.DT frames kBamPacketGap apart, all from
// message.source to the global address with priority 7, the last packet padded
// with 0xFF. The announced PGN is message.pgn(): a broadcast has no
// destination. False, with nothing appended, for no data or more than 1785 bytes.
bool segment_bam(const N2kMessage& message, std::vector<TimedFrame>& out);

// Puts transport messages back together as a listener on the bus sees them:
// broadcasts (BAM) and connections (RTS/CTS, both sides' frames in the log),
// one message per sender and receiver at a time. A connection is whole when
// every packet arrived; a packet sent again after a clear to send asks for it
// replaces the earlier copy. An abort, a lost or out-of-order broadcast packet,
// a timeout or a new announcement between the same addresses drops the message
// (counted). Timeouts run on the frames' time stamps.
class TransportAssembler {
 public:
  // TP.CM or TP.DT.
  static bool is_transport(std::uint32_t identifier_pgn);

  // Takes a frame of the NMEA 2000 bus, in time order; frames other than
  // TP.CM and TP.DT only advance the clock. When the frame completes a message,
  // gives it (priority of its announcement, identifier PGN carrying the
  // receiver as destination of an addressed PGN, sender as source); it stays
  // valid until the next call.
  const N2kMessage* add(const TimedFrame& frame);
  // Drops the messages whose time ran out before `now`.
  void expire(Microseconds now);
  // Drops the messages still in progress (counted as incomplete at the end).
  void finish();

  const InputDropCounts& drops() const { return drops_; }
  std::size_t in_progress() const { return sessions_.size(); }

  // At most this many messages are put together at once; a bus of 253
  // addresses has far fewer transfers open, so more is garbage.
  static constexpr std::size_t kMaxSessions = 256;

 private:
  enum class Phase : std::uint8_t { Broadcast, WaitingForClear, Sending, Holding };

  struct Session {
    std::uint8_t sender = 0;
    std::uint8_t receiver = 0;
    Phase phase = Phase::Broadcast;
    std::uint8_t priority = kTransportPriority;
    std::uint32_t identifier_pgn = 0;
    std::uint16_t size = 0;
    std::uint8_t packets = 0;
    std::uint8_t next_packet = 1;  // broadcast: the packet expected next
    std::uint8_t window_left = 0;  // connection: packets still cleared to send
    std::uint16_t received = 0;    // distinct packets arrived
    std::bitset<256> arrived;
    Microseconds deadline = 0;
    std::vector<std::uint8_t> data;
  };

  void on_control(const TimedFrame& frame, std::uint8_t source, std::uint8_t destination, std::uint8_t priority);
  const N2kMessage* on_data(const TimedFrame& frame, std::uint8_t source, std::uint8_t destination);
  Session* find(std::uint8_t sender, std::uint8_t receiver);
  void drop(std::size_t index, InputDrop why);
  void set_deadline(Session& session, Microseconds deadline);

  std::vector<Session> sessions_;
  Microseconds earliest_deadline_ = std::numeric_limits<Microseconds>::max();  // at most the soonest deadline
  N2kMessage message_;
  InputDropCounts drops_;
};

}  // namespace tessary::preview
