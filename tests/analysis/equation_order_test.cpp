// The order of the equations: the program numbers them for a narrow band, and
// nothing a user sees depends on it. Results, refusals and the degrees of
// freedom they name are those of the user's numbering, with the order chosen
// or with the equations kept in DOF order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/frame_builders.h"
#include "analysis/stages.h"
#include "core/errors.h"

namespace kestrel {
namespace {

using testing::AddLoad;
using testing::BuildingFrame;
using testing::BuildingJoint;
using testing::ColumnLineNumbering;
using testing::Fixed;
using testing::Free;
using testing::MixedFrame;
using testing::NewFrame;
using testing::Pinned;
using testing::RenumberJoints;
using testing::SetJoint;
using testing::SetMember;
using testing::SteelModulus;

struct StagesRun {
  AnalysisStatus Status = AnalysisStatus::Solved;
  std::string Message;
  int LastStage = 0;
  int BandWidth = 0;
  bool Reordered = false;  // stage 2 took an order other than the DOF order
  AnalysisDiagnostics Diagnostics;
};

// The seven stages as AnalyseFrame runs them, with the equation order chosen
// by the program or kept in DOF order.
StagesRun RunStages(FrameModel& frame, bool reorder, long long memoryLimit = -1) {
  AnalysisWork work;
  work.ReorderEquations = reorder;
  work.MemoryLimitBytes = memoryLimit;
  StagesRun run;
  for (int stage = 1; stage <= StageCount; ++stage) {
    run.LastStage = stage;
    RunAnalysisStage(stage, frame, work);
    if (stage == 2) {
      run.BandWidth = work.BandWidth;
      run.Reordered = !work.EquationShift.empty();
    }
    if (work.Status != AnalysisStatus::Solved) break;
  }
  run.Status = work.Status;
  run.Message = work.Message;
  run.Diagnostics = ComputeDiagnostics(frame, work);
  return run;
}

// The band of stage 2 with the equations in DOF order, formed but not solved.
int BandWidthInDofOrder(FrameModel& frame) {
  AnalysisWork work;
  work.ReorderEquations = false;
  for (int stage = 1; stage <= 2; ++stage) RunAnalysisStage(stage, frame, work);
  return work.BandWidth;
}

std::vector<int> Shuffled(int joints, unsigned seed) {
  std::vector<int> newNumber(static_cast<std::size_t>(joints) + 1);
  std::iota(newNumber.begin(), newNumber.end(), 0);
  std::mt19937 random(seed);
  std::shuffle(newNumber.begin() + 1, newNumber.end(), random);
  return newNumber;
}

std::vector<int> Unchanged(int joints) {
  std::vector<int> same(static_cast<std::size_t>(joints) + 1);
  std::iota(same.begin(), same.end(), 0);
  return same;
}

double LargestOf(const OneBased<float>& values) {
  double largest = 0;
  for (std::size_t i = 1; i <= values.Count(); ++i)
    largest = std::max(largest, std::fabs(double{values[i]}));
  return largest;
}

// Equal to single-precision rounding: within a few ulps of the value, or of
// the largest value of its kind where cancellation leaves it small.
bool Close(double x, double y, double scale) {
  return std::fabs(x - y) <= 4.0E-7 * std::max(std::fabs(x), std::fabs(y)) + 1.0E-6 * scale;
}

// Each stored result of b, a renumbered as newNumber says, equals a's.
void ExpectSameResults(const FrameModel& a, const FrameModel& b, const std::vector<int>& newNumber,
                       const std::string& what) {
  const int joints = JointTotal(a), members = MemberTotal(a);
  const auto close = Close;
  const double displacement = LargestOf(a.JointDisplacement);
  const double reaction = LargestOf(a.SupportReaction);
  int wrong = 0;
  for (int j = 1; j <= joints; ++j) {
    const JointDofs from = DofsOf(j), to = DofsOf(newNumber[static_cast<std::size_t>(j)]);
    for (int k = 0; k < 3; ++k) {
      const DofName name = NameOfDof(from.X + k);
      if (!close(a.JointDisplacement[from.X + k], b.JointDisplacement[to.X + k], displacement) &&
          wrong++ < 5) {
        ADD_FAILURE() << what << ": displacement " << DescribeDof(name) << " "
                      << a.JointDisplacement[from.X + k] << " " << b.JointDisplacement[to.X + k];
      }
      if (!close(a.SupportReaction[from.X + k], b.SupportReaction[to.X + k], reaction) &&
          wrong++ < 5) {
        ADD_FAILURE() << what << ": reaction " << DescribeDof(name) << " "
                      << a.SupportReaction[from.X + k] << " " << b.SupportReaction[to.X + k];
      }
    }
  }
  double force = 0;
  for (int m = 1; m <= members; ++m) {
    for (int i = 1; i <= 6; ++i) force = std::max(force, std::fabs(double{a.MemberEndForce[m][i]}));
  }
  for (int m = 1; m <= members; ++m) {
    for (int i = 1; i <= 6; ++i) {
      if (!close(a.MemberEndForce[m][i], b.MemberEndForce[m][i], force) && wrong++ < 5) {
        ADD_FAILURE() << what << ": member " << m << " F" << i << " " << a.MemberEndForce[m][i]
                      << " " << b.MemberEndForce[m][i];
      }
    }
  }
  EXPECT_EQ(wrong, 0) << what;
}

// A cantilever of length L along X in n pieces, fixed at its first joint, with
// a point load P across its tip; joint k lies at k - 1 pieces from the support.
constexpr double CantileverE = 2.1E+8, CantileverI = 8.0E-5, CantileverP = -20, CantileverL = 6;
FrameModel SegmentedCantilever(int pieces) {
  FrameModel frame = NewFrame(pieces + 1, pieces, CantileverE);
  for (int k = 1; k <= pieces + 1; ++k) {
    const auto x = static_cast<float>(CantileverL * (k - 1) / pieces);
    SetJoint(frame, k, x, 0, k == 1 ? Fixed : Free,
             {0, k == pieces + 1 ? static_cast<float>(CantileverP) : 0.0f, 0});
  }
  for (int m = 1; m <= pieces; ++m) {
    SetMember(frame, m, m, m + 1, static_cast<float>(CantileverI), 5.0E-3f);
  }
  return frame;
}

// A Warren truss of pinned bars, n panels of 3 on a pinned support and a
// roller, loaded at its lower joints: no member stiffens any rotation.
FrameModel WarrenTruss(int panels) {
  const int lower = panels + 1, joints = lower + panels;
  FrameModel frame = NewFrame(joints, panels + (panels - 1) + 2 * panels, 2.1E+8);
  for (int k = 1; k <= lower; ++k) {
    const testing::Restraints support = k == 1 ? Pinned : k == lower ? testing::Roller : Free;
    SetJoint(frame, k, 3.0f * static_cast<float>(k - 1), 0, support,
             {0, k % 2 ? -10.0f : -4.0f, 0});
  }
  for (int k = 1; k <= panels; ++k)
    SetJoint(frame, lower + k, 3.0f * static_cast<float>(k) - 1.5f, 2.5f);
  int m = 0;
  for (int k = 1; k <= panels; ++k) SetMember(frame, ++m, k, k + 1, 1.0E-6f, 3.0E-3f, true, true);
  for (int k = 1; k < panels; ++k)
    SetMember(frame, ++m, lower + k, lower + k + 1, 1.0E-6f, 3.0E-3f, true, true);
  for (int k = 1; k <= panels; ++k) {
    SetMember(frame, ++m, k, lower + k, 1.0E-6f, 2.0E-3f, true, true);
    SetMember(frame, ++m, lower + k, k + 1, 1.0E-6f, 2.0E-3f, true, true);
  }
  return frame;
}

struct OrderCase {
  const char* Name;
  std::function<FrameModel()> Build;
  std::vector<int> ColumnLines;  // a second renumbering, when there is one
};

// The reference is the frame as numbered, its equations in DOF order. Then
// the order chosen as numbered, and a random renumbering (and one by column
// lines for the buildings) with the order chosen and without: every result is
// the same, joint for joint; the frame's load vector and free displacements
// stay by DOF and the unstiffened DOF are listed by DOF, in whatever order the
// equations were solved.
TEST(EquationOrder, ResultsAreTheSameInEveryNumberingAndEquationOrder) {
  const std::vector<OrderCase> cases = {
      {"building 4 x 8", [] { return BuildingFrame(4, 8); }, ColumnLineNumbering(4, 8)},
      {"building 12 x 30", [] { return BuildingFrame(12, 30); }, ColumnLineNumbering(12, 30)},
      {"mixed 3 x 5", [] { return MixedFrame(3, 5, 11); }, ColumnLineNumbering(3, 5)},
      {"mixed 6 x 12", [] { return MixedFrame(6, 12, 84); }, ColumnLineNumbering(6, 12)},
      {"cantilever in 24 pieces", [] { return SegmentedCantilever(24); }, {}},
      {"Warren truss of 12 panels", [] { return WarrenTruss(12); }, {}},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.Name);
    FrameModel reference = c.Build();
    const int joints = JointTotal(reference);
    ASSERT_EQ(RunStages(reference, false).Status, AnalysisStatus::Solved);
    FrameModel asNumbered = c.Build();
    ASSERT_EQ(RunStages(asNumbered, true).Status, AnalysisStatus::Solved);
    ExpectSameResults(reference, asNumbered, Unchanged(joints), "as numbered");

    std::vector<std::vector<int>> numberings = {Shuffled(joints, 5)};
    if (!c.ColumnLines.empty()) numberings.push_back(c.ColumnLines);
    for (const std::vector<int>& newNumber : numberings) {
      const std::string what = newNumber == c.ColumnLines ? "column lines" : "random";
      FrameModel dofOrder = RenumberJoints(reference, newNumber);
      FrameModel chosen = dofOrder;
      const StagesRun kept = RunStages(dofOrder, false);
      const StagesRun run = RunStages(chosen, true);
      ASSERT_EQ(kept.Status, AnalysisStatus::Solved) << what;
      ASSERT_EQ(run.Status, AnalysisStatus::Solved) << what;
      EXPECT_TRUE(run.Reordered) << what;
      EXPECT_LT(run.BandWidth, kept.BandWidth) << what;
      EXPECT_LT(run.Diagnostics.RelativeResidual, 1e-9) << what;
      ExpectSameResults(reference, dofOrder, newNumber, what + ", DOF order");
      ExpectSameResults(reference, chosen, newNumber, what + ", order chosen");
      const double largest = LargestOf(dofOrder.FreeDisplacement);
      for (int d = 1; d <= 3 * joints; ++d) {
        EXPECT_EQ(chosen.CombinedLoad[d], dofOrder.CombinedLoad[d]) << what << " " << d;
        EXPECT_TRUE(Close(chosen.FreeDisplacement[d], dofOrder.FreeDisplacement[d], largest))
            << what << " " << d;
      }
      EXPECT_EQ(run.Diagnostics.UnstiffenedDofs, kept.Diagnostics.UnstiffenedDofs) << what;
    }
  }
}

// The tip of the cantilever deflects P L^3 / 3EI and turns P L^2 / 2EI in any
// numbering of its joints.
TEST(EquationOrder, ShuffledCantileverMatchesBeamTheory) {
  const int pieces = 40;
  const std::vector<int> newNumber = Shuffled(pieces + 1, 9);
  FrameModel frame = RenumberJoints(SegmentedCantilever(pieces), newNumber);
  const StagesRun run = RunStages(frame, true);
  ASSERT_EQ(run.Status, AnalysisStatus::Solved);
  EXPECT_TRUE(run.Reordered);
  EXPECT_EQ(run.BandWidth, 6);
  const double ei = CantileverE * CantileverI, p = CantileverP, l = CantileverL;
  const JointDofs tip = DofsOf(newNumber[static_cast<std::size_t>(pieces) + 1]);
  const JointDofs support = DofsOf(newNumber[1]);
  EXPECT_NEAR(frame.JointDisplacement[tip.Y], p * l * l * l / (3 * ei),
              1e-6 * std::fabs(p * l * l * l / (3 * ei)));
  EXPECT_NEAR(frame.JointDisplacement[tip.Rotation], p * l * l / (2 * ei),
              1e-6 * std::fabs(p * l * l / (2 * ei)));
  EXPECT_NEAR(frame.SupportReaction[support.Y], -p, 1e-5);
  EXPECT_NEAR(frame.SupportReaction[support.Rotation], -p * l, 1e-4);
}

// The building of the benchmark, 20 bays: numbered floor by floor its band is
// the narrowest there is and is kept; numbered by column lines or at random
// the program's order is no wider.
TEST(EquationOrder, BandOfAnyNumberingIsNoWiderThanFloorByFloor) {
  const int bays = 20, storeys = 40;
  FrameModel floors = BuildingFrame(bays, storeys);
  const StagesRun kept = RunStages(floors, true);
  ASSERT_EQ(kept.Status, AnalysisStatus::Solved);
  EXPECT_FALSE(kept.Reordered);
  EXPECT_EQ(kept.BandWidth, 3 * (bays + 1) + 3);
  for (const std::vector<int>& newNumber :
       {ColumnLineNumbering(bays, storeys), Shuffled((bays + 1) * (storeys + 1), 21)}) {
    FrameModel renumbered = RenumberJoints(floors, newNumber);
    EXPECT_GT(BandWidthInDofOrder(renumbered), kept.BandWidth);
    const StagesRun run = RunStages(renumbered, true);
    ASSERT_EQ(run.Status, AnalysisStatus::Solved);
    EXPECT_TRUE(run.Reordered);
    EXPECT_LE(run.BandWidth, kept.BandWidth);
  }
}

// Reverse Cuthill-McKee alone decides the order where no sweep helps: an
// irregular frame (a ring of joints on a circle, each joined to its two
// neighbours and across to its opposite) numbered at random.
TEST(EquationOrder, IrregularFrameNumberedAtRandomGetsANarrowBand) {
  const int ring = 60;
  FrameModel frame = NewFrame(ring, ring + ring / 2, 2.1E+8);
  for (int k = 1; k <= ring; ++k) {
    const double angle = 2 * M_PI * (k - 1) / ring;
    SetJoint(frame, k, static_cast<float>(10 * std::cos(angle)),
             static_cast<float>(10 * std::sin(angle)), k == 1 ? Fixed : Free, {1, -2, 0});
  }
  for (int k = 1; k <= ring; ++k) SetMember(frame, k, k, k % ring + 1, 1.0E-4f, 1.0E-2f);
  for (int k = 1; k <= ring / 2; ++k) SetMember(frame, ring + k, k, k + ring / 2, 1.0E-4f, 1.0E-2f);
  const std::vector<int> newNumber = Shuffled(ring, 4);
  FrameModel shuffled = RenumberJoints(frame, newNumber);
  const int asNumbered = BandWidthInDofOrder(shuffled);
  ASSERT_EQ(RunStages(frame, false).Status, AnalysisStatus::Solved);
  const StagesRun run = RunStages(shuffled, true);
  ASSERT_EQ(run.Status, AnalysisStatus::Solved);
  EXPECT_TRUE(run.Reordered);
  EXPECT_LT(run.BandWidth * 3, asNumbered);
  ExpectSameResults(frame, shuffled, newNumber, "ring");
}

// The memory check of error 7 is made on the band of the order chosen.
TEST(EquationOrder, MemoryCheckFollowsTheBandOfTheOrderChosen) {
  const int bays = 6, storeys = 10;
  FrameModel frame =
      RenumberJoints(BuildingFrame(bays, storeys), ColumnLineNumbering(bays, storeys));
  const int equations = 3 * (bays + 1) * storeys;
  const StagesRun narrow = RunStages(frame, true);
  const StagesRun wide = RunStages(frame, false);
  ASSERT_LT(narrow.BandWidth, wide.BandWidth);
  const long long limit = static_cast<long long>(sizeof(double)) * equations * narrow.BandWidth;
  EXPECT_EQ(RunStages(frame, true, limit).Status, AnalysisStatus::Solved);
  try {
    RunStages(frame, false, limit);
    ADD_FAILURE() << "no error raised";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.Code, ErrOutOfMemory);
    EXPECT_EQ(e.Location, LocBandTooLarge);
  }
  try {
    RunStages(frame, true, limit - 1);
    ADD_FAILURE() << "no error raised";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.Location, LocBandTooLarge);
  }
}

