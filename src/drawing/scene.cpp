/*
 * Measures text, tests boxes against each other and writes values as text, so that labels can be
 * placed without overlapping. A label's box goes to the grid, which files it under every cell it
 * touches; a query then compares only boxes sharing a cell. Free and Reserve must therefore derive
 * their cell ranges alike, or overlaps would be missed.
 */
#include "drawing/scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kestrel {

double TextWidth(std::string_view text, double size, const TextMetrics& metrics) {
  // Every code point but the continuation bytes of UTF-8 advances one cell.
  const auto cells = std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  });
  return static_cast<double>(cells) * metrics.Advance * size;
}

double TextWidth(std::string_view text, double size) { return TextWidth(text, size, {}); }

bool Overlap(const Box& a, const Box& b) {
  // Strict comparisons: boxes that merely share an edge do not overlap.
  return a.X0 < b.X1 && b.X0 < a.X1 && a.Y0 < b.Y1 && b.Y0 < a.Y1;
}

bool Inside(const Box& box, const Box& bounds) {
  return box.X0 >= bounds.X0 && box.X1 <= bounds.X1 && box.Y0 >= bounds.Y0 && box.Y1 <= bounds.Y1;
}

Box LabelBox(const Label& label, const TextMetrics& metrics) {
  const double c = metrics.Clearance;
  return {label.At.X - c, label.At.Y - metrics.Ascent * label.Size - c,
          label.At.X + TextWidth(label.Text, label.Size, metrics) + c,
          label.At.Y + metrics.Descent * label.Size + c};
}

// The size is a divisor later, so zero, negative or NaN becomes 1.
LabelGrid::LabelGrid(double cellSize) : cell_(cellSize > 0 ? cellSize : 1) {}

std::uint64_t LabelGrid::Key(long cx, long cy) const {
  // Narrowing cy to 32 unsigned bits first stops a negative row from sign-extending over the
  // column's half.
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(cx)) << 32) |
         static_cast<std::uint32_t>(cy);
}

bool LabelGrid::TryPlace(const Box& box, const Box& bounds) {
  if (!Inside(box, bounds) || !Free(box)) return false;
  Reserve(box);
  return true;
}

bool LabelGrid::Free(const Box& box) const {
  // Rounding down keeps negative coordinates in their own cells: with cells of 10, -5 to 12 covers
  // -1 to 1.
  const long x0 = std::lround(std::floor(box.X0 / cell_)),
             x1 = std::lround(std::floor(box.X1 / cell_));
  const long y0 = std::lround(std::floor(box.Y0 / cell_)),
             y1 = std::lround(std::floor(box.Y1 / cell_));
  for (long cx = x0; cx <= x1; ++cx) {
    for (long cy = y0; cy <= y1; ++cy) {
      const auto found = cells_.find(Key(cx, cy));
      if (found == cells_.end()) continue;
      for (const Box& placed : found->second) {
        if (Overlap(box, placed)) return false;
      }
    }
  }
  return true;
}

void LabelGrid::Reserve(const Box& box) {
  const long x0 = std::lround(std::floor(box.X0 / cell_)),
             x1 = std::lround(std::floor(box.X1 / cell_));
  const long y0 = std::lround(std::floor(box.Y0 / cell_)),
             y1 = std::lround(std::floor(box.Y1 / cell_));
  for (long cx = x0; cx <= x1; ++cx) {
    for (long cy = y0; cy <= y1; ++cy) cells_[Key(cx, cy)].push_back(box);
  }
}

std::string ValueText(double value) {
  if (!std::isfinite(value)) return value != value ? "nan" : value > 0 ? "inf" : "-inf";
  char text[64];
  const double size = std::fabs(value);
  if (value == 0) return "0";
  // From 999999.5 up, rounding to a whole number would give seven digits.
  if (size >= 0.001 && size < 999999.5) {
    // Decimals for four significant digits: 123.456 has floor(log10) 2, so one decimal, "123.5";
    // 123456 gives -2, raised to 0.
    const int digits = 3 - static_cast<int>(std::floor(std::log10(size)));
    std::snprintf(text, sizeof text, "%.*f", std::max(0, digits), value);
    std::string out(text);
    // Without a point the zeros are significant: 1200 must not become 12.
    if (out.find('.') != std::string::npos) {
      out.erase(out.find_last_not_of('0') + 1);
      if (out.back() == '.') out.pop_back();
    }
    if (out == "-0") out = "0";
    return out;
  }
  std::snprintf(text, sizeof text, "%.3e", value);
  return text;
}

}  // namespace kestrel
