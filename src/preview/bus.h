#pragma once

#include <optional>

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

}  // namespace tessary::preview
