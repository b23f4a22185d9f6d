#pragma once

#include <cstdint>
#include <optional>
#include <queue>
#include <vector>

#include "preview/frames.h"

namespace tessary::preview {

// Where the preview's frames come from and go to. Today both ends are candump
// logs (preview/candump.h); a live SocketCAN interface can take their place.

class FrameSource {
 public:
  virtual ~FrameSource() = default;
  // The next frame in time order, or nothing when there are no more.
  virtual std::optional<TimedFrame> next() = 0;
};

class FrameSink {
 public:
  virtual ~FrameSink() = default;
  // Frames come in time order.
  virtual void send(const TimedFrame& frame) = 0;
};

// The frames of two sources in time order; of two frames at the same time the
// first source's goes first.
class MergedSource final : public FrameSource {
 public:
  MergedSource(FrameSource& first, FrameSource& second);
  std::optional<TimedFrame> next() override;

 private:
  FrameSource& first_;
  FrameSource& second_;
  std::optional<TimedFrame> first_next_;
  std::optional<TimedFrame> second_next_;
  bool started_ = false;
};

// Puts frames sent for later (the data frames of a broadcast, a timer's frame)
// in time order before they reach the sink: frames are held until the clock
// passes their time; frames of the same time keep the order they were sent in.
class TimeOrderedSink final : public FrameSink {
 public:
  explicit TimeOrderedSink(FrameSink& out) : out_(out) {}

  void send(const TimedFrame& frame) override;
  // Passes on every frame held with a time up to `now`.
  void advance_to(Microseconds now);
  // Passes on every frame held.
  void flush();
  std::size_t held() const { return held_.size(); }

 private:
  struct Held {
    TimedFrame frame;
    std::uint64_t order = 0;
  };
  struct Later {
    bool operator()(const Held& a, const Held& b) const {
      return a.frame.time != b.frame.time ? a.frame.time > b.frame.time : a.order > b.order;
    }
  };

  FrameSink& out_;
  std::priority_queue<Held, std::vector<Held>, Later> held_;
  std::uint64_t sent_ = 0;
};

}  // namespace tessary::preview
