// Frames the engine must refuse, and the run-time errors that end a calculation.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/band_solver.h"
#include "analysis/frame_builders.h"
#include "analysis/stages.h"
#include "core/errors.h"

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

// Runs the engine on small frames built in memory and checks how a calculation ends: refused with
// a status, a message and the stage it stopped in, ended by a thrown RunTimeError, or solved just
// inside those limits. The builders make a fresh frame for a test, which changes it where needed,
// keeps a copy, calls AnalyseFrame and compares both the outcome and what is left in the frame.
// Joints, members and degrees of freedom count from 1, with three degrees of freedom a joint, so
// joint 2 owns 4, 5 and 6.
FrameModel Cantilever(double e, float tipLoad) {
  FrameModel frame = NewFrame(2, 1, e);
  SetJoint(frame, 1, 0, 0, Fixed);
  // Joint 2 at X = 5 makes the member 5 long, the length that the load positions in the cases
  // below are measured against.
  SetJoint(frame, 2, 5, 0, Free, {0, tipLoad, 0});
  SetMember(frame, 1, 1, 2, 1.0E-4f, 1.0E-2f);
  return frame;
}

// Two bars pinned at both ends on one line, their shared joint 2 loaded as given.
FrameModel CollinearBars(std::array<float, 3> load) {
  FrameModel frame = NewFrame(3, 2, 2.0E+8);
  SetJoint(frame, 1, 0, 0, Pinned);
  SetJoint(frame, 2, 3, 0, Free, load);
  SetJoint(frame, 3, 6, 0, Pinned);
  // With both ends pinned a bar resists along its own line alone. Both bars lie along X, so joint
  // 2 gets no stiffness in Y or in rotation.
  SetMember(frame, 1, 1, 2, 1.0E-4f, 1.0E-2f, true, true);
  SetMember(frame, 2, 2, 3, 1.0E-4f, 1.0E-2f, true, true);
  return frame;
}

// A portal on pinned bases whose beam is pinned at both ends: it sways freely.
FrameModel SwayingPortal() {
  FrameModel frame = NewFrame(4, 3, 2.0E+8);
  SetJoint(frame, 1, 0, 0, Pinned);
  SetJoint(frame, 2, 0, 4, Free, {10, -20, 0});
  SetJoint(frame, 3, 6, 4, Free, {0, -20, 0});
  SetJoint(frame, 4, 6, 0, Pinned);
  SetMember(frame, 1, 1, 2, 2.5E-4f, 1.5E-2f);
  // The pins keep the beam from bending with the columns. On pinned bases nothing else resists
  // sideways movement, so the frame is a mechanism under its loads.
  SetMember(frame, 2, 2, 3, 2.3E-4f, 8.4E-3f, true, true);
  SetMember(frame, 3, 4, 3, 2.5E-4f, 1.5E-2f);
  return frame;
}

// Puts 99 into the results so that a zero found after a refused run must have been written by that
// run. The storage counts from 1, hence the loops up to and including Count().
void MarkResults(FrameModel& frame) {
  for (std::size_t d = 1; d <= frame.JointDisplacement.Count(); ++d) {
    frame.JointDisplacement[d] = 99;
    frame.SupportReaction[d] = 99;
  }
  for (std::size_t m = 1; m <= frame.MemberEndForce.Count(); ++m) frame.MemberEndForce[m].fill(99);
}

// One refused frame and the outcome expected of it. Build is a function, so the frame is made when
// its case runs and cases share no state.
struct RefusalCase {
  const char* Name;
  std::function<FrameModel()> Build;
  AnalysisStatus Status;
  std::string Message;
  int LastStage;
};

