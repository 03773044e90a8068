// Statics of one member under its loads, written apart from the program's own
// integrals, for the tests that walk every kind of member load: what a part of
// a load puts on the member left of a section, the forces along a member from
// its end-1 forces, and integrals along it.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include "model/load_kinds.h"

namespace kestrel::testing {

// What a part of a load puts on the member between end 1 and x: its force,
// and the bending moment it adds at x (force times lever arm, so that a force
// in +y left of x adds W * (x - t); a counter-clockwise couple C adds -C). A
// point at x itself does not count yet.
struct LeftOfSection {
  double Force = 0;
  double Moment = 0;
};

inline LeftOfSection PartLeftOf(const LoadPart& part, double x) {
  if (part.Axis == LoadAxis::About) {
    // A counter-clockwise couple left of x takes its value off the moment there.
    if (x <= part.Start) return {};
    return {0, -part.Weight};
  }
  if (part.Spread == LoadSpread::Point || !(part.Length > 0)) {
    const double a = ResultantAt(part);
    if (x <= a) return {};
    return {part.Weight, part.Weight * (x - a)};
  }
  // q(t) = I + S t for t = 0..h from the start: its integral, and that of
  // q(t) * (u - t) with u the section's distance from the start.
  const LoadDistribution d = DistributionOf(part);
  const double u = x - part.Start;
  const double h = std::clamp(u, 0.0, part.Length);
  return {d.Intensity * h + d.Slope * h * h / 2,
          d.Intensity * (u * h - h * h / 2) + d.Slope * (u * h * h / 2 - h * h * h / 3)};
}

// N, V and M at x (member axes, signs as the diagrams give them) from the six
// end forces of a member and the parts of its loads left of x: N = -F1 minus
// the loads along the member, V = F2 plus those across it, and M = -F3 + F2 x
// plus their moments.
struct SectionForces {
  double Axial = 0;
  double Shear = 0;
  double Moment = 0;
};

inline SectionForces ForcesFromEnd1(const LoadEndForces& f, const std::vector<LoadPart>& parts,
                                    double x) {
  SectionForces out{-f[1], f[2], -f[3] + f[2] * x};
  for (const LoadPart& part : parts) {
    const LeftOfSection left = PartLeftOf(part, x);
    switch (part.Axis) {
      case LoadAxis::Across:
        out.Shear += left.Force;
        out.Moment += left.Moment;
        break;
      case LoadAxis::Along:
        out.Axial -= left.Force;
        break;
      case LoadAxis::About:
        out.Moment += left.Moment;
        break;
    }
  }
  return out;
}

// Every part of the loads, in member axes.
inline std::vector<LoadPart> PartsOfAll(const std::vector<MemberLoad>& loads,
                                        const MemberDirection& direction) {
  std::vector<LoadPart> parts;
  for (const MemberLoad& load : loads) {
    for (const LoadPart& part : PartsOf(load, direction)) parts.push_back(part);
  }
  return parts;
}

// Where the parts start and end on a member of the given length, with both ends.
inline std::vector<double> BreaksOf(const std::vector<LoadPart>& parts, double length) {
  std::vector<double> breaks{0, length};
  for (const LoadPart& part : parts) {
    breaks.push_back(std::clamp(part.Start, 0.0, length));
    breaks.push_back(std::clamp(part.Start + part.Length, 0.0, length));
  }
  std::sort(breaks.begin(), breaks.end());
  breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
  return breaks;
}

// The integral of f from `from` to `to` by five-point Gauss-Legendre on each
// piece between the breaks: exact to rounding where f is a polynomial of
// degree 9 at most on each piece, and never evaluated at a break, where a
// point load makes the forces jump.
inline double Integral(const std::function<double(double)>& f, double from, double to,
                       const std::vector<double>& breaks) {
  static constexpr double Node[] = {0, 0.5384693101056831, 0.9061798459386640};
  static constexpr double Weight[] = {0.5688888888888889, 0.4786286704993665, 0.2369268850561891};
  std::vector<double> ends{from, to};
  for (double b : breaks) {
    if (b > from && b < to) ends.push_back(b);
  }
  std::sort(ends.begin(), ends.end());
  double sum = 0;
  for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
    const double middle = (ends[i] + ends[i + 1]) / 2, half = (ends[i + 1] - ends[i]) / 2;
    double piece = Weight[0] * f(middle);
    for (int k = 1; k < 3; ++k) {
      piece += Weight[k] * (f(middle - half * Node[k]) + f(middle + half * Node[k]));
    }
    sum += piece * half;
  }
  return sum;
}

}  // namespace kestrel::testing
