/*
 * Checks how ISO transport messages are put together from logged frames and how broadcasts are cut
 * into them. Small builders make announcements, flow control and numbered data packets, each with
 * a time, and the table cases feed them in order to a fresh assembler. Every frame also moves the
 * assembler's clock, so the times in a case decide whether a session survives as much as the
 * packet numbers do. Finished messages and drop counters are then compared, and no session may
 * remain open. The remaining tests cover the session limit and feed the broadcast segmenter's
 * output back into the assembler.
 */
#include "preview/iso_transport.h"

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "preview/j1939.h"
#include "preview/preview_test_support.h"

namespace tessary::preview {
namespace {

// Times are in microseconds, so cases write 750 * kMs for 750 ms; bare numbers such as 1 or 2 only
// put the frames in order.
constexpr Microseconds kMs = 1000;
// The middle byte decides the form: from 0xF0 up the low byte belongs to the PGN, as here with
// 0x14. Below that, as with 0xEF in the next constant, the low byte has to be zero because it
// holds the destination.
constexpr std::uint32_t kBroadcastPgn = 0x1F014;  // product information: PDU2
constexpr std::uint32_t kAddressedPgn = 0x1EF00;  // proprietary addressed: PDU1
constexpr std::uint8_t kSender = 0x23;
constexpr std::uint8_t kReceiver = 0x42;

using test::pattern;

TimedFrame frame_at(Microseconds time, std::uint32_t pgn, std::uint8_t destination, std::uint8_t source,
                    std::initializer_list<std::uint8_t> bytes) {
  // The destination is ORed into the low byte, so a PGN whose low byte is part of its number must
  // come with destination 0, as in other(). Priority is fixed at 7, which the table test expects
  // back in each message.
  return {time, Bus::Nmea2000, test::can_frame(make_identifier(7, pgn | destination, source), true, bytes)};
}

// Sizes and PGNs are sent low byte first: 1785 is 0x06F9, sent as 0xF9, 0x06.
std::uint8_t low(std::size_t value) { return static_cast<std::uint8_t>(value & 0xFF); }
std::uint8_t high(std::size_t value) { return static_cast<std::uint8_t>(value >> 8); }

// A TP.CM frame from `source` to `destination` with the message's size,
// packets and PGN in its place.
TimedFrame control(Microseconds time, std::uint8_t source, std::uint8_t destination, TpControl kind, std::uint8_t byte1,
                   std::uint8_t byte2, std::uint8_t byte3, std::uint8_t byte4, std::uint32_t pgn) {
  // The PGN takes the last three bytes, low byte first: 0x1F014 becomes 0x14, 0xF0, 0x01. This is
  // the PGN of the message being carried; the frame itself goes out under kTpCmPgn.
  return frame_at(time, kTpCmPgn, destination, source,
                  {static_cast<std::uint8_t>(kind), byte1, byte2, byte3, byte4, low(pgn), high(pgn & 0xFFFF),
                   static_cast<std::uint8_t>(pgn >> 16)});
}

// Rounds up to packets of 7 bytes: 20 gives 26 / 7 = 3, and 1785 gives 1791 / 7 = 255. One byte
// more would give 256, which wraps to 0 in the result.
std::uint8_t packets(std::size_t size) { return static_cast<std::uint8_t>((size + 6) / 7); }

TimedFrame bam(Microseconds time, std::uint8_t source, std::size_t size, std::uint32_t pgn = kBroadcastPgn) {
  return control(time, source, kGlobalAddress, TpControl::BroadcastAnnounce, low(size), high(size), packets(size), 0xFF,
                 pgn);
}
// A connection runs from kSender to kReceiver, while cts and end_ack go the other way. The
// assembler has to match both directions to one session.
TimedFrame rts(Microseconds time, std::size_t size, std::uint32_t pgn = kAddressedPgn) {
  return control(time, kSender, kReceiver, TpControl::RequestToSend, low(size), high(size), packets(size), 0xFF, pgn);
}
// From the receiver to the sender.
TimedFrame cts(Microseconds time, std::uint8_t count, std::uint8_t next) {
  // Allows count packets starting at number next. A count of 0 allows none yet and holds the
  // connection open, as the hold cases use it.
  return control(time, kReceiver, kSender, TpControl::ClearToSend, count, next, 0xFF, 0xFF, kAddressedPgn);
}
TimedFrame end_ack(Microseconds time, std::size_t size) {
  return control(time, kReceiver, kSender, TpControl::EndOfMessageAck, low(size), high(size), packets(size), 0xFF,
                 kAddressedPgn);
}
// Takes both addresses because either end may abort, and because one case aborts a connection to a
// different receiver.
TimedFrame abort_from(Microseconds time, std::uint8_t source, std::uint8_t destination) {
  return control(time, source, destination, TpControl::Abort, 3, 0xFF, 0xFF, 0xFF, kAddressedPgn);
}

// Packet `number` of `data` from `source` to `destination`.
TimedFrame packet(Microseconds time, std::uint8_t source, std::uint8_t destination, std::uint8_t number,
                  const std::vector<std::uint8_t>& data) {
  // Starts with all data bytes at 0xFF and overwrites those the message has, so a short last
  // packet comes out padded.
  TimedFrame timed = frame_at(time, kTpDtPgn, destination, source, {number, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  for (std::size_t i = 0; i < 7; ++i) {
    // Packet numbers start at 1, so packet 3 begins at byte 14. With 20 bytes of data its last
    // position is 20, past the end, and stays 0xFF.
    const std::size_t at = (number - 1) * 7 + i;
    if (at < data.size()) timed.frame.data[1 + i] = data[at];
  }
  return timed;
}
TimedFrame broadcast_packet(Microseconds time, std::uint8_t source, std::uint8_t number,
                            const std::vector<std::uint8_t>& data) {
  return packet(time, source, kGlobalAddress, number, data);
}
TimedFrame connection_packet(Microseconds time, std::uint8_t number, const std::vector<std::uint8_t>& data) {
  return packet(time, kSender, kReceiver, number, data);
}

// Another PGN's frame: only moves the clock on.
TimedFrame other(Microseconds time) { return frame_at(time, 0x1F801, 0, 9, {1, 2, 3, 4, 5, 6, 7, 8}); }

// 20 bytes are 7 + 7 + 6, and 30 bytes are four full packets and one of 2, so both end in a padded
// packet.
const std::vector<std::uint8_t> k20 = pattern(20);      // 3 packets
const std::vector<std::uint8_t> k30 = pattern(30, 77);  // 5 packets

// For an addressed PGN identifier_pgn includes the destination in its low byte. The time is that
// of the frame that completed the message, not of its announcement.
struct Expected {
  std::uint32_t identifier_pgn;
  std::uint8_t source;
  std::vector<std::uint8_t> data;
  Microseconds time;
};

struct TransportCase {
  const char* name;
  std::vector<TimedFrame> frames;
  std::vector<Expected> messages;
  test::DropList drops;
};

// Has to stay in the namespace of TransportCase for googletest to find it and print the case name
// in failures.
void PrintTo(const TransportCase& c, std::ostream* os) { *os << c.name; }

class TransportAssemblyTest : public ::testing::TestWithParam<TransportCase> {};

TEST_P(TransportAssemblyTest, GivesTheWholeMessagesAndCountsTheRest) {
  const TransportCase& c = GetParam();
  TransportAssembler assembler;
  std::vector<Expected> messages;
  for (const TimedFrame& frame : c.frames) {
    // add gives a null pointer until a message is complete. The fields are copied into Expected
    // here, so nothing is read through the pointer after a later add.
    if (const N2kMessage* whole = assembler.add(frame)) {
      EXPECT_EQ(whole->priority, 7);
      messages.push_back({whole->identifier_pgn, whole->source, whole->data, whole->time});
    }
  }
  // Stops before the loop on a wrong count, so that c.messages[i] cannot run past its end.
  ASSERT_EQ(messages.size(), c.messages.size());
  for (std::size_t i = 0; i < messages.size(); ++i) {
    EXPECT_EQ(messages[i].identifier_pgn, c.messages[i].identifier_pgn) << "message " << i;
    EXPECT_EQ(messages[i].source, c.messages[i].source) << "message " << i;
    EXPECT_EQ(messages[i].data, c.messages[i].data) << "message " << i;
    EXPECT_EQ(messages[i].time, c.messages[i].time) << "message " << i;
  }
  test::expect_drops(assembler.drops(), c.drops);
  // Each case must therefore finish, drop or time out every session it opens; a new case that ends
  // in the middle of a message fails here.
  EXPECT_EQ(assembler.in_progress(), 0u);
}

// A broadcast has no way to ask for a packet again, so the first gap, repeat or number past the
// end drops it. Packets may be up to 750 ms apart: JustInTime uses exactly that gap each time,
// while 50 to 801 ms is 751 and too long. The late packet then finds no session and counts as
// TransportWithoutStart as well. Unlike Fast Packet, stray data counts per packet, so
// DataWithoutAnnouncement expects 2. An addressed PGN sent to all arrives with 0xFF in its low
// byte, 0x1EF00 as 0x1EFFF.
INSTANTIATE_TEST_SUITE_P(
    Broadcast, TransportAssemblyTest,
    ::
        testing::
            Values(
                TransportCase{"Whole",
                              {bam(0, 5, 20), broadcast_packet(50 * kMs, 5, 1, k20),
                               broadcast_packet(100 * kMs, 5, 2, k20), broadcast_packet(150 * kMs, 5, 3, k20)},
                              {{kBroadcastPgn, 5, k20, 150 * kMs}},
                              {}},
                TransportCase{"AddressedPgnGoesToAll",
                              {bam(0, 5, 9, kAddressedPgn), broadcast_packet(1, 5, 1, pattern(9)),
                               broadcast_packet(2, 5, 2, pattern(9))},
                              {{kAddressedPgn | 0xFF, 5, pattern(9), 2}},
                              {}},
                TransportCase{"PacketLost",
                              {bam(0, 5, 20), broadcast_packet(1, 5, 1, k20), broadcast_packet(2, 5, 3, k20)},
                              {},
                              {{InputDrop::TransportPacketLost, 1}, {InputDrop::TransportWithoutStart, 0}}},
                TransportCase{"PacketRepeated",
                              {bam(0, 5, 20), broadcast_packet(1, 5, 1, k20), broadcast_packet(2, 5, 1, k20)},
                              {},
                              {{InputDrop::TransportOutOfOrder, 1}}},
                TransportCase{"PacketNumberBeyondTheMessage",
                              {bam(0, 5, 20), broadcast_packet(1, 5, 4, k20)},
                              {},
                              {{InputDrop::TransportOutOfOrder, 1}}},
                TransportCase{
                    "JustInTime",
                    {bam(0, 5, 20), broadcast_packet(750 * kMs, 5, 1, k20), other(1500 * kMs),
                     broadcast_packet(1500 * kMs, 5, 2, k20), broadcast_packet(2250 * kMs, 5, 3, k20)},
                    {{kBroadcastPgn, 5, k20, 2250 * kMs}},
                    {}},
                TransportCase{
                    "TimedOutBetweenPackets",
                    {bam(0, 5, 20), broadcast_packet(50 * kMs, 5, 1, k20), broadcast_packet(801 * kMs, 5, 2, k20)},
                    {},
                    {{InputDrop::TransportTimedOut, 1}, {InputDrop::TransportWithoutStart, 1}}},
                TransportCase{"TimedOutOnAnotherFrame",
                              {bam(0, 5, 20), other(751 * kMs)},
                              {},
                              {{InputDrop::TransportTimedOut, 1}}},
                TransportCase{
                    "NewAnnouncementInterrupts",
                    {bam(0, 5, 30), broadcast_packet(1, 5, 1, k30), bam(2, 5, 20), broadcast_packet(3, 5, 1, k20),
                     broadcast_packet(4, 5, 2, k20), broadcast_packet(5, 5, 3, k20)},
                    {{kBroadcastPgn, 5, k20, 5}},
                    {{InputDrop::TransportInterrupted, 1}}},
                TransportCase{
                    "InterleavedSenders",
                    {bam(0, 5, 20), bam(1, 6, 30), broadcast_packet(2, 6, 1, k30), broadcast_packet(3, 5, 1, k20),
                     broadcast_packet(4, 5, 2, k20), broadcast_packet(5, 6, 2, k30), broadcast_packet(6, 5, 3, k20),
                     broadcast_packet(7, 6, 3, k30), broadcast_packet(8, 6, 4, k30), broadcast_packet(9, 6, 5, k30)},
                    {{kBroadcastPgn, 5, k20, 6}, {kBroadcastPgn, 6, k30, 9}},
                    {}},
                TransportCase{"DataWithoutAnnouncement",
                              {broadcast_packet(0, 5, 2, k20), broadcast_packet(1, 5, 3, k20)},
                              {},
                              {{InputDrop::TransportWithoutStart, 2}}},
                TransportCase{
                    "LargestMessage",
                    [] {
                      // The largest message is 255 * 7 = 1785 bytes, so it uses each packet number
                      // from 1 to 255 and has no padding.
                      const std::vector<std::uint8_t> data = pattern(kTransportMaxLength);
                      std::vector<TimedFrame> frames{bam(0, 5, data.size())};
                      // The counter is an int because a std::uint8_t would wrap from 255 to 0 and
                      // the loop would never end. It also serves as the time, which is why the
                      // message is expected at 255.
                      for (int n = 1; n <= 255; ++n) {
                        frames.push_back(broadcast_packet(n, 5, static_cast<std::uint8_t>(n), data));
                      }
                      return frames;
                    }(),
                    {{kBroadcastPgn, 5, pattern(kTransportMaxLength), 255}},
                    {}}));

// A gap is no loss here while the receiver can still ask again: in LostPacketSentAgain packet 2
// comes after 3 and completes the message. Only an acknowledgement with packet 2 still missing
// makes it lost. Completion comes with the last missing packet, at 70 ms in WholeInTwoWindows, not
// with the acknowledgement at 80 ms. The allowed waits, all inclusive, are 1250 ms for a clear to
// send or the first data after one, 750 ms between packets of a window, and 1050 ms after a hold.
// HoldTooLong overruns that by a single microsecond.
INSTANTIATE_TEST_SUITE_P(
    Connection, TransportAssemblyTest,
    ::testing::Values(
        TransportCase{"WholeInTwoWindows",
                      {rts(0, 30), cts(10 * kMs, 2, 1), connection_packet(20 * kMs, 1, k30),
                       connection_packet(30 * kMs, 2, k30), cts(40 * kMs, 3, 3), connection_packet(50 * kMs, 3, k30),
                       connection_packet(60 * kMs, 4, k30), connection_packet(70 * kMs, 5, k30), end_ack(80 * kMs, 30)},
                      {{kAddressedPgn | kReceiver, kSender, k30, 70 * kMs}},
                      {}},
        TransportCase{"BroadcastPgnKeepsItsNumber",
                      {rts(0, 20, kBroadcastPgn), cts(1, 3, 1), connection_packet(2, 1, k20),
                       connection_packet(3, 2, k20), connection_packet(4, 3, k20)},
                      {{kBroadcastPgn, kSender, k20, 4}},
                      {}},
        TransportCase{"LostPacketSentAgain",
                      {rts(0, 20), cts(1, 3, 1), connection_packet(2, 1, k20), connection_packet(3, 3, k20),
                       cts(4, 1, 2), connection_packet(5, 2, k20)},
                      {{kAddressedPgn | kReceiver, kSender, k20, 5}},
                      {}},
        TransportCase{
            "ReceiverAcknowledgesPacketsTheLogLacks",
            {rts(0, 20), cts(1, 3, 1), connection_packet(2, 1, k20), connection_packet(3, 3, k20), end_ack(4, 20)},
            {},
            {{InputDrop::TransportPacketLost, 1}}},
        TransportCase{"AbortedByTheReceiver",
                      {rts(0, 20), cts(1, 3, 1), connection_packet(2, 1, k20), abort_from(3, kReceiver, kSender),
                       connection_packet(4, 2, k20)},
                      {},
                      {{InputDrop::TransportAborted, 1}, {InputDrop::TransportWithoutStart, 1}}},
        TransportCase{"AbortedByTheSender",
                      {rts(0, 20), cts(1, 3, 1), abort_from(2, kSender, kReceiver)},
                      {},
                      {{InputDrop::TransportAborted, 1}}},
        TransportCase{"AbortOfAnotherConnectionLeavesThisOne",
                      {rts(0, 20), abort_from(1, kSender, 0x99), cts(2, 3, 1), connection_packet(3, 1, k20),
                       connection_packet(4, 2, k20), connection_packet(5, 3, k20)},
                      {{kAddressedPgn | kReceiver, kSender, k20, 5}},
                      {}},
        TransportCase{
            "NoClearToSendInTime", {rts(0, 20), cts(1251 * kMs, 3, 1)}, {}, {{InputDrop::TransportTimedOut, 1}}},
        TransportCase{"NoDataAfterClearToSendInTime",
                      {rts(0, 20), cts(1000 * kMs, 3, 1), connection_packet(2251 * kMs, 1, k20)},
                      {},
                      {{InputDrop::TransportTimedOut, 1}, {InputDrop::TransportWithoutStart, 1}}},
        TransportCase{
            "NoNextPacketInTime",
            {rts(0, 20), cts(1, 3, 1), connection_packet(1000 * kMs, 1, k20), connection_packet(1751 * kMs, 2, k20)},
            {},
            {{InputDrop::TransportTimedOut, 1}, {InputDrop::TransportWithoutStart, 1}}},
        TransportCase{"NextClearToSendWithinT3",
                      {rts(0, 20), cts(1, 1, 1), connection_packet(2, 1, k20), cts(1250 * kMs + 2, 2, 2),
                       connection_packet(2000 * kMs, 2, k20), connection_packet(2750 * kMs, 3, k20)},
                      {{kAddressedPgn | kReceiver, kSender, k20, 2750 * kMs}},
                      {}},
        TransportCase{"HoldWithinT4",
                      {rts(0, 20), cts(1, 0, 1), cts(1050 * kMs + 1, 3, 1), connection_packet(1100 * kMs, 1, k20),
                       connection_packet(1200 * kMs, 2, k20), connection_packet(1300 * kMs, 3, k20)},
                      {{kAddressedPgn | kReceiver, kSender, k20, 1300 * kMs}},
                      {}},
        TransportCase{
            "HoldTooLong", {rts(0, 20), cts(1, 0, 1), other(1050 * kMs + 2)}, {}, {{InputDrop::TransportTimedOut, 1}}},
        TransportCase{
            "ConnectionAndBroadcastOfOneSenderTogether",
            {rts(0, 20), bam(1, kSender, 30), cts(2, 3, 1), connection_packet(3, 1, k20),
             broadcast_packet(4, kSender, 1, k30), connection_packet(5, 2, k20), broadcast_packet(6, kSender, 2, k30),
             connection_packet(7, 3, k20), broadcast_packet(8, kSender, 3, k30), broadcast_packet(9, kSender, 4, k30),
             broadcast_packet(10, kSender, 5, k30)},
            {{kAddressedPgn | kReceiver, kSender, k20, 7}, {kBroadcastPgn, kSender, k30, 10}},
            {}}));

// A refused announcement opens no session and counts once. For 20 bytes the packet count must be
// exactly 3, so both 4 and 2 are refused, and 0x40000 needs 19 bits where a PGN has 18. A request
// to send must name one receiver and a broadcast must go to all. A short data frame matters only
// if bytes the message needs are missing: with 8 bytes in all, packet 2 needs one, so a frame of
// two bytes is enough. Unknown control values and stray replies are expected to give neither
// message nor drop.
INSTANTIATE_TEST_SUITE_P(
    BadAnnouncements, TransportAssemblyTest,
    ::testing::Values(TransportCase{"SizeZero",
                                    {control(0, 5, 0xFF, TpControl::BroadcastAnnounce, 0, 0, 0, 0xFF, kBroadcastPgn)},
                                    {},
                                    {{InputDrop::TransportBadAnnouncement, 1}}},
                      TransportCase{"SizeOverTheLimit",
                                    {control(0, 5, 0xFF, TpControl::BroadcastAnnounce, low(1786), high(1786), 0, 0xFF,
                                             kBroadcastPgn)},
                                    {},
                                    {{InputDrop::TransportBadAnnouncement, 1}}},
                      TransportCase{"PacketCountDisagrees",
                                    {control(0, 5, 0xFF, TpControl::BroadcastAnnounce, 20, 0, 4, 0xFF, kBroadcastPgn),
                                     control(0, 5, 0xFF, TpControl::BroadcastAnnounce, 20, 0, 2, 0xFF, kBroadcastPgn)},
                                    {},
                                    {{InputDrop::TransportBadAnnouncement, 2}}},
                      TransportCase{"PgnOutOfRange",
                                    {control(0, 5, 0xFF, TpControl::BroadcastAnnounce, 20, 0, 3, 0xFF, 0x40000)},
                                    {},
                                    {{InputDrop::TransportBadAnnouncement, 1}}},
                      TransportCase{"RequestToAll",
                                    {control(0, 5, 0xFF, TpControl::RequestToSend, 20, 0, 3, 0xFF, kBroadcastPgn)},
                                    {},
                                    {{InputDrop::TransportBadAnnouncement, 1}}},
                      TransportCase{"BroadcastToOne",
                                    {control(0, 5, 0x42, TpControl::BroadcastAnnounce, 20, 0, 3, 0xFF, kBroadcastPgn)},
                                    {},
                                    {{InputDrop::TransportBadAnnouncement, 1}}},
                      TransportCase{"ShortControlFrame",
                                    {frame_at(0, kTpCmPgn, 0xFF, 5, {32, 20, 0, 3})},
                                    {},
                                    {{InputDrop::TransportBadAnnouncement, 1}}},
                      TransportCase{"ShortDataFrame",
                                    {bam(0, 5, 20), frame_at(1, kTpDtPgn, 0xFF, 5, {1, 2, 3})},
                                    {},
                                    {{InputDrop::TransportShortFrame, 1}}},
                      TransportCase{"ShortLastDataFrameWithItsBytes",
                                    {bam(0, 5, 8), broadcast_packet(1, 5, 1, pattern(8)),
                                     frame_at(2, kTpDtPgn, 0xFF, 5, {2, pattern(8)[7]})},
                                    {{kBroadcastPgn, 5, pattern(8), 2}},
                                    {}},
                      TransportCase{"UnknownControlAndStrayClearToSend",
                                    {control(0, 5, 0x42, static_cast<TpControl>(99), 20, 0, 3, 0xFF, kBroadcastPgn),
                                     cts(1, 3, 1), end_ack(2, 20)},
                                    {},
                                    {}}));

TEST(TransportAssembler, RefusesMoreMessagesAtOnceThanItHolds) {
  TransportAssembler assembler;
  // The bound is inclusive on purpose: one request more than the limit is sent, and it alone must
  // be refused.
  for (std::size_t i = 0; i <= TransportAssembler::kMaxSessions; ++i) {
    // Splits i into a sender and receiver pair that does not repeat, so that no request replaces
    // an earlier one: i = 300 gives sender 44 and receiver 1. All requests have time 0, so none
    // can time out before the count is checked.
    const auto sender = static_cast<std::uint8_t>(i % 256);
    const auto receiver = static_cast<std::uint8_t>(i / 256);
    assembler.add(control(0, sender, receiver, TpControl::RequestToSend, 20, 0, 3, 0xFF, kAddressedPgn));
  }
  EXPECT_EQ(assembler.in_progress(), TransportAssembler::kMaxSessions);
  EXPECT_EQ(assembler.drops()[InputDrop::TransportTooManySessions], 1u);
  assembler.finish();
  EXPECT_EQ(assembler.in_progress(), 0u);
  // The refused request is not counted again here, since it never became a session.
  EXPECT_EQ(assembler.drops()[InputDrop::IncompleteAtEnd], TransportAssembler::kMaxSessions);
}

TEST(BamSegmenter, WhatItSendsReassemblesToTheMessage) {
  for (const std::uint32_t pgn : {kBroadcastPgn, kAddressedPgn | 0x42}) {
    // Takes each size up to 30, which covers every remainder of a division by 7, then steps by 97
    // (127, 224 and so on) to keep the run short.
    for (std::size_t size = 1; size <= kTransportMaxLength; size += size < 30 ? 1 : 97) {
      N2kMessage message;
      // A start other than zero shows that frame times are counted from the message's time and not
      // from 0.
      message.time = 5'000'000;
      // Differs from the 7 used by the other builders. The frames are checked below for
      // kTransportPriority, whatever the message itself asks for.
      message.priority = 3;
      message.identifier_pgn = pgn;
      message.source = 17;
      message.data = pattern(size, static_cast<std::uint8_t>(size));
      std::vector<TimedFrame> frames;
      ASSERT_TRUE(segment_bam(message, frames));
      // One announcement and then the data packets: size 8 gives 1 + 2 = 3 frames.
      ASSERT_EQ(frames.size(), 1u + packets(size));
      TransportAssembler assembler;
      const N2kMessage* whole = nullptr;
      for (std::size_t i = 0; i < frames.size(); ++i) {
        const TimedFrame& frame = frames[i];
        // The announcement goes out at the message's own time and each packet one gap after the
        // frame before it, so packet 2 is two gaps later.
        EXPECT_EQ(frame.time, message.time + static_cast<Microseconds>(i) * kBamPacketGap);
        EXPECT_EQ(frame.frame.length, 8);
        EXPECT_EQ(split_identifier(frame.frame.id).priority, kTransportPriority);
        // Checked before each add, so a message given out too early stops the test at the
        // following frame. After the loop the pointer can only come from the last frame.
        ASSERT_EQ(whole, nullptr) << "whole before its last frame, size " << size;
        whole = assembler.add(frame);
      }
      ASSERT_NE(whole, nullptr) << size;
      // A broadcast goes to every address: an addressed PGN arrives for the global address.
      EXPECT_EQ(whole->identifier_pgn, addressed_to(pgn, kGlobalAddress));
      EXPECT_EQ(whole->source, 17);
      EXPECT_EQ(whole->data, message.data);
      // The reassembled time is when the last packet arrived, so it is later than message.time by
      // one gap for each data packet.
      EXPECT_EQ(whole->time, frames.back().time);
    }
  }
}

TEST(BamSegmenter, WritesTheAnnouncementAndPadsTheLastPacket) {
  N2kMessage message;
  message.identifier_pgn = kBroadcastPgn;
  message.source = 0x23;
  message.data = pattern(9);
  std::vector<TimedFrame> frames;
  ASSERT_TRUE(segment_bam(message, frames));
  ASSERT_EQ(frames.size(), 3u);
  // Priority 7 gives the leading 0x1C, then come 0xEC for the announcement, 0xFF for all addresses
  // and the source 0x23. The data packets differ only in 0xEB.
  EXPECT_EQ(frames[0].frame.id, 0x1CECFF23u);
  // 32 marks the broadcast announcement. Then come the size 9 in two bytes, 2 packets, a filler
  // byte and the PGN 0x1F014, low byte first.
  EXPECT_EQ(frames[0].frame.data, (std::array<std::uint8_t, 8>{32, 9, 0, 2, 0xFF, 0x14, 0xF0, 0x01}));
  EXPECT_EQ(frames[1].frame.id, 0x1CEBFF23u);
  // Packet 1 took bytes 0 to 6, so packet 2 holds only bytes 7 and 8 and five bytes of padding.
  EXPECT_EQ(frames[2].frame.data,
            (std::array<std::uint8_t, 8>{2, message.data[7], message.data[8], 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(BamSegmenter, RefusesNoDataAndMoreThan1785Bytes) {
  N2kMessage message;
  std::vector<TimedFrame> frames;
  // A new N2kMessage has no data yet, so this is the empty case.
  EXPECT_FALSE(segment_bam(message, frames));
  // 1786 bytes would need 256 packets, one more than a packet number of one byte can count from 1.
  message.data = pattern(kTransportMaxLength + 1);
  EXPECT_FALSE(segment_bam(message, frames));
  // Neither refusal may leave an announcement behind, since a receiver would then wait for packets
  // that never come.
  EXPECT_TRUE(frames.empty());
}

}  // namespace
}  // namespace tessary::preview