// The cases expected to stop in stage 1 have faulty input, those in stage 4 fail in the
// decomposition, and those in stage 5 carry a load where there is no stiffness.
TEST(AnalyseFrame, RefusesFramesItCannotSolveAndLeavesTheirInputAlone) {
  const std::string incomplete(IncompleteFrameMessage);
  const std::string fails(FrameFailsMessage);
  const std::vector<RefusalCase> cases = {
      {"member end 0",
       [] {
         FrameModel f = Cantilever(2.0E+8, 5);
         // Joint numbers start at 1, so 0 names no joint and must be caught before it is used as
         // an index.
         f.MemberEnd2[1] = 0;
         return f;
       },
       AnalysisStatus::Incomplete, incomplete, 1},
      {"member end above the joint count",
       [] {
         FrameModel f = Cantilever(2.0E+8, 5);
         f.MemberEnd1[1] = 3;
         return f;
       },
       AnalysisStatus::Incomplete, incomplete, 1},
      {"point load past the end (50 typed for 5.0)",
       [] {
         FrameModel f = Cantilever(2.0E+8, 5);
         // The load at 2.5 lies well within the member, so the message has to name load 2 and not
         // simply the first one.
         AddLoad(f, 1, PointLoad, -10, 2.5f);
         AddLoad(f, 1, PointLoad, -10, 50);
         return f;
       },
       AnalysisStatus::LoadOffMember, "Member 1: load 2 lies outside the member - recheck input",
       1},
      {"uniform load running past the end",
       [] {
         FrameModel f = Cantilever(2.0E+8, 5);
         // The load starts at 2 and is 3.01 long, so it ends at 5.01 on a member of 5.
         AddLoad(f, 1, UniformLoad, -10, 2, 3.01f);
         return f;
       },
       AnalysisStatus::LoadOffMember, "Member 1: load 1 lies outside the member - recheck input",
       1},
      {"cantilever with E = 0 and a tip load", [] { return Cantilever(0, 5); },
       AnalysisStatus::UnstiffenedLoad, fails, 5},
      {"cantilever with E = 0 and a member load",
       [] {
         // The tip load is 0 here, so the refusal must come from what the member load passes on to
         // the free joint.
         FrameModel f = Cantilever(0, 0);
         AddLoad(f, 1, UniformLoad, -10, 0, 5);
         return f;
       },
       AnalysisStatus::UnstiffenedLoad, fails, 5},
      {"collinear pinned bars loaded at their shared joint",
       [] {
         return CollinearBars({0, -10, 0});
       },
       AnalysisStatus::UnstiffenedLoad, fails, 5},
      {"portal on pinned bases with a beam pinned at both ends", SwayingPortal,
       AnalysisStatus::PivotFailed, fails, 4},
      {"member whose ends meet",
       [] {
         FrameModel f = Cantilever(2.0E+8, 5);
         // Moving joint 2 onto joint 1 leaves the member without length. The geometry is computed
         // again afterwards so that the stored length agrees with the moved joint.
         SetJoint(f, 2, 0, 0, Free, {0, 5, 0});
         ComputeMemberGeometry(f);
         return f;
       },
       AnalysisStatus::ZeroLengthMember, "Member 1 has zero length - recheck input", 1},
      {"member on a single joint, second of two",
       [] {
         FrameModel f = NewFrame(3, 2, 2.0E+8);
         SetJoint(f, 1, 0, 0, Fixed);
         SetJoint(f, 2, 4, 0, Free, {0, 5, 0});
         SetMember(f, 1, 1, 2, 1.0E-4f, 1.0E-2f);
         // Both ends name joint 3. Member 1 is sound, which shows that the message names the
         // member at fault.
         SetMember(f, 2, 3, 3, 1.0E-4f, 1.0E-2f);
         return f;
       },
       AnalysisStatus::ZeroLengthMember, "Member 2 has zero length - recheck input", 1},
      {"free joints and no members",
       [] {
         FrameModel f = NewFrame(2, 0, 2.0E+8);
         SetJoint(f, 1, 0, 0, Fixed);
         SetJoint(f, 2, 1, 0, Free, {0, 1, 0});
         return f;
       },
       AnalysisStatus::NoMembers, std::string(NoMembersMessage), 1},
      {"beam on two rollers",
       [] {
         FrameModel f = NewFrame(2, 1, 2.0E+8);
         // Neither roller holds X, so the beam can slide along its axis. Its load acts across that
         // axis, and the frame is refused for the mechanism alone.
         SetJoint(f, 1, 0, 0, Roller);
         SetJoint(f, 2, 6, 0, Roller);
         SetMember(f, 1, 1, 2, 1.0E-4f, 1.0E-2f);
         AddLoad(f, 1, UniformLoad, -10, 0, 6);
         return f;
       },
       AnalysisStatus::PivotFailed, fails, 4},
  };
  for (const RefusalCase& c : cases) {
    FrameModel frame = c.Build();
    MarkResults(frame);
    // The copy is taken after marking. The results go from 99 to 0 during the run while
    // InputsEqual must still hold, so that comparison leaves the results out.
    const FrameModel before = frame;
    const AnalysisOutcome outcome = AnalyseFrame(frame);
    EXPECT_EQ(outcome.Status, c.Status) << c.Name;
    EXPECT_EQ(outcome.Message, c.Message) << c.Name;
    EXPECT_LE(outcome.Message.size() + 7, 72u) << c.Name;  // fits the message box
    EXPECT_EQ(outcome.LastStage, c.LastStage) << c.Name;
    EXPECT_TRUE(testing::InputsEqual(frame, before)) << c.Name;
    // Stage 1 cleared the earlier results: the views show zeros.
    for (int d = 1; d <= 3 * JointTotal(frame); ++d) {
      EXPECT_EQ(frame.JointDisplacement[d], 0) << c.Name << " dof " << d;
      EXPECT_EQ(frame.SupportReaction[d], 0) << c.Name << " dof " << d;
    }
    for (int m = 1; m <= MemberTotal(frame); ++m)
      EXPECT_EQ(frame.MemberEndForce[m][2], 0) << c.Name;
  }
}

