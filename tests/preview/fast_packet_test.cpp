/*
 * Checks Fast Packet reassembly and segmentation, largely by playing one against the other. Each
 * table case feeds its frames one by one to a fresh assembler, collects the messages that come
 * out, and compares them and the drop counters with what the case expects. Frames come from the
 * segmenter where they should be well formed, and from raw bytes where the header or length must
 * be exact or bad. The assembler is told PGN and source beside each frame, so the helpers carry
 * the source separately. The segmenter tests then cover each allowed length, the padding and the
 * refusals.
 */
#include "preview/fast_packet.h"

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

constexpr std::uint32_t kPgn = 0x1F805;  // GNSS position data

using test::pattern;

// A frame of a Fast Packet PGN with these bytes; the assembler is told the PGN.
CanFrame raw(std::initializer_list<std::uint8_t> bytes) { return test::can_frame(0, true, bytes); }

// Frame `counter` of a message of `data` with sequence counter `sequence`, as a
// sender would put it on the bus.
CanFrame part(std::uint8_t sequence, std::uint8_t counter, const std::vector<std::uint8_t>& data) {
  // Segments the whole message and picks one frame, so a case can leave out, repeat or swap frames
  // that are otherwise well formed. The identifier names source 0; the source that counts is the
  // one given to add. A counter past the last frame makes at() throw.
  std::vector<CanFrame> frames;
  segment_fast_packet(make_identifier(3, kPgn, 0), data, sequence, frames);
  return frames.at(counter);
}

struct Input {
  std::uint8_t source;
  CanFrame frame;
};

struct Expected {
  std::uint8_t source;
  std::vector<std::uint8_t> data;
};

