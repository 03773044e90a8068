#include "drawing/dot_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace kestrel {
namespace {

// The braille bit of dot (x, y) of a cell: dots 1-2-3 down the left column,
// 4-5-6 down the right, 7 and 8 below them.
constexpr std::uint8_t BrailleBit(int x, int y) {
  if (y < 3) return static_cast<std::uint8_t>(1 << (y + 3 * x));
  return x == 0 ? 0x40 : 0x80;
}

std::size_t CellIndex(const DotCanvas& canvas, int column, int row) {
  return static_cast<std::size_t>(row) * static_cast<std::size_t>(canvas.Columns) +
         static_cast<std::size_t>(column);
}

void SetDot(DotCanvas& canvas, int x, int y, DotInk ink, char line, unsigned stroke) {
  if (x < 0 || y < 0 || x >= DotsWide(canvas) || y >= DotsHigh(canvas)) return;
  const std::size_t i = CellIndex(canvas, x / CellDotsAcross, y / CellDotsDown);
  canvas.Dots[i] |= BrailleBit(x % CellDotsAcross, y % CellDotsDown);
  canvas.Inks[i] = std::max(canvas.Inks[i], ink);
  if (line == 0) return;
  char& shown = canvas.Lines[i];
  if (shown == '+') {
    // Two strokes crossed here.
  } else if (shown == 0 || canvas.Strokes[i] == stroke) {
    shown = line;
  } else if (shown != line) {
    shown = '+';
  }
  canvas.Strokes[i] = stroke;
}

// The ASCII character of a line in the direction (dx, dy), in dots (y down).
char LineCharacter(double dx, double dy) {
  const double angle = std::atan2(std::fabs(dy), std::fabs(dx)) * 180 / std::numbers::pi;
  if (angle < 25) return '-';
  if (angle > 70) return '|';
  return (dx > 0) == (dy > 0) ? '\\' : '/';
}

// Cuts the line from a to b to the box [0, w] x [0, h] (Cohen and
// Sutherland); false when no part of it lies inside. Each cut puts an end on
// an edge by the line's slope from the end that is moved, so that a line
// between ends very far off (a member of a frame zoomed far in) still meets
// the box where it should.
bool Clip(Point& a, Point& b, double w, double h) {
  enum : int { Left = 1, Right = 2, Above = 4, Below = 8 };
  const auto code = [&](Point p) {
    return (p.X < 0 ? Left : p.X > w ? Right : 0) | (p.Y < 0 ? Above : p.Y > h ? Below : 0);
  };
  int ca = code(a), cb = code(b);
  for (int cuts = 0; cuts < 8; ++cuts) {
    if ((ca | cb) == 0) return true;
    if ((ca & cb) != 0) return false;
    const bool first = ca != 0;
    Point& p = first ? a : b;
    const Point q = first ? b : a;
    const int c = first ? ca : cb;
    if (c & Above) {
      p = {p.X + (q.X - p.X) * (0 - p.Y) / (q.Y - p.Y), 0};
    } else if (c & Below) {
      p = {p.X + (q.X - p.X) * (h - p.Y) / (q.Y - p.Y), h};
    } else if (c & Left) {
      p = {0, p.Y + (q.Y - p.Y) * (0 - p.X) / (q.X - p.X)};
    } else {
      p = {w, p.Y + (q.Y - p.Y) * (w - p.X) / (q.X - p.X)};
    }
    if (!std::isfinite(p.X) || !std::isfinite(p.Y)) return false;
    (first ? ca : cb) = code(p);
  }
  return (ca | cb) == 0;
}

bool Finite(Point p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

void Stroke(DotCanvas& canvas, Point a, Point b, DotInk ink, char line, unsigned stroke,
            int every = 1) {
  if (!Finite(a) || !Finite(b)) return;
  const double w = DotsWide(canvas), h = DotsHigh(canvas);
  if (!Clip(a, b, w, h)) return;
  const auto dot = [](double v, double limit) {
    return static_cast<int>(std::clamp(std::floor(v), 0.0, limit - 1));
  };
  int x = dot(a.X, w), y = dot(a.Y, h);
  const int x1 = dot(b.X, w), y1 = dot(b.Y, h);
  // Bresenham's line between the two dots.
  const int dx = std::abs(x1 - x), sx = x < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y), sy = y < y1 ? 1 : -1;
  int error = dx + dy;
  for (int step = 0;; ++step) {
    if (step % every == 0) SetDot(canvas, x, y, ink, line, stroke);
    if (x == x1 && y == y1) break;
    const int e2 = 2 * error;
    if (e2 >= dy) {
      error += dy;
      x += sx;
    }
    if (e2 <= dx) {
      error += dx;
      y += sy;
    }
  }
}

}  // namespace

