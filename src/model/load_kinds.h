// Member loads: the record of one load and the kinds of load, each kind
// described once in the table of kinds. The fixed-end forces, the diagrams
// along a member, the equilibrium check, the frame-file reader, the member
// screen and the drawing of the loads all take a kind from here.
//
// A kind is an entry of the table (LoadKinds): its number (the LoadType a load
// holds), its name, the member axis it acts along, how it spreads along the
// member, the direction it is given in (member axes, or global X or Y) and
// what its LoadWeight measures, the bounds of its three values, and whether
// frame files and the dialogue take it. What a kind does follows from those,
// whose formulas are below: its parts in member axes, its intensity along the
// member, its resultant and where that lies, and the fixed-end forces of a
// member clamped at both ends. A new kind is
// - of an axis, a spread and a direction the formulas know: one more entry;
// - of a new spread or a new axis: its formulas here, and the compiler points
//   at each consumer's switch on LoadAxis or LoadSpread.
// A kind in a global direction resolves, by the member's direction (PartsOf),
// into a part across the member and one along it, of the same spread; the
// readers of parts take both as they stand.
//
// Member axes and signs: x runs from end 1 to end 2, y is x turned 90 degrees
// counter-clockwise, moments are counter-clockwise. A positive LoadWeight acts
// in +y for a kind across the member, in +x (toward end 2) for one along it,
// counter-clockwise for a concentrated moment, and in +X or +Y for a kind in a
// global direction. LoadStart and LoadLength are measured from end 1 along x,
// for every kind.
//
// What LoadWeight measures (LoadMeasure): for the kinds in member axes and
// for every point kind it is the load's total (resultant), never an
// intensity; for a spread kind in a global direction it is the intensity
// (force per unit length; a triangle's greatest) per unit length of the
// member, or per unit length of the member's projection on the axis across
// the load (the horizontal projection for a load in Y, the vertical one for
// a load in X: gravity on a roof given per plan area).
//
// Everything is computed in double precision from the single-precision load.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "core/startup.h"