// The messages are listed in order of completion, not of start: in InterleavedSources source 1
// begins first, but source 2 finishes first.
struct AssemblyCase {
  const char* name;
  std::vector<Input> frames;
  std::vector<Expected> messages;
  test::DropList drops;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// AssemblyCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const AssemblyCase& c, std::ostream* os) { *os << c.name; }

class FastPacketAssemblyTest : public ::testing::TestWithParam<AssemblyCase> {};

TEST_P(FastPacketAssemblyTest, GivesTheWholeMessagesAndCountsTheRest) {
  const AssemblyCase& c = GetParam();
  FastPacketAssembler assembler;
  std::vector<Expected> messages;
  for (const Input& input : c.frames) {
    if (const auto whole = assembler.add(kPgn, input.source, input.frame)) {
      // Copies the bytes out at once, so the comparison after the loop does not depend on what
      // later add calls do.
      messages.push_back({input.source, {whole->begin(), whole->end()}});
    }
  }
  // Ends the test on a wrong count, which keeps the indexing of c.messages below in range.
  ASSERT_EQ(messages.size(), c.messages.size());
  for (std::size_t i = 0; i < messages.size(); ++i) {
    EXPECT_EQ(messages[i].source, c.messages[i].source) << "message " << i;
    EXPECT_EQ(messages[i].data, c.messages[i].data) << "message " << i;
  }
  test::expect_drops(assembler.drops(), c.drops);
}

// The first frame carries 6 data bytes and later ones 7, so 15 is 6 + 7 + 2 with a padded last
// frame, while 20 is 6 + 7 + 7 with none.
const std::vector<std::uint8_t> k15 = pattern(15);     // 3 frames
const std::vector<std::uint8_t> k20 = pattern(20, 9);  // 3 frames
// 6 + 31 * 7 = 223, and 31 is the highest counter that fits the five low bits of a frame's first
// byte.
const std::vector<std::uint8_t> k223 = pattern(223);   // 32 frames, counters 0 to 31

std::vector<Input> all_frames(std::uint8_t source, std::uint8_t sequence, const std::vector<std::uint8_t>& data) {
  std::vector<CanFrame> frames;
  segment_fast_packet(make_identifier(3, kPgn, source), data, sequence, frames);
  std::vector<Input> inputs;
  for (const CanFrame& frame : frames) inputs.push_back({source, frame});
  return inputs;
}

std::vector<Input> joined(std::initializer_list<std::vector<Input>> parts) {
  std::vector<Input> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// A broken message is listed as one drop, however many of its frames follow: frame 2 adds nothing
// in RepeatedFrameIsOutOfOrder, and the two leading frames of LogStartsInsideAMessage count once.
// FirstFrameOfTheNextMessageLost has two drops because sequence 1 loses its end and sequence 2 its
// start. In raw frames the first byte is sequence * 32 + counter, so 0x21 is sequence 1, frame 1.
// ShortFrames expects four drops from five frames: the third is a good start of 20 bytes, but the
// next brings 2 bytes where 7 are due.
INSTANTIATE_TEST_SUITE_P(
    Cases, FastPacketAssemblyTest,
    ::testing::Values(
        AssemblyCase{"InOrder", all_frames(1, 0, k15), {{1, k15}}, {}},
        AssemblyCase{"OneFrameMessage", {{1, raw({0x40, 4, 1, 2, 3, 4, 0xFF, 0xFF})}}, {{1, {1, 2, 3, 4}}}, {}},
        AssemblyCase{"SixBytesInTheFirstFrame", {{1, raw({0x00, 6, 1, 2, 3, 4, 5, 6})}}, {{1, {1, 2, 3, 4, 5, 6}}}, {}},
        AssemblyCase{"LastFrameWithoutPadding",
                     {{1, raw({0x20, 9, 1, 2, 3, 4, 5, 6})}, {1, raw({0x21, 7, 8, 9})}},
                     {{1, {1, 2, 3, 4, 5, 6, 7, 8, 9}}},
                     {}},
        AssemblyCase{"LostFrameDropsTheMessageOnce",
                     joined({{{1, part(2, 0, k20)}, {1, part(2, 2, k20)}}, all_frames(1, 3, k15)}),
                     {{1, k15}},
                     {{InputDrop::FastPacketFrameLost, 1}}},
        AssemblyCase{"LostLastFrameThenNextMessage",
                     joined({{{1, part(2, 0, k20)}, {1, part(2, 1, k20)}}, all_frames(1, 3, k15)}),
                     {{1, k15}},
                     {{InputDrop::FastPacketInterrupted, 1}}},
        AssemblyCase{"RepeatedFrameIsOutOfOrder",
                     {{1, part(2, 0, k20)}, {1, part(2, 1, k20)}, {1, part(2, 1, k20)}, {1, part(2, 2, k20)}},
                     {},
                     {{InputDrop::FastPacketOutOfOrder, 1}}},
        AssemblyCase{"SwappedFrames",
                     {{1, part(2, 0, k20)}, {1, part(2, 2, k20)}, {1, part(2, 1, k20)}},
                     {},
                     {{InputDrop::FastPacketFrameLost, 1}}},
        AssemblyCase{"LogStartsInsideAMessage",
                     joined({{{1, part(5, 1, k20)}, {1, part(5, 2, k20)}}, all_frames(1, 6, k15)}),
                     {{1, k15}},
                     {{InputDrop::FastPacketWithoutStart, 1}}},
        AssemblyCase{"FirstFrameOfTheNextMessageLost",
                     {{1, part(1, 0, k20)}, {1, part(1, 1, k20)}, {1, part(2, 1, k15)}, {1, part(2, 2, k15)}},
                     {},
                     {{InputDrop::FastPacketFrameLost, 1}, {InputDrop::FastPacketWithoutStart, 1}}},
        AssemblyCase{"InterleavedSources",
                     {{1, part(0, 0, k20)},
                      {2, part(4, 0, k15)},
                      {1, part(0, 1, k20)},
                      {2, part(4, 1, k15)},
                      {2, part(4, 2, k15)},
                      {1, part(0, 2, k20)}},
                     {{2, k15}, {1, k20}},
                     {}},
        AssemblyCase{
            "SequenceCounterWrapsAndAllFrameCounters",
            joined({all_frames(1, 6, k223), all_frames(1, 7, k15), all_frames(1, 0, k223), all_frames(1, 1, k20)}),
            {{1, k223}, {1, k15}, {1, k223}, {1, k20}},
            {}},
        AssemblyCase{"LengthOverTheLimitOrZero",
                     {{1, raw({0x00, 224, 1, 2, 3, 4, 5, 6})},
                      {1, raw({0x01, 7, 8, 9, 10, 11, 12, 13})},
                      {1, raw({0x20, 0, 1, 2, 3, 4, 5, 6})}},
                     {},
                     {{InputDrop::FastPacketBadLength, 2}}},
        AssemblyCase{"ShortFrames",
                     {{1, raw({})},
                      {1, raw({0x00})},
                      {1, raw({0x20, 20, 1, 2, 3, 4, 5, 6})},
                      {1, raw({0x21, 7, 8})},
                      {1, raw({0x40, 3, 1, 2})}},
                     {},
                     {{InputDrop::FastPacketShortFrame, 4}}}));

// Both messages share source, sequence and frame counters and arrive alternately, so only the low
// byte of the PGN given to add, 0x23 or 0x24, tells them apart.
TEST(FastPacketAssembler, KeepsMessagesOfDifferentDestinationsApart) {
  // An addressed Fast Packet PGN (126208) from one source to two destinations.
  FastPacketAssembler assembler;
  const std::vector<CanFrame> to_a = {part(0, 0, k15), part(0, 1, k15), part(0, 2, k15)};
  const std::vector<CanFrame> to_b = {part(0, 0, k20), part(0, 1, k20), part(0, 2, k20)};
  int whole = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    if (const auto data = assembler.add(0x1ED23, 7, to_a[i])) {
      EXPECT_EQ(std::vector<std::uint8_t>(data->begin(), data->end()), k15);
      ++whole;
    }
    if (const auto data = assembler.add(0x1ED24, 7, to_b[i])) {
      EXPECT_EQ(std::vector<std::uint8_t>(data->begin(), data->end()), k20);
      ++whole;
    }
  }
  // Without this count the test would also pass if no message ever came out.
  EXPECT_EQ(whole, 2);
  EXPECT_EQ(assembler.drops().total(), 0u);
}

TEST(FastPacketAssembler, FinishCountsTheMessagesStillInProgress) {
  FastPacketAssembler assembler;
  assembler.add(kPgn, 1, part(0, 0, k20));
  assembler.add(kPgn, 2, part(0, 0, k20));
  assembler.add(kPgn, 3, raw({0x00, 3, 1, 2, 3}));  // whole in one frame
  // Sources 1 and 2 each stop after the first of three frames; source 3 is already complete and
  // must not count.
  EXPECT_EQ(assembler.in_progress(), 2u);
  assembler.finish();
  EXPECT_EQ(assembler.in_progress(), 0u);
  EXPECT_EQ(assembler.drops()[InputDrop::IncompleteAtEnd], 2u);
}

TEST(FastPacketSegmenter, WhatItSendsReassemblesForEveryLengthAndSequence) {
  for (std::size_t size = 1; size <= kFastPacketMaxLength; ++size) {
    const std::vector<std::uint8_t> data = pattern(size, static_cast<std::uint8_t>(size));
    for (std::uint8_t sequence = 0; sequence < 8; ++sequence) {
      std::vector<CanFrame> frames;
      const std::uint32_t id = make_identifier(2, kPgn, 35);
      ASSERT_TRUE(segment_fast_packet(id, data, sequence, frames));
      // Rounds the bytes after the first 6 up to whole frames of 7: size 13 gives 1 + 13 / 7 = 2
      // frames, size 14 gives 1 + 14 / 7 = 3.
      ASSERT_EQ(frames.size(), size <= 6 ? 1u : 1u + (size - 6 + 6) / 7) << size;
      FastPacketAssembler assembler;
      std::optional<std::vector<std::uint8_t>> received;
      for (std::size_t i = 0; i < frames.size(); ++i) {
        const CanFrame& frame = frames[i];
        EXPECT_EQ(frame.id, id);
        EXPECT_TRUE(frame.extended);
        EXPECT_EQ(frame.length, 8);
        // The sequence fills the top three bits and the counter the low five: sequence 7 and frame
        // 31 give 0xFF.
        EXPECT_EQ(frame.data[0], (sequence << 5) | i);
        ASSERT_FALSE(received) << "whole before its last frame, size " << size;
        if (const auto whole = assembler.add(kPgn, 35, frame)) received.emplace(whole->begin(), whole->end());
      }
      // An empty optional never equals data, so this also fails when no message was completed.
      EXPECT_EQ(received, data) << size;
      EXPECT_EQ(assembler.drops().total(), 0u);
    }
  }
}

TEST(FastPacketSegmenter, PadsTheLastFrameWithFF) {
  std::vector<CanFrame> frames;
  // Six of the 8 bytes go in the first frame and two in the second, which leaves five to pad.
  // Sequence 3 makes the first header byte 3 << 5 = 0x60.
  ASSERT_TRUE(segment_fast_packet(0, std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}, 3, frames));
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].data, (std::array<std::uint8_t, 8>{0x60, 8, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(frames[1].data, (std::array<std::uint8_t, 8>{0x61, 7, 8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

// A refused call must add no frames at all, so a caller's vector is never left with part of a
// message.
TEST(FastPacketSegmenter, RefusesNoDataAndMoreThan223Bytes) {
  std::vector<CanFrame> frames;
  EXPECT_FALSE(segment_fast_packet(0, {}, 0, frames));
  EXPECT_FALSE(segment_fast_packet(0, pattern(224), 0, frames));
  EXPECT_TRUE(frames.empty());
}

}  // namespace
}  // namespace tessary::preview