// A building numbered by column lines with a bar pinned at both ends hanging
// from one joint: the bar's free end can swing about that joint, a mechanism
// found at its Y equation (after its X) in whatever order the joints come.
FrameModel BuildingWithPendulum(int* pendulum) {
  const int bays = 5, storeys = 8;
  const FrameModel building = BuildingFrame(bays, storeys);
  const int joints = JointTotal(building), members = MemberTotal(building);
  FrameModel frame = NewFrame(joints + 1, members + 1, SteelModulus);
  for (int j = 1; j <= joints; ++j) {
    const JointDofs d = DofsOf(j);
    SetJoint(frame, j, building.JointX[j], building.JointY[j],
             building.DofRestrained[d.X] != 0 ? Fixed : Free,
             {building.DofLoad[d.X], building.DofLoad[d.Y], building.DofLoad[d.Rotation]});
  }
  for (int m = 1; m <= members; ++m) {
    SetMember(frame, m, static_cast<int>(building.MemberEnd1[m]),
              static_cast<int>(building.MemberEnd2[m]), building.MemberInertia[m],
              building.MemberArea[m]);
  }
  const int top = BuildingJoint(bays, storeys, 2);
  SetJoint(frame, joints + 1, frame.JointX[top] + 1.5f, frame.JointY[top] - 2.0f, Free, {0, -5, 0});
  SetMember(frame, members + 1, top, joints + 1, 1.0E-5f, 2.0E-3f, true, true);
  std::vector<int> newNumber(static_cast<std::size_t>(joints) + 2);
  const std::vector<int> lines = ColumnLineNumbering(bays, storeys);
  std::copy(lines.begin(), lines.end(), newNumber.begin());
  newNumber[static_cast<std::size_t>(joints) + 1] = joints + 1;
  // The pendulum's joint takes a number in the middle of the frame.
  std::swap(newNumber[static_cast<std::size_t>(joints) + 1],
            newNumber[static_cast<std::size_t>(top)]);
  *pendulum = newNumber[static_cast<std::size_t>(joints) + 1];
  return RenumberJoints(frame, newNumber);
}