namespace kestrel {

// The LoadType number of each kind in the table.
enum LoadKind : int {
  PointLoad = 1,
  UniformLoad = 2,
  IncreasingToEnd2 = 3,
  IncreasingToEnd1 = 4,
  AxialLoad = 5,
  // Kinds that only a model file holds (not frame files or the dialogue).
  MomentLoad = 6,  // a concentrated moment
  PointLoadX = 7,  // in global directions: points, then uniform, rising and falling
  PointLoadY = 8,
  UniformX = 9,
  UniformXProjected = 10,
  UniformY = 11,
  UniformYProjected = 12,
  IncreasingToEnd2X = 13,
  IncreasingToEnd2XProjected = 14,
  IncreasingToEnd2Y = 15,
  IncreasingToEnd2YProjected = 16,
  IncreasingToEnd1X = 17,
  IncreasingToEnd1XProjected = 18,
  IncreasingToEnd1Y = 19,
  IncreasingToEnd1YProjected = 20,
};

struct MemberLoad {
  float LoadType = 0;    // a LoadKind; a number no kind has loads nothing
  float LoadWeight = 0;  // total (resultant) value of the load
  float LoadStart = 0;   // distance from end 1
  float LoadLength = 0;  // loaded length, 0 for point loads
  friend bool operator==(const MemberLoad&, const MemberLoad&) = default;
};

// The member axis a load acts along, or turns about. For a kind in a global
// direction, the axis of a member drawn along +X: Along for X, Across for Y.
enum class LoadAxis {
  Across,  // y: a force transverse to the member
  Along,   // x: a force along the member's axis
  About,   // z: a moment (counter-clockwise positive), at a point
};

// The direction a load is given in: member axes (its Axis), or global X or Y.
enum class LoadDirection { MemberAxes, GlobalX, GlobalY };

// What a LoadWeight measures: the load's total, or its intensity per unit
// length of the member, or of the member's projection across the load.
enum class LoadMeasure { Total, PerLength, PerProjection };

// How a load is spread along the member: at one point, LoadStart (its
// LoadLength unused), or over LoadStart .. LoadStart + LoadLength with an
// intensity that is constant, grows linearly from 0 to its greatest toward
// end 2, or falls linearly from its greatest to 0 toward end 2.
enum class LoadSpread { Point, Uniform, RisingToEnd2, FallingToEnd2 };

struct ValueBounds {
  float Lower = 0;
  float Upper = 0;
};

// The values a load of a kind may hold: LoadWeight, LoadStart, LoadLength.
struct LoadBounds {
  ValueBounds Weight;
  ValueBounds Start;
  ValueBounds Length;
};
// Those of the kinds the dialogue has always taken: any weight, a start and a
// length that are not negative.
inline constexpr LoadBounds MemberLoadBounds{
    {-HugeValue, HugeValue}, {0, HugeValue}, {0, HugeValue}};

struct LoadKindInfo {
  LoadKind Number;
  std::string_view Name;       // as the member screen lists it: "Point"
  std::string_view ModelName;  // as a model file names it: "point"
  LoadAxis Axis;
  LoadSpread Spread;
  LoadDirection Direction;
  LoadMeasure Measure;
  LoadBounds Bounds;
  bool InFrameFiles;  // frame files may hold it
  bool InDialogue;    // the member screen's load table takes it
};

// Every kind, in the order of their numbers, 1 up without gaps. The kinds that
// frame files and the dialogue take come first, so that each takes the numbers
// 1 to its highest (HighestLoadType).
std::span<const LoadKindInfo> LoadKinds();

// The kind of a LoadType number, or nullptr for a number no kind has: a load
// of such a type loads nothing, is drawn as nothing and is never refused. A
// stored type is taken as its nearest whole number, ties to even.
const LoadKindInfo* FindLoadKind(long number);
const LoadKindInfo* FindLoadKind(float loadType);

// Where a load type is typed or read.
enum class LoadUse { FrameFile, Dialogue };
// The highest LoadType number that use takes: it takes the kinds 1 to this.
int HighestLoadType(LoadUse use);

// The bounds of the kind of a LoadType, or MemberLoadBounds for a number no
// kind has.
const LoadBounds& LoadBoundsOf(float loadType);

// Whether a kind's LoadLength counts: false for a point kind, whose length is
// ignored wherever it stands.
inline bool UsesLength(const LoadKindInfo& kind) { return kind.Spread != LoadSpread::Point; }

// ------------------------------------------------------------ the formulas

// One part of a load in member axes.
struct LoadPart {
  LoadAxis Axis = LoadAxis::Across;
  LoadSpread Spread = LoadSpread::Point;  // always Point About z
  double Weight = 0;                      // total, along +y or +x or counter-clockwise as Axis says
  double Start = 0;                       // from end 1
  double Length = 0;                      // loaded length; not used by a point
};

// A member's direction in the frame: (cos, sin) of its angle from global X
// (MemberDirCos). Loads given in member axes do not depend on it.
struct MemberDirection {
  double Cos = 1;
  double Sin = 0;
};

// The parts of a load in member axes: none for a type no kind has, one for a
// kind given in member axes (its axis and spread, LoadWeight, LoadStart and
// LoadLength as they stand), two for a kind in a global direction: its total
// (LoadWeight for a point; intensity times LoadLength, times 1/2 for a
// triangle, times |cos| of the member for Y or |sin| for X when given per
// projection) resolved into one part across the member (-sin X + cos Y) and
// one along it (cos X + sin Y), both of the kind's spread over the kind's
// LoadStart and LoadLength.
struct LoadParts {
  std::array<LoadPart, 2> Items{};
  int Count = 0;
  const LoadPart* begin() const { return Items.data(); }
  const LoadPart* end() const { return Items.data() + Count; }
};
LoadParts PartsOf(const MemberLoad& load, const MemberDirection& direction);

// The distance of a part's resultant from end 1: its start for a point; for a
// spread load the centroid of its intensity, at a half, two thirds (rising) or
// one third (falling) of its length from its start.
double ResultantAt(const LoadPart& part);

// The intensity of a part spread over a length greater than 0: Intensity +
// Slope * (x - Start) for x in Start .. Start + Length, 0 elsewhere (force per
// unit length; it integrates to Weight). SecondMoment and ThirdMoment are the
// integrals of intensity * (x - ResultantAt)^2 and ^3.
struct LoadDistribution {
  double Intensity = 0;
  double Slope = 0;
  double SecondMoment = 0;
  double ThirdMoment = 0;
};
LoadDistribution DistributionOf(const LoadPart& part);

// The intensity of a spread at fraction t (0..1) of its loaded length, relative
// to its greatest: 1 for a point or a uniform load, t rising, 1 - t falling.
double RelativeIntensity(LoadSpread spread, double t);

// A member as its loads act on it.
struct LoadedMember {
  double Length = 0;
  bool Pinned1 = false;  // end 1 carries no moment
  bool Pinned2 = false;
  MemberDirection Direction;
};

// Six end values in member axes, 1..6 as EndValues (element 0 unused): axial,
// shear, moment at end 1, then at end 2.
using LoadEndForces = std::array<double, 7>;

// The fixed-end forces of one load: the forces the supports exert on the
// member, in member axes. They are those of the member clamped at both ends,
// derived from E*I times the end rotations of the simply supported member;
// the clamped moment of a pinned end is released, half of it carried over to
// the other end if that one is fixed, and the shears follow from the moments.
// A load along the member is shared by the two clamps as by a lever. All 0 for
// a type no kind has. The length must not be 0.
LoadEndForces FixedEndForces(const MemberLoad& load, const LoadedMember& member);

// The fixed-end forces of clamp moments m1 and m2 (counter-clockwise, at end 1
// and end 2) that a member's ends would need to stay still, with its pinned
// ends released as FixedEndForces releases them: a pinned end's moment is
// let go and half of it carried over to the other end if that one is fixed,
// and the shears are those of the end moments (no other force acts). The
// fixed-end forces of a temperature gradient, for one.
LoadEndForces ReleasedEndMoments(double m1, double m2, const LoadedMember& member);

}  // namespace kestrel
