// Lines rasterised into the dots of a grid of character cells, for a sketch
// on a terminal: each cell holds 2 x 4 dots and shows them as a Unicode
// braille pattern, or, where the terminal has no Unicode, as the ASCII
// character of the lines through it ("-", "|", "/", "\", "+" where lines of
// two kinds cross). Dot coordinates run right and down from the top left of
// the grid: dot (i, j) covers [i, i + 1) x [j, j + 1), cell (c, r) the dots
// 2c, 2c + 1 and 4r .. 4r + 3 (c and r from 0). A dot is about square on a
// terminal whose cells are twice as high as wide.
#pragma once

#include <cstdint>
#include <vector>

#include "drawing/scene.h"

namespace kestrel {

constexpr int CellDotsAcross = 2;
constexpr int CellDotsDown = 4;

// What drew a dot, as a number from 1 (0: nothing). Where two inks meet in a
// cell, the cell takes the higher.
using DotInk = std::uint8_t;

struct DotCanvas {
  int Columns = 0;  // cells
  int Rows = 0;
  std::vector<std::uint8_t> Dots;  // per cell, row by row: the braille bits set
  std::vector<DotInk> Inks;        // per cell: the highest ink drawn into it
  std::vector<char> Lines;         // per cell: its ASCII line character, 0 for none
  // Each line or polyline drawn is one stroke: where two strokes of different
  // ASCII characters share a cell it shows "+", where one stroke bends it
  // keeps the character it drew last.
  std::vector<unsigned> Strokes;  // per cell: the stroke that set Lines
  unsigned StrokeCount = 0;
};

DotCanvas NewDotCanvas(int columns, int rows);
inline int DotsWide(const DotCanvas& canvas) { return CellDotsAcross * canvas.Columns; }
inline int DotsHigh(const DotCanvas& canvas) { return CellDotsDown * canvas.Rows; }

// The straight line from a to b, clipped to the canvas before a dot is set,
// so that its work grows with the part that is seen; a line with an end that
// is not finite is not drawn.
void DrawDotLine(DotCanvas& canvas, Point a, Point b, DotInk ink);
// The same line dotted: every second dot, and "." for its ASCII character (a
// leader from a label to what it describes).
void DrawDottedLine(DotCanvas& canvas, Point a, Point b, DotInk ink);
// The polyline through points; closed, back to the first point too.
void DrawDotPolyline(DotCanvas& canvas, const std::vector<Point>& points, bool closed, DotInk ink);
// A circle of radius dots around centre.
void DrawDotCircle(DotCanvas& canvas, Point centre, double radius, DotInk ink);
// The outlines of a scene's shapes (in dots), as cairo would stroke them.
void DrawDotShape(DotCanvas& canvas, const Shape& shape, DotInk ink);

// The cell (c, r) as braille (U+2800 with its dots; U+2800 for none) and as
// its ASCII line character (a blank for none); its ink.
char32_t BrailleAt(const DotCanvas& canvas, int column, int row);
char AsciiAt(const DotCanvas& canvas, int column, int row);
DotInk InkAt(const DotCanvas& canvas, int column, int row);
// Whether anything is drawn in the cell.
bool CellInked(const DotCanvas& canvas, int column, int row);

}  // namespace kestrel
