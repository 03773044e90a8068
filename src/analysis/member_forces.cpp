#include "analysis/member_forces.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <memory_resource>
#include <optional>

#include "analysis/stored_value.h"
#include "core/errors.h"

namespace kestrel {
namespace {

// Values within this fraction of a member's largest value count as equal when
// the extremes are picked, so that rounding does not decide between the two
// ends of a constant shear.
constexpr double ExtremeTolerance = 1.0E-9;

// One load in member axes with its factor applied, acting along Axis: a force
// or a moment at Start (= End), or a distributed force of intensity Intensity
// + Slope * (t - Start) on Start..End, whose Centroid, Spread and Skew are its
// resultant's position and its second and third moments about it (integrals
// of intensity * (t - Centroid)^2 and ^3).
struct LoadShape {
  enum Kind { Point, Distributed } Kind = Point;
  LoadAxis Axis = LoadAxis::Across;
  double Start = 0;
  double End = 0;
  double Weight = 0;
  double Intensity = 0;
  double Slope = 0;
  double Centroid = 0;
  double Spread = 0;
  double Skew = 0;
  bool Bends() const { return Axis != LoadAxis::Along; }
  bool IsCouple() const { return Axis == LoadAxis::About; }
};

// The shape of one part of a load, its factor applied, on a member of length L.
// Point positions are kept on the member, so that a load that passes an end by
// rounding still counts at that end.
LoadShape ShapeOf(const LoadPart& part, double factor, double length) {
  LoadPart load = part;
  load.Weight = factor * part.Weight;
  LoadShape shape;
  shape.Weight = load.Weight;
  shape.Axis = load.Axis;
  if (load.Axis == LoadAxis::About || load.Spread == LoadSpread::Point || !(load.Length > 0)) {
    shape.Kind = LoadShape::Point;
    shape.Start = shape.End = std::clamp(ResultantAt(load), 0.0, length);
    return shape;
  }
  const LoadDistribution d = DistributionOf(load);
  shape.Kind = LoadShape::Distributed;
  shape.Start = load.Start;
  shape.End = load.Start + load.Length;
  shape.Centroid = ResultantAt(load);
  shape.Intensity = d.Intensity;
  shape.Slope = d.Slope;
  shape.Spread = d.SecondMoment;
  shape.Skew = d.ThirdMoment;
  return shape;
}

double Power(double u, int k) {
  double p = 1;
  for (int i = 0; i < k; ++i) p *= u;
  return p;
}

// The integral of intensity * (x - t)^k / k! over the load left of x, k = 0..3
// (k = 0 the force it adds at x, k = 1 its moment). A point load at x counts
// when included is true. Past the end of a distributed load the moments about
// its resultant are used, so that a short load loses nothing to cancellation.
// A couple C adds no force and -C (x - t)^(k-1) / (k-1)! from k = 1 on: the
// moment left of x drops by C where it acts (and counts at x when included).
double LoadIntegral(const LoadShape& load, double x, int k, bool included) {
  static constexpr double Factorial[] = {1, 1, 2, 6, 24, 120};
  if (load.IsCouple()) {
    const double u = x - load.Start;
    if (k == 0 || u < 0 || (u == 0 && (k > 1 || !included))) return 0;
    return -load.Weight * Power(u, k - 1) / Factorial[k - 1];
  }
  if (load.Kind != LoadShape::Distributed) {
    const double u = x - load.Start;
    if (u < 0 || (u == 0 && (k > 0 || !included))) return 0;
    return load.Weight * Power(u, k) / Factorial[k];
  }
  if (x <= load.Start) return 0;
  if (x < load.End) {
    const double u = x - load.Start;
    return load.Intensity * Power(u, k + 1) / Factorial[k + 1] +
           load.Slope * Power(u, k + 2) / Factorial[k + 2];
  }
  const double d = x - load.Centroid;
  const double w = load.Weight;
  switch (k) {
    case 0:
      return w;
    case 1:
      return w * d;
    case 2:
      return (w * d * d + load.Spread) / 2;
    default:
      return (w * d * d * d + 3 * d * load.Spread - load.Skew) / 6;
  }
}

// Storage for the work lists of one member: on the stack for the usual
// handful of loads, from the heap only for long combinations.
class ScratchMemory {
 public:
  ScratchMemory() : pool_(buffer_.data(), buffer_.size()) {}
  std::pmr::memory_resource* Resource() { return &pool_; }

