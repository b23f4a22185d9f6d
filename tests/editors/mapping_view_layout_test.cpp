#include "editors/mapping_view_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace tessary {
namespace {

// Round sizes, so that every place can be worked out by hand.
MappingViewMetrics metrics() {
  MappingViewMetrics m;
  m.margin = 10;
  m.section_height = 30;
  m.title_height = 20;
  m.cell_width = 100;
  m.cell_height = 40;
  m.swatch_height = 20;
  m.swatch_width = 400;
  m.frame_gap = 10;
  return m;
}

TEST(MappingViewLayoutTest, CellsWrapAfterSixteenOrEightBytes) {
  struct Case {
    int width;
    int columns;
    int swatches_per_line;
  };
  for (const Case c : {Case{1620, 16, 4}, Case{1619, 8, 2}, Case{300, 8, 2}}) {
    const MappingViewLayout layout(metrics(), {{20, 3}}, {}, c.width);
    EXPECT_EQ(layout.columns(), c.columns) << c.width;
    EXPECT_EQ(layout.swatches_per_line(), c.swatches_per_line) << c.width;
    EXPECT_EQ(layout.width(), c.columns * 100 + 20) << c.width;
  }
}

TEST(MappingViewLayoutTest, RowsFollowOneAnother) {
  // Receive: a 20-byte frame with 3 objects, an 8-byte frame without; transmit: one 8-byte frame with 1 object.
  const MappingViewLayout layout(metrics(), {{20, 3}, {8, 0}}, {{8, 1}}, 820);  // 8 columns, 2 swatches a line
  ASSERT_EQ(layout.sections().size(), 2u);
  ASSERT_EQ(layout.frames().size(), 3u);
  EXPECT_EQ(layout.sections()[0].top, 10);
  const auto& first = layout.frames()[0];
  EXPECT_EQ(first.top, 40);
  EXPECT_EQ(first.cells_top, 60);
  EXPECT_EQ(first.swatches_top, 60 + 3 * 40);  // 20 bytes: three lines
  EXPECT_EQ(first.bottom, 180 + 2 * 20 + 10);  // 3 objects: two lines
  EXPECT_EQ(layout.frames()[1].top, 230);
  EXPECT_EQ(layout.frames()[1].bottom, 230 + 20 + 40 + 10);
  EXPECT_EQ(layout.sections()[1].direction, 1);
  EXPECT_EQ(layout.sections()[1].top, 300);
  EXPECT_EQ(layout.frames()[2].direction, 1);
  EXPECT_EQ(layout.frames()[2].index, 0u);
  EXPECT_EQ(layout.frames()[2].top, 330);
  EXPECT_EQ(layout.height(), 330 + 20 + 40 + 20 + 10 + 10);

  const ViewRect byte_11 = layout.cell_rect(first, 11);  // second line, third column
  EXPECT_EQ(byte_11.x, 10 + 2 * 100);
  EXPECT_EQ(byte_11.y, 100);
  const ViewRect swatch_3 = layout.swatch_rect(first, 2);  // second line, first place
  EXPECT_EQ(swatch_3.x, 10);
  EXPECT_EQ(swatch_3.y, 200);
  EXPECT_EQ(swatch_3.width, 400);
}

TEST(MappingViewLayoutTest, EmptyDirectionsTakeNoSection) {
  const MappingViewLayout layout(metrics(), {}, {{8, 1}}, 820);
  ASSERT_EQ(layout.sections().size(), 1u);
  EXPECT_EQ(layout.sections()[0].direction, 1);
  EXPECT_TRUE(MappingViewLayout(metrics(), {}, {}, 820).frames().empty());
}

TEST(MappingViewLayoutTest, HitTestingFindsTheCellUnderAPoint) {
  const MappingViewLayout layout(metrics(), {{20, 3}, {8, 0}}, {{8, 1}}, 820);
  struct Case {
    int x;
    int y;
    bool hit;
    std::size_t frame;
    int byte;
  };
  const Case cases[] = {
      {15, 65, true, 0, 1},     // first cell's corner
      {809, 99, true, 0, 8},    // last pixel of byte 8
      {215, 105, true, 0, 11},  // second line
      {315, 145, true, 0, 20},  // the last byte
      {415, 145, false, 0, 0},  // past the last byte on its line
      {15, 45, false, 0, 0},    // the frame's title
      {15, 185, false, 0, 0},   // its swatches
      {5, 65, false, 0, 0},     // the margin
      {815, 65, false, 0, 0},   // right of the cells
      {715, 355, true, 2, 8},   // the transmit frame
      {15, 5000, false, 0, 0},  // below everything
  };
  for (const Case& c : cases) {
    const auto at = layout.cell_at(c.x, c.y);
    ASSERT_EQ(at.has_value(), c.hit) << c.x << "," << c.y;
    if (!c.hit) continue;
    EXPECT_EQ(at->frame, c.frame) << c.x << "," << c.y;
    EXPECT_EQ(at->byte, c.byte) << c.x << "," << c.y;
  }
}

TEST(MappingViewLayoutTest, HitTestingFindsTheSwatchUnderAPoint) {
  // The first frame's three swatches lie two a line from 180 on, 400 wide.
  const MappingViewLayout layout(metrics(), {{20, 3}, {8, 0}}, {{8, 1}}, 820);
  struct Case {
    int x;
    int y;
    bool hit;
    int object;
  };
  const Case cases[] = {
      {15, 185, true, 0},   {415, 185, true, 1}, {15, 205, true, 2}, {415, 205, false, 0},  // no fourth object
      {15, 225, false, 0},  // the gap below the swatches
      {15, 175, false, 0},  // the last line of cells
      {815, 185, false, 0},
  };
  for (const Case& c : cases) {
    const auto at = layout.swatch_at(c.x, c.y);
    ASSERT_EQ(at.has_value(), c.hit) << c.x << "," << c.y;
    if (!c.hit) continue;
    EXPECT_EQ(at->frame, 0u);
    EXPECT_EQ(at->object, c.object) << c.x << "," << c.y;
  }
}

TEST(MappingViewLayoutTest, FramesBetweenAreThoseInTheStrip) {
  // 256 frames of 8 bytes and one object: 20 + 40 + 20 + 10 = 90 pixels each from 40 on.
  const std::vector<FrameShape> frames(256, FrameShape{8, 1});
  const MappingViewLayout layout(metrics(), frames, {}, 820);
  EXPECT_EQ(layout.frames().back().top, 40 + 255 * 90);
  using Range = std::pair<std::size_t, std::size_t>;
  EXPECT_EQ(layout.frames_between(0, 40), Range(0, 0));
  EXPECT_EQ(layout.frames_between(0, 41), Range(0, 1));
  EXPECT_EQ(layout.frames_between(130, 130 + 90), Range(1, 2));
  EXPECT_EQ(layout.frames_between(129, 221), Range(0, 3));
  EXPECT_EQ(layout.frames_between(40 + 200 * 90 + 5, 40 + 203 * 90), Range(200, 203));
  EXPECT_EQ(layout.frames_between(layout.height(), layout.height() + 100), Range(256, 256));
}

}  // namespace
}  // namespace tessary
