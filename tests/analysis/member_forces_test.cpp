// Forces and displacements along members against beam theory, and on a
// generated frame with every load kind against the end values of the analysis.
#include "analysis/member_forces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/frame_builders.h"
#include "core/errors.h"

namespace kestrel {
namespace {

using testing::AddLoad;
using testing::Fixed;
using testing::Free;
using testing::MixedFrame;
using testing::NewFrame;
using testing::Pinned;
using testing::Restraints;
using testing::Roller;
using testing::SetJoint;
using testing::SetMember;

constexpr double E = 2.0E+8;
constexpr double I = 1.0E-4;
constexpr double A = 1.0E-2;
constexpr double EI = E * static_cast<double>(static_cast<float>(I));
constexpr double L = 6;
constexpr double W = -12;  // total load, downward on a horizontal member
const double Root3 = std::sqrt(3.0);

void Solve(FrameModel& frame) {
  const AnalysisOutcome outcome = AnalyseFrame(frame);
  ASSERT_EQ(outcome.Status, AnalysisStatus::Solved) << outcome.Message;
}

// ---------------------------------------------------------------------------
// Single beams with hand solutions.

enum class Supports { Simple, Clamped, Propped, Cantilever };

// A horizontal member 1-2 of length L on the given supports with one load. The
// propped member is clamped at joint 1, on a roller at joint 2 and pinned
// there itself, so that joint 2's rotation is held by nothing but its unit
// diagonal and the member must turn through its own end rotation.
MemberState SolvedBeam(Supports supports, LoadKind type, double start, double length,
                       double weight = W, const std::vector<MemberLoad>& more = {}) {
  FrameModel frame = NewFrame(2, 1, E);
  const Restraints end1 = supports == Supports::Simple ? Pinned : Fixed;
  const Restraints end2 = supports == Supports::Clamped      ? Fixed
                          : supports == Supports::Cantilever ? Free
                                                             : Roller;
  SetJoint(frame, 1, 0, 0, end1);
  SetJoint(frame, 2, static_cast<float>(L), 0, end2);
  SetMember(frame, 1, 1, 2, static_cast<float>(I), static_cast<float>(A), false,
            supports == Supports::Propped);
  AddLoad(frame, 1, type, static_cast<float>(weight), static_cast<float>(start),
          static_cast<float>(length));
  for (const MemberLoad& load : more) {
    AddLoad(frame, 1, static_cast<LoadKind>(load.LoadType), load.LoadWeight, load.LoadStart,
            load.LoadLength);
  }
  Solve(frame);
  return MemberStateOf(frame, 1);
}

struct BeamCase {
  const char* Name;
  Supports Support;
  LoadKind Type;
  double Start, Length;
  bool Sagging;  // the extreme checked is the largest moment (else the smallest)
  double Moment, MomentAt;
  double DeflectionAt, Deflection;
};

std::vector<BeamCase> BeamCases() {
  const double a = 2, b = L - a;
  const double L3 = L * L * L;
  return {
      {"simple, point at mid-span", Supports::Simple, PointLoad, L / 2, 0, true, -W * L / 4, L / 2,
       L / 2, W * L3 / (48 * EI)},
      {"simple, point off centre", Supports::Simple, PointLoad, a, 0, true, -W * a * b / L, a,
       L / 2, W * a * (3 * L * L - 4 * a * a) / (48 * EI)},
      {"simple, uniform", Supports::Simple, UniformLoad, 0, L, true, -W * L / 8, L / 2, L / 2,
       5 * W * L3 / (384 * EI)},
      {"simple, uniform on the left half", Supports::Simple, UniformLoad, 0, L / 2, true,
       -9 * W * L / 64, 3 * L / 8, L / 2, 5 * W * L3 / (384 * EI)},
      {"simple, increasing to end 2", Supports::Simple, IncreasingToEnd2, 0, L, true,
       -2 * W * L / (9 * Root3), L / Root3, L / 2, 5 * W * L3 / (384 * EI)},
      {"simple, increasing to end 1", Supports::Simple, IncreasingToEnd1, 0, L, true,
       -2 * W * L / (9 * Root3), L - L / Root3, L / 2, 5 * W * L3 / (384 * EI)},
      {"clamped, point at mid-span", Supports::Clamped, PointLoad, L / 2, 0, true, -W * L / 8,
       L / 2, L / 2, W * L3 / (192 * EI)},
      {"clamped, point off centre (under the load)", Supports::Clamped, PointLoad, a, 0, true,
       -2 * W * a * a * b * b / L3, a, a, W * a * a * a * b * b * b / (3 * EI * L3)},
      {"clamped, point off centre (support)", Supports::Clamped, PointLoad, a, 0, false,
       W * a * b * b / (L * L), 0, a, W * a * a * a * b * b * b / (3 * EI * L3)},
      {"clamped, uniform (span)", Supports::Clamped, UniformLoad, 0, L, true, -W * L / 24, L / 2,
       L / 2, W * L3 / (384 * EI)},
      {"clamped, uniform (supports)", Supports::Clamped, UniformLoad, 0, L, false, W * L / 12, 0,
       L / 2, W * L3 / (384 * EI)},
      {"clamped, increasing to end 2", Supports::Clamped, IncreasingToEnd2, 0, L, false, W * L / 10,
       L, L / 2, W * L3 / (384 * EI)},
      {"clamped, increasing to end 1", Supports::Clamped, IncreasingToEnd1, 0, L, false, W * L / 10,
       0, L / 2, W * L3 / (384 * EI)},
      {"propped, uniform (span)", Supports::Propped, UniformLoad, 0, L, true, -9 * W * L / 128,
       5 * L / 8, L / 2, W * L3 / (192 * EI)},
      {"propped, uniform (clamp)", Supports::Propped, UniformLoad, 0, L, false, W * L / 8, 0, L / 2,
       W * L3 / (192 * EI)},
      {"propped, point at mid-span", Supports::Propped, PointLoad, L / 2, 0, true, -5 * W * L / 32,
       L / 2, L / 2, 7 * W * L3 / (768 * EI)},
  };
}

TEST(MemberForces, BeamsMatchTheBeamTablesForEveryLoadKind) {
  for (const BeamCase& c : BeamCases()) {
    SCOPED_TRACE(c.Name);
    const MemberState state = SolvedBeam(c.Support, c.Type, c.Start, c.Length);
    const MemberExtremes extremes = ExtremesOf(state);
    const ExtremeValue& moment = c.Sagging ? extremes.MaxMoment : extremes.MinMoment;
    EXPECT_NEAR(moment.Value, c.Moment, 1e-5 * std::fabs(W * L));
    EXPECT_NEAR(moment.At, c.MomentAt, 1e-6 * L);
    EXPECT_NEAR(SectionAt(state, c.MomentAt).Moment, c.Moment, 1e-5 * std::fabs(W * L));
    EXPECT_NEAR(SectionAt(state, c.DeflectionAt).TransverseDisplacement, c.Deflection,
                1e-5 * std::fabs(c.Deflection));
  }
}

TEST(MemberForces, PinnedEndTurnsThroughTheMembersOwnRotation) {
  // Propped member under a uniform load: the prop end turns through w L^3 / 48EI,
  // although joint 2, held by its unit diagonal, does not rotate.
  const MemberState state = SolvedBeam(Supports::Propped, UniformLoad, 0, L);
  EXPECT_EQ(state.EndDisplacement[6], 0);
  const double expected = -W * L * L / (48 * EI);
  EXPECT_NEAR(SectionAt(state, L).Rotation, expected, 1e-5 * expected);
  const double h = 1e-4 * L;
  const double slope = (SectionAt(state, L).TransverseDisplacement -
                        SectionAt(state, L - h).TransverseDisplacement) /
                       h;
  EXPECT_NEAR(slope, expected, 1e-3 * expected);
  EXPECT_NEAR(SectionAt(state, 0).Rotation, 0, 1e-12);  // the clamp
}

TEST(MemberForces, CantileverAlongItsLength) {
  // Uniform load: M = w (L - x)^2 / 2, v = w x^2 (6L^2 - 4Lx + x^2) / 24EI.
  // Tip load P: M = P (L - x), v = P x^2 (3L - x) / 6EI.
  const MemberState uniform = SolvedBeam(Supports::Cantilever, UniformLoad, 0, L);
  const MemberState tip = SolvedBeam(Supports::Cantilever, PointLoad, L, 0);
  const double w = W / L;
  for (double x : {0.0, 0.7, L / 2, 4.1, L}) {
    SCOPED_TRACE(x);
    const MemberSection u = SectionAt(uniform, x);
    EXPECT_NEAR(u.Moment, w * (L - x) * (L - x) / 2, 1e-5 * std::fabs(W * L));
    EXPECT_NEAR(u.Shear, -w * (L - x), 1e-5 * std::fabs(W));
    EXPECT_NEAR(u.TransverseDisplacement, w * x * x * (6 * L * L - 4 * L * x + x * x) / (24 * EI),
                1e-5 * std::fabs(W * L * L * L / EI));
    const MemberSection t = SectionAt(tip, x);
    EXPECT_NEAR(t.Moment, W * (L - x), 1e-5 * std::fabs(W * L));
    EXPECT_NEAR(t.TransverseDisplacement, W * x * x * (3 * L - x) / (6 * EI),
                1e-5 * std::fabs(W * L * L * L / EI));
  }
  // The shear is -P up to the tip load; past it, at the free end, nothing is left.
  EXPECT_NEAR(SectionAt(tip, L / 2).Shear, -W, 1e-5 * std::fabs(W));
  EXPECT_NEAR(SectionAt(tip, L * (1 - 1e-9)).Shear, -W, 1e-5 * std::fabs(W));
  EXPECT_NEAR(SectionAt(tip, L).Shear, 0, 1e-5 * std::fabs(W));
  EXPECT_NEAR(ExtremesOf(tip).MaxShear.Value, -W, 1e-5 * std::fabs(W));
  EXPECT_EQ(ExtremesOf(tip).MaxShear.At, 0);
  const MemberExtremes e = ExtremesOf(uniform);
  EXPECT_NEAR(e.MinMoment.Value, W * L / 2, 1e-5 * std::fabs(W * L));
  EXPECT_EQ(e.MinMoment.At, 0);
  EXPECT_NEAR(e.MaxMoment.Value, 0, 1e-9);
  EXPECT_EQ(e.MaxMoment.At, L);
}

TEST(MemberForces, AxialLoadsStretchTheBarBetweenItsEnds) {
  const double a = 2, b = L - a, ea = E * static_cast<double>(static_cast<float>(A));
  struct Case {
    const char* Name;
    Supports Support;
    double Before, After, Stretch;  // N either side of the load, u at the load
  };
  const Case cases[] = {
      {"held at end 1", Supports::Simple, W, 0, W * a / ea},
      {"held at both ends", Supports::Clamped, W * b / L, -W * a / L, W * a * b / (L * ea)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const MemberState state = SolvedBeam(c.Support, AxialLoad, a, 0);
    EXPECT_NEAR(SectionAt(state, a, SectionSide::Before).Axial, c.Before, 1e-5);
    EXPECT_NEAR(SectionAt(state, a, SectionSide::After).Axial, c.After, 1e-5);
    EXPECT_NEAR(SectionAt(state, 0.5 * a).Axial, c.Before, 1e-5);
    EXPECT_NEAR(SectionAt(state, a).AxialDisplacement, c.Stretch, 1e-5 * std::fabs(c.Stretch));
    EXPECT_NEAR(SectionAt(state, L).AxialDisplacement,
                c.Support == Supports::Simple ? c.Stretch : 0, 1e-5 * std::fabs(c.Stretch));
    const MemberExtremes e = ExtremesOf(state);
    EXPECT_NEAR(std::min(e.MinAxial.Value, e.MaxAxial.Value), std::min(c.Before, c.After), 1e-5);
    EXPECT_NEAR(e.MaxShear.Value, 0, 1e-9);
  }
}

TEST(MemberForces, ShearExtremesTakeBothSidesOfAPointLoad) {
  const double a = 2, b = L - a;
  const MemberState state = SolvedBeam(Supports::Simple, PointLoad, a, 0);
  const MemberExtremes e = ExtremesOf(state);
  // V = -W b / L up to the load, W a / L after it; equal values go to end 1.
  EXPECT_NEAR(e.MaxShear.Value, -W * b / L, 1e-5);
  EXPECT_EQ(e.MaxShear.At, 0);
  EXPECT_NEAR(e.MinShear.Value, W * a / L, 1e-5);
  EXPECT_NEAR(e.MinShear.At, a, 1e-6);
  EXPECT_NEAR(SectionAt(state, a, SectionSide::Before).Shear, -W * b / L, 1e-5);
  EXPECT_NEAR(SectionAt(state, a, SectionSide::After).Shear, W * a / L, 1e-5);
}

TEST(MemberForces, ShearExtremeWhereTheLoadIntensityTurns) {
  // Simple beam, 12 down spread evenly and 24 up increasing to end 2: the
  // intensity -2 + 4x/3 is 0 at x = 1.5, where V = -2 - 2x + 2x^2/3 is least.
  const MemberState state =
      SolvedBeam(Supports::Simple, UniformLoad, 0, L, -12, {{IncreasingToEnd2, 24, 0, L}});
  const MemberExtremes e = ExtremesOf(state);
  EXPECT_NEAR(e.MinShear.Value, -3.5, 1e-5);
  EXPECT_NEAR(e.MinShear.At, 1.5, 1e-6);
  EXPECT_NEAR(e.MaxShear.Value, 10, 1e-5);
  EXPECT_EQ(e.MaxShear.At, L);
}

TEST(MemberForces, ShortAndUnknownLoadsActAsTheAnalysisTakesThem) {
  // A uniform or triangular load of length 0 is a point load; type 0 is nothing.
  const MemberState point = SolvedBeam(Supports::Clamped, PointLoad, 2.5, 0);
  for (LoadKind type : {UniformLoad, IncreasingToEnd2, IncreasingToEnd1}) {
    const MemberState shortLoad = SolvedBeam(Supports::Clamped, type, 2.5, 0);
    for (double x : {1.0, 2.5, 4.0}) {
      EXPECT_NEAR(SectionAt(shortLoad, x).Moment, SectionAt(point, x).Moment, 1e-5) << type;
      EXPECT_NEAR(SectionAt(shortLoad, x).TransverseDisplacement,
                  SectionAt(point, x).TransverseDisplacement, 1e-12)
          << type;
    }
  }
  MemberState none = point;
  none.EndForce = {};
  none.Loads[0].Load.LoadType = 0;
  const MemberSection s = SectionAt(none, 2.5);
  EXPECT_EQ(s.Moment, 0);
  EXPECT_EQ(s.TransverseDisplacement, 0);
}

// Fixed-base portal, columns 1-2 and 4-3 of height H, beam 2-3 of span S, a
// lateral load at the top: the beam's moment vanishes at mid-span, and each
// column's at the height h (1 + 3r) / (1 + 6r) with r = (Ib / S) / (Ic / H).
TEST(MemberForces, PortalUnderALateralLoadHasItsInflectionPointsWhereTheoryPutsThem) {
  const double height = 4, span = 8, column = 2.0E-4, beam = 5.0E-4;
  FrameModel frame = NewFrame(4, 3, E);
  SetJoint(frame, 1, 0, 0, Fixed);
  SetJoint(frame, 2, 0, static_cast<float>(height), Free, {10, 0, 0});
  SetJoint(frame, 3, static_cast<float>(span), static_cast<float>(height));
  SetJoint(frame, 4, static_cast<float>(span), 0, Fixed);
  // Areas large enough that the columns do not shorten.
  SetMember(frame, 1, 1, 2, static_cast<float>(column), 1.0E+4f);
  SetMember(frame, 2, 2, 3, static_cast<float>(beam), 1.0E+4f);
  SetMember(frame, 3, 4, 3, static_cast<float>(column), 1.0E+4f);
  Solve(frame);
  const double r = (beam / span) / (column / height);
  const double inflection = height * (1 + 3 * r) / (1 + 6 * r);
  for (int m : {1, 3}) {
    const MemberState state = MemberStateOf(frame, m);
    const double scale = std::fabs(SectionAt(state, 0).Moment);
    EXPECT_GT(scale, 1);
    EXPECT_NEAR(SectionAt(state, inflection).Moment, 0, 1e-5 * scale) << m;
    EXPECT_LT(SectionAt(state, 0.9 * inflection).Moment * SectionAt(state, 1.1 * inflection).Moment,
              0)
        << m;
  }
  const MemberState top = MemberStateOf(frame, 2);
  EXPECT_NEAR(SectionAt(top, span / 2).Moment, 0, 1e-5 * std::fabs(SectionAt(top, 0).Moment));
}

// ---------------------------------------------------------------------------
// A generated frame with every load kind, part-length loads, pinned ends and
// inclined members: the diagrams agree with the analysis everywhere.

double ForceScale(const MemberState& state) {
  double scale = 0;
  for (int i = 1; i <= 6; ++i) scale = std::max(scale, std::fabs(state.EndForce[i]));
  for (const FactoredLoad& load : state.Loads) {
    scale = std::max(scale, std::fabs(load.Factor * load.Load.LoadWeight) * (1 + state.Length));
  }
  return scale;
}

double DisplacementScale(const MemberState& state) {
  double scale = 1e-12;
  for (int i = 1; i <= 6; ++i) {
    scale = std::max(scale, std::fabs(state.EndDisplacement[i]) * (i % 3 == 0 ? state.Length : 1));
  }
  return scale;
}

// True when x lies within h of a piece boundary.
bool NearBreak(const std::vector<double>& breaks, double x, double h) {
  return std::any_of(breaks.begin(), breaks.end(),
                     [&](double b) { return std::fabs(x - b) < 2 * h; });
}

// What the end forces leave unbalanced against the loads, the member taken as
// a free body in member axes: the forces along x and along y and the moments
// about end 1, counterclockwise. Each load acts as its resultant at its
// centroid: a point or axial load at its start, a uniform load at the middle
// of its length, a load increasing towards end 2 two thirds along its length
// (towards end 1, one third).
struct FreeBody {
  double X = 0, Y = 0, Moment = 0;
};
FreeBody Unbalanced(const MemberState& state) {
  const MemberEndValues& f = state.EndForce;
  FreeBody sum{f[1] + f[4], f[2] + f[5], f[3] + f[6] + f[5] * state.Length};
  for (const FactoredLoad& load : state.Loads) {
    const double w = load.Factor * load.Load.LoadWeight;
    const double start = load.Load.LoadStart, length = load.Load.LoadLength;
    double centroid = start;
    switch (WholeNumber(load.Load.LoadType)) {
      case AxialLoad:
        sum.X += w;
        continue;
      case PointLoad:
        break;
      case UniformLoad:
        centroid = start + length / 2;
        break;
      case IncreasingToEnd2:
        centroid = start + 2 * length / 3;
        break;
      case IncreasingToEnd1:
        centroid = start + length / 3;
        break;
      default:
        continue;
    }
    sum.Y += w;
    sum.Moment += w * centroid;
  }
  return sum;
}

TEST(MemberForces, GeneratedFrameDiagramsAgreeWithTheAnalysis) {
  for (unsigned seed : {7u, 2024u}) {
    FrameModel frame = MixedFrame(3, 4, seed);
    Solve(frame);
    for (int m = 1; m <= MemberTotal(frame); ++m) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " member " + std::to_string(m));
      const MemberState state = MemberStateOf(frame, m);
      const double length = state.Length;
      const double force = ForceScale(state);
      const double shift = DisplacementScale(state);

      // The end forces balance the loads.
      const FreeBody unbalanced = Unbalanced(state);
      EXPECT_NEAR(unbalanced.X, 0, 1e-6 * force);
      EXPECT_NEAR(unbalanced.Y, 0, 1e-6 * force);
      EXPECT_NEAR(unbalanced.Moment, 0, 1e-6 * force);

      // Both ends: the stored end forces with their signs, the joint
      // displacements in member axes, and the inside of the member joins them.
      const EndValues& f = frame.MemberEndForce[m];
      const double c = frame.MemberDirCos[m].Cos, s = frame.MemberDirCos[m].Sin;
      const int joints[2] = {static_cast<int>(WholeNumber(frame.MemberEnd1[m])),
                             static_cast<int>(WholeNumber(frame.MemberEnd2[m]))};
      const double sign[2] = {-1, 1};
      for (int end = 0; end < 2; ++end) {
        const double x = end == 0 ? 0 : length;
        const MemberSection at = SectionAt(state, x);
        EXPECT_EQ(at.Axial, sign[end] * f[3 * end + 1]);
        EXPECT_EQ(at.Shear, -sign[end] * f[3 * end + 2]);
        EXPECT_EQ(at.Moment, sign[end] * f[3 * end + 3]);
        const JointDofs d = DofsOf(joints[end]);
        const double dx = frame.JointDisplacement[d.X], dy = frame.JointDisplacement[d.Y];
        EXPECT_NEAR(at.AxialDisplacement, c * dx + s * dy, 1e-12 * shift);
        EXPECT_NEAR(at.TransverseDisplacement, -s * dx + c * dy, 1e-12 * shift);
        const bool pinned = end == 0 ? state.Pinned1 : state.Pinned2;
        if (!pinned) {
          EXPECT_EQ(at.Rotation, frame.JointDisplacement[d.Rotation]);
        }
        const MemberSection inside =
            SectionAt(state, end == 0 ? 1e-9 * length : length * (1 - 1e-9),
                      end == 0 ? SectionSide::Before : SectionSide::After);
        EXPECT_NEAR(inside.Moment, at.Moment, 1e-6 * force);
        EXPECT_NEAR(inside.TransverseDisplacement, at.TransverseDisplacement, 1e-6 * shift);
        EXPECT_NEAR(inside.AxialDisplacement, at.AxialDisplacement, 1e-6 * shift);
        EXPECT_NEAR(inside.Rotation * length, at.Rotation * length, 1e-6 * shift);
      }

      // dM/dx = V, E*I v'' = M, dv/dx = rotation, E*A u' = N, away from the
      // piece boundaries (central differences).
      const std::vector<double> breaks = DiagramBreaks(state);
      const double h = 1e-4 * length;
      for (int i = 1; i < 40; ++i) {
        const double x = length * i / 40;
        if (NearBreak(breaks, x, h)) continue;
        const MemberSection at = SectionAt(state, x);
        const MemberSection before = SectionAt(state, x - h);
        const MemberSection after = SectionAt(state, x + h);
        EXPECT_NEAR((after.Moment - before.Moment) / (2 * h), at.Shear, 1e-6 * force) << x;
        const double curvature = (after.TransverseDisplacement - 2 * at.TransverseDisplacement +
                                  before.TransverseDisplacement) /
                                 (h * h);
        EXPECT_NEAR(state.FlexuralRigidity * curvature, at.Moment, 1e-4 * force) << x;
        EXPECT_NEAR((after.TransverseDisplacement - before.TransverseDisplacement) / (2 * h),
                    at.Rotation, 1e-5 * shift / length)
            << x;
        EXPECT_NEAR(
            state.AxialRigidity * (after.AxialDisplacement - before.AxialDisplacement) / (2 * h),
            at.Axial, 1e-4 * force)
            << x;
      }

      // The extremes bound every station (to the rounding of the stored end
      // forces) and are reached.
      const MemberExtremes e = ExtremesOf(state);
      for (const MemberSection& station : Stations(state, 200)) {
        for (SectionSide side : {SectionSide::Before, SectionSide::After}) {
          const MemberSection at = SectionAt(state, station.At, side);
          EXPECT_LE(at.Moment, e.MaxMoment.Value + 1e-6 * force);
          EXPECT_GE(at.Moment, e.MinMoment.Value - 1e-6 * force);
          EXPECT_LE(at.Shear, e.MaxShear.Value + 1e-6 * force);
          EXPECT_GE(at.Shear, e.MinShear.Value - 1e-6 * force);
        }
      }
      EXPECT_NEAR(SectionAt(state, e.MaxMoment.At, SectionSide::Before).Moment, e.MaxMoment.Value,
                  1e-9 * force);
      EXPECT_NEAR(SectionAt(state, e.MinMoment.At, SectionSide::Before).Moment, e.MinMoment.Value,
                  1e-9 * force);
    }
  }
}

// ---------------------------------------------------------------------------
// States built by hand and combined.

TEST(MemberForces, CombinedStatesEqualTheFrameUnderTheCombinedLoads) {
  // Case G: the frame's own loads; case Q: a few others on the same members.
  // 1.35 G + 1.5 Q, solved as one frame whose members carry both sets scaled.
  const FrameModel base = MixedFrame(2, 2, 11);
  FrameModel g = base, q = base, combined = base;
  for (int m = 1; m <= MemberTotal(base); ++m) {
    q.MemberLoadCount[m] = 0;
    AddLoad(q, m, UniformLoad, -7, 0, 0.5f * base.MemberLength[m]);
    AddLoad(q, m, AxialLoad, 3, 0.25f * base.MemberLength[m]);
    const int own = LoadTotal(base, m);
    for (int n = 1; n <= own; ++n) combined.MemberLoads[m][n].LoadWeight *= 1.35f;
    combined.MemberLoadCount[m] = static_cast<float>(own);
    AddLoad(combined, m, UniformLoad, 1.5f * -7, 0, 0.5f * base.MemberLength[m]);
    AddLoad(combined, m, AxialLoad, 1.5f * 3, 0.25f * base.MemberLength[m]);
  }
  for (int d = 1; d <= DofTotal(base); ++d) {
    q.DofLoad[d] = 0;
    combined.DofLoad[d] = 1.35f * base.DofLoad[d];
  }
  Solve(g);
  Solve(q);
  Solve(combined);
  for (int m = 1; m <= MemberTotal(base); ++m) {
    SCOPED_TRACE(m);
    const MemberState sg = MemberStateOf(g, m), sq = MemberStateOf(q, m);
    const ScaledState parts[] = {{1.35, &sg}, {1.5, &sq}};
    const MemberState sum = CombineStates(parts);
    const MemberState whole = MemberStateOf(combined, m);
    ASSERT_EQ(sum.Loads.size(), sg.Loads.size() + sq.Loads.size());
    const double force = ForceScale(whole), shift = DisplacementScale(whole);
    for (double x : {0.0, 0.13, 0.5, 0.77, 1.0}) {
      const MemberSection a = SectionAt(sum, x * sum.Length), b = SectionAt(whole, x * sum.Length);
      EXPECT_NEAR(a.Axial, b.Axial, 1e-5 * force) << x;
      EXPECT_NEAR(a.Shear, b.Shear, 1e-5 * force) << x;
      EXPECT_NEAR(a.Moment, b.Moment, 1e-5 * force) << x;
      EXPECT_NEAR(a.TransverseDisplacement, b.TransverseDisplacement, 1e-5 * shift) << x;
      EXPECT_NEAR(a.AxialDisplacement, b.AxialDisplacement, 1e-5 * shift) << x;
    }
    const MemberExtremes ea = ExtremesOf(sum), eb = ExtremesOf(whole);
    EXPECT_NEAR(ea.MaxMoment.Value, eb.MaxMoment.Value, 1e-5 * force);
    EXPECT_NEAR(ea.MinMoment.Value, eb.MinMoment.Value, 1e-5 * force);
  }
}

// Every member of a generated frame stored from its other end and solved
// again: its state is the reversed state of the first, and along the member
// the axial force and the shear are the same at the same place, the moment and
// the displacements of the other sign, the rotation the same.
TEST(MemberForces, AMemberReadFromItsOtherEndIsTheReversedState) {
  FrameModel frame = MixedFrame(2, 3, 5);
  FrameModel other = frame;
  for (int m = 1; m <= MemberTotal(frame); ++m) testing::DescribeFromOtherEnd(other, m);
  Solve(frame);
  Solve(other);
  for (int m = 1; m <= MemberTotal(frame); ++m) {
    SCOPED_TRACE(m);
    const MemberState state = MemberStateOf(frame, m);
    const MemberState reversed = ReversedState(state);
    const MemberState solved = MemberStateOf(other, m);
    EXPECT_EQ(reversed.Pinned1, solved.Pinned1);
    EXPECT_EQ(reversed.Pinned2, solved.Pinned2);
    const double force = ForceScale(state), shift = DisplacementScale(state);
    for (int i = 1; i <= 6; ++i) {
      EXPECT_NEAR(reversed.EndForce[i], solved.EndForce[i], 1e-5 * force) << i;
      EXPECT_NEAR(reversed.EndDisplacement[i], solved.EndDisplacement[i],
                  1e-5 * shift / (i % 3 == 0 ? state.Length : 1))
          << i;
    }
    for (double t : {0.0, 0.1, 0.35, 0.5, 0.8, 1.0}) {
      const double x = t * state.Length;
      const MemberSection a = SectionAt(state, x);
      for (const MemberState* s : {&reversed, &solved}) {
        const MemberSection b = SectionAt(*s, state.Length - x, SectionSide::Before);
        EXPECT_NEAR(b.Axial, a.Axial, 1e-5 * force) << t;
        EXPECT_NEAR(b.Shear, a.Shear, 1e-5 * force) << t;
        EXPECT_NEAR(b.Moment, -a.Moment, 1e-5 * force) << t;
        EXPECT_NEAR(b.TransverseDisplacement, -a.TransverseDisplacement, 1e-5 * shift) << t;
        EXPECT_NEAR(b.AxialDisplacement, -a.AxialDisplacement, 1e-5 * shift) << t;
        EXPECT_NEAR(b.Rotation, a.Rotation, 1e-5 * shift / state.Length) << t;
      }
    }
    const MemberExtremes e = ExtremesOf(state), r = ExtremesOf(reversed);
    EXPECT_NEAR(r.MaxMoment.Value, -e.MinMoment.Value, 1e-5 * force);
    EXPECT_NEAR(r.MaxShear.Value, e.MaxShear.Value, 1e-5 * force);
  }
}

TEST(MemberForces, OnlyStatesOfOneMemberCombine) {
  MemberState a;
  a.Length = 5;
  a.FlexuralRigidity = 100;
  MemberState b = a;
  b.Pinned2 = true;
  const ScaledState parts[] = {{1, &a}, {2, &b}};
  try {
    CombineStates(parts);
    ADD_FAILURE() << "a pinned and a rigid end combined";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.Code, ErrInvalidArgument);
    EXPECT_EQ(e.Location, LocCombineMismatch);
  }
  EXPECT_EQ(CombineStates({}).Length, 0);
}

TEST(MemberForces, StationsAreEvenlySpacedWithTheEndValuesAtBothEnds) {
  const MemberState state = SolvedBeam(Supports::Simple, PointLoad, L / 2, 0);
  const std::vector<MemberSection> four = Stations(state, 4);
  ASSERT_EQ(four.size(), 5u);
  for (int i = 0; i <= 4; ++i) EXPECT_DOUBLE_EQ(four[static_cast<std::size_t>(i)].At, L * i / 4);
  EXPECT_EQ(four[0].Shear, state.EndForce[2]);
  EXPECT_EQ(four[4].Shear, -state.EndForce[5]);
  // The station on the load takes the side towards end 2.
  EXPECT_NEAR(four[2].Shear, W / 2, 1e-5);
  EXPECT_EQ(Stations(state, 0).size(), 2u);
  // An empty state (no length) gives its end-1 values and no failure.
  EXPECT_EQ(Stations(MemberState{}, 3).size(), 4u);
  EXPECT_EQ(ExtremesOf(MemberState{}).MaxMoment.Value, 0);
}

}  // namespace
}  // namespace kestrel