TEST(AnalyseFrame, NamesTheDegreesOfFreedomThatMakeAFrameFail) {
  FrameModel bars = CollinearBars({0, -10, 0});
  const AnalysisOutcome loaded = AnalyseFrame(bars);
  // Joint 2's Y and all three rotations have no stiffness; only Y carries a load.
  EXPECT_EQ(loaded.Diagnostics.LoadedUnstiffenedDofs, std::vector<DofName>{NameOfDof(5)});
  // These are 3, 6 and 9, the rotations of the three joints, and 5, the Y of joint 2.
  EXPECT_EQ(loaded.Diagnostics.UnstiffenedDofs.size(), 4u);
  EXPECT_EQ(DescribeDof(NameOfDof(5)), "joint 2 Y");

  FrameModel portal = SwayingPortal();
  const AnalysisOutcome sway = AnalyseFrame(portal);
  // An assertion rather than an expectation, because the next statement reads the optional.
  ASSERT_TRUE(sway.Diagnostics.FailedPivot.has_value());
  const DofName pivot = *sway.Diagnostics.FailedPivot;
  EXPECT_EQ(DescribeDof(pivot), "joint 4 rotation");
  // Direction is the offset from the joint's X: the rotation of joint 4 is 10 + 2 = 12.
  EXPECT_EQ(pivot.Dof, DofsOf(pivot.Joint).X + pivot.Direction);
}

