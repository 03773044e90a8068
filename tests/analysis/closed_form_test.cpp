// The engine against hand solutions: fixed-end forces, band widths and band
// entries, the cantilever, pinned-end members, trusses and all-restrained frames.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/band_solver.h"
#include "analysis/frame_builders.h"
#include "analysis/member_forces.h"
#include "analysis/stages.h"

namespace kestrel {
namespace {

using testing::AddLoad;
using testing::Fixed;
using testing::Free;
using testing::NewFrame;
using testing::Pinned;
using testing::Roller;
using testing::SetJoint;
using testing::SetMember;

// With W negative, a table entry such as -W / 2 comes out as +6, an upward end force that holds up
// the downward load.
constexpr double W = -12;  // total load, downward on a horizontal member
constexpr double L = 6;

// The allowance is absolute near zero and relative for large values: an expected 0 gets 1e-9, an
// expected 9 gets 1e-8. A zero entry can therefore be checked by the same call as a large moment.
void ExpectNear(double actual, double expected, const std::string& what) {
  EXPECT_NEAR(actual, expected, 1e-9 * (1 + std::fabs(expected))) << what;
}

// ---------------------------------------------------------------------------
// Fixed-end forces of one load: the clamped member, and with its ends released.

struct FixedEndCase {
  const char* Name;
  LoadKind Type;
  // Start is measured from end 1. A point or axial load has no extent, so its Length is 0; for a
  // distributed load, W is the total over Length and not an intensity.
  double Start, Length;
  bool Pinned1, Pinned2;
  // Slot 0 is filler that keeps the indices 1-based. Slots 1 to 3 are axial force, shear and
  // moment at end 1, and slots 4 to 6 are the same at end 2.
  EndForces Expected;  // 1..6 as W and W*L multiples already applied
};

std::vector<FixedEndCase> FixedEndCases() {
  const double a = 2, b = L - a;  // off-centre point load
  return {
      // Clamped at both ends.
      {"point mid-span",
       PointLoad,
       L / 2,
       0,
       false,
       false,
       {0, 0, -W / 2, -W * L / 8, 0, -W / 2, W * L / 8}},
      {"point off-centre",
       PointLoad,
       a,
       0,
       false,
       false,
       {0, 0, -W * b * b * (3 * a + b) / (L * L * L), -W * a * b * b / (L * L), 0,
        -W * a * a * (a + 3 * b) / (L * L * L), W * a * a * b / (L * L)}},
      {"uniform full",
       UniformLoad,
       0,
       L,
       false,
       false,
       {0, 0, -W / 2, -W * L / 12, 0, -W / 2, W * L / 12}},
      {"increasing to end 2",
       IncreasingToEnd2,
       0,
       L,
       false,
       false,
       {0, 0, -0.3 * W, -W * L / 15, 0, -0.7 * W, W * L / 10}},
      {"increasing to end 1",
       IncreasingToEnd1,
       0,
       L,
       false,
       false,
       {0, 0, -0.7 * W, -W * L / 10, 0, -0.3 * W, W * L / 15}},
      {"axial", AxialLoad, a, 0, false, false, {0, -W * b / L, 0, 0, -W * a / L, 0, 0}},
      // A concentrated moment W (counter-clockwise) at a: end moments
      // C b (2a - b) / L^2 and C a (2b - a) / L^2, shears 6 C a b / L^3.
      {"moment at a third",
       MomentLoad,
       a,
       0,
       false,
       false,
       {0, 0, 6 * W * a * b / (L * L * L), W * b * (2 * a - b) / (L * L), 0,
        -6 * W * a * b / (L * L * L), W * a * (2 * b - a) / (L * L)}},
      {"moment mid-span",
       MomentLoad,
       L / 2,
       0,
       false,
       false,
       {0, 0, 1.5 * W / L, W / 4, 0, -1.5 * W / L, W / 4}},
      // Fixed at end 1, pinned at end 2 (propped cantilever tables).
      {"propped point mid-span",
       PointLoad,
       L / 2,
       0,
       false,
       true,
       {0, 0, -11 * W / 16, -3 * W * L / 16, 0, -5 * W / 16, 0}},
      {"propped point off-centre",
       PointLoad,
       a,
       0,
       false,
       true,
       {0, 0, -W * b * (3 * L * L - b * b) / (2 * L * L * L), -W * a * b * (L + b) / (2 * L * L), 0,
        -W * a * a * (3 * L - a) / (2 * L * L * L), 0}},
      {"propped uniform",
       UniformLoad,
       0,
       L,
       false,
       true,
       {0, 0, -5 * W / 8, -W * L / 8, 0, -3 * W / 8, 0}},
      {"propped increasing to the pin",
       IncreasingToEnd2,
       0,
       L,
       false,
       true,
       {0, 0, -9 * W / 20, -7 * W * L / 60, 0, -11 * W / 20, 0}},
      {"propped increasing to the clamp",
       IncreasingToEnd1,
       0,
       L,
       false,
       true,
       {0, 0, -4 * W / 5, -2 * W * L / 15, 0, -W / 5, 0}},
      {"propped axial", AxialLoad, a, 0, false, true, {0, -W * b / L, 0, 0, -W * a / L, 0, 0}},
      // Propped cantilever under a couple: M = C (L^2 - 3 b^2) / (2 L^2) at
      // the clamp, shears 3 C (L^2 - b^2) / (2 L^3).
      {"propped moment",
       MomentLoad,
       a,
       0,
       false,
       true,
       {0, 0, 3 * W * (L * L - b * b) / (2 * L * L * L), W * (L * L - 3 * b * b) / (2 * L * L), 0,
        -3 * W * (L * L - b * b) / (2 * L * L * L), 0}},
      // Pinned at end 1, fixed at end 2.
      {"pin-clamp point mid-span",
       PointLoad,
       L / 2,
       0,
       true,
       false,
       {0, 0, -5 * W / 16, 0, 0, -11 * W / 16, 3 * W * L / 16}},
      {"pin-clamp axial", AxialLoad, a, 0, true, false, {0, -W * b / L, 0, 0, -W * a / L, 0, 0}},
      {"pin-clamp uniform",
       UniformLoad,
       0,
       L,
       true,
       false,
       {0, 0, -3 * W / 8, 0, 0, -5 * W / 8, W * L / 8}},
      {"pin-clamp increasing to the clamp",
       IncreasingToEnd2,
       0,
       L,
       true,
       false,
       {0, 0, -W / 5, 0, 0, -4 * W / 5, 2 * W * L / 15}},
      {"pin-clamp increasing to the pin",
       IncreasingToEnd1,
       0,
       L,
       true,
       false,
       {0, 0, -11 * W / 20, 0, 0, -9 * W / 20, 7 * W * L / 60}},
      // Simply supported.
      {"simple point off-centre",
       PointLoad,
       a,
       0,
       true,
       true,
       {0, 0, -W * b / L, 0, 0, -W * a / L, 0}},
      {"simple axial", AxialLoad, a, 0, true, true, {0, -W * b / L, 0, 0, -W * a / L, 0, 0}},
      // Simply supported under a couple: reactions C / L, no end moments.
      {"simple moment", MomentLoad, a, 0, true, true, {0, 0, W / L, 0, 0, -W / L, 0}},
      {"simple uniform part length",
       UniformLoad,
       1,
       2,
       true,
       true,
       {0, 0, -W * 4 / L, 0, 0, -W * 2 / L, 0}},
      {"simple increasing to end 2",
       IncreasingToEnd2,
       0,
       L,
       true,
       true,
       {0, 0, -W / 3, 0, 0, -2 * W / 3, 0}},
      {"simple increasing to end 1",
       IncreasingToEnd1,
       0,
       L,
       true,
       true,
       {0, 0, -2 * W / 3, 0, 0, -W / 3, 0}},
  };
}

TEST(FixedEndForces, MatchTheBeamTablesForEveryLoadKindAndEndCondition) {
  for (const FixedEndCase& c : FixedEndCases()) {
    const MemberLoad load{static_cast<float>(c.Type), static_cast<float>(W),
                          static_cast<float>(c.Start), static_cast<float>(c.Length)};
    const EndForces f = FixedEndForces(load, {L, c.Pinned1, c.Pinned2, {}});
    for (int i = 1; i <= 6; ++i)
      ExpectNear(f[i], c.Expected[i], std::string(c.Name) + " F" + std::to_string(i));
  }
}

TEST(FixedEndForces, UnknownLoadTypeContributesNothing) {
  const EndForces f = FixedEndForces(MemberLoad{0, 100, 1, 2}, {L, false, false, {}});
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(f[i], 0);
}

// A horizontal member with a mid-span point load puts its equivalent joint
// loads into the load vector of both free end joints.
TEST(StoreMemberLoading, AddsEquivalentJointLoadsAndSumsFixedEndForces) {
  // Neither joint is restrained, so all six DOFs have a free equation whose load can be read. Such
  // a frame could not be solved, but only the loading stage runs here.
  FrameModel frame = NewFrame(2, 1, 1000);
  SetJoint(frame, 1, 0, 0);
  SetJoint(frame, 2, static_cast<float>(L), 0);
  SetMember(frame, 1, 1, 2, 1, 1);
  AddLoad(frame, 1, PointLoad, static_cast<float>(W), static_cast<float>(L / 2));
  // The second load shows that contributions add up on one member. It acts along the axis, so it
  // changes only slots 1 and 4 and leaves the shears and moments of the point load as they were.
  AddLoad(frame, 1, AxialLoad, 3, 2);
  AnalysisWork work;
  // The numbering has to exist before member loads are stored, because CombinedLoad is addressed
  // by equation number and not by DOF.
  InitRestraintsAndLoads(frame, work);
  StoreMemberLoading(frame, work);
  // Equivalent joint loads are the fixed-end forces with the sign reversed: the clamped shear at
  // end 1 is -W / 2 = 6, so the joint receives W / 2 = -6. In the same way the moment of 9 at end
  // 1 becomes -9 at joint 1.
  ExpectNear(work.CombinedLoad[EquationNumber(work, 2)], W / 2, "Y1");
  ExpectNear(work.CombinedLoad[EquationNumber(work, 5)], W / 2, "Y2");
  ExpectNear(work.CombinedLoad[EquationNumber(work, 3)], W * L / 8, "M1");
  ExpectNear(work.CombinedLoad[EquationNumber(work, 6)], -W * L / 8, "M2");
  // The axial load of 3 sits 2 from end 1, so the nearer end takes 4/6 of it, which is 2, and the
  // far end takes 2/6, which is 1.
  ExpectNear(work.CombinedLoad[EquationNumber(work, 1)], 3.0 * 4 / 6, "X1");
  ExpectNear(work.CombinedLoad[EquationNumber(work, 4)], 3.0 * 2 / 6, "X2");
  // The frame keeps the fixed-end forces in their own sign, summed over both loads: 9 for the
  // moment from the point load, then -2 and -1 from the axial load.
  EXPECT_FLOAT_EQ(frame.MemberFixedEndForce[1][3], static_cast<float>(-W * L / 8));
  EXPECT_FLOAT_EQ(frame.MemberFixedEndForce[1][1], -2.0f);
  EXPECT_FLOAT_EQ(frame.MemberFixedEndForce[1][4], -1.0f);
}

// ---------------------------------------------------------------------------
// Numbering and band width.

TEST(Numbering, FreeDofsComeFirstAndAnyNonZeroFlagRestrains) {
  FrameModel frame = NewFrame(3, 0, 1);
  // Joint j owns DOFs 3j - 2, 3j - 1 and 3j for X, Y and rotation. The three flags are therefore X
  // of joint 1, Y of joint 2 and the rotation of joint 3.
  frame.DofRestrained[1] = 1;
  frame.DofRestrained[5] = 0.5f;  // typed as a fraction: restrained
  frame.DofRestrained[9] = 1;     // joint 3 restrained in rotation only
  AnalysisWork work;
  InitRestraintsAndLoads(frame, work);
  EXPECT_EQ(work.FreeDofCount, 6);
  EXPECT_EQ(frame.SupportRestraintCount, 3);
  EXPECT_EQ(frame.FreeDofCount, 6);
  // Nine DOFs less three restraints leave equations 1 to 6 for the free ones. The restrained DOFs
  // 1, 5 and 9 follow in DOF order as 7, 8 and 9, while DOF 2, the first free one, moves up to
  // equation 1.
  EXPECT_EQ(EquationNumber(work, 1), 7);
  EXPECT_EQ(EquationNumber(work, 2), 1);
  // FreeIndex gives 0 for a restrained DOF, which is distinct from any free equation because those
  // start at 1.
  EXPECT_EQ(FreeIndex(work, 1), 0);
  EXPECT_EQ(EquationNumber(work, 5), 8);
  EXPECT_EQ(EquationNumber(work, 9), 9);
  // The numbering must be a permutation: each of the equations 1 to 9 is hit exactly once. A
  // duplicate would make two DOFs share a row, and a gap would leave a row with no DOF.
  std::vector<int> seen(10, 0);
  for (int d = 1; d <= 9; ++d) ++seen[static_cast<std::size_t>(EquationNumber(work, d))];
  for (int e = 1; e <= 9; ++e) EXPECT_EQ(seen[static_cast<std::size_t>(e)], 1) << e;
  EXPECT_EQ(frame.RestrainedJointCount, 3);
  EXPECT_EQ(frame.SupportJointList[3], 3);
  // The running count includes the DOF itself: up to DOF 5 the restraints are DOFs 1 and 5.
  EXPECT_EQ(frame.RestraintsUpTo[5], 2);
}

// Without restraints nothing is moved to the back, so equation and DOF numbers coincide and the
// list of supported joints is empty.
TEST(Numbering, NoRestraintKeepsTheDofOrder) {
  FrameModel frame = NewFrame(2, 0, 1);
  AnalysisWork work;
  InitRestraintsAndLoads(frame, work);
  for (int d = 1; d <= 6; ++d) EXPECT_EQ(EquationNumber(work, d), d);
  EXPECT_EQ(frame.RestrainedJointCount, 0);
}

struct BandCase {
  const char* Name;
  std::vector<std::pair<int, int>> Members;
  std::vector<int> FixedJoints;
  int Expected;
};

// A member demands the span from its lowest to its highest free equation, both included. Joints 2
// and 5 with all DOFs free cover equations 4 to 15, hence 12, and order of naming does not matter.
// Restrained DOFs do not count, so fixing joint 1 leaves only the three equations of joint 2. With
// no free DOF on any member the width is still 1, which keeps room for the diagonal.
TEST(SetBandWidth, WidestMemberDemandWins) {
  const std::vector<BandCase> cases = {
      {"one member, all free", {{1, 2}}, {}, 6},
      {"end 1 fully fixed", {{1, 2}}, {1}, 3},
      {"joint 1 to joint 5", {{1, 5}}, {}, 15},
      {"both joints fixed", {{1, 2}}, {1, 2}, 1},
      {"end 1 named with the higher joint", {{5, 1}}, {}, 15},
      {"higher end fully fixed, reversed", {{5, 2}}, {5}, 3},
      {"largest of several", {{1, 2}, {2, 5}, {3, 4}}, {}, 12},
  };
  for (const BandCase& c : cases) {
    FrameModel frame = NewFrame(5, static_cast<int>(c.Members.size()), 1);
    for (int j = 1; j <= 5; ++j) SetJoint(frame, j, static_cast<float>(j), 0);
    // The fixed joints are set a second time over the free ones from the loop above, at the same
    // coordinates, so only their restraints change.
    for (int j : c.FixedJoints) SetJoint(frame, j, static_cast<float>(j), 0, Fixed);
    int m = 0;
    for (auto [a, b] : c.Members) SetMember(frame, ++m, a, b, 1, 1);
    AnalysisWork work;
    InitRestraintsAndLoads(frame, work);
    SetBandWidth(frame, work);
    EXPECT_EQ(work.BandWidth, c.Expected) << c.Name;
    // The band keeps a full row of BandWidth entries for each free equation, including those of
    // joints that no member touches. With joint 1 fixed, 12 free DOFs at width 3 give 36 entries.
    EXPECT_EQ(work.Band.size(), static_cast<std::size_t>(work.FreeDofCount * c.Expected)) << c.Name;
  }
}

// ---------------------------------------------------------------------------
// Band entries of a horizontal member fixed at both ends, all six DOF free.

constexpr double E = 200, I = 3, A = 5, Len = 4;

// The stages run in the order they depend on each other: numbering, then the width that sizes the
// band, then assembly into it. The band is returned by value because the work area ends with this
// function.
std::vector<double> AssembledBand(const std::vector<std::pair<int, int>>& members) {
  FrameModel frame = NewFrame(2, static_cast<int>(members.size()), E);
  SetJoint(frame, 1, 0, 0);
  SetJoint(frame, 2, static_cast<float>(Len), 0);
  int m = 0;
  for (auto [a, b] : members)
    SetMember(frame, ++m, a, b, static_cast<float>(I), static_cast<float>(A));
  AnalysisWork work;
  InitRestraintsAndLoads(frame, work);
  SetBandWidth(frame, work);
  AssembleStiffness(frame, work);
  // Entry uses a fixed row length of 6, so a different width would make it read the wrong
  // coefficients.
  EXPECT_EQ(work.BandWidth, 6);
  return work.Band;
}

// K(r, c) of the 6 x 6 matrix, r <= c, as stored in the band of width 6.
double Entry(const std::vector<double>& band, int r, int c) {
  // Each row starts at its diagonal, so the column offset is c - r. K(2, 5) is found at 1 * 6 + 3
  // = 9. A call with r > c would land in another row's entries, since only the upper triangle is
  // stored.
  return band[static_cast<std::size_t>((r - 1) * 6 + (c - r))];
}

TEST(AssembleStiffness, HorizontalFixedMemberFillsTheBandAsTheTextbookMatrix) {
  // With E = 200, I = 3, A = 5 and Len = 4 these come to ea = 250, k12 = 112.5, k6 = 225, k4 = 600
  // and k2 = 300. All differ, so a coefficient in the wrong place cannot match by chance.
  const double ea = E * A / Len, k12 = 12 * E * I / (Len * Len * Len), k6 = 6 * E * I / (Len * Len),
               k4 = 4 * E * I / Len, k2 = 2 * E * I / Len;
  // Row 0 and column 0 only pad the table to 1-based indices. The zeros below the diagonal are
  // placeholders, as the loops start each row at c = r.
  const double k[7][7] = {{},
                          {0, ea, 0, 0, -ea, 0, 0},
                          {0, 0, k12, k6, 0, -k12, k6},
                          {0, 0, 0, k4, 0, -k6, k2},
                          {0, 0, 0, 0, ea, 0, 0},
                          {0, 0, 0, 0, 0, k12, -k6},
                          {0, 0, 0, 0, 0, 0, k4}};
  const std::vector<double> one = AssembledBand({{1, 2}});
  const std::vector<double> reversed = AssembledBand({{2, 1}});
  const std::vector<double> twice = AssembledBand({{1, 2}, {1, 2}});
  for (int r = 1; r <= 6; ++r) {
    for (int c = r; c <= 6; ++c) {
      const std::string at =
          std::string("(").append(std::to_string(r)).append(",").append(std::to_string(c)) + ")";
      ExpectNear(Entry(one, r, c), k[r][c], "one member " + at);
      // Described from joint 2 it is the same member: the same matrix.
      ExpectNear(Entry(reversed, r, c), k[r][c], "reversed member " + at);
      // A second member between the same joints adds its coupling terms too.
      ExpectNear(Entry(twice, r, c), 2 * k[r][c], "two members " + at);
    }
  }
}

TEST(AssembleStiffness, UnstiffenedFreeDofGetsAUnitDiagonalAndIsListed) {
  // Two bars pinned at both ends meeting at joint 2 at a right angle.
  FrameModel frame = NewFrame(3, 2, 1000);
  SetJoint(frame, 1, 0, 0, Pinned);
  SetJoint(frame, 2, 3, 0);
  SetJoint(frame, 3, 3, 3, Pinned);
  SetMember(frame, 1, 1, 2, 1, 1, true, true);
  SetMember(frame, 2, 2, 3, 1, 1, true, true);
  AnalysisWork work;
  InitRestraintsAndLoads(frame, work);
  SetBandWidth(frame, work);
  AssembleStiffness(frame, work);
  // Free: rotation 1, X2, Y2, rotation 2, rotation 3; the rotations get unit diagonals.
  ASSERT_EQ(work.UnstiffenedEquations.size(), 3u);
  for (int e : work.UnstiffenedEquations) {
    EXPECT_EQ(DirectionOfDof(work.DofOfEquation[e]), 2);
    EXPECT_EQ(work.Band[static_cast<std::size_t>(BandIndex(e, 1, work.BandWidth))], 1);
  }
}

// ---------------------------------------------------------------------------
// Band decomposition on its own.

TEST(BandSolver, SolvesASymmetricPositiveDefiniteBand) {
  // Tridiagonal 4 x 4 with 4 on the diagonal and -1 beside it; x = (1, 2, 3, 4).
  AnalysisWork work;
  // The solver needs only the counts, the band and the load vector, so the test fills these by
  // hand and runs no earlier stage.
  work.FreeDofCount = 4;
  work.BandWidth = 2;
  // Each pair is a diagonal and its right-hand neighbour. The last row has no neighbour, so its
  // second entry is padding and stays 0.
  work.Band = {4, -1, 4, -1, 4, -1, 4, 0};
  // The loads are the matrix times (1, 2, 3, 4), with slot 0 unused: 4 - 2 = 2, -1 + 8 - 3 = 4, -2
  // + 12 - 4 = 6 and -3 + 16 = 13.
  work.CombinedLoad = {0, 2, 4, 6, 13};
  work.FreeDisplacement.assign(5, 0);
  // SolveBand works on the factor that DecomposeBand leaves in place of the matrix, so the order
  // is fixed and the failure flag is checked in between.
  DecomposeBand(work);
  ASSERT_FALSE(work.DecompositionFailed);
  SolveBand(work);
  for (int i = 1; i <= 4; ++i)
    EXPECT_NEAR(work.FreeDisplacement[static_cast<std::size_t>(i)], i, 1e-13);
}

TEST(BandSolver, StopsAtTheFirstPivotThatIsNotPositive) {
  // Rows 1-2 are singular: [1 1; 1 1]. Row 3 stays as assembled.
  AnalysisWork work;
  work.FreeDofCount = 3;
  work.BandWidth = 2;
  // Eliminating row 1 leaves 1 - 1 * 1 = 0 as the second pivot. Zero counts as not positive, so
  // the decomposition must stop at equation 2.
  work.Band = {1, 1, 1, 0, 5, 0};
  DecomposeBand(work);
  EXPECT_TRUE(work.DecompositionFailed);
  EXPECT_EQ(work.FailedEquation, 2);
  EXPECT_EQ(work.Status, AnalysisStatus::PivotFailed);
  EXPECT_EQ(work.Band[0], 1);  // row 1 factorised: 1 / sqrt(1)
  // Rows from the failed one onward must keep their assembled values: the reduced pivot of 0 is
  // not written back, and row 3 is not reached.
  EXPECT_EQ(work.Band[2], 1);  // row 2 as assembled
  EXPECT_EQ(work.Band[4], 5);
}

// ---------------------------------------------------------------------------
// Whole calculations with hand solutions.

TEST(AnalyseFrame, HorizontalCantileverMatchesBeamTheory) {
  // Here EI = 4.0E+4, so the tip rises by 15 * 27 / 1.2E+5 = 0.003375 and turns by 15 * 9 / 8.0E+4
  // = 0.0016875.
  const double e = 2.0E+8, i = 2.0E-4, p = 15, len = 3;
  FrameModel frame = NewFrame(2, 1, e);
  SetJoint(frame, 1, 0, 0, Fixed);
  SetJoint(frame, 2, static_cast<float>(len), 0, Free, {0, static_cast<float>(p), 0});
  SetMember(frame, 1, 1, 2, static_cast<float>(i), 0.01f);
  const AnalysisOutcome outcome = AnalyseFrame(frame);
  ASSERT_EQ(outcome.Status, AnalysisStatus::Solved);
  EXPECT_EQ(outcome.LastStage, 7);
  const double tol = 1e-6;
  EXPECT_NEAR(frame.JointDisplacement[5], p * len * len * len / (3 * e * i), tol * 1e-3);
  EXPECT_NEAR(frame.JointDisplacement[6], p * len * len / (2 * e * i), tol * 1e-3);
  EXPECT_EQ(frame.JointDisplacement[4], 0);
  const EndValues& f = frame.MemberEndForce[1];
  EXPECT_NEAR(f[1], 0, tol);
  // The support end pushes back with -15 and a moment of -15 * 3 = -45. The free end carries just
  // the applied load and no moment.
  EXPECT_NEAR(f[2], -p, tol * p);
  EXPECT_NEAR(f[3], -p * len, tol * p * len);
  EXPECT_NEAR(f[4], 0, tol);
  EXPECT_NEAR(f[5], p, tol * p);
  EXPECT_NEAR(f[6], 0, tol * p * len);
  EXPECT_NEAR(frame.SupportReaction[1], 0, tol);
  EXPECT_NEAR(frame.SupportReaction[2], -p, tol * p);
  EXPECT_NEAR(frame.SupportReaction[3], -p * len, tol * p * len);
  const AnalysisDiagnostics& d = outcome.Diagnostics;
  EXPECT_NEAR(d.JointLoads.Y, p, 1e-12);
  // No moment is applied at the tip; the 45 is the load of 15 times its lever arm of 3. The
  // reactions must cancel both the force sum and this moment sum.
  EXPECT_NEAR(d.JointLoads.Moment, p * len, 1e-9);
  EXPECT_NEAR(d.Reactions.Y, -p, 1e-9);
  EXPECT_NEAR(d.Reactions.Moment, -p * len, 1e-9);
  EXPECT_LT(d.RelativeResidual, 1e-12);
  EXPECT_TRUE(d.UnstiffenedDofs.empty());
}

// The signs the analysis interface states, by hand: a bar pulled at its free
// end, a beam fixed at both ends under a downward load, and a transverse load on
// a member drawn upward (its y axis points to -X).
TEST(AnalyseFrame, EndForcesAndReactionsHaveTheStatedSigns) {
  const double p = 12, len = 4;
  FrameModel bar = NewFrame(2, 1, 2.0E+8);
  SetJoint(bar, 1, 0, 0, Fixed);
  SetJoint(bar, 2, static_cast<float>(len), 0, Free, {static_cast<float>(p), 0, 0});
  SetMember(bar, 1, 1, 2, 1.0E-4f, 1.0E-2f);
  ASSERT_EQ(AnalyseFrame(bar).Status, AnalysisStatus::Solved);
  // Tension shows as a negative axial force at end 1 and a positive one at end 2, because each
  // value is the force acting on the member end along the axis from end 1 to end 2.
  ExpectNear(bar.MemberEndForce[1][AxialEnd1], -p, "tension, end 1");
  ExpectNear(bar.MemberEndForce[1][AxialEnd2], p, "tension, end 2");
  ExpectNear(bar.SupportReaction[DofsOf(1).X], -p, "bar reaction X");

  FrameModel beam = NewFrame(2, 1, 2.0E+8);
  SetJoint(beam, 1, 0, 0, Fixed);
  SetJoint(beam, 2, static_cast<float>(len), 0, Fixed);
  SetMember(beam, 1, 1, 2, 1.0E-4f, 1.0E-2f);
  AddLoad(beam, 1, PointLoad, static_cast<float>(-p), static_cast<float>(len / 2));
  ASSERT_EQ(AnalyseFrame(beam).Status, AnalysisStatus::Solved);
  const EndValues& f = beam.MemberEndForce[1];
  ExpectNear(f[ShearEnd1], p / 2, "beam shear, end 1");
  ExpectNear(f[ShearEnd2], p / 2, "beam shear, end 2");
  ExpectNear(f[MomentEnd1], p * len / 8, "beam moment, end 1");
  ExpectNear(f[MomentEnd2], -p * len / 8, "beam moment, end 2");
  ExpectNear(beam.SupportReaction[DofsOf(1).Y], p / 2, "beam reaction Y");
  ExpectNear(beam.SupportReaction[DofsOf(1).Rotation], p * len / 8, "beam reaction moment");

  FrameModel column = NewFrame(2, 1, 2.0E+8);
  SetJoint(column, 1, 0, 0, Fixed);
  SetJoint(column, 2, 0, static_cast<float>(len), Fixed);
  SetMember(column, 1, 1, 2, 1.0E-4f, 1.0E-2f);
  AddLoad(column, 1, PointLoad, static_cast<float>(p), static_cast<float>(len / 2));
  const AnalysisOutcome upward = AnalyseFrame(column);
  ASSERT_EQ(upward.Status, AnalysisStatus::Solved);
  // The load is +12 in the member's own y direction, which is -X here, so its global sum is -12
  // and each support answers with +6.
  ExpectNear(upward.Diagnostics.MemberLoads.X, -p, "load on the column");
  ExpectNear(column.SupportReaction[DofsOf(1).X], p / 2, "column reaction X, base");
  ExpectNear(column.SupportReaction[DofsOf(2).X], p / 2, "column reaction X, top");
}

// A horizontal member of length 6 carrying one load, its supports chosen so
// that the pinned end sits on a roller: the end forces are those of the beam
// tables, the pinned end carries no moment, and the supports take the rest.
struct SupportedMemberCase {
  const char* Name;
  bool Pinned1, Pinned2;
  testing::Restraints Joint1, Joint2;
};

TEST(AnalyseFrame, PinnedEndMembersCarryEveryLoadKindAsTheBeamTablesSay) {
  // There is no fixed-fixed entry, so the clamped rows of the table match nothing in this test and
  // are skipped.
  const std::vector<SupportedMemberCase> supports = {
      {"fixed-pinned", false, true, Fixed, Roller},
      {"pinned-fixed", true, false, Roller, Fixed},
      {"pinned-pinned", true, true, Pinned, Roller},
  };
  for (const SupportedMemberCase& s : supports) {
    for (const FixedEndCase& c : FixedEndCases()) {
      if (c.Pinned1 != s.Pinned1 || c.Pinned2 != s.Pinned2) continue;
      // AnalyseFrame writes its results into the frame, so each combination starts from a new one.
      FrameModel frame = NewFrame(2, 1, 2.0E+8);
      SetJoint(frame, 1, 0, 0, s.Joint1);
      SetJoint(frame, 2, static_cast<float>(L), 0, s.Joint2);
      SetMember(frame, 1, 1, 2, 1.0E-4f, 1.0E-2f, s.Pinned1, s.Pinned2);
      AddLoad(frame, 1, c.Type, static_cast<float>(W), static_cast<float>(c.Start),
              static_cast<float>(c.Length));
      const AnalysisOutcome outcome = AnalyseFrame(frame);
      const std::string name = std::string(s.Name) + " " + c.Name;
      ASSERT_EQ(outcome.Status, AnalysisStatus::Solved) << name;
      EndForces expected = c.Expected;
      if (c.Type == AxialLoad) {
        // The roller end slides: the restrained end takes the whole axial load.
        const bool end1Holds = s.Joint1.X;
        // The table shares the load between two held ends, 8 and 4 for a = 2. With one end
        // sliding, the held end takes the full -W = 12 and the other 0.
        expected[1] = end1Holds ? -W : 0;
        expected[4] = end1Holds ? 0 : -W;
      }
      const EndValues& f = frame.MemberEndForce[1];
      for (int i = 1; i <= 6; ++i) {
        EXPECT_NEAR(f[i], expected[i], 1e-6 * std::fabs(W * L)) << name << " F" << i;
      }
      // The moment at a pin gets a far tighter bound than the 7.2e-5 allowed in the loop above,
      // since it should vanish and not merely be small beside W * L.
      if (s.Pinned1) {
        EXPECT_NEAR(f[3], 0, 1e-9) << name;
      }
      if (s.Pinned2) {
        EXPECT_NEAR(f[6], 0, 1e-9) << name;
      }
      // Supports of a horizontal member carrying no joint load: the member's end forces.
      EXPECT_NEAR(frame.SupportReaction[2], f[2], 1e-5) << name;
      EXPECT_NEAR(frame.SupportReaction[5], f[5], 1e-5) << name;
      // Only the sum of the X reactions is compared, so the check is the same whichever end holds
      // the member.
      EXPECT_NEAR(frame.SupportReaction[1] + frame.SupportReaction[4], expected[1] + expected[4],
                  1e-5)
          << name;
      // A joint that is free to rotate has no reaction moment to compare, so the check applies
      // only where the rotation is restrained.
      if (s.Joint1.Rotation) {
        EXPECT_NEAR(frame.SupportReaction[3], f[3], 1e-4) << name;
      }
      if (s.Joint2.Rotation) {
        EXPECT_NEAR(frame.SupportReaction[6], f[6], 1e-4) << name;
      }
    }
  }
}

TEST(AnalyseFrame, TrussOfPinnedBarsSolvesWithUnloadedRotationsUnstiffened) {
  // Triangle on a pin (joint 1) and a roller (joint 2), apex load P down at joint 3.
  const double p = 10;
  FrameModel frame = NewFrame(3, 3, 2.0E+8);
  SetJoint(frame, 1, 0, 0, Pinned);
  SetJoint(frame, 2, 4, 0, Roller);
  SetJoint(frame, 3, 2, 2, Free, {0, static_cast<float>(-p), 0});
  SetMember(frame, 1, 1, 2, 1.0E-4f, 1.0E-3f, true, true);
  SetMember(frame, 2, 1, 3, 1.0E-4f, 1.0E-3f, true, true);
  SetMember(frame, 3, 2, 3, 1.0E-4f, 1.0E-3f, true, true);
  const AnalysisOutcome outcome = AnalyseFrame(frame);
  ASSERT_EQ(outcome.Status, AnalysisStatus::Solved);
  // The rafters rise at 45 degrees. Vertical balance at the apex gives 2 * N / sqrt(2) = 10, so N
  // = 7.07, and the horizontal part of one rafter, 5, is what the tie must hold.
  const double diagonal = p / std::sqrt(2.0);  // compression in both rafters
  const double chord = p / 2;                  // tension in the tie
  const double tol = 1e-4;
  EXPECT_NEAR(frame.MemberEndForce[1][1], -chord, tol);
  EXPECT_NEAR(frame.MemberEndForce[1][4], chord, tol);
  for (int m = 2; m <= 3; ++m) {
    EXPECT_NEAR(frame.MemberEndForce[m][1], diagonal, tol) << m;
    EXPECT_NEAR(frame.MemberEndForce[m][4], -diagonal, tol) << m;
  }
  for (int m = 1; m <= 3; ++m) {
    // Bars pinned at both ends and loaded only at the joints carry axial force alone, so the
    // shears and moments vanish.
    for (int i : {2, 3, 5, 6}) EXPECT_NEAR(frame.MemberEndForce[m][i], 0, tol) << m << " " << i;
  }
  EXPECT_NEAR(frame.SupportReaction[1], 0, tol);
  EXPECT_NEAR(frame.SupportReaction[2], p / 2, tol);
  EXPECT_NEAR(frame.SupportReaction[5], p / 2, tol);
  std::vector<DofName> rotations;
  for (int j = 1; j <= 3; ++j) rotations.push_back(NameOfDof(DofsOf(j).Rotation));
  // Comparing whole vectors also fixes the order: the unstiffened rotations are reported joint by
  // joint.
  EXPECT_EQ(outcome.Diagnostics.UnstiffenedDofs, rotations);
  // No moment is applied to these joints, so the unit diagonal equation reads 1 * rotation = 0 and
  // the result is exactly zero.
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(frame.JointDisplacement[DofsOf(j).Rotation], 0);
}

TEST(AnalyseFrame, AllRestrainedFrameShowsFixedEndForcesAndBalancesTheLoads) {
  FrameModel frame = NewFrame(2, 1, 2.0E+8);
  SetJoint(frame, 1, 0, 0, Fixed, {3, -7, 2});
  SetJoint(frame, 2, static_cast<float>(L), 0, Fixed, {0, -5, 0});
  SetMember(frame, 1, 1, 2, 1.0E-4f, 1.0E-2f);
  AddLoad(frame, 1, UniformLoad, static_cast<float>(W), 0, static_cast<float>(L));
  const AnalysisOutcome outcome = AnalyseFrame(frame);
  ASSERT_EQ(outcome.Status, AnalysisStatus::Solved);
  EXPECT_EQ(frame.FreeDofCount, 0);
  for (int d = 1; d <= 6; ++d) EXPECT_EQ(frame.JointDisplacement[d], 0);
  // With no displacements there is nothing to add to the fixed-end forces, so the two sets must be
  // identical and not just close.
  for (int i = 1; i <= 6; ++i)
    EXPECT_EQ(frame.MemberEndForce[1][i], frame.MemberFixedEndForce[1][i]);
  // A load applied directly to a restrained joint goes straight into the support, so each reaction
  // is the fixed-end force minus the joint load: 0 - 3 = -3 in X, 6 + 7 = 13 in Y and 6 - 2 = 4
  // for the moment at joint 1.
  EXPECT_FLOAT_EQ(frame.SupportReaction[1], -3);
  EXPECT_FLOAT_EQ(frame.SupportReaction[2], static_cast<float>(-W / 2 + 7));
  EXPECT_FLOAT_EQ(frame.SupportReaction[3], static_cast<float>(-W * L / 12 - 2));
  EXPECT_FLOAT_EQ(frame.SupportReaction[5], static_cast<float>(-W / 2 + 5));
  EXPECT_FLOAT_EQ(frame.SupportReaction[6], static_cast<float>(W * L / 12));
}

// A member may carry more loads than its ten slots (a model file gives it
// them): a fixed beam of 6 under 24 point loads P at (k - 1/2) L / 24 takes the
// sum of the beam-table end moments P a b^2 / L^2 and P a^2 b / L^2 of each,
// balances them, and its diagram carries all 24.
TEST(AnalyseFrame, AMemberCarriesAnyNumberOfLoads) {
  constexpr int Loads = 24;
  const double p = -0.5;
  FrameModel frame = NewFrame(2, 1, 2.0E+8);
  SetJoint(frame, 1, 0, 0, Fixed);
  SetJoint(frame, 2, static_cast<float>(L), 0, Fixed);
  SetMember(frame, 1, 1, 2, 1.0E-4f, 1.0E-2f);
  double moment1 = 0, moment2 = 0;
  for (int k = 1; k <= Loads; ++k) {
    const float a = static_cast<float>((k - 0.5) * L / Loads);
    AddLoad(frame, 1, PointLoad, static_cast<float>(p), a);
    const double b = L - a;
    moment1 += -p * a * b * b / (L * L);
    moment2 += p * a * a * b / (L * L);
  }
  ASSERT_EQ(LoadTotal(frame, 1), Loads);
  const AnalysisOutcome outcome = AnalyseFrame(frame);
  ASSERT_EQ(outcome.Status, AnalysisStatus::Solved);
  // Stored in single precision.
  EXPECT_NEAR(frame.MemberEndForce[1][MomentEnd1], moment1, 1e-6 * std::fabs(moment1));
  EXPECT_NEAR(frame.MemberEndForce[1][MomentEnd2], moment2, 1e-6 * std::fabs(moment2));
  EXPECT_NEAR(frame.SupportReaction[DofsOf(1).Y], -p * Loads / 2, 1e-6 * Loads);
  ExpectNear(outcome.Diagnostics.MemberLoads.Y, p * Loads, "member loads");
  ExpectNear(outcome.Diagnostics.MemberLoads.Y + outcome.Diagnostics.Reactions.Y, 0, "balance");
  EXPECT_EQ(MemberStateOf(frame, 1).Loads.size(), static_cast<std::size_t>(Loads));

  // The last load beyond the slots, placed off the member, is refused by number.
  MemberLoadAt(frame, 1, Loads).LoadStart = static_cast<float>(2 * L);
  const AnalysisOutcome refused = AnalyseFrame(frame);
  EXPECT_EQ(refused.Status, AnalysisStatus::LoadOffMember);
  EXPECT_EQ(refused.Load, Loads);
}

// A pinned flag typed as a fraction counts as pinned at either end.
TEST(AnalyseFrame, FractionalFlagsActAsSet) {
  auto propped = [](float pinFlag, float restraintFlag) {
    FrameModel frame = NewFrame(2, 1, 2.0E+8);
    SetJoint(frame, 1, 0, 0, Fixed);
    SetJoint(frame, 2, 6, 0, Roller);
    // DOF 5 is Y of joint 2, the one support the roller gives. If the fraction were read as free,
    // the beam would lose that support and its end forces would change.
    frame.DofRestrained[5] = restraintFlag;
    SetMember(frame, 1, 2, 1, 1.0E-4f, 1.0E-2f);  // pinned end at joint 2, named end 1
    // The fraction is written straight into the member after SetMember, whose own pin arguments
    // are left out of the call.
    frame.MemberPinned[1].End1 = pinFlag;
    AddLoad(frame, 1, UniformLoad, -12, 0, 6);
    // The lambda returns a frame, and ASSERT macros work only in functions returning void, so the
    // status is checked with EXPECT.
    EXPECT_EQ(AnalyseFrame(frame).Status, AnalysisStatus::Solved);
    return frame;
  };
  const FrameModel whole = propped(1, 1);
  const FrameModel fraction = propped(0.5f, 0.25f);
  EXPECT_NEAR(whole.MemberEndForce[1][3], 0, 1e-9);
  EXPECT_NEAR(whole.MemberEndForce[1][6], -12 * 6 / 8.0, 1e-4);
  // A flag acts only as set or not set, so its size must not enter the arithmetic. The results
  // therefore have to be equal to the last bit, with no tolerance.
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(fraction.MemberEndForce[1][i], whole.MemberEndForce[1][i]);
  for (int d = 1; d <= 6; ++d) EXPECT_EQ(fraction.SupportReaction[d], whole.SupportReaction[d]);
  // Three restraints at the fixed joint and one at the roller make 4; the 0.25 counts as one whole
  // restraint.
  EXPECT_EQ(fraction.SupportRestraintCount, 4);
}

}  // namespace
}  // namespace kestrel
