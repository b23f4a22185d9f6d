/*
 * Turns the frames of a mapping into pixel positions, and points back into byte cells and
 * swatches. The constructor walks down the page once, receive before transmit, and stores absolute
 * rows for each frame; the rect functions and the two hit tests then work from those rows with the
 * same metrics. Frames are stored top to bottom without overlap, which the binary searches in
 * frames_between need. Another width or other metrics call for a new layout.
 */
#include "editors/mapping_view_layout.h"

#include <algorithm>

namespace tessary {

namespace {
// A line holds the bytes of one or two CAN frames.
constexpr int kWideColumns = 16;
constexpr int kNarrowColumns = 8;

// Rounds up: 17 bytes at 16 per line need 2 lines, 0 bytes need none.
int lines_for(int count, int per_line) { return (count + per_line - 1) / per_line; }
}  // namespace

MappingViewLayout::MappingViewLayout(const MappingViewMetrics& metrics, const std::vector<FrameShape>& receive,
                                     const std::vector<FrameShape>& transmit, int width)
    : metrics_(metrics) {
  const int room = width - 2 * metrics.margin;
  // With the default metrics a width of 1552 leaves 1536 for the cells and gives 16 columns; 1551
  // gives 8. Below 8 columns it shrinks no further, so width() can exceed the room given.
  columns_ = room >= kWideColumns * metrics.cell_width ? kWideColumns : kNarrowColumns;
  const int cells_width = columns_ * metrics.cell_width;
  // At least 1, as the swatch functions divide by it. By default 16 columns hold 1536 / 288 = 5
  // swatches.
  swatches_per_line_ = std::max(1, cells_width / std::max(1, metrics.swatch_width));
  width_ = cells_width + 2 * metrics.margin;

  int y = metrics.margin;
  int direction = 0;
  for (const std::vector<FrameShape>* shapes : {&receive, &transmit}) {
    if (!shapes->empty()) {
      sections_.push_back({direction, y});
      y += metrics.section_height;
      for (std::size_t i = 0; i < shapes->size(); ++i) {
        const FrameShape& shape = (*shapes)[i];
        Frame frame;
        frame.direction = direction;
        frame.index = i;
        frame.top = y;
        frame.bytes = std::max(0, shape.bytes);
        frame.objects = std::max(0, shape.objects);
        frame.cells_top = y + metrics.title_height;
        frame.swatches_top = frame.cells_top + lines_for(frame.bytes, columns_) * metrics.cell_height;
        frame.bottom = frame.swatches_top + lines_for(frame.objects, swatches_per_line_) * metrics.swatch_height +
                       metrics.frame_gap;
        y = frame.bottom;
        frames_.push_back(frame);
      }
    }
    // Counts an empty direction too, so transmit stays 1 when there are no receive frames.
    ++direction;
  }
  height_ = y + metrics.margin;
}

ViewRect MappingViewLayout::title_rect(const Frame& frame) const {
  return {metrics_.margin, frame.top, columns_ * metrics_.cell_width, metrics_.title_height};
}

ViewRect MappingViewLayout::cell_rect(const Frame& frame, int byte) const {
  const int at = byte - 1;
  return {metrics_.margin + (at % columns_) * metrics_.cell_width,
          frame.cells_top + (at / columns_) * metrics_.cell_height, metrics_.cell_width, metrics_.cell_height};
}

ViewRect MappingViewLayout::swatch_rect(const Frame& frame, int object) const {
  // Swatches share the full line: 1536 / 5 makes each 307 wide, not 288.
  const int width = columns_ * metrics_.cell_width / swatches_per_line_;
  return {metrics_.margin + (object % swatches_per_line_) * width,
          frame.swatches_top + (object / swatches_per_line_) * metrics_.swatch_height, width, metrics_.swatch_height};
}

// Rows are half-open: a frame whose bottom equals top is left out, as is one whose top equals
// bottom.
std::pair<std::size_t, std::size_t> MappingViewLayout::frames_between(int top, int bottom) const {
  const auto first =
      std::upper_bound(frames_.begin(), frames_.end(), top, [](int y, const Frame& frame) { return y < frame.bottom; });
  const auto last =
      std::lower_bound(first, frames_.end(), bottom, [](const Frame& frame, int y) { return frame.top < y; });
  return {static_cast<std::size_t>(first - frames_.begin()), static_cast<std::size_t>(last - frames_.begin())};
}

std::optional<MappingViewLayout::CellAt> MappingViewLayout::cell_at(int x, int y) const {
  const auto [first, last] = frames_between(y, y + 1);
  for (std::size_t f = first; f < last; ++f) {
    const Frame& frame = frames_[f];
    if (y < frame.cells_top || y >= frame.swatches_top) continue;
    const int column = (x - metrics_.margin) / metrics_.cell_width;
    // The margin needs its own test, because integer division turns a slightly negative offset
    // into column 0.
    if (x < metrics_.margin || column >= columns_) return std::nullopt;
    // With 8 columns, 45 pixels below cells_top and in column 2: 45 / 40 * 8 + 2 + 1 = byte 11.
    const int byte = (y - frame.cells_top) / metrics_.cell_height * columns_ + column + 1;
    if (byte > frame.bytes) return std::nullopt;
    return CellAt{f, byte};
  }
  return std::nullopt;
}

std::optional<MappingViewLayout::SwatchAt> MappingViewLayout::swatch_at(int x, int y) const {
  const auto [first, last] = frames_between(y, y + 1);
  for (std::size_t f = first; f < last; ++f) {
    const Frame& frame = frames_[f];
    if (y < frame.swatches_top || x < metrics_.margin) continue;
    const int width = columns_ * metrics_.cell_width / swatches_per_line_;
    const int column = (x - metrics_.margin) / width;
    if (column >= swatches_per_line_) return std::nullopt;
    const int object = (y - frame.swatches_top) / metrics_.swatch_height * swatches_per_line_ + column;
    // Also rejects the gap below the swatches, whose rows compute to numbers past the last object.
    if (object >= frame.objects) return std::nullopt;
    return SwatchAt{f, object};
  }
  return std::nullopt;
}

}  // namespace tessary