// A bar pinned at both ends, from a pinned support up to a free joint: nothing
// stops the free end swinging about the support. Its Y equation has no
// stiffness left once X is eliminated, yet at this slope rounding leaves the
// pivot a little above zero; only the pivot tolerance finds the mechanism.
TEST(AnalyseFrame, RefusesAMechanismThatRoundingKeepsPositive) {
  FrameModel frame = NewFrame(2, 1, 2.0E+8);
  SetJoint(frame, 1, 0, 0, Pinned);
  SetJoint(frame, 2, 1, 2, Free, {0, -10, 0});
  // For a bar of axial stiffness k at this slope K(2, 2) = 0.2k, K(2, 3) = 0.4k and K(3, 3) =
  // 0.8k. Eliminating X leaves 0.8k - (0.4k)^2 / 0.2k, which is exactly 0 before rounding.
  SetMember(frame, 1, 1, 2, 1.0E-4f, 1.0E-2f, true, true);

  // Equations: 1 rotation of joint 1, 2 X and 3 Y of joint 2, 4 its rotation.
  FrameModel assembled = frame;
  // The stages run on a copy and stop before stage 4, the decomposition, so the band holds the
  // assembled stiffness and the frame itself stays fresh for AnalyseFrame.
  AnalysisWork work;
  for (int stage = 1; stage <= 3; ++stage) RunAnalysisStage(stage, assembled, work);
  // Column 1 of a band row is the diagonal and column 2 its right neighbour, so entry(2, 2) is
  // K(2, 3) and entry(3, 1) is K(3, 3).
  const auto entry = [&work](int row, int column) {
    return work.Band[static_cast<std::size_t>(BandIndex(row, column, work.BandWidth))];
  };
  // As the decomposition forms it: U(2, 3) = K(2, 3) / sqrt(K(2, 2)), and the
  // rotation of joint 1 couples with neither.
  const double coupling = 1.0 / std::sqrt(entry(2, 1)) * entry(2, 2);
  const double pivotY = entry(3, 1) - coupling * coupling;
  // These two assertions guard the premise. If the pivot came out at zero or below, or clearly
  // above rounding, the rest would no longer exercise the tolerance.
  ASSERT_GT(pivotY, 0);
  ASSERT_LT(pivotY, 1.0E-12 * entry(3, 1));

  const AnalysisOutcome outcome = AnalyseFrame(frame);
  EXPECT_EQ(outcome.Status, AnalysisStatus::PivotFailed);
  EXPECT_EQ(outcome.Message, FrameFailsMessage);
  EXPECT_EQ(outcome.LastStage, 4);
  ASSERT_TRUE(outcome.Diagnostics.FailedPivot.has_value());
  EXPECT_EQ(DescribeDof(*outcome.Diagnostics.FailedPivot), "joint 2 Y");
}

TEST(AnalyseFrame, SolvesWhenOnlyUnloadedRotationsLackStiffness) {
  // The same bars at a right angle carry a load at their shared joint.
  FrameModel frame = NewFrame(3, 2, 2.0E+8);
  SetJoint(frame, 1, 0, 0, Pinned);
  SetJoint(frame, 2, 3, 0, Free, {4, -10, 0});
  SetJoint(frame, 3, 3, 3, Pinned);
  SetMember(frame, 1, 1, 2, 1.0E-4f, 1.0E-2f, true, true);
  SetMember(frame, 2, 2, 3, 1.0E-4f, 1.0E-2f, true, true);
  const AnalysisOutcome outcome = AnalyseFrame(frame);
  ASSERT_EQ(outcome.Status, AnalysisStatus::Solved);
  // The missing stiffness is in the three rotations. None of them carries a load, so the frame is
  // solved and they are merely listed.
  EXPECT_EQ(outcome.Diagnostics.UnstiffenedDofs.size(), 3u);
  EXPECT_NEAR(frame.MemberEndForce[1][4], 4, 1e-5);    // the tie pulls joint 2 back
  EXPECT_NEAR(frame.MemberEndForce[2][1], -10, 1e-5);  // the hanger holds it up
  // Degree of freedom 1 is X of joint 1 and 8 is Y of joint 3. Together they balance the load of 4
  // and -10 at joint 2.
  EXPECT_NEAR(frame.SupportReaction[1], -4, 1e-5);
  EXPECT_NEAR(frame.SupportReaction[8], 10, 1e-5);
}