TEST(EquationOrder, MechanismNamesTheUsersJointWithOrWithoutReordering) {
  int pendulum = 0;
  FrameModel frame = BuildingWithPendulum(&pendulum);
  for (bool reorder : {true, false}) {
    SCOPED_TRACE(reorder ? "order chosen" : "DOF order");
    FrameModel copy = frame;
    const StagesRun run = RunStages(copy, reorder);
    EXPECT_EQ(run.Reordered, reorder);
    EXPECT_EQ(run.Status, AnalysisStatus::PivotFailed);
    EXPECT_EQ(run.Message, FrameFailsMessage);
    EXPECT_EQ(run.LastStage, 4);
    ASSERT_TRUE(run.Diagnostics.FailedPivot.has_value());
    EXPECT_EQ(DescribeDof(*run.Diagnostics.FailedPivot),
              "joint " + std::to_string(pendulum) + " Y");
    // The pendulum's rotation: no member stiffens it.
    EXPECT_EQ(run.Diagnostics.UnstiffenedDofs,
              std::vector<DofName>{NameOfDof(DofsOf(pendulum).Rotation)});
  }
  const AnalysisOutcome outcome = AnalyseFrame(frame);
  EXPECT_EQ(outcome.Status, AnalysisStatus::PivotFailed);
  EXPECT_EQ(outcome.LastStage, 4);
  ASSERT_TRUE(outcome.Diagnostics.FailedPivot.has_value());
  EXPECT_EQ(outcome.Diagnostics.FailedPivot->Joint, pendulum);
}

