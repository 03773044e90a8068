// Properties every solved frame must have, on generated frames: equilibrium of
// every joint and member, a small residual, and results that do not depend on
// how the frame is numbered or from which end a member is described.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/frame_builders.h"
#include "analysis/stages.h"

namespace kestrel {
namespace {

using testing::AddLoad;
using testing::BuildingFrame;
using testing::Fixed;
using testing::Free;
using testing::MixedFrame;
using testing::NewFrame;
using testing::Pinned;
using testing::SetJoint;
using testing::SetMember;

// Analyses the frame in place: results are written into the caller's model, and the returned
// outcome carries the diagnostics. A refusal is a non-fatal failure, so the calling test goes on
// and its later comparisons may fail as well.
AnalysisOutcome Solve(FrameModel& frame) {
  const AnalysisOutcome outcome = AnalyseFrame(frame);
  EXPECT_EQ(outcome.Status, AnalysisStatus::Solved) << outcome.Message;
  return outcome;
}

// Joint number at end 1 or end 2 of a member; any value of end other than 1 means end 2. The model
// keeps these numbers in a form that has to go through WholeNumber before it can serve as an
// index.
int End(const FrameModel& frame, int member, int end) {
  return static_cast<int>(
      WholeNumber(end == 1 ? frame.MemberEnd1[member] : frame.MemberEnd2[member]));
}

// Distance of a load's resultant from end 1 and whether it acts along the member.
double ResultantAt(const MemberLoad& load) {
  switch (WholeNumber(load.LoadType)) {
    case UniformLoad:
      return load.LoadStart + load.LoadLength / 2;
    // The centroid of a triangle lies two thirds of the way towards its heavy end. A load starting
    // at 0.5 over a length of 3 acts at 0.5 + 2 = 2.5 from end 1; increasing the other way it
    // would act at 1.5.
    case IncreasingToEnd2:
      return load.LoadStart + 2 * load.LoadLength / 3;
    case IncreasingToEnd1:
      return load.LoadStart + load.LoadLength / 3;
    // Point and axial loads act where they start; their length plays no part.
    default:
      return load.LoadStart;
  }
}

// Each member is in equilibrium under its end forces and its loads (member axes).
void ExpectMembersBalance(const FrameModel& frame, double tol) {
  // The six end values are axial, shear and moment at end 1, then the same at end 2, all acting on
  // the member. Moments are taken about end 1, so the shear at end 2 has the member's length as
  // its arm while that at end 1 has none.
  for (int m = 1; m <= MemberTotal(frame); ++m) {
    const EndValues& f = frame.MemberEndForce[m];
    const double length = frame.MemberLength[m];
    double axial = f[1] + f[4], shear = f[2] + f[5], moment = f[3] + f[6] + f[5] * length;
    // Moments are divided by the length so that they add to the forces in one unit; the moment
    // check below is divided the same way. The tolerance therefore grows with what the member
    // carries, and a member without force or load must balance exactly.
    double scale = std::fabs(f[1]) + std::fabs(f[2]) + std::fabs(f[3]) / length + std::fabs(f[4]) +
                   std::fabs(f[5]) + std::fabs(f[6]) / length;
    for (int n = 1; n <= LoadTotal(frame, m); ++n) {
      const MemberLoad& load = frame.MemberLoads[m][n];
      // An axial load acts along the member's own line and so has no moment about end 1.
      // LoadWeight is the total load, not an intensity, which is why it is added without
      // multiplying by the loaded length.
      if (WholeNumber(load.LoadType) == AxialLoad) {
        axial += load.LoadWeight;
      } else {
        shear += load.LoadWeight;
        moment += load.LoadWeight * ResultantAt(load);
      }
      scale += std::fabs(load.LoadWeight);
    }
    EXPECT_NEAR(axial, 0, tol * scale) << "member " << m;
    EXPECT_NEAR(shear, 0, tol * scale) << "member " << m;
    EXPECT_NEAR(moment / length, 0, tol * scale) << "member " << m;
  }
}

// At every degree of freedom the members' end forces (global axes) equal the
// applied load plus the reaction.
void ExpectJointsBalance(const FrameModel& frame, double tol) {
  const int dofs = DofTotal(frame);
  // Both are indexed by DOF number from 1, slot 0 staying unused. The scale collects magnitudes,
  // so forces that cancel at a joint still leave a tolerance in proportion to their size.
  std::vector<double> sum(static_cast<std::size_t>(dofs) + 1), scale(sum.size());
  for (int m = 1; m <= MemberTotal(frame); ++m) {
    const EndValues& f = frame.MemberEndForce[m];
    const double c = frame.MemberDirCos[m].Cos, s = frame.MemberDirCos[m].Sin;
    for (int end = 1; end <= 2; ++end) {
      const int i = end == 1 ? 0 : 3;
      const JointDofs d = DofsOf(End(frame, m, end));
      // Turns the end forces from member axes to global axes; a moment is the same in both. With
      // direction (0.8, 0.6), a pure shear of 10 becomes (-6, 8). Member loads need no term here
      // because the end forces already include their effect.
      const double global[3] = {c * f[i + 1] - s * f[i + 2], s * f[i + 1] + c * f[i + 2], f[i + 3]};
      for (int k = 0; k < 3; ++k) {
        sum[static_cast<std::size_t>(d.X + k)] += global[k];
        scale[static_cast<std::size_t>(d.X + k)] += std::fabs(global[k]);
      }
    }
  }
  for (int d = 1; d <= dofs; ++d) {
    const double load = frame.DofLoad[d], reaction = frame.SupportReaction[d];
    const auto i = static_cast<std::size_t>(d);
    // The small constant keeps the tolerance above zero at a DOF where no force, load or reaction
    // acts.
    EXPECT_NEAR(sum[i] - load - reaction, 0,
                tol * (scale[i] + std::fabs(load) + std::fabs(reaction)) + 1e-9)
        << DescribeDof(NameOfDof(d));
    // Compared exactly: a free DOF must hold a stored zero, not the rounding left over from a
    // subtraction.
    if (frame.DofRestrained[d] == 0) {
      EXPECT_EQ(reaction, 0);
    }
  }
}

// The reactions balance the joint and member loads in X, Y and moment.
void ExpectFrameBalances(const FrameModel& frame, const AnalysisDiagnostics& d) {
  // The extent is the largest joint coordinate, and at least 1. It turns the force tolerance into
  // one for moments, which are taken about the origin and so grow with the distance from it.
  double x = 0, y = 0, moment = 0, total = 0, extent = 1;
  for (int j = 1; j <= JointTotal(frame); ++j) {
    const JointDofs dofs = DofsOf(j);
    const double fx = frame.SupportReaction[dofs.X], fy = frame.SupportReaction[dofs.Y];
    x += fx;
    y += fy;
    // Moment about the origin of a force (fx, fy) at (x, y) is x fy - y fx, to which the support's
    // own moment is added.
    moment += frame.JointX[j] * fy - frame.JointY[j] * fx + frame.SupportReaction[dofs.Rotation];
    // Only forces enter the total, not applied joint moments, since it sets a force tolerance.
    // Magnitudes are summed so that opposing loads do not shrink it.
    total += std::fabs(frame.DofLoad[dofs.X]) + std::fabs(frame.DofLoad[dofs.Y]);
    extent =
        std::max({extent, std::fabs(double{frame.JointX[j]}), std::fabs(double{frame.JointY[j]})});
  }
  for (int m = 1; m <= MemberTotal(frame); ++m) {
    for (int n = 1; n <= LoadTotal(frame, m); ++n) {
      total += std::fabs(frame.MemberLoads[m][n].LoadWeight);
    }
  }
  const double tol = 1e-6 * total;
  // The engine's sums of the stored reactions.
  EXPECT_NEAR(d.Reactions.X, x, tol);
  EXPECT_NEAR(d.Reactions.Y, y, tol);
  EXPECT_NEAR(d.Reactions.Moment, moment, tol * extent);
  // Applied loads and reactions must cancel. This uses the engine's own sums, which the checks
  // above have compared with the stored reactions.
  EXPECT_NEAR(d.JointLoads.X + d.MemberLoads.X + d.Reactions.X, 0, tol);
  EXPECT_NEAR(d.JointLoads.Y + d.MemberLoads.Y + d.Reactions.Y, 0, tol);
  EXPECT_NEAR(d.JointLoads.Moment + d.MemberLoads.Moment + d.Reactions.Moment, 0, tol * extent);
}

struct FrameSize {
  int Bays, Storeys;
};

TEST(GeneratedFrames, SolvedFramesAreInEquilibriumEverywhere) {
  for (FrameSize size : {FrameSize{1, 1}, FrameSize{3, 5}, FrameSize{6, 12}}) {
    SCOPED_TRACE(std::to_string(size.Bays) + " x " + std::to_string(size.Storeys));
    FrameModel frame =
        MixedFrame(size.Bays, size.Storeys, 7u * static_cast<unsigned>(size.Storeys));
    const AnalysisOutcome outcome = Solve(frame);
    EXPECT_LT(outcome.Diagnostics.RelativeResidual, 1e-9);
    EXPECT_TRUE(outcome.Diagnostics.UnstiffenedDofs.empty());
    // The balances are checked from the stored single-precision results, hence 1e-5 here against
    // 1e-9 for the residual.
    ExpectMembersBalance(frame, 1e-5);
    ExpectJointsBalance(frame, 1e-5);
    ExpectFrameBalances(frame, outcome.Diagnostics);
  }
}

// The residual is measured, not assumed: a solution spoiled by 1 per cent
// leaves 1 per cent of the largest load unbalanced.
TEST(GeneratedFrames, ASpoiledSolutionShowsItsResidual) {
  FrameModel frame = MixedFrame(3, 5, 35u);
  AnalysisWork work;
  // Stops one stage short, so that the solved displacements can be altered before the last stage
  // uses the work. The loop does not look at the status, which is why it is asserted afterwards.
  for (int stage = 1; stage < StageCount; ++stage) RunAnalysisStage(stage, frame, work);
  ASSERT_EQ(work.Status, AnalysisStatus::Solved);
  // The equations are linear: if K u = P, then K (1.01 u) - P = 0.01 P, so the relative residual
  // should come out as 0.01.
  for (double& x : work.FreeDisplacement) x *= 1.01;
  RunAnalysisStage(StageCount, frame, work);
  EXPECT_NEAR(ComputeDiagnostics(frame, work).RelativeResidual, 0.01, 1e-4);
}

// The 10 x 100 building: 3300 equations with steel sections, where single
// precision loses several per cent of the sway.
TEST(GeneratedFrames, TallBuildingSolvesToDoublePrecisionResidual) {
  // 11 joints on each of 100 floors with 3 DOF each give the 3300 equations.
  FrameModel frame = BuildingFrame(10, 100);
  const AnalysisOutcome outcome = Solve(frame);
  EXPECT_LT(outcome.Diagnostics.RelativeResidual, 1e-9);
  ExpectFrameBalances(frame, outcome.Diagnostics);
  ExpectJointsBalance(frame, 1e-5);
  // Wind of 10 kN on every floor: the base shears add up to 1000 kN.
  EXPECT_NEAR(outcome.Diagnostics.Reactions.X, -1000, 1e-6 * 1000);
}

// The scale is the largest value of the same kind, not the pair being compared, so a small result
// left by cancellation is not held to a relative accuracy it cannot have. The constant allows for
// a scale of zero.
void ExpectClose(double a, double b, double scale, const std::string& what) {
  EXPECT_NEAR(a, b, 1e-5 * scale + 1e-12) << what;
}

// Largest magnitude in a table indexed from 1, or 0 when the table is empty.
double LargestOf(const OneBased<float>& values) {
  double largest = 0;
  for (std::size_t i = 1; i <= values.Count(); ++i)
    largest = std::max(largest, std::fabs(double{values[i]}));
  return largest;
}

// Forces and moments share this one maximum, which then serves as the scale for all six end
// values.
double LargestEndForce(const FrameModel& frame) {
  double largest = 0;
  for (int m = 1; m <= MemberTotal(frame); ++m) {
    for (int i = 1; i <= 6; ++i)
      largest = std::max(largest, std::fabs(double{frame.MemberEndForce[m][i]}));
  }
  return largest;
}

TEST(GeneratedFrames, ResultsDoNotDependOnTheJointNumbering) {
  FrameModel frame = MixedFrame(3, 5, 11);
  Solve(frame);
  std::vector<int> newNumber(static_cast<std::size_t>(JointTotal(frame)) + 1);
  // newNumber[j] is the new number of joint j. Slot 0 is a filler that must stay in place, so the
  // shuffle starts at the second element; otherwise a joint could be given number 0.
  std::iota(newNumber.begin(), newNumber.end(), 0);
  std::mt19937 random(3);
  std::shuffle(newNumber.begin() + 1, newNumber.end(), random);
  FrameModel renumbered = testing::RenumberJoints(frame, newNumber);
  // Guards the test itself: unless enough members now run from a higher to a lower joint number,
  // the comparison below would not exercise that case.
  int reversed = 0;
  for (int m = 1; m <= MemberTotal(renumbered); ++m)
    reversed += End(renumbered, m, 1) > End(renumbered, m, 2);
  ASSERT_GT(reversed, 5);  // many members now have end 1 at the higher joint
  Solve(renumbered);

  const double displacement = LargestOf(frame.JointDisplacement);
  const double reaction = LargestOf(frame.SupportReaction);
  const double force = LargestEndForce(frame);
  for (int j = 1; j <= JointTotal(frame); ++j) {
    const JointDofs from = DofsOf(j);
    // Joint results are looked up through newNumber, but members keep their numbers and their
    // ends, so their end forces compare index for index without a change of sign.
    const JointDofs to = DofsOf(newNumber[static_cast<std::size_t>(j)]);
    for (int k = 0; k < 3; ++k) {
      const std::string what = DescribeDof(NameOfDof(from.X + k));
      ExpectClose(renumbered.JointDisplacement[to.X + k], frame.JointDisplacement[from.X + k],
                  displacement, "displacement " + what);
      ExpectClose(renumbered.SupportReaction[to.X + k], frame.SupportReaction[from.X + k], reaction,
                  "reaction " + what);
    }
  }
  for (int m = 1; m <= MemberTotal(frame); ++m) {
    for (int i = 1; i <= 6; ++i) {
      ExpectClose(renumbered.MemberEndForce[m][i], frame.MemberEndForce[m][i], force,
                  "member " + std::to_string(m) + " F" + std::to_string(i));
    }
  }
}

TEST(GeneratedFrames, AMemberDescribedFromItsOtherEndGivesTheMirroredEndForces) {
  FrameModel frame = MixedFrame(2, 3, 5);
  Solve(frame);
  FrameModel mirrored = frame;
  // Only odd members are turned round, so turned and unturned members are assembled in the same
  // frame. The parity test in the final loop must match this step.
  for (int m = 1; m <= MemberTotal(frame); m += 2) testing::DescribeFromOtherEnd(mirrored, m);
  Solve(mirrored);
  const double displacement = LargestOf(frame.JointDisplacement);
  for (int d = 1; d <= DofTotal(frame); ++d) {
    // The joints keep their numbers here, so displacements and reactions compare DOF by DOF.
    ExpectClose(mirrored.JointDisplacement[d], frame.JointDisplacement[d], displacement,
                "displacement " + DescribeDof(NameOfDof(d)));
    ExpectClose(mirrored.SupportReaction[d], frame.SupportReaction[d],
                LargestOf(frame.SupportReaction), "reaction " + DescribeDof(NameOfDof(d)));
  }
  const double force = LargestEndForce(frame);
  for (int m = 1; m <= MemberTotal(frame); ++m) {
    const EndValues& f = frame.MemberEndForce[m];
    // Entry 0 is a filler for indexing from 1. The old end 2 is the new end 1: a member with axial
    // values 10 and -10 has 10 and -10 again after the exchange and the change of sign.
    const EndValues& g = mirrored.MemberEndForce[m];
    // Member axes reverse with the ends: axial and shear change sign, moments do not.
    const double expected[7] = {0, -f[4], -f[5], f[6], -f[1], -f[2], f[3]};
    for (int i = 1; i <= 6; ++i) {
      const double want = m % 2 == 1 ? expected[i] : f[i];
      ExpectClose(g[i], want, force, "member " + std::to_string(m) + " F" + std::to_string(i));
    }
  }
}

// A portal whose beam is given either as one member or as two members between
// the same joints, each with half the section.
FrameModel Portal(bool splitBeam) {
  FrameModel frame = NewFrame(4, splitBeam ? 4 : 3, 2.1E+8);
  // All loads are on joints and none on the beam, so with two beam members each carries exactly
  // half of the end forces.
  SetJoint(frame, 1, 0, 0, Fixed);
  SetJoint(frame, 2, 0, 4, Free, {15, -40, 0});
  SetJoint(frame, 3, 6, 4, Free, {0, -60, 5});
  SetJoint(frame, 4, 6, 0, Pinned);
  SetMember(frame, 1, 1, 2, 2.5E-4f, 1.5E-2f);
  SetMember(frame, 2, 4, 3, 2.5E-4f, 1.5E-2f);
  if (splitBeam) {
    // Twice 1.2E-4 and 4.0E-3 gives the 2.4E-4 and 8.0E-3 of the single beam. The beam is added
    // last, so the columns are members 1 and 2 in both variants.
    SetMember(frame, 3, 2, 3, 1.2E-4f, 4.0E-3f);
    SetMember(frame, 4, 3, 2, 1.2E-4f, 4.0E-3f);  // named from the other joint
  } else {
    SetMember(frame, 3, 2, 3, 2.4E-4f, 8.0E-3f);
  }
  return frame;
}

TEST(GeneratedFrames, TwoMembersBetweenTheSameJointsActAsOneOfTwiceTheStiffness) {
  FrameModel one = Portal(false);
  FrameModel two = Portal(true);
  Solve(one);
  Solve(two);
  const double displacement = LargestOf(one.JointDisplacement);
  // Four joints with three DOF each.
  for (int d = 1; d <= 12; ++d) {
    ExpectClose(two.JointDisplacement[d], one.JointDisplacement[d], displacement,
                "displacement " + std::to_string(d));
    ExpectClose(two.SupportReaction[d], one.SupportReaction[d], LargestOf(one.SupportReaction),
                "reaction " + std::to_string(d));
  }
  const double force = LargestEndForce(one);
  const EndValues& beam = one.MemberEndForce[3];
  for (int i = 1; i <= 6; ++i) {
    ExpectClose(two.MemberEndForce[3][i], beam[i] / 2, force, "first half F" + std::to_string(i));
  }
  // Member 4 runs from joint 3 to joint 2, so its share is that of the single beam seen from the
  // other end: ends exchanged, axial and shear negated, moments kept.
  const double reversed[7] = {0, -beam[4], -beam[5], beam[6], -beam[1], -beam[2], beam[3]};
  for (int i = 1; i <= 6; ++i) {
    ExpectClose(two.MemberEndForce[4][i], reversed[i] / 2, force,
                "second half F" + std::to_string(i));
  }
}

// A load part-way along an inclined member gives the same end forces and
// reactions as the member cut at the load's ends into pieces, with the load
// as a joint load (point, axial) or over the whole middle piece.
struct PartLoadCase {
  LoadKind Type;
  // Measured along the member from end 1. A length of 0 marks a concentrated load, which needs one
  // cut instead of two.
  float Start, Length;
};

TEST(GeneratedFrames, PartLengthLoadsMatchTheMemberCutAtTheLoad) {
  const float x2 = 4, y2 = 3, length = 5;  // direction (0.8, 0.6)
  // Each load lies strictly inside the length of 5, so no cut falls on a support and no piece has
  // zero length.
  const std::vector<PartLoadCase> loads = {
      {PointLoad, 1.5f, 0},        {AxialLoad, 3.5f, 0},        {UniformLoad, 1, 2.5f},
      {IncreasingToEnd2, 0.5f, 3}, {IncreasingToEnd1, 2, 2.5f},
  };
  const float w = -24;
  // Bit 0 pins end 1 and bit 1 pins end 2, which gives the four combinations; with five loads,
  // twenty comparisons.
  for (int pins = 0; pins < 4; ++pins) {
    const bool pinned1 = pins & 1, pinned2 = pins & 2;
    for (const PartLoadCase& load : loads) {
      const std::string name =
          "load type " + std::to_string(load.Type) + " pins " + std::to_string(pins);
      const testing::Restraints end1 = pinned1 ? Pinned : Fixed, end2 = pinned2 ? Pinned : Fixed;
      FrameModel whole = NewFrame(2, 1, 2.1E+8);
      SetJoint(whole, 1, 0, 0, end1);
      SetJoint(whole, 2, x2, y2, end2);
      SetMember(whole, 1, 1, 2, 3.0E-4f, 1.0E-2f, pinned1, pinned2);
      AddLoad(whole, 1, load.Type, w, load.Start, load.Length);
      Solve(whole);

      // Cut points along the member, then the pieces from end 1 to end 2.
      std::vector<float> cuts = {load.Start};
      if (load.Length > 0) cuts.push_back(load.Start + load.Length);
      // A concentrated load gives 3 joints and 2 pieces, a distributed one 4 joints and 3 pieces.
      // The uniform load from 1 to 3.5 leaves pieces of 1, 2.5 and 1.5.
      const int joints = static_cast<int>(cuts.size()) + 2;
      FrameModel cut = NewFrame(joints, joints - 1, 2.1E+8);
      SetJoint(cut, 1, 0, 0, end1);
      SetJoint(cut, joints, x2, y2, end2);
      for (std::size_t i = 0; i < cuts.size(); ++i) {
        const float t = cuts[i] / length;
        std::array<float, 3> jointLoad{};
        // The load acts across the member, along (-0.6, 0.8) in global axes: -24 becomes (14.4,
        // -19.2). An axial load follows (0.8, 0.6) and becomes (-19.2, -14.4). For distributed
        // loads the array stays zero.
        if (load.Type == PointLoad) jointLoad = {-0.6f * w, 0.8f * w, 0};
        if (load.Type == AxialLoad) jointLoad = {0.8f * w, 0.6f * w, 0};
        SetJoint(cut, static_cast<int>(i) + 2, t * x2, t * y2, Free, jointLoad);
      }
      // Only the outer ends of the first and last pieces take the pins. The pieces must stay
      // rigidly joined at the cuts, or the chain would no longer behave as one member.
      for (int m = 1; m < joints; ++m) {
        SetMember(cut, m, m, m + 1, 3.0E-4f, 1.0E-2f, m == 1 && pinned1,
                  m == joints - 1 && pinned2);
      }
      // Piece 2 is the loaded one. It runs in the same direction as the whole member, so a
      // triangular load keeps its type. Its own length is used because rounded joint coordinates
      // may leave it slightly different from load.Length.
      if (load.Length > 0) AddLoad(cut, 2, load.Type, w, 0, cut.MemberLength[2]);
      Solve(cut);

      // 24 times 5 is 120, so forces and moments alike may differ by 0.0012.
      const double scale = std::fabs(w) * length;
      for (int i = 1; i <= 3; ++i) {
        EXPECT_NEAR(whole.MemberEndForce[1][i], cut.MemberEndForce[1][i], 1e-5 * scale)
            << name << " F" << i;
        // End 2 of the whole member is end 2 of the last piece. The pieces are parallel to the
        // whole, so their member axes agree and no conversion is needed.
        EXPECT_NEAR(whole.MemberEndForce[1][i + 3], cut.MemberEndForce[joints - 1][i + 3],
                    1e-5 * scale)
            << name << " F" << i + 3;
      }
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(whole.SupportReaction[1 + k], cut.SupportReaction[1 + k], 1e-5 * scale) << name;
        // The far support is joint 2 in the whole frame, DOF 4 to 6, but the last joint in the cut
        // one, for example DOF 10 to 12 with 4 joints.
        EXPECT_NEAR(whole.SupportReaction[4 + k], cut.SupportReaction[DofsOf(joints).X + k],
                    1e-5 * scale)
            << name;
      }
      // A pinned end must store a moment of exactly zero, not merely a small one.
      if (pinned1) {
        EXPECT_EQ(whole.MemberEndForce[1][3], 0) << name;
      }
      if (pinned2) {
        EXPECT_EQ(whole.MemberEndForce[1][6], 0) << name;
      }
    }
  }
}

}  // namespace
}  // namespace kestrel