// The refusals of members stop at frames that can be solved: no members where
// every joint is fixed, and a joint that no member reaches (solved while it is
// unloaded, listed as unstiffened; refused with message 3 once loaded).
TEST(AnalyseFrame, FramesWithoutMembersWhereTheyAreNotNeeded) {
  FrameModel fixed = NewFrame(2, 0, 2.0E+8);
  SetJoint(fixed, 1, 0, 0, Fixed, {3, 0, 0});
  SetJoint(fixed, 2, 4, 0, Fixed, {0, -2, 0});
  ASSERT_EQ(AnalyseFrame(fixed).Status, AnalysisStatus::Solved);
  // With no member to carry anything, a load on a fixed joint goes straight into its support: 3
  // gives -3 and -2 gives 2.
  EXPECT_EQ(fixed.SupportReaction[DofsOf(1).X], -3);
  EXPECT_EQ(fixed.SupportReaction[DofsOf(2).Y], 2);

  FrameModel apart = NewFrame(3, 1, 2.0E+8);
  SetJoint(apart, 1, 0, 0, Fixed);
  SetJoint(apart, 2, 5, 0, Free, {0, 5, 0});
  SetJoint(apart, 3, 9, 9, Free);
  SetMember(apart, 1, 1, 2, 1.0E-4f, 1.0E-2f);
  const AnalysisOutcome unloaded = AnalyseFrame(apart);
  ASSERT_EQ(unloaded.Status, AnalysisStatus::Solved);
  EXPECT_EQ(unloaded.Diagnostics.UnstiffenedDofs,
            (std::vector<DofName>{NameOfDof(7), NameOfDof(8), NameOfDof(9)}));
  // Joint 3 owns 7, 8 and 9. Loading its Y turns the frame just solved into one that must be
  // refused, and also runs the analysis on a frame that already holds results.
  apart.DofLoad[DofsOf(3).Y] = -1;
  const AnalysisOutcome loaded = AnalyseFrame(apart);
  EXPECT_EQ(loaded.Status, AnalysisStatus::UnstiffenedLoad);
  EXPECT_EQ(loaded.Message, FrameFailsMessage);
}

TEST(AnalyseFrame, AcceptsALoadThatPassesTheEndOnlyByRounding) {
  FrameModel frame = Cantilever(2.0E+8, 0);
  // This load ends at 5.00001 and the next one stands at 5.00002 on a member of 5. The refused
  // uniform load above passes the end by 0.01.
  AddLoad(frame, 1, UniformLoad, -10, 1.0f, 4.00001f);
  AddLoad(frame, 1, PointLoad, -10, 5.00002f);
  EXPECT_EQ(AnalyseFrame(frame).Status, AnalysisStatus::Solved);
}

TEST(AnalyseFrame, StorageThatDoesNotFitTheCountsIsAnIncompleteFrame) {
  FrameModel frame = Cantilever(2.0E+8, 5);
  frame.JointCount = 3;  // raised without new storage
  frame.DofCount = 9;
  // Joint 3 is within the raised count but outside the storage made for two joints, so comparing
  // the end with the count alone would let it through.
  frame.MemberEnd2[1] = 3;
  const FrameModel before = frame;
  const AnalysisOutcome outcome = AnalyseFrame(frame);
  EXPECT_EQ(outcome.Status, AnalysisStatus::Incomplete);
  EXPECT_EQ(outcome.LastStage, 1);
  EXPECT_TRUE(testing::InputsEqual(frame, before));
}

// One calculation that must end in a thrown error. Code and Location are both compared, since two
// cases share ErrOverflow and differ in the location.
struct ErrorCase {
  const char* Name;
  std::function<FrameModel()> Build;
  long long MemoryLimit;
  int Code;
  int Location;
};

