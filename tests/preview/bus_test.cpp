/*
 * Checks the two parts that keep frames in time order. MergedSource pulls from two sources and
 * always has to hand out the earlier frame, while TimeOrderedSink takes frames in any order and
 * holds them back until their time is reached. ListSource and RecordingSink stand at the two ends,
 * and the frame identifier serves as a tag that shows where a frame came from.
 */
#include "preview/bus.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "preview/preview_test_support.h"

namespace tessary::preview {
namespace {

// A frame at `time` whose identifier tells where it came from.
TimedFrame frame_at(Microseconds time, std::uint32_t tag, Bus bus = Bus::Nmea2000) {
  return {time, bus, test::can_frame(tag, false, {})};
}

// Gives the frames in list order and goes on returning nullopt once they are used up.
class ListSource final : public FrameSource {
 public:
  explicit ListSource(std::vector<TimedFrame> frames) : frames_(std::move(frames)) {}
  std::optional<TimedFrame> next() override {
    if (at_ == frames_.size()) return std::nullopt;
    return frames_[at_++];
  }

 private:
  std::vector<TimedFrame> frames_;
  std::size_t at_ = 0;
};

class RecordingSink final : public FrameSink {
 public:
  void send(const TimedFrame& frame) override { frames.push_back(frame); }
  // Time and tag of each frame received.
  std::vector<std::pair<Microseconds, std::uint32_t>> received() const {
    std::vector<std::pair<Microseconds, std::uint32_t>> list;
    for (const TimedFrame& frame : frames) list.emplace_back(frame.time, frame.frame.id);
    return list;
  }
  std::vector<TimedFrame> frames;
};

using Timeline = std::vector<std::pair<Microseconds, std::uint32_t>>;

std::vector<TimedFrame> frames_of(const Timeline& timeline, Bus bus) {
  std::vector<TimedFrame> frames;
  for (const auto& [time, tag] : timeline) frames.push_back(frame_at(time, tag, bus));
  return frames;
}

struct MergeCase {
  const char* name;
  Timeline first;
  Timeline second;
  Timeline merged;
};

// GoogleTest calls this to print a parameter, so a failure shows the case name instead of raw
// bytes.
void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }

class MergedSourceTest : public ::testing::TestWithParam<MergeCase> {};

// Each input list is already in time order. Tags below 100 mark the first source and higher ones
// the second.
TEST_P(MergedSourceTest, GivesBothSourcesInTimeOrder) {
  const MergeCase& c = GetParam();
  ListSource first(frames_of(c.first, Bus::Nmea2000));
  ListSource second(frames_of(c.second, Bus::CanOpen));
  MergedSource merged(first, second);
  RecordingSink sink;
  while (const std::optional<TimedFrame> frame = merged.next()) sink.send(*frame);
  EXPECT_EQ(sink.received(), c.merged);
  // The bus must travel with its frame, so it is checked against the tag.
  for (const TimedFrame& frame : sink.frames) EXPECT_EQ(frame.bus, frame.frame.id < 100 ? Bus::Nmea2000 : Bus::CanOpen);
  EXPECT_FALSE(merged.next());
}

// At equal times the first source goes first until it has no more frames for that time, hence 1,
// 2, 101, 102 in the last case.
INSTANTIATE_TEST_SUITE_P(Cases, MergedSourceTest,
                         ::testing::Values(MergeCase{"BothEmpty", {}, {}, {}},
                                           MergeCase{"FirstOnly", {{1, 1}, {2, 2}}, {}, {{1, 1}, {2, 2}}},
                                           MergeCase{"SecondOnly", {}, {{1, 101}}, {{1, 101}}},
                                           MergeCase{"Interleaved",
                                                     {{1, 1}, {4, 2}, {5, 3}},
                                                     {{2, 101}, {3, 102}, {6, 103}},
                                                     {{1, 1}, {2, 101}, {3, 102}, {4, 2}, {5, 3}, {6, 103}}},
                                           MergeCase{"SameTimeFirstSourceFirst",
                                                     {{1, 1}, {1, 2}},
                                                     {{1, 101}, {1, 102}},
                                                     {{1, 1}, {1, 2}, {1, 101}, {1, 102}}}));

// Frames 2 and 5 share time 150 and must leave in the order they were sent, although frame 4 for
// time 120 came in between.
TEST(TimeOrderedSink, HoldsFramesUntilTheirTimeAndKeepsTheOrderOfEqualTimes) {
  RecordingSink out;
  TimeOrderedSink sink(out);
  // A broadcast of three packets from time 100, then a single frame at 120.
  sink.send(frame_at(100, 1));
  sink.send(frame_at(150, 2));
  sink.send(frame_at(200, 3));
  sink.send(frame_at(120, 4));
  sink.send(frame_at(150, 5));
  sink.advance_to(99);
  EXPECT_TRUE(out.frames.empty());
  // The limit is inclusive: both frames at 150 go out, and only the one at 200 is still held.
  sink.advance_to(150);
  EXPECT_EQ(out.received(), (Timeline{{100, 1}, {120, 4}, {150, 2}, {150, 5}}));
  EXPECT_EQ(sink.held(), 1u);
  // Releases what is left without waiting for its time.
  sink.flush();
  EXPECT_EQ(out.received(), (Timeline{{100, 1}, {120, 4}, {150, 2}, {150, 5}, {200, 3}}));
  EXPECT_EQ(sink.held(), 0u);
}

}  // namespace
}  // namespace tessary::preview
