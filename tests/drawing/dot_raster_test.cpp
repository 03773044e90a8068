// Lines into braille dots and ASCII line characters: the dots a line sets,
// the character of its direction, "+" where two lines cross, and lines cut to
// the grid however far they reach.
#include "drawing/dot_raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace kestrel {
namespace {

std::string AsciiRow(const DotCanvas& canvas, int row) {
  std::string text;
  for (int column = 0; column < canvas.Columns; ++column) text += AsciiAt(canvas, column, row);
  return text;
}

TEST(DotRasterTest, DotsAreTheBrailleBitsOfTheirCell) {
  DotCanvas canvas = NewDotCanvas(2, 1);
  // The left column of cell 0 from top to bottom: dots 1, 2, 3 and 7.
  DrawDotLine(canvas, {0.5, 0.5}, {0.5, 3.5}, 1);
  EXPECT_EQ(BrailleAt(canvas, 0, 0), U'\u2847');
  // The top row of cell 1: dots 1 and 4.
  DrawDotLine(canvas, {2.2, 0.1}, {3.9, 0.1}, 1);
  EXPECT_EQ(BrailleAt(canvas, 1, 0), U'\u2809');
  // The bottom right dot alone: dot 8.
  DotCanvas corner = NewDotCanvas(1, 1);
  DrawDotLine(corner, {1.5, 3.5}, {1.5, 3.5}, 1);
  EXPECT_EQ(BrailleAt(corner, 0, 0), U'\u2880');
  EXPECT_FALSE(CellInked(NewDotCanvas(1, 1), 0, 0));
}

TEST(DotRasterTest, AsciiLinesFollowTheirDirectionAndCrossAsPlus) {
  const struct {
    Point A, B;
    char Line;
  } cases[] = {
      {{0, 6}, {20, 6}, '-'},   {{10, 0}, {10, 11.9}, '|'}, {{2, 11}, {12, 1}, '/'},
      {{2, 1}, {12, 11}, '\\'}, {{0, 8}, {20, 4}, '-'},     {{9, 0}, {11, 11.9}, '|'},
  };
  for (const auto& c : cases) {
    DotCanvas canvas = NewDotCanvas(10, 3);
    DrawDotLine(canvas, c.A, c.B, 1);
    const int column = static_cast<int>((c.A.X + c.B.X) / 4);
    const int row = static_cast<int>((c.A.Y + c.B.Y) / 8);
    EXPECT_EQ(AsciiAt(canvas, column, row), c.Line) << c.A.X << "," << c.A.Y;
  }
  // A beam and a column crossing; a polyline bending keeps its own characters.
  DotCanvas canvas = NewDotCanvas(10, 3);
  DrawDotLine(canvas, {0, 6}, {20, 6}, 1);
  DrawDotLine(canvas, {10.5, 0}, {10.5, 11.9}, 1);
  EXPECT_EQ(AsciiRow(canvas, 1), "-----+----");
  DotCanvas bend = NewDotCanvas(10, 3);
  DrawDotPolyline(bend, {{0, 6}, {10.5, 6}, {10.5, 11.9}}, false, 1);
  EXPECT_EQ(AsciiRow(bend, 1).substr(0, 5), "-----");
  EXPECT_NE(AsciiRow(bend, 1)[5], '+');
}

TEST(DotRasterTest, LinesAreCutToTheGridAndTheHigherInkColoursACell) {
  DotCanvas canvas = NewDotCanvas(4, 2);
  // From far off to far off through the middle row of dots.
  DrawDotLine(canvas, {-1e30, 3.5}, {1e30, 3.5}, 2);
  for (int column = 0; column < 4; ++column) {
    EXPECT_EQ(BrailleAt(canvas, column, 0), U'\u28C0') << column;  // dots 7 and 8
    EXPECT_EQ(InkAt(canvas, column, 0), 2);
    EXPECT_FALSE(CellInked(canvas, column, 1));
  }
  // Outside, beyond an edge, or not finite: nothing.
  DotCanvas empty = NewDotCanvas(4, 2);
  DrawDotLine(empty, {-5, -5}, {-1, 20}, 1);
  DrawDotLine(empty, {9, 0}, {30, 7}, 1);
  DrawDotLine(empty, {1, 1}, {std::numeric_limits<double>::infinity(), 1}, 1);
  DrawDotLine(empty, {std::nan(""), 1}, {3, 3}, 1);
  DrawDotCircle(empty, {100, 100}, 3, 1);
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 4; ++column) EXPECT_FALSE(CellInked(empty, column, row));
  }
  DrawDotLine(canvas, {0, 3.5}, {8, 3.5}, 1);
  EXPECT_EQ(InkAt(canvas, 0, 0), 2) << "a lower ink leaves the cell its colour";
}

}  // namespace
}  // namespace kestrel
