#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace tessary {

// The sizes a picture of a mapping is drawn with, in pixels; the window takes
// them from its font.
struct MappingViewMetrics {
  int margin = 8;           // around the picture
  int section_height = 30;  // the title line of a direction
  int title_height = 22;    // the title line of a frame
  int cell_width = 96;
  int cell_height = 40;
  int swatch_height = 20;  // one line of object swatches
  int swatch_width = 288;  // one swatch with its label
  int frame_gap = 12;      // below each frame
};

struct ViewRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int bottom() const { return y + height; }  // one past the last row
  bool contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

// What one frame of the picture holds: its byte cells and its objects.
struct FrameShape {
  int bytes = 0;
  int objects = 0;
};

// Where the parts of a mapping picture go: per direction with frames a title
// line, then per frame its title line, its byte cells in lines of columns()
// cells and the swatches of its objects. Rows are found by halving, so that
// painting a strip or finding the cell under the mouse stays quick with
// hundreds of frames.
class MappingViewLayout {
 public:
  struct Section {
    int direction = 0;  // 0 receive, 1 transmit
    int top = 0;
  };
  struct Frame {
    int direction = 0;
    std::size_t index = 0;  // in its direction's frames
    int top = 0;            // the title line
    int cells_top = 0;
    int swatches_top = 0;
    int bottom = 0;  // below the gap
    int bytes = 0;
    int objects = 0;
  };
  struct CellAt {
    std::size_t frame = 0;  // index into frames()
    int byte = 0;           // counted from 1
  };
  struct SwatchAt {
    std::size_t frame = 0;  // index into frames()
    int object = 0;         // index into the frame's objects
  };

  MappingViewLayout() = default;
  // width: the room the picture may take; the cells wrap after 16 bytes, or
  // after 8 when 16 do not fit.
  MappingViewLayout(const MappingViewMetrics& metrics, const std::vector<FrameShape>& receive,
                    const std::vector<FrameShape>& transmit, int width);

  int columns() const { return columns_; }
  int swatches_per_line() const { return swatches_per_line_; }
  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<Section>& sections() const { return sections_; }
  const std::vector<Frame>& frames() const { return frames_; }

  ViewRect title_rect(const Frame& frame) const;
  ViewRect cell_rect(const Frame& frame, int byte) const;
  ViewRect swatch_rect(const Frame& frame, int object) const;
  // The frames [first, last) whose rows reach into top .. bottom.
  std::pair<std::size_t, std::size_t> frames_between(int top, int bottom) const;
  // The byte cell at a point, if any.
  std::optional<CellAt> cell_at(int x, int y) const;
  // The object swatch at a point, if any.
  std::optional<SwatchAt> swatch_at(int x, int y) const;

 private:
  MappingViewMetrics metrics_;
  int columns_ = 16;
  int swatches_per_line_ = 1;
  int width_ = 0;
  int height_ = 0;
  std::vector<Section> sections_;
  std::vector<Frame> frames_;
};

}  // namespace tessary
