/*
 * Checks the path between whole NMEA 2000 messages and CAN frames in both directions. NmeaOutput
 * splits a message into frames for a chosen transport, and NmeaInput takes frames one at a time
 * and gives a message back once its last frame is in. Most tests feed the output of the one into
 * the other, so sender and receiver have to agree on splitting, timing and priority. Others cut
 * frames out or delay them to check what is counted as dropped. The last test adds a written and
 * reread candump log between the two.
 */
#include "preview/nmea_input.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <sstream>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "preview/bus.h"
#include "preview/candump.h"
#include "preview/j1939.h"
#include "preview/preview_test_support.h"

namespace tessary::preview {
namespace {

constexpr std::uint32_t kRapidPosition = 0x1F801;  // single frame
constexpr std::uint32_t kGnssPosition = 0x1F805;   // Fast Packet
constexpr std::uint32_t kGroupFunction = 0x1ED00;  // Fast Packet, addressed

// NmeaInput calls this with the destination already cleared from an addressed PGN, so 0x1ED42
// arrives as 0x1ED00 and one comparison covers each destination.
bool fast_packet_pgns(std::uint32_t pgn) { return pgn == kGnssPosition || pgn == kGroupFunction; }

using test::pattern;

// For an addressed PGN the destination belongs in the low byte of identifier_pgn, as in
// kGroupFunction | 0x42.
N2kMessage message_of(Microseconds time, std::uint8_t priority, std::uint32_t identifier_pgn, std::uint8_t source,
                      std::vector<std::uint8_t> data) {
  N2kMessage message;
  message.time = time;
  message.priority = priority;
  message.identifier_pgn = identifier_pgn;
  message.source = source;
  message.data = std::move(data);
  return message;
}

TimedFrame frame_of(Microseconds time, std::uint32_t id, bool extended, std::initializer_list<std::uint8_t> bytes) {
  return {time, Bus::Nmea2000, test::can_frame(id, extended, bytes)};
}

// Compares field by field and without stopping, so a failure shows which fields differ.
void expect_same(const N2kMessage& got, const N2kMessage& expected) {
  EXPECT_EQ(got.time, expected.time);
  EXPECT_EQ(got.priority, expected.priority);
  EXPECT_EQ(got.identifier_pgn, expected.identifier_pgn);
  EXPECT_EQ(got.source, expected.source);
  EXPECT_EQ(got.data, expected.data);
}

// Copies each message as soon as add returns it, so the result does not depend on how long that
// pointer stays valid. It does not call finish(), so a message still incomplete stays open in the
// input for the next feed.
std::vector<N2kMessage> feed(NmeaInput& input, const std::vector<TimedFrame>& frames) {
  std::vector<N2kMessage> messages;
  for (const TimedFrame& frame : frames) {
    if (const N2kMessage* whole = input.add(frame)) messages.push_back(*whole);
  }
  return messages;
}

TEST(NmeaInput, GivesSingleFramesAsTheyAre) {
  NmeaInput input(fast_packet_pgns);
  const std::vector<N2kMessage> messages =
      feed(input, {frame_of(10, make_identifier(2, kRapidPosition, 7), true, {1, 2, 3, 4, 5, 6, 7, 8}),
                   frame_of(20, make_identifier(6, 0xEA23, 9), true, {0x00, 0xEE, 0x00})});
  ASSERT_EQ(messages.size(), 2u);
  expect_same(messages[0], message_of(10, 2, kRapidPosition, 7, {1, 2, 3, 4, 5, 6, 7, 8}));
  expect_same(messages[1], message_of(20, 6, 0xEA23, 9, {0x00, 0xEE, 0x00}));
  // PDU format 0xEA (234) is below 240, so the low byte 0x23 of the PGN is a destination.
  EXPECT_EQ(messages[1].destination(), 0x23);
  EXPECT_EQ(input.messages(), 2u);
  EXPECT_EQ(input.drops().total(), 0u);
}

TEST(NmeaInput, PutsTogetherFastPacketOnlyForThePgnsTheCallerNames) {
  NmeaOutput output;
  std::vector<TimedFrame> frames;
  ASSERT_TRUE(output.append_frames(message_of(100, 3, kGnssPosition, 4, pattern(43)), Transport::FastPacket, frames));
  // The first frame carries 6 data bytes and each later one up to 7, so 43 bytes need 1 + 6
  // frames.
  ASSERT_EQ(frames.size(), 7u);

  NmeaInput fast(fast_packet_pgns);
  const std::vector<N2kMessage> whole = feed(fast, frames);
  ASSERT_EQ(whole.size(), 1u);
  expect_same(whole[0], message_of(100, 3, kGnssPosition, 4, pattern(43)));

  // With a predicate that names no PGN, the same seven frames come out as seven separate messages.
  NmeaInput single([](std::uint32_t) { return false; });
  EXPECT_EQ(feed(single, frames).size(), 7u);
}

TEST(NmeaInput, AsksAboutTheAddressedPgnWithoutItsDestination) {
  std::vector<std::uint32_t> asked;
  NmeaInput input([&asked](std::uint32_t pgn) {
    asked.push_back(pgn);
    return pgn == kGroupFunction;
  });
  NmeaOutput output;
  std::vector<TimedFrame> frames;
  ASSERT_TRUE(
      output.append_frames(message_of(0, 3, kGroupFunction | 0x42, 4, pattern(12)), Transport::FastPacket, frames));
  const std::vector<N2kMessage> whole = feed(input, frames);
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_EQ(whole[0].identifier_pgn, kGroupFunction | 0x42);
  // Twelve bytes take two frames, and the predicate is asked once for each, both times without the
  // destination 0x42.
  EXPECT_EQ(asked, (std::vector<std::uint32_t>{kGroupFunction, kGroupFunction}));
}

TEST(NmeaInput, PutsTogetherTransportAndTimesItOutOnAnyFrame) {
  NmeaOutput output;
  std::vector<TimedFrame> frames;
  ASSERT_TRUE(output.append_frames(message_of(0, 6, 0x1F014, 4, pattern(40)), Transport::TransportProtocol, frames));
  NmeaInput input(fast_packet_pgns);
  std::vector<N2kMessage> whole = feed(input, frames);
  ASSERT_EQ(whole.size(), 1u);
  // A broadcast is complete only with its last packet, so the message has that packet's time. It
  // comes back with kTransportPriority, not the 6 it was sent with.
  expect_same(whole[0], message_of(frames.back().time, kTransportPriority, 0x1F014, 4, pattern(40)));

  // A broadcast whose last packet never comes: the next frame of another PGN
  // after T1 drops it.
  frames.pop_back();
  // One microsecond past T1 after the last packet that did arrive. The frame has another source
  // and PGN, so the timeout must not wait for more traffic from the broadcast's sender, and the
  // late frame must still be delivered itself.
  const TimedFrame late = frame_of(frames.back().time + kTransportT1 + 1, make_identifier(2, kRapidPosition, 7), true,
                                   {1, 2, 3, 4, 5, 6, 7, 8});
  frames.push_back(late);
  whole = feed(input, frames);
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_EQ(whole[0].identifier_pgn, kRapidPosition);
  EXPECT_EQ(input.drops()[InputDrop::TransportTimedOut], 1u);
}

TEST(NmeaInput, CountsStandardFramesAndWhatTheEndOfTheLogCutOff) {
  NmeaInput input(fast_packet_pgns);
  NmeaOutput output;
  std::vector<TimedFrame> frames{frame_of(0, 0x123, false, {1}), frame_of(1, 0x7FF, false, {})};
  ASSERT_TRUE(output.append_frames(message_of(2, 3, kGnssPosition, 4, pattern(20)), Transport::FastPacket, frames));
  ASSERT_TRUE(output.append_frames(message_of(3, 6, 0x1F014, 4, pattern(20)), Transport::TransportProtocol, frames));
  frames.pop_back();  // the transport's last packet
  // append_frames adds behind what is already there: two standard frames at 0 and 1, then 20 bytes
  // as 6 + 7 + 7 in three Fast Packet frames at 2 to 4.
  const std::size_t fast_packet_last = 4;
  frames.erase(frames.begin() + static_cast<std::ptrdiff_t>(fast_packet_last));
  EXPECT_TRUE(feed(input, frames).empty());
  // No later frame comes to time the two open messages out, so finish() is what gets them counted
  // as IncompleteAtEnd.
  input.finish();
  const InputDropCounts drops = input.drops();
  EXPECT_EQ(drops[InputDrop::StandardFrame], 2u);
  EXPECT_EQ(drops[InputDrop::IncompleteAtEnd], 2u);
  EXPECT_EQ(drops.total(), 4u);
}

struct OutputCase {
  const char* name;
  Transport transport;
  std::size_t size;
  std::size_t frames;  // 0: refused
};

// GoogleTest finds this overload by argument-dependent lookup and shows the case's name instead of
// the struct's raw bytes.
void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }

class NmeaOutputTest : public ::testing::TestWithParam<OutputCase> {};

// What the converter sends is what a listener on the bus puts back together.
TEST_P(NmeaOutputTest, SendsWhatReassemblesToTheMessage) {
  const OutputCase& c = GetParam();
  const N2kMessage sent = message_of(1'000'000, 3, kGnssPosition, 35, pattern(c.size));
  NmeaOutput output;
  std::vector<TimedFrame> frames;
  const bool fits = output.append_frames(sent, c.transport, frames);
  EXPECT_EQ(fits, c.frames > 0);
  // A refused message must leave no partial frames behind, hence the count of 0.
  ASSERT_EQ(frames.size(), c.frames);
  if (!fits) return;
  for (const TimedFrame& frame : frames) {
    EXPECT_EQ(frame.bus, Bus::Nmea2000);
    EXPECT_TRUE(frame.frame.extended);
  }
  // The case chooses the transport, not the PGN, so the answer ignores its argument. Transport
  // protocol messages are put together even though the predicate says false.
  NmeaInput input([&c](std::uint32_t) { return c.transport == Transport::FastPacket; });
  const std::vector<N2kMessage> whole = feed(input, frames);
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_EQ(whole[0].identifier_pgn, sent.identifier_pgn);
  EXPECT_EQ(whole[0].source, sent.source);
  EXPECT_EQ(whole[0].data, sent.data);
  // Only a message really split by the transport protocol loses its priority. Eight bytes fit one
  // plain frame and keep 3, while nine bytes need an announcement and two packets and arrive with
  // 7.
  EXPECT_EQ(whole[0].priority, c.frames > 1 && c.transport == Transport::TransportProtocol ? 7 : 3);
  EXPECT_EQ(frames.front().time, sent.time);
}

// The sizes sit on both sides of each limit. Fast Packet ends at 6 + 31 * 7 = 223 bytes in 32
// frames, and the transport protocol at 255 * 7 = 1785 bytes in 255 packets plus the announcement.
INSTANTIATE_TEST_SUITE_P(Transports, NmeaOutputTest,
                         ::testing::Values(OutputCase{"SingleFrame", Transport::SingleFrame, 8, 1},
                                           OutputCase{"ShortSingleFrame", Transport::SingleFrame, 3, 1},
                                           OutputCase{"SingleFrameTooLong", Transport::SingleFrame, 9, 0},
                                           OutputCase{"FastPacketOfOneFrame", Transport::FastPacket, 6, 1},
                                           OutputCase{"FastPacketOfEightBytes", Transport::FastPacket, 8, 2},
                                           OutputCase{"LargestFastPacket", Transport::FastPacket, 223, 32},
                                           OutputCase{"FastPacketTooLong", Transport::FastPacket, 224, 0},
                                           OutputCase{"EmptyFastPacket", Transport::FastPacket, 0, 0},
                                           OutputCase{"TransportOfEightBytes", Transport::TransportProtocol, 8, 1},
                                           OutputCase{"TransportOfNineBytes", Transport::TransportProtocol, 9, 3},
                                           OutputCase{"LargestTransport", Transport::TransportProtocol, 1785, 256},
                                           OutputCase{"TransportTooLong", Transport::TransportProtocol, 1786, 0}));

TEST(NmeaOutput, AdvancesTheFastPacketSequenceCounterPerPgnAndSource) {
  NmeaOutput output;
  std::vector<std::uint8_t> sequences_a;
  std::vector<std::uint8_t> sequences_b;
  std::vector<TimedFrame> frames;
  // Ten rounds take source 1 past the wrap from 7 to 0. Source 2 sends only in rounds 0, 3, 6 and
  // 9, so a counter shared between sources would show up as gaps.
  for (int i = 0; i < 10; ++i) {
    frames.clear();
    ASSERT_TRUE(output.append_frames(message_of(i, 3, kGnssPosition, 1, pattern(10)), Transport::FastPacket, frames));
    // The counter is the top three bits of the first data byte; the shift removes the frame number
    // below it.
    sequences_a.push_back(frames[0].frame.data[0] >> 5);
    if (i % 3 == 0) {
      frames.clear();
      ASSERT_TRUE(output.append_frames(message_of(i, 3, kGnssPosition, 2, pattern(10)), Transport::FastPacket, frames));
      sequences_b.push_back(frames[0].frame.data[0] >> 5);
    }
  }
  // A refused message takes no sequence counter.
  EXPECT_FALSE(output.append_frames(message_of(10, 3, kGnssPosition, 2, pattern(224)), Transport::FastPacket, frames));
  frames.clear();
  ASSERT_TRUE(output.append_frames(message_of(11, 3, kGnssPosition, 2, pattern(10)), Transport::FastPacket, frames));
  sequences_b.push_back(frames[0].frame.data[0] >> 5);
  EXPECT_EQ(sequences_a, (std::vector<std::uint8_t>{0, 1, 2, 3, 4, 5, 6, 7, 0, 1}));
  // The final 4 follows directly on 3, which shows that the refused 224 bytes used up no value.
  EXPECT_EQ(sequences_b, (std::vector<std::uint8_t>{0, 1, 2, 3, 4}));
}

// The way the replay uses the bus layer: messages sent into a log through the
// time ordering, the log read back and put together again.
TEST(NmeaBusLayer, MessagesWrittenToALogReadBackAsTheSameMessages) {
  // In sending order, which is not the order of completion: the broadcast starts first but its
  // last packet goes out at 1'300'000, after the next two messages and before the fourth.
  const std::vector<std::pair<N2kMessage, Transport>> sent = {
      {message_of(1'000'000, 3, 0x1F014, 9, pattern(40)), Transport::TransportProtocol},
      {message_of(1'010'000, 2, kRapidPosition, 9, pattern(8)), Transport::SingleFrame},
      {message_of(1'020'000, 3, kGnssPosition, 9, pattern(43)), Transport::FastPacket},
      {message_of(1'400'000, 3, kGnssPosition, 9, pattern(43, 5)), Transport::FastPacket},
  };
  std::ostringstream log;
  {
    CandumpSink file(log);
    TimeOrderedSink ordered(file);
    NmeaOutput output;
    std::vector<TimedFrame> frames;
    for (const auto& [message, transport] : sent) {
      // Messages come in rising time, so nothing earlier than this one can still follow. The
      // broadcast's data packets lie up to 300 ms ahead, and the next two messages must get into
      // the log before them.
      ordered.advance_to(message.time);
      frames.clear();
      ASSERT_TRUE(output.append_frames(message, transport, frames));
      for (const TimedFrame& frame : frames) ordered.send(frame);
    }
    // No further message moves the time forward, so frames still held back need this to reach the
    // log.
    ordered.flush();
  }

  std::istringstream in(log.str());
  CandumpSource source(in, Bus::Nmea2000);
  NmeaInput input(fast_packet_pgns);
  std::vector<N2kMessage> received;
  Microseconds last = 0;
  while (const std::optional<TimedFrame> frame = source.next()) {
    // Equal times are allowed; only a step backwards means the ordering failed.
    EXPECT_GE(frame->time, last);
    last = frame->time;
    if (const N2kMessage* whole = input.add(*frame)) received.push_back(*whole);
  }
  EXPECT_EQ(source.reader().counts().malformed_lines, 0u);
  // The broadcast's 6 packets, 50 ms apart, end between the Fast Packet messages.
  ASSERT_EQ(received.size(), 4u);
  EXPECT_EQ(received[0].data, sent[1].first.data);
  EXPECT_EQ(received[1].data, sent[2].first.data);
  EXPECT_EQ(received[2].data, sent[0].first.data);
  EXPECT_EQ(received[2].time, 1'000'000 + 6 * kBamPacketGap);
  EXPECT_EQ(received[3].data, sent[3].first.data);
  // Frames of other messages between the broadcast's packets must not cost it or them anything.
  EXPECT_EQ(input.drops().total(), 0u);
}

}  // namespace
}  // namespace tessary::preview