DotCanvas NewDotCanvas(int columns, int rows) {
  DotCanvas canvas;
  canvas.Columns = std::max(columns, 0);
  canvas.Rows = std::max(rows, 0);
  const auto cells =
      static_cast<std::size_t>(canvas.Columns) * static_cast<std::size_t>(canvas.Rows);
  canvas.Dots.assign(cells, 0);
  canvas.Inks.assign(cells, 0);
  canvas.Lines.assign(cells, 0);
  canvas.Strokes.assign(cells, 0);
  return canvas;
}

void DrawDotLine(DotCanvas& canvas, Point a, Point b, DotInk ink) {
  const unsigned stroke = ++canvas.StrokeCount;
  Stroke(canvas, a, b, ink, LineCharacter(b.X - a.X, b.Y - a.Y), stroke);
}

void DrawDottedLine(DotCanvas& canvas, Point a, Point b, DotInk ink) {
  Stroke(canvas, a, b, ink, '.', ++canvas.StrokeCount, 2);
}

void DrawDotPolyline(DotCanvas& canvas, const std::vector<Point>& points, bool closed, DotInk ink) {
  const unsigned stroke = ++canvas.StrokeCount;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const Point a = points[i - 1], b = points[i];
    Stroke(canvas, a, b, ink, LineCharacter(b.X - a.X, b.Y - a.Y), stroke);
  }
  if (closed && points.size() > 2) {
    const Point a = points.back(), b = points.front();
    Stroke(canvas, a, b, ink, LineCharacter(b.X - a.X, b.Y - a.Y), stroke);
  }
}

void DrawDotCircle(DotCanvas& canvas, Point centre, double radius, DotInk ink) {
  if (!Finite(centre) || !(radius > 0) || !std::isfinite(radius)) return;
  const double w = DotsWide(canvas), h = DotsHigh(canvas);
  if (centre.X + radius < 0 || centre.Y + radius < 0 || centre.X - radius > w ||
      centre.Y - radius > h) {
    return;
  }
  // Enough steps that neighbouring points are at most a dot apart; a circle
  // is a mark, so its dots are not lines of the ASCII picture.
  const int steps = std::clamp(static_cast<int>(std::ceil(2 * std::numbers::pi * radius)), 8, 720);
  const unsigned stroke = ++canvas.StrokeCount;
  Point previous{centre.X + radius, centre.Y};
  for (int i = 1; i <= steps; ++i) {
    const double a = 2 * std::numbers::pi * i / steps;
    const Point next{centre.X + radius * std::cos(a), centre.Y - radius * std::sin(a)};
    Stroke(canvas, previous, next, ink, 0, stroke);
    previous = next;
  }
}

void DrawDotShape(DotCanvas& canvas, const Shape& shape, DotInk ink) {
  if (shape.Points.empty()) return;
  if (shape.Radius > 0) {
    DrawDotCircle(canvas, shape.Points.front(), shape.Radius, ink);
  } else if (shape.Points.size() == 1) {
    const unsigned stroke = ++canvas.StrokeCount;
    Stroke(canvas, shape.Points.front(), shape.Points.front(), ink, 0, stroke);
  } else {
    DrawDotPolyline(canvas, shape.Points, shape.Closed, ink);
  }
}

char32_t BrailleAt(const DotCanvas& canvas, int column, int row) {
  return U'\u2800' + canvas.Dots[CellIndex(canvas, column, row)];
}

char AsciiAt(const DotCanvas& canvas, int column, int row) {
  const char line = canvas.Lines[CellIndex(canvas, column, row)];
  return line != 0 ? line : ' ';
}

DotInk InkAt(const DotCanvas& canvas, int column, int row) {
  return canvas.Inks[CellIndex(canvas, column, row)];
}

bool CellInked(const DotCanvas& canvas, int column, int row) {
  const std::size_t i = CellIndex(canvas, column, row);
  return canvas.Dots[i] != 0;
}

}  // namespace kestrel