 private:
  alignas(std::max_align_t) std::array<std::byte, 8192> buffer_;
  std::pmr::monotonic_buffer_resource pool_;
};

// A state with the shapes of its loads worked out once.
struct Prepared {
  Prepared(const MemberState& state, std::pmr::memory_resource* memory)
      : State(state), Shapes(memory) {
    Shapes.reserve(state.Loads.size());
    const double length = std::max(state.Length, 0.0);
    for (const FactoredLoad& load : state.Loads) {
      for (const LoadPart& part : PartsOf(load.Load, state.Direction)) {
        Shapes.push_back(ShapeOf(part, load.Factor, length));
      }
    }
  }
  const MemberState& State;
  std::pmr::vector<LoadShape> Shapes;
};

template <class Visit>
void ForEachLoad(const Prepared& member, Visit&& visit) {
  for (const LoadShape& shape : member.Shapes) visit(shape);
}

struct Forces {
  double Axial = 0, Shear = 0, Moment = 0;
};

// N, V and M from the end-1 forces and the loads left of x alone.
Forces ForcesFromEnd1(const Prepared& member, double x, bool included) {
  const MemberState& state = member.State;
  const MemberEndValues& f = state.EndForce;
  Forces out{-f[1], f[2], -f[3] + f[2] * x};
  ForEachLoad(member, [&](const LoadShape& load) {
    if (!load.Bends()) {
      out.Axial -= LoadIntegral(load, x, 0, included);
    } else {
      out.Shear += LoadIntegral(load, x, 0, included);
      out.Moment += LoadIntegral(load, x, 1, included);
    }
  });
  return out;
}

Forces Mismatch(const Prepared& member) {
  const MemberState& state = member.State;
  const Forces reached = ForcesFromEnd1(member, state.Length, true);
  const MemberEndValues& f = state.EndForce;
  return {f[4] - reached.Axial, -f[5] - reached.Shear, f[6] - reached.Moment};
}

Forces EndForcesAt(const MemberState& state, bool end2) {
  const MemberEndValues& f = state.EndForce;
  return end2 ? Forces{f[4], -f[5], f[6]} : Forces{-f[1], f[2], -f[3]};
}

// The forces at x inside the member, the mismatch spread by w(s) = s^2 (3 - 2s),
// s = x / L: N + w eN, M + w e(x) with e(x) = eM + eV (x - L), and V as dM/dx.
Forces ForcesAt(const Prepared& member, const Forces& mismatch, double x, bool included) {
  const MemberState& state = member.State;
  Forces out = ForcesFromEnd1(member, x, included);
  const double length = state.Length;
  if (length > 0) {
    const double s = x / length;
    const double w = s * s * (3 - 2 * s);
    const double slope = 6 * s * (1 - s) / length;
    const double e = mismatch.Moment + mismatch.Shear * (x - length);
    out.Axial += w * mismatch.Axial;
    out.Shear += w * mismatch.Shear + slope * e;
    out.Moment += w * e;
  }
  return out;
}

// What the deflected shape needs besides the loads: the clamped member's end-1
// moment and shear under the loads (analysis signs) and the member's own end
// rotations, a pinned end's chosen so that its end moment is 0.
struct ShapeBasis {
  double ClampMoment1 = 0;
  double ClampShear1 = 0;
  double Rotation1 = 0;
  double Rotation2 = 0;
};

ShapeBasis BasisOf(const Prepared& member) {
  const MemberState& state = member.State;
  const MemberEndValues& d = state.EndDisplacement;
  ShapeBasis basis{0, 0, d[3], d[6]};
  const double length = state.Length;
  const double ei = state.FlexuralRigidity;
  if (!(length > 0)) return basis;
  const double chord = (d[5] - d[2]) / length;
  if (!(ei > 0)) {
    basis.Rotation1 = basis.Rotation2 = chord;
    return basis;
  }
  // The clamped member: E*I v = -m1 x^2/2 + f1 x^3/6 + (load integral, k = 3)
  // with v(L) = v'(L) = 0.
  double first = 0, second = 0, moment = 0;
  ForEachLoad(member, [&](const LoadShape& load) {
    if (!load.Bends()) return;
    moment += LoadIntegral(load, length, 1, true);
    first += LoadIntegral(load, length, 2, true);
    second += LoadIntegral(load, length, 3, true);
  });
  basis.ClampShear1 = (12 * second - 6 * length * first) / (length * length * length);
  basis.ClampMoment1 = basis.ClampShear1 * length / 2 + first / length;
  const double clampMoment2 = -basis.ClampMoment1 + basis.ClampShear1 * length + moment;
  // End moments of the member: (2EI/L)(2 r1 + r2 - 3 chord) + m1 at end 1,
  // (2EI/L)(r1 + 2 r2 - 3 chord) + m2 at end 2.
  // A thermal curvature k held straight takes the clamp moments E*I k at end 1
  // and -E*I k at end 2, and no deflection.
  const double k = state.ThermalCurvature;
  const double p = k != 0 ? 6 * chord - (basis.ClampMoment1 / ei + k) * length
                          : 6 * chord - basis.ClampMoment1 * length / ei;
  const double q = k != 0 ? 6 * chord - (clampMoment2 / ei - k) * length
                          : 6 * chord - clampMoment2 * length / ei;
  if (state.Pinned1 && state.Pinned2) {
    basis.Rotation1 = (2 * p - q) / 6;
    basis.Rotation2 = (2 * q - p) / 6;
  } else if (state.Pinned1) {
    basis.Rotation1 = (p - 2 * basis.Rotation2) / 4;
  } else if (state.Pinned2) {
    basis.Rotation2 = (q - 2 * basis.Rotation1) / 4;
  }
  return basis;
}

// The displacements at x inside the member (0 < x < L): the cubic through the end
// displacements and rotations, plus the clamped member's deflection under the
// loads; along the axis the straight line plus the clamped bar's stretch.
void DisplacementsAt(const Prepared& member, const ShapeBasis& basis, double x,
                     MemberSection& out) {
  const MemberState& state = member.State;
  const MemberEndValues& d = state.EndDisplacement;
  const double length = state.Length;
  const double s = x / length;
  const double s2 = s * s;
  const double s3 = s2 * s;
  const double r1 = basis.Rotation1 * length;
  const double r2 = basis.Rotation2 * length;
  double v = d[2] * (1 - 3 * s2 + 2 * s3) + r1 * (s - 2 * s2 + s3) + d[5] * (3 * s2 - 2 * s3) +
             r2 * (s3 - s2);
  double slope = (d[2] * (6 * s2 - 6 * s) + r1 * (1 - 4 * s + 3 * s2) + d[5] * (6 * s - 6 * s2) +
                  r2 * (3 * s2 - 2 * s)) /
                 length;
  double u = d[1] + (d[4] - d[1]) * s;
  const double ei = state.FlexuralRigidity;
  const double ea = state.AxialRigidity;
  if (ei > 0) {
    v += (-basis.ClampMoment1 * x * x / 2 + basis.ClampShear1 * x * x * x / 6) / ei;
    slope += (-basis.ClampMoment1 * x + basis.ClampShear1 * x * x / 2) / ei;
  }
  ForEachLoad(member, [&](const LoadShape& load) {
    if (!load.Bends()) {
      // The clamped bar: E*A u = x/L * integral of q (L - t) - integral of q (x - t) left of x.
      if (!(ea > 0)) return;
      if (load.Kind == LoadShape::Point) {
        u += load.Weight * ((length - load.Start) * s - std::max(0.0, x - load.Start)) / ea;
      } else {
        u += (s * LoadIntegral(load, length, 1, true) - LoadIntegral(load, x, 1, true)) / ea;
      }
    } else if (ei > 0) {
      v += LoadIntegral(load, x, 3, true) / ei;
      slope += LoadIntegral(load, x, 2, true) / ei;
    }
  });
  out.AxialDisplacement = u;
  out.TransverseDisplacement = v;
  out.Rotation = slope;
}

void SetForces(MemberSection& out, const Forces& f) {
  out.Axial = f.Axial;
  out.Shear = f.Shear;
  out.Moment = f.Moment;
}

MemberSection Section(const Prepared& member, const Forces& mismatch, const ShapeBasis& basis,
                      double x, SectionSide side) {
  const MemberState& state = member.State;
  MemberSection out;
  const double length = state.Length;
  const MemberEndValues& d = state.EndDisplacement;
  if (!(x > 0) || !(length > 0)) {
    out.At = 0;
    SetForces(out, EndForcesAt(state, false));
    out.AxialDisplacement = d[1];
    out.TransverseDisplacement = d[2];
    out.Rotation = basis.Rotation1;
    return out;
  }
  if (x >= length) {
    out.At = length;
    SetForces(out, EndForcesAt(state, true));
    out.AxialDisplacement = d[4];
    out.TransverseDisplacement = d[5];
    out.Rotation = basis.Rotation2;
    return out;
  }
  out.At = x;
  SetForces(out, ForcesAt(member, mismatch, x, side == SectionSide::After));
  DisplacementsAt(member, basis, x, out);
  return out;
}

void CollectBreaks(const Prepared& member, std::pmr::vector<double>& breaks) {
  const double length = std::max(member.State.Length, 0.0);
  breaks.push_back(0);
  breaks.push_back(length);
  ForEachLoad(member, [&](const LoadShape& load) {
    breaks.push_back(std::clamp(load.Start, 0.0, length));
    breaks.push_back(std::clamp(load.End, 0.0, length));
  });
  std::sort(breaks.begin(), breaks.end());
  breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
}

// The roots of c0 + c1 t + c2 t^2 strictly inside 0..h.
template <class Add>
void RootsInside(double c0, double c1, double c2, double h, Add&& add) {
  auto keep = [&](double t) {
    if (t > 0 && t < h) add(t);
  };
  const double scale = std::fabs(c0) + std::fabs(c1) * h;
  if (std::fabs(c2) * h * h <= 1.0E-14 * scale) {
    if (c1 != 0) keep(-c0 / c1);
    return;
  }
  const double disc = c1 * c1 - 4 * c2 * c0;
  if (disc < 0) return;
  const double q = -(c1 + std::copysign(std::sqrt(disc), c1)) / 2;
  keep(q / c2);
  if (q != 0) keep(c0 / q);
}

struct Candidate {
  double At = 0;
  bool After = false;
  Forces Values;
};

void Pick(std::span<const Candidate> candidates, double Forces::*field, ExtremeValue& largest,
          ExtremeValue& smallest) {
  double top = candidates.front().Values.*field;
  double bottom = top;
  for (const Candidate& c : candidates) {
    top = std::max(top, c.Values.*field);
    bottom = std::min(bottom, c.Values.*field);
  }
  const double tolerance = ExtremeTolerance * std::max(std::fabs(top), std::fabs(bottom));
  bool topFound = false, bottomFound = false;
  for (const Candidate& c : candidates) {
    const double v = c.Values.*field;
    if (!topFound && v >= top - tolerance) {
      largest = {v, c.At};
      topFound = true;
    }
    if (!bottomFound && v <= bottom + tolerance) {
      smallest = {v, c.At};
      bottomFound = true;
    }
  }
}

}  // namespace

MemberState MemberStateOf(const FrameModel& frame, int member) {
  MemberState state;
  const double e = frame.ElasticModulus;
  state.Length = frame.MemberLength[member];
  state.AxialRigidity = e * static_cast<double>(frame.MemberArea[member]);
  state.FlexuralRigidity = e * static_cast<double>(frame.MemberInertia[member]);
  state.Pinned1 = frame.MemberPinned[member].End1 != 0;
  state.Pinned2 = frame.MemberPinned[member].End2 != 0;
  for (int i = 1; i <= 6; ++i) state.EndForce[i] = frame.MemberEndForce[member][i];

  const double c = frame.MemberDirCos[member].Cos;
  const double s = frame.MemberDirCos[member].Sin;
  state.Direction = {c, s};
  const std::size_t dofs = frame.JointDisplacement.Count();
  const long ends[2] = {WholeNumber(frame.MemberEnd1[member]),
                        WholeNumber(frame.MemberEnd2[member])};
  for (int end = 0; end < 2; ++end) {
    const long joint = ends[end];
    if (joint < 1 || static_cast<std::size_t>(DofsOf(static_cast<int>(joint)).Rotation) > dofs) {
      continue;
    }
    const JointDofs jd = DofsOf(static_cast<int>(joint));
    const double dx = frame.JointDisplacement[jd.X];
    const double dy = frame.JointDisplacement[jd.Y];
    state.EndDisplacement[3 * end + 1] = c * dx + s * dy;
    state.EndDisplacement[3 * end + 2] = -s * dx + c * dy;
    state.EndDisplacement[3 * end + 3] = frame.JointDisplacement[jd.Rotation];
  }

  const int count = LoadTotal(frame, member);
  const std::optional<MemberLoad> selfWeight = SelfWeightOf(frame, member);
  state.Loads.reserve(static_cast<std::size_t>(count) + (selfWeight ? 1 : 0));
  for (int n = 1; n <= count; ++n) state.Loads.push_back({MemberLoadAt(frame, member, n), 1.0});
  if (selfWeight) state.Loads.push_back({*selfWeight, 1.0});
  const double alpha = frame.MemberThermalCoeff[member];
  const double depth = frame.MemberDepth[member];
  if (alpha != 0 && frame.MemberTempGradient[member] != 0 && depth > 0) {
    state.ThermalCurvature = -alpha * frame.MemberTempGradient[member] / depth;
  }
  return state;
}

MemberState ReversedState(const MemberState& state) {
  MemberState reversed = state;
  const double length = state.Length;
  reversed.Pinned1 = state.Pinned2;
  reversed.Pinned2 = state.Pinned1;
  for (int end = 0; end < 2; ++end) {
    const int to = 3 * end, from = 3 * (1 - end);
    reversed.EndForce[to + 1] = -state.EndForce[from + 1];
    reversed.EndForce[to + 2] = -state.EndForce[from + 2];
    reversed.EndForce[to + 3] = state.EndForce[from + 3];
    reversed.EndDisplacement[to + 1] = -state.EndDisplacement[from + 1];
    reversed.EndDisplacement[to + 2] = -state.EndDisplacement[from + 2];
    reversed.EndDisplacement[to + 3] = state.EndDisplacement[from + 3];
  }
  reversed.Direction = {-state.Direction.Cos, -state.Direction.Sin};
  reversed.ThermalCurvature = -state.ThermalCurvature;  // its y turned
  for (FactoredLoad& item : reversed.Loads) {
    MemberLoad& load = item.Load;
    const LoadKindInfo* kind = FindLoadKind(load.LoadType);
    if (kind == nullptr) continue;
    // A force in member axes acts the other way in the new ones; a moment
    // keeps its sense, and a load in a global direction its direction (the
    // member's own direction turns instead). A rising spread falls from the
    // other end.
    if (kind->Direction == LoadDirection::MemberAxes && kind->Axis != LoadAxis::About) {
      load.LoadWeight = -load.LoadWeight;
    }
    const double span = UsesLength(*kind) ? static_cast<double>(load.LoadLength) : 0;
    load.LoadStart = static_cast<float>(length - load.LoadStart - span);
    const LoadSpread mirrored = kind->Spread == LoadSpread::RisingToEnd2 ? LoadSpread::FallingToEnd2
                                : kind->Spread == LoadSpread::FallingToEnd2
                                    ? LoadSpread::RisingToEnd2
                                    : kind->Spread;
    if (mirrored != kind->Spread) {
      for (const LoadKindInfo& other : LoadKinds()) {
        if (other.Axis == kind->Axis && other.Spread == mirrored &&
            other.Direction == kind->Direction && other.Measure == kind->Measure) {
          load.LoadType = static_cast<float>(other.Number);
          break;
        }
      }
    }
  }
  return reversed;
}

MemberState CombineStates(std::span<const ScaledState> parts) {
  MemberState sum;
  if (parts.empty()) return sum;
  const MemberState& first = *parts.front().State;
  sum.Length = first.Length;
  sum.AxialRigidity = first.AxialRigidity;
  sum.FlexuralRigidity = first.FlexuralRigidity;
  sum.Pinned1 = first.Pinned1;
  sum.Pinned2 = first.Pinned2;
  sum.Direction = first.Direction;
  std::size_t loads = 0;
  for (const ScaledState& part : parts) loads += part.State->Loads.size();
  sum.Loads.reserve(loads);
  for (const ScaledState& part : parts) {
    const MemberState& s = *part.State;
    if (s.Length != sum.Length || s.AxialRigidity != sum.AxialRigidity ||
        s.FlexuralRigidity != sum.FlexuralRigidity || s.Pinned1 != sum.Pinned1 ||
        s.Pinned2 != sum.Pinned2) {
      RaiseError(ErrInvalidArgument, LocCombineMismatch,
                 "load cases of one member differ in length, section or pinned ends");
    }
    for (int i = 1; i <= 6; ++i) {
      sum.EndForce[i] += part.Factor * s.EndForce[i];
      sum.EndDisplacement[i] += part.Factor * s.EndDisplacement[i];
    }
    sum.ThermalCurvature += part.Factor * s.ThermalCurvature;
    for (const FactoredLoad& load : s.Loads)
      sum.Loads.push_back({load.Load, part.Factor * load.Factor});
  }
  return sum;
}

MemberSection SectionAt(const MemberState& state, double x, SectionSide side) {
  ScratchMemory scratch;
  const Prepared member(state, scratch.Resource());
  return Section(member, Mismatch(member), BasisOf(member), x, side);
}

void MomentsAt(const MemberState& state, std::span<const double> places,
               std::span<double> moments) {
  ScratchMemory scratch;
  const Prepared member(state, scratch.Resource());
  const Forces mismatch = Mismatch(member);
  const double length = state.Length;
  for (std::size_t i = 0; i < places.size() && i < moments.size(); ++i) {
    const double x = places[i];
    if (!(x > 0) || !(length > 0)) {
      moments[i] = EndForcesAt(state, false).Moment;
    } else if (x >= length) {
      moments[i] = EndForcesAt(state, true).Moment;
    } else {
      moments[i] = ForcesAt(member, mismatch, x, true).Moment;
    }
  }
}

std::vector<MemberSection> Stations(const MemberState& state, int n) {
  n = std::max(n, 1);
  ScratchMemory scratch;
  const Prepared member(state, scratch.Resource());
  const Forces mismatch = Mismatch(member);
  const ShapeBasis basis = BasisOf(member);
  std::vector<MemberSection> stations;
  stations.reserve(static_cast<std::size_t>(n) + 1);
  for (int i = 0; i <= n; ++i) {
    const double x = i == n ? state.Length : state.Length * i / n;
    stations.push_back(Section(member, mismatch, basis, x, SectionSide::After));
  }
  return stations;
}

std::vector<double> DiagramBreaks(const MemberState& state) {
  ScratchMemory scratch;
  const Prepared member(state, scratch.Resource());
  std::pmr::vector<double> breaks(scratch.Resource());
  CollectBreaks(member, breaks);
  return std::vector<double>(breaks.begin(), breaks.end());
}

std::vector<double> MomentJumps(const MemberState& state) {
  ScratchMemory scratch;
  const Prepared member(state, scratch.Resource());
  std::vector<double> jumps;
  ForEachLoad(member, [&](const LoadShape& load) {
    if (load.IsCouple() && load.Start > 0 && load.Start < state.Length) jumps.push_back(load.Start);
  });
  std::sort(jumps.begin(), jumps.end());
  jumps.erase(std::unique(jumps.begin(), jumps.end()), jumps.end());
  return jumps;
}

MemberExtremes ExtremesOf(const MemberState& state) {
  ScratchMemory scratch;
  const Prepared member(state, scratch.Resource());
  std::pmr::vector<double> breaks(scratch.Resource());
  std::pmr::vector<Candidate> candidates(scratch.Resource());
  CollectBreaks(member, breaks);
  const double length = state.Length;
  const Forces mismatch = Mismatch(member);

  auto add = [&](double x, bool after) {
    Forces values;
    if (x <= 0 && !after) {
      values = EndForcesAt(state, false);
    } else if (x >= length && after) {
      values = EndForcesAt(state, true);
    } else {
      values = ForcesAt(member, mismatch, x, after);
    }
    candidates.push_back({x, after, values});
  };
  for (double b : breaks) {
    add(b, false);
    if (length > 0) add(b, true);
  }
  // Inside each piece V = V0 + q t + r t^2 / 2 (t from the piece's start), with
  // q and r the intensity and slope of the loads across the member that cover
  // it; N falls by the intensity qx + rx t of those along it.
  for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
    const double from = breaks[i];
    const double h = breaks[i + 1] - from;
    if (!(h > 0)) continue;
    const double middle = from + h / 2;
    double q = 0, r = 0, qx = 0, rx = 0;
    ForEachLoad(member, [&](const LoadShape& load) {
      if (load.Kind != LoadShape::Distributed || middle <= load.Start || middle >= load.End) return;
      const double at = load.Intensity + load.Slope * (from - load.Start);
      if (load.Bends()) {
        q += at;
        r += load.Slope;
      } else {
        qx += at;
        rx += load.Slope;
      }
    });
    const double v0 = ForcesFromEnd1(member, from, true).Shear;
    RootsInside(v0, q, r / 2, h, [&](double t) { add(from + t, true); });
    if (r != 0) {
      const double t = -q / r;
      if (t > 0 && t < h) add(from + t, true);
    }
    if (rx != 0) {
      const double t = -qx / rx;
      if (t > 0 && t < h) add(from + t, true);
    }
  }
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    return a.At < b.At || (a.At == b.At && !a.After && b.After);
  });

  MemberExtremes out;
  Pick(candidates, &Forces::Moment, out.MaxMoment, out.MinMoment);
  Pick(candidates, &Forces::Shear, out.MaxShear, out.MinShear);
  Pick(candidates, &Forces::Axial, out.MaxAxial, out.MinAxial);
  return out;
}

