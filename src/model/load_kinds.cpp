#include "model/load_kinds.h"

#include <cstddef>

#include "model/frame_model.h"

namespace kestrel {
namespace {

// Number, name, name in a model file, axis, spread, bounds, in frame files, in
// the dialogue.
constexpr LoadKindInfo KindTable[] = {
    {PointLoad, "Point", "point", LoadAxis::Across, LoadSpread::Point, MemberLoadBounds, true,
     true},
    {UniformLoad, "Uniform", "uniform", LoadAxis::Across, LoadSpread::Uniform, MemberLoadBounds,
     true, true},
    {IncreasingToEnd2, "Increase from left", "increasing_to_end2", LoadAxis::Across,
     LoadSpread::RisingToEnd2, MemberLoadBounds, true, true},
    {IncreasingToEnd1, "Increase from right", "increasing_to_end1", LoadAxis::Across,
     LoadSpread::FallingToEnd2, MemberLoadBounds, true, true},
    {AxialLoad, "Axial - along member", "axial", LoadAxis::Along, LoadSpread::Point,
     MemberLoadBounds, true, true},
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

LoadEndForces AcrossFixedEndForces(const LoadPart& part, const LoadedMember& member) {
  LoadEndForces f{};
  const double L = member.Length;
  const double w = part.Weight;
  const double toResultant = ResultantAt(part);    // a: end 1 to the load's resultant
  const double beyondResultant = L - toResultant;  // b: the resultant to end 2
  const EndRotations rotation = SimplySupportedRotations(part, L, toResultant);
  // The clamp moments that turn both ends back (4EI/L and 2EI/L per unit
  // rotation of the near and the far end).
  double momentEnd1 = (2 * rotation.End2 - 4 * rotation.End1) / L;
  double momentEnd2 = (4 * rotation.End2 - 2 * rotation.End1) / L;
  // A pinned end carries no moment: its clamped moment is released and half
  // of it carried over to the other end, if that one is fixed.
  if (member.Pinned1 && member.Pinned2) {
    momentEnd1 = 0;
    momentEnd2 = 0;
  } else if (member.Pinned1) {
    momentEnd2 -= momentEnd1 / 2;
    momentEnd1 = 0;
  } else if (member.Pinned2) {
    momentEnd1 -= momentEnd2 / 2;
    momentEnd2 = 0;
  }
  f[MomentEnd1] = momentEnd1;
  f[MomentEnd2] = momentEnd2;
  // Each shear: the simply supported reaction against the load (-W * b / L at
  // end 1, -W * a / L at end 2) and the shear of the two end moments.
  f[ShearEnd1] = (momentEnd2 + momentEnd1 - beyondResultant * w) / L;
  f[ShearEnd2] = (-momentEnd1 - momentEnd2 - toResultant * w) / L;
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

LoadParts PartsOf(const MemberLoad& load, const MemberDirection&) {
  LoadParts parts;
  const LoadKindInfo* kind = FindLoadKind(load.LoadType);
  if (kind == nullptr) return parts;
  parts.Items[0] = {kind->Axis, kind->Spread, load.LoadWeight, load.LoadStart, load.LoadLength};
  parts.Count = 1;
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
