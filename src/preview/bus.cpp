/*
 * Orders timed frames by holding some back: the merge keeps one frame of each source in hand, the
 * sink keeps a heap of frames not yet due.
 */
#include "preview/bus.h"

namespace tessary::preview {

MergedSource::MergedSource(FrameSource& first, FrameSource& second) : first_(first), second_(second) {}

std::optional<TimedFrame> MergedSource::next() {
  if (!started_) {
    first_next_ = first_.next();
    second_next_ = second_.next();
    started_ = true;
  }
  const bool take_first = first_next_ && (!second_next_ || first_next_->time <= second_next_->time);
  // When both sources are used up, this picks the empty second slot, which ends the merge.
  std::optional<TimedFrame>& taken = take_first ? first_next_ : second_next_;
  if (!taken) return std::nullopt;
  // Copied first, because the refill overwrites the slot that taken refers to.
  const TimedFrame frame = *taken;
  taken = take_first ? first_.next() : second_.next();
  return frame;
}

// A heap alone does not keep frames of equal time in order; the running number does.
void TimeOrderedSink::send(const TimedFrame& frame) { held_.push({frame, sent_++}); }

void TimeOrderedSink::advance_to(Microseconds now) {
  while (!held_.empty() && held_.top().frame.time <= now) {
    out_.send(held_.top().frame);
    held_.pop();
  }
}

void TimeOrderedSink::flush() {
  while (!held_.empty()) {
    out_.send(held_.top().frame);
    held_.pop();
  }
}

}  // namespace tessary::preview