TEST(AnalyseFrame, ArithmeticAndStorageFailuresRaiseRunTimeErrors) {
  const std::vector<ErrorCase> cases = {
      {"displacement beyond the stored range",
       [] {
         FrameModel f = NewFrame(2, 1, 1.0E-30);
         SetJoint(f, 1, 0, 0, Fixed);
         // The tip moves by P L^3 / (3 E I) = 1E+32 * 1000 / 3E-60, about 3E+94, while a float
         // ends near 3.4E+38.
         SetJoint(f, 2, 10, 0, Free, {0, 1.0E+32f, 0});
         SetMember(f, 1, 1, 2, 1.0E-30f, 1.0E-30f);
         return f;
       },
       -1, ErrOverflow, LocResultOverflow},
      // Its end forces and reactions fit, the moment of its load about the
      // origin (-3E+38 at 6.25) does not: a result too, refused as the others.
      {"equilibrium sum beyond the stored range",
       [] {
         FrameModel f = NewFrame(2, 1, 2.1E+8);
         SetJoint(f, 1, 0, 0, Fixed);
         SetJoint(f, 2, 12.5, 0, Fixed);
         SetMember(f, 1, 1, 2, 1, 1);
         // Half the load, 1.5E+38, goes to each support and the end moments are 3E+38 * 12.5 / 12
         // = 3.1E+38, which a float holds. The moment about the origin is 3E+38 * 6.25 = 1.9E+39.
         AddLoad(f, 1, UniformLoad, -3.0E+38f, 0, 12.5);
         return f;
       },
       -1, ErrOverflow, LocDiagnosticsOverflow},
      {"band larger than the memory allowed", [] { return Cantilever(2.0E+8, 5); }, 50,
       ErrOutOfMemory, LocBandTooLarge},
  };
  for (const ErrorCase& c : cases) {
    FrameModel frame = c.Build();
    const FrameModel before = frame;
    try {
      AnalyseFrame(frame, {}, c.MemoryLimit);
      // Reached when AnalyseFrame returns normally, which would otherwise let the case pass
      // unnoticed.
      ADD_FAILURE() << c.Name << ": no error raised";
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.Code, c.Code) << c.Name;
      EXPECT_EQ(e.Location, c.Location) << c.Name;
    }
    EXPECT_TRUE(testing::InputsEqual(frame, before)) << c.Name;
    for (int d = 1; d <= 3 * JointTotal(frame); ++d) {
      // An error in mid-calculation may leave results behind, but no infinity or NaN among them.
      EXPECT_TRUE(std::isfinite(frame.JointDisplacement[d])) << c.Name;
      EXPECT_TRUE(std::isfinite(frame.SupportReaction[d])) << c.Name;
    }
  }
}

TEST(AnalyseFrame, ReportsEveryStageWithItsTextBeforeItRuns) {
  std::vector<std::pair<int, std::string>> seen;
  // The text arrives as a view and is copied into a string, so the list stays valid whatever
  // happens to the characters afterwards.
  auto record = [&seen](int stage, std::string_view text) { seen.emplace_back(stage, text); };
  FrameModel frame = Cantilever(2.0E+8, 5);
  AnalyseFrame(frame, record);
  const std::vector<std::pair<int, std::string>> all = {
      {1, "Initializing Joint Restraint List and Joint Loads"},
      {2, "Setting Band Width of Stiffness Matrix"},
      {3, "Create Member Stiffness Matrix"},
      {4, "Decompose Stiffness Band Matrix"},
      {5, "Store Member Loading"},
      {6, "Solve Banded Matrix"},
      {7, "Final Calculations"},
  };
  EXPECT_EQ(seen, all);

  seen.clear();
  FrameModel portal = SwayingPortal();
  AnalyseFrame(portal, record);
  // The portal fails in stage 4. That stage is in the list because it is reported before it runs,
  // and stages 5 to 7 are not reached.
  const std::vector<std::pair<int, std::string>> firstFour(all.begin(), all.begin() + 4);
  EXPECT_EQ(seen, firstFour);
}

}  // namespace
}  // namespace kestrel
