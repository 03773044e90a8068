// Numbers as an engineer writes them in a table of results: round-off written
// as the zero it is, and every value of a column with at least four significant
// digits in one form, fixed decimals where the column's values allow it and the
// same exponent form throughout it where they do not.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>

namespace kestrel {

// A value smaller than this fraction of the largest value of its group (the
// translations, the rotations, the forces or the moments of one set of
// results) is what rounding left of a zero.
constexpr double RoundOffFraction = 1.0E-6;

// The value, or 0 when its magnitude is below RoundOffFraction of largest
// (the largest magnitude of its group); -0 becomes 0.
inline double WithoutRoundOff(double value, double largest) {
  return std::fabs(value) < RoundOffFraction * largest ? 0.0 : value + 0.0;
}

// The groups whose largest value round-off is measured against, each within
// one set of results (a load case or a combination).
enum class ValueGroup {
  Translation,  // X and Y displacements together
  Rotation,
  Force,   // axial and shear forces, reaction forces
  Moment,  // end, reaction and span moments
};

// The largest magnitude of each group of one set of results.
struct RoundOffScales {
  std::array<double, 4> Largest{};
  void Take(ValueGroup group, double value) {
    double& largest = Largest[static_cast<std::size_t>(group)];
    if (std::isfinite(value)) largest = std::max(largest, std::fabs(value));
  }
  // The value as written: WithoutRoundOff against its group's largest.
  double Shown(ValueGroup group, double value) const {
    return WithoutRoundOff(value, Largest[static_cast<std::size_t>(group)]);
  }
};

// The significant digits every value of a column keeps, and the most that a
// fixed column may show of any value: a single-precision number holds about 7.
constexpr int ColumnDigits = 4;
constexpr int MostColumnDigits = 7;

// The values of a column, gathered before it is written: the smallest
// magnitude that is not 0 and the largest.
struct ColumnRange {
  double Smallest = std::numeric_limits<double>::infinity();
  double Largest = 0;
  void Add(double value);
};

// How a column is written. Fixed: every value with Decimals decimals, which
// give the smallest value ColumnDigits significant digits, where the largest
// then has at most MostColumnDigits digits in all, a lone "0" before the point
// counted ("310.0000" and "0.005357" have 7); otherwise every value in
// exponent form, ColumnDigits significant digits ("-1.234E-05", a zero
// "0.000E+00"). A column of zeros only is fixed without decimals ("0"). A
// negative value has "-" before it, a positive one nothing.
struct ColumnForm {
  bool Exponent = false;
  int Decimals = 0;
};
ColumnForm FormOf(const ColumnRange& range);

// The value as its column writes it (not right-justified). A value that is
// not finite is written "-".
std::string ColumnText(double value, const ColumnForm& form);

}  // namespace kestrel