// Two portals side by side, their joints numbered in turn, and a joint that
// no member reaches: each portal gets the results it has on its own, the
// lonely joint is listed as unstiffened (by DOF) and refused once loaded.
FrameModel Portal(FrameModel& frame, const int joint[4], const int member[3], float x0) {
  SetJoint(frame, joint[0], x0, 0, Fixed);
  SetJoint(frame, joint[1], x0, 4, Free, {15, -40, 0});
  SetJoint(frame, joint[2], x0 + 6, 4, Free, {0, -60, 5});
  SetJoint(frame, joint[3], x0 + 6, 0, Pinned);
  SetMember(frame, member[0], joint[0], joint[1], 2.5E-4f, 1.5E-2f);
  SetMember(frame, member[1], joint[1], joint[2], 2.4E-4f, 8.0E-3f);
  SetMember(frame, member[2], joint[3], joint[2], 2.5E-4f, 1.5E-2f);
  AddLoad(frame, member[1], UniformLoad, -12, 0, 6);
  return frame;
}

TEST(EquationOrder, SeparatePartsSolveAsEachAlone) {
  FrameModel alone = NewFrame(4, 3, 2.1E+8);
  const int aloneJoints[4] = {1, 2, 3, 4}, aloneMembers[3] = {1, 2, 3};
  Portal(alone, aloneJoints, aloneMembers, 0);
  ASSERT_EQ(AnalyseFrame(alone).Status, AnalysisStatus::Solved);

  const int left[4] = {1, 3, 5, 7}, right[4] = {2, 4, 6, 8};
  const int leftMembers[3] = {1, 3, 5}, rightMembers[3] = {2, 4, 6};
  FrameModel both = NewFrame(9, 6, 2.1E+8);
  Portal(both, left, leftMembers, 0);
  Portal(both, right, rightMembers, 20);
  SetJoint(both, 9, 40, 40, Free);
  for (bool reorder : {true, false}) {
    SCOPED_TRACE(reorder ? "order chosen" : "DOF order");
    FrameModel frame = both;
    const StagesRun run = RunStages(frame, reorder);
    ASSERT_EQ(run.Status, AnalysisStatus::Solved);
    EXPECT_EQ(run.Reordered, reorder);
    EXPECT_EQ(run.Diagnostics.UnstiffenedDofs,
              (std::vector<DofName>{NameOfDof(25), NameOfDof(26), NameOfDof(27)}));
    for (const int* part : {left, right}) {
      const int* members = part == left ? leftMembers : rightMembers;
      for (int k = 0; k < 4; ++k) {
        for (int i = 0; i < 3; ++i) {
          EXPECT_FLOAT_EQ(frame.JointDisplacement[DofsOf(part[k]).X + i],
                          alone.JointDisplacement[DofsOf(k + 1).X + i]);
          EXPECT_FLOAT_EQ(frame.SupportReaction[DofsOf(part[k]).X + i],
                          alone.SupportReaction[DofsOf(k + 1).X + i]);
        }
      }
      for (int k = 0; k < 3; ++k) {
        for (int i = 1; i <= 6; ++i) {
          EXPECT_NEAR(frame.MemberEndForce[members[k]][i], alone.MemberEndForce[k + 1][i], 1e-4);
        }
      }
    }
    frame.DofLoad[DofsOf(9).Y] = -1;
    const StagesRun loaded = RunStages(frame, reorder);
    EXPECT_EQ(loaded.Status, AnalysisStatus::UnstiffenedLoad);
    EXPECT_EQ(loaded.Diagnostics.LoadedUnstiffenedDofs, std::vector<DofName>{NameOfDof(26)});
  }
}

}  // namespace
}  // namespace kestrel