double LargestAlong(const MemberState& state, int stations) {
  const MemberExtremes e = ExtremesOf(state);
  double largest = 0;
  // A value that is not finite makes the largest infinite, for the caller to see.
  const auto take = [&largest](double v) {
    largest = std::isfinite(v) ? std::max(largest, std::fabs(v)) : HUGE_VAL;
  };
  for (const ExtremeValue& v :
       {e.MaxMoment, e.MinMoment, e.MaxShear, e.MinShear, e.MaxAxial, e.MinAxial}) {
    take(v.Value);
  }
  if (stations > 0) {
    for (const MemberSection& s : Stations(state, stations)) {
      for (double v : {s.Axial, s.Shear, s.Moment, s.TransverseDisplacement, s.AxialDisplacement,
                       s.Rotation}) {
        take(v);
      }
    }
  }
  return largest;
}

double CheckForcesAlongFit(const FrameModel& frame, int stations) {
  double largest = 0;
  for (int m = 1; m <= MemberTotal(frame); ++m) {
    const double member = LargestAlong(MemberStateOf(frame, m), stations);
    if (!FitsStoredValue(member)) RaiseError(ErrOverflow, LocForcesOverflow);
    largest = std::max(largest, member);
  }
  return largest;
}

}  // namespace kestrel
