#include "model/load_kinds.h"

#include <cmath>
#include <cstddef>

#include "model/frame_model.h"

namespace kestrel {
namespace {

// Number, name, name in a model file, axis, spread, direction, measure,
// bounds, in frame files, in the dialogue.
constexpr LoadDirection Member = LoadDirection::MemberAxes;
constexpr LoadDirection InX = LoadDirection::GlobalX;
constexpr LoadDirection InY = LoadDirection::GlobalY;
constexpr LoadMeasure Total = LoadMeasure::Total;
constexpr LoadMeasure PerLength = LoadMeasure::PerLength;
constexpr LoadMeasure Projected = LoadMeasure::PerProjection;
constexpr LoadAxis Across = LoadAxis::Across;
constexpr LoadAxis Along = LoadAxis::Along;
constexpr LoadSpread Rising = LoadSpread::RisingToEnd2;
constexpr LoadSpread Falling = LoadSpread::FallingToEnd2;
constexpr LoadSpread Uniform = LoadSpread::Uniform;
constexpr LoadSpread Point = LoadSpread::Point;
constexpr LoadBounds Bounds = MemberLoadBounds;

constexpr LoadKindInfo KindTable[] = {
    {PointLoad, "Point", "point", Across, Point, Member, Total, Bounds, true, true},
    {UniformLoad, "Uniform", "uniform", Across, Uniform, Member, Total, Bounds, true, true},
    {IncreasingToEnd2, "Increase from left", "increasing_to_end2", Across, Rising, Member, Total,
     Bounds, true, true},
    {IncreasingToEnd1, "Increase from right", "increasing_to_end1", Across, Falling, Member, Total,
     Bounds, true, true},
    {AxialLoad, "Axial - along member", "axial", Along, Point, Member, Total, Bounds, true, true},
    {MomentLoad, "Moment", "moment", LoadAxis::About, Point, Member, Total, Bounds, false, false},
    {PointLoadX, "Point in X", "point_x", Along, Point, InX, Total, Bounds, false, false},
    {PointLoadY, "Point in Y", "point_y", Across, Point, InY, Total, Bounds, false, false},
    {UniformX, "Uniform in X", "uniform_x", Along, Uniform, InX, PerLength, Bounds, false, false},
    {UniformXProjected, "Uniform in X, projected", "uniform_x_projected", Along, Uniform, InX,
     Projected, Bounds, false, false},
    {UniformY, "Uniform in Y", "uniform_y", Across, Uniform, InY, PerLength, Bounds, false, false},
    {UniformYProjected, "Uniform in Y, projected", "uniform_y_projected", Across, Uniform, InY,
     Projected, Bounds, false, false},
    {IncreasingToEnd2X, "Increase from left in X", "increasing_to_end2_x", Along, Rising, InX,
     PerLength, Bounds, false, false},
    {IncreasingToEnd2XProjected, "Increase from left in X, projected",
     "increasing_to_end2_x_projected", Along, Rising, InX, Projected, Bounds, false, false},
    {IncreasingToEnd2Y, "Increase from left in Y", "increasing_to_end2_y", Across, Rising, InY,
     PerLength, Bounds, false, false},
    {IncreasingToEnd2YProjected, "Increase from left in Y, projected",
     "increasing_to_end2_y_projected", Across, Rising, InY, Projected, Bounds, false, false},
    {IncreasingToEnd1X, "Increase from right in X", "increasing_to_end1_x", Along, Falling, InX,
     PerLength, Bounds, false, false},
    {IncreasingToEnd1XProjected, "Increase from right in X, projected",
     "increasing_to_end1_x_projected", Along, Falling, InX, Projected, Bounds, false, false},
    {IncreasingToEnd1Y, "Increase from right in Y", "increasing_to_end1_y", Across, Falling, InY,
     PerLength, Bounds, false, false},
    {IncreasingToEnd1YProjected, "Increase from right in Y, projected",
     "increasing_to_end1_y_projected", Across, Falling, InY, Projected, Bounds, false, false},
};

bool TakenBy(const LoadKindInfo& kind, LoadUse use) {
  return use == LoadUse::FrameFile ? kind.InFrameFiles : kind.InDialogue;
}

// E*I times the end rotations of the member simply supported at both ends under
// one load, each end's rotation taken with x measured from the load's resultant
// to the other end: the distance itself for the point and uniform loads, that
// distance over the length for the triangles. End 1 is therefore taken with
// x = b (resultant to end 2), end 2 with x = a (end 1 to resultant). For a
// positive load (+y) both are positive: end 1 turns counter-clockwise, end 2
// clockwise.
struct SlopeTerms {
  double L;  // member length
  double W;  // the load's total (resultant) value
  double B;  // loaded length (uniform and triangles)
  double Q;  // B / L
  double Point(double x) const { return x * W * (L * L - x * x) / (6 * L); }
  double Uniform(double x) const { return x * W * (4 * (L * L - x * x) - B * B) / (24 * L); }
  // A triangle, at the end on the side of its zero intensity.
  double TriangleZeroSide(double x) const {
    return L * L * W * (270 * (x - x * x * x) - Q * Q * (45 * x + 2 * Q)) / 1620;
  }
  // A triangle, at the end on the side of its greatest intensity.
  double TrianglePeakSide(double x) const {
    return L * L * W * (270 * (x - x * x * x) - Q * Q * (45 * x - 2 * Q)) / 1620;
  }
};

struct EndRotations {
  double End1 = 0;
  double End2 = 0;
};

// The simply supported end rotations (times E*I) of a part across a member of
// length L whose resultant lies at a from end 1.
EndRotations SimplySupportedRotations(const LoadPart& part, double L, double a) {
  const SlopeTerms slope{L, part.Weight, part.Length, part.Length / L};
  switch (part.Spread) {
    case LoadSpread::Point:
      return {slope.Point(L - a), slope.Point(a)};
    case LoadSpread::Uniform:
      return {slope.Uniform(L - a), slope.Uniform(a)};
    case LoadSpread::RisingToEnd2:  // zero at the start, end 1's side
      return {slope.TriangleZeroSide((L - a) / L), slope.TrianglePeakSide(a / L)};
    case LoadSpread::FallingToEnd2:  // greatest at the start, end 1's side
      break;
  }
  return {slope.TrianglePeakSide((L - a) / L), slope.TriangleZeroSide(a / L)};
}

// The end moments of a member clamped at both ends, with its pinned ends
// released: a pinned end carries no moment, so its clamped moment is let go
// and half of it carried over to the other end, if that one is fixed.
struct EndMoments {
  double End1 = 0;
  double End2 = 0;
};

EndMoments Released(EndMoments m, const LoadedMember& member) {
  if (member.Pinned1 && member.Pinned2) return {};
  if (member.Pinned1) return {0, m.End2 - m.End1 / 2};
  if (member.Pinned2) return {m.End1 - m.End2 / 2, 0};
  return m;
}

// The clamp moments that turn both ends back from their simply supported
// rotations (4EI/L and 2EI/L per unit rotation of the near and the far end).
EndMoments ClampMoments(const EndRotations& rotation, double L) {
  return {(2 * rotation.End2 - 4 * rotation.End1) / L, (4 * rotation.End2 - 2 * rotation.End1) / L};
}

LoadEndForces AcrossFixedEndForces(const LoadPart& part, const LoadedMember& member) {
  LoadEndForces f{};
  const double L = member.Length;
  const double w = part.Weight;
  const double toResultant = ResultantAt(part);    // a: end 1 to the load's resultant
  const double beyondResultant = L - toResultant;  // b: the resultant to end 2
  const EndMoments m =
      Released(ClampMoments(SimplySupportedRotations(part, L, toResultant), L), member);
  f[MomentEnd1] = m.End1;
  f[MomentEnd2] = m.End2;
  // Each shear: the simply supported reaction against the load (-W * b / L at
  // end 1, -W * a / L at end 2) and the shear of the two end moments.
  f[ShearEnd1] = (m.End2 + m.End1 - beyondResultant * w) / L;
  f[ShearEnd2] = (-m.End1 - m.End2 - toResultant * w) / L;
  return f;
}

// A concentrated moment C (counter-clockwise) at a from end 1, b = L - a, on
// the simply supported member: end reactions C / L at end 1 and -C / L at end
// 2, and the bending moment C x / L left of a, -C (L - x) / L right of it.
// E*I times the end rotations, counter-clockwise at end 1 and clockwise at end
// 2 as for a force: theta1 = -(1/L) * integral of M (L - x)
// = -C (a^3 / 6 + a^2 b / 2 - b^3 / 3) / L^2, and theta2 = -(theta1 + integral
// of M) = -(theta1 + C (a - b) / 2). Clamped at both ends this gives the beam
// tables' end moments C b (2a - b) / L^2 and C a (2b - a) / L^2, both turning
// as C does.
LoadEndForces CoupleFixedEndForces(const LoadPart& part, const LoadedMember& member) {
  LoadEndForces f{};
  const double L = member.Length;
  const double c = part.Weight;
  const double a = part.Start;
  const double b = L - a;
  EndRotations rotation;
  rotation.End1 = -c * (a * a * a / 6 + a * a * b / 2 - b * b * b / 3) / (L * L);
  rotation.End2 = -(rotation.End1 + c * (a - b) / 2);
  const EndMoments m = Released(ClampMoments(rotation, L), member);
  f[MomentEnd1] = m.End1;
  f[MomentEnd2] = m.End2;
  // No force acts: the shears are those of the end moments and the couple.
  f[ShearEnd1] = (m.End1 + m.End2 + c) / L;
  f[ShearEnd2] = -f[ShearEnd1];
  return f;
}

// The two clamps share a load along the member as a lever would, each pushing
// against it: end 1 takes W * b / L, end 2 W * a / L.
LoadEndForces AlongFixedEndForces(const LoadPart& part, const LoadedMember& member) {
  LoadEndForces f{};
  const double L = member.Length;
  const double w = part.Weight;
  const double toLoad = ResultantAt(part);  // a: end 1 to the load
  const double beyond = L - toLoad;         // b: the load to end 2
  f[AxialEnd1] = -w * beyond / L;
  f[AxialEnd2] = -w * toLoad / L;
  return f;
}

LoadEndForces PartFixedEndForces(const LoadPart& part, const LoadedMember& member) {
  switch (part.Axis) {
    case LoadAxis::Across:
      return AcrossFixedEndForces(part, member);
    case LoadAxis::About:
      return CoupleFixedEndForces(part, member);
    case LoadAxis::Along:
      break;
  }
  return AlongFixedEndForces(part, member);
}

}  // namespace

std::span<const LoadKindInfo> LoadKinds() { return KindTable; }

const LoadKindInfo* FindLoadKind(long number) {
  for (const LoadKindInfo& kind : KindTable) {
    if (kind.Number == number) return &kind;
  }
  return nullptr;
}

const LoadKindInfo* FindLoadKind(float loadType) { return FindLoadKind(WholeNumber(loadType)); }

int HighestLoadType(LoadUse use) {
  int highest = 0;
  for (const LoadKindInfo& kind : KindTable) {
    if (!TakenBy(kind, use)) break;
    highest = kind.Number;
  }
  return highest;
}

const LoadBounds& LoadBoundsOf(float loadType) {
  const LoadKindInfo* kind = FindLoadKind(loadType);
  return kind != nullptr ? kind->Bounds : MemberLoadBounds;
}

LoadParts PartsOf(const MemberLoad& load, const MemberDirection& direction) {
  LoadParts parts;
  const LoadKindInfo* kind = FindLoadKind(load.LoadType);
  if (kind == nullptr) return parts;
  if (kind->Direction == LoadDirection::MemberAxes) {
    parts.Items[0] = {kind->Axis, kind->Spread, load.LoadWeight, load.LoadStart, load.LoadLength};
    parts.Count = 1;
    return parts;
  }
  const bool inX = kind->Direction == LoadDirection::GlobalX;
  double total = load.LoadWeight;
  if (kind->Measure != LoadMeasure::Total) {
    const bool triangle =
        kind->Spread == LoadSpread::RisingToEnd2 || kind->Spread == LoadSpread::FallingToEnd2;
    total *= static_cast<double>(load.LoadLength) * (triangle ? 0.5 : 1.0);
    // Per unit of the projection across the load: of the loaded length B, a
    // load in Y covers B |cos| of the horizontal, one in X B |sin| of the vertical.
    if (kind->Measure == LoadMeasure::PerProjection) {
      total *= std::fabs(inX ? direction.Sin : direction.Cos);
    }
  }
  const double fx = inX ? total : 0;
  const double fy = inX ? 0 : total;
  const double c = direction.Cos;
  const double s = direction.Sin;
  parts.Items[0] = {LoadAxis::Across, kind->Spread, -s * fx + c * fy, load.LoadStart,
                    load.LoadLength};
  parts.Items[1] = {LoadAxis::Along, kind->Spread, c * fx + s * fy, load.LoadStart,
                    load.LoadLength};
  parts.Count = 2;
  return parts;
}

double ResultantAt(const LoadPart& part) {
  const double start = part.Start;
  const double span = part.Length;
  switch (part.Spread) {
    case LoadSpread::Point:
      return start;
    case LoadSpread::Uniform:
      return start + span / 2;
    case LoadSpread::RisingToEnd2:
      return start + 2 * span / 3;
    case LoadSpread::FallingToEnd2:
      break;
  }
  return start + span / 3;
}

LoadDistribution DistributionOf(const LoadPart& part) {
  const double w = part.Weight;
  const double span = part.Length;
  LoadDistribution d;
  switch (part.Spread) {
    case LoadSpread::Point:
      break;
    case LoadSpread::Uniform:
      d.Intensity = w / span;
      d.SecondMoment = w * span * span / 12;
      break;
    case LoadSpread::RisingToEnd2:
    case LoadSpread::FallingToEnd2: {
      // A triangle of height 2W/B; about its centroid its second moment is
      // W B^2 / 18 and its third W B^3 / 135, negative when it rises.
      const double peak = 2 * w / span;
      const bool rising = part.Spread == LoadSpread::RisingToEnd2;
      d.Intensity = rising ? 0 : peak;
      d.Slope = (rising ? peak : -peak) / span;
      d.SecondMoment = w * span * span / 18;
      d.ThirdMoment = (rising ? -w : w) * span * span * span / 135;
      break;
    }
  }
  return d;
}

double RelativeIntensity(LoadSpread spread, double t) {
  switch (spread) {
    case LoadSpread::Point:
    case LoadSpread::Uniform:
      break;
    case LoadSpread::RisingToEnd2:
      return t;
    case LoadSpread::FallingToEnd2:
      return 1 - t;
  }
  return 1;
}

LoadEndForces ReleasedEndMoments(double m1, double m2, const LoadedMember& member) {
  LoadEndForces f{};
  const double L = member.Length;
  const EndMoments m = Released({m1, m2}, member);
  f[MomentEnd1] = m.End1;
  f[MomentEnd2] = m.End2;
  f[ShearEnd1] = (m.End1 + m.End2) / L;
  f[ShearEnd2] = -f[ShearEnd1];
  return f;
}

LoadEndForces FixedEndForces(const MemberLoad& load, const LoadedMember& member) {
  const LoadParts parts = PartsOf(load, member.Direction);
  if (parts.Count == 0) return LoadEndForces{};
  LoadEndForces f = PartFixedEndForces(parts.Items[0], member);
  for (int p = 1; p < parts.Count; ++p) {
    const LoadEndForces more = PartFixedEndForces(parts.Items[static_cast<std::size_t>(p)], member);
    for (int i = 1; i <= 6; ++i) f[i] += more[i];
  }
  return f;
}

}  // namespace kestrel
