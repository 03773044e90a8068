// Load cases of one structure solved with one factorisation, and the results
// of their combinations.
#include "analysis/load_cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/frame_builders.h"
#include "analysis/load_case_builders.h"
#include "analysis/stages.h"
#include "core/errors.h"

namespace kestrel {
namespace {

using testing::AddLoad;
using testing::ColumnLineNumbering;
using testing::ExpectSolved;
using testing::Fixed;
using testing::Free;
using testing::MixedFrame;
using testing::NamedCase;
using testing::NamesOf;
using testing::NewFrame;
using testing::Parsed;
using testing::Pinned;
using testing::RenumberJoints;
using testing::Roller;
using testing::SetJoint;
using testing::SetMember;
using testing::TablesThatDiffer;
using testing::ThreeCases;

// ------------------------------------------------------------------ cases

// The same frame numbered column line by column line, which the program
// solves with its equations in an order of its own.
FrameModel Reordered() { return RenumberJoints(MixedFrame(3, 6, 7), ColumnLineNumbering(3, 6)); }

// Takes the cases by value, so the caller's list stays unsolved. Each frame is first solved alone
// on a copy, then the whole list is solved together and compared with those copies. The
// comparisons use EXPECT_EQ without a tolerance: sharing the factorisation must not change even
// the last bit of a result.
void ExpectEachCaseAsItsOwnCalculation(std::vector<LoadCase> cases) {
  std::vector<FrameModel> alone;
  std::vector<AnalysisOutcome> outcomes;
  for (const LoadCase& c : cases) {
    // The copy is taken before ExpectSolved runs, because that call writes results into the frames
    // of the list. Reading alone.back() afresh after each push_back also avoids holding a
    // reference that a growing vector would invalidate.
    alone.push_back(c.Frame);
    outcomes.push_back(AnalyseFrame(alone.back()));
    // A failed ASSERT returns from this helper only; the calling test goes on with its next base
    // frame.
    ASSERT_EQ(outcomes.back().Status, AnalysisStatus::Solved);
  }
  ExpectSolved(cases);
  for (std::size_t c = 0; c < cases.size(); ++c) {
    SCOPED_TRACE(cases[c].Name);
    const FrameModel& f = cases[c].Frame;
    // Comparing the list of differences with an empty one, rather than testing a flag, puts the
    // differing tables into the failure message.
    EXPECT_EQ(TablesThatDiffer(f, alone[c], TableRole::Result), std::vector<std::string>{});
    EXPECT_EQ(f.MemberDispForce, alone[c].MemberDispForce);
    EXPECT_EQ(f.FreeDofCount, alone[c].FreeDofCount);
    EXPECT_EQ(f.SupportRestraintCount, alone[c].SupportRestraintCount);
    EXPECT_EQ(f.RestrainedJointCount, alone[c].RestrainedJointCount);
    const AnalysisDiagnostics &a = cases[c].Outcome.Diagnostics, &b = outcomes[c].Diagnostics;
    EXPECT_EQ(cases[c].Outcome.Status, AnalysisStatus::Solved);
    EXPECT_EQ(a.JointLoads.Y, b.JointLoads.Y);
    EXPECT_EQ(a.MemberLoads.Moment, b.MemberLoads.Moment);
    EXPECT_EQ(a.Reactions.X, b.Reactions.X);
    EXPECT_EQ(a.RelativeResidual, b.RelativeResidual);
    EXPECT_EQ(a.UnstiffenedDofs, b.UnstiffenedDofs);
  }
  // The cases really differ, so the shared band was solved for each.
  EXPECT_NE(cases[0].Frame.JointDisplacement, cases[1].Frame.JointDisplacement);
}

// Runs the comparison on two bases, one of them renumbered by column lines. Stages 1 and 2 are run
// on that frame beforehand because stage 2 settles the equation order: a non-empty EquationShift
// proves that the second pass covers reordered equations and does not just repeat the first with a
// larger frame.
TEST(LoadCases, EachCaseHasExactlyTheResultsOfItsOwnCalculation) {
  FrameModel reordered = Reordered();
  AnalysisWork order;
  for (int stage = 1; stage <= 2; ++stage) RunAnalysisStage(stage, reordered, order);
  ASSERT_FALSE(order.EquationShift.empty()) << "the equations kept their order";
  for (const FrameModel& base : {MixedFrame(3, 3, 7), Reordered()}) {
    SCOPED_TRACE(JointTotal(base));
    ExpectEachCaseAsItsOwnCalculation(ThreeCases(base));
  }
}

// Every kind of structural difference, found in the order listed and named.
TEST(LoadCases, AStructureThatDiffersIsRefusedNamingWhatDiffers) {
  // Each entry below changes one thing in a fresh copy of this frame of 9 joints, so differences
  // never add up from one entry to the next.
  const FrameModel base = MixedFrame(2, 2, 3);
  struct Case {
    std::function<void(FrameModel&)> Change;
    // Only the start of the expected text. Where the rest depends on a generated value it is left
    // open, as in "joint 4 X coordinate is 1.5, not ". The value of the changed frame comes first,
    // that of the reference after "not".
    std::string Message;
  };
  const Case cases[] = {
      {[](FrameModel& f) { f.JointX[4] = 1.5f; }, "joint 4 X coordinate is 1.5, not "},
      {[](FrameModel& f) { f.JointY[5] += 1; }, "joint 5 Y coordinate is "},
      {[](FrameModel& f) { f.DofRestrained[DofsOf(1).Rotation] = 0; },
       "joint 1 is free in rotation, not restrained"},
      {[](FrameModel& f) { f.DofRestrained[DofsOf(6).X] = 1; },
       "joint 6 is restrained in X, not free"},
      {[](FrameModel& f) { f.MemberPinned[5].End2 = 1 - f.MemberPinned[5].End2; },
       "member 5 end 2 is "},
      {[](FrameModel& f) { f.MemberInertia[2] = 1.25f; },
       "member 2 moment of inertia is 1.25, not 0.0002517"},
      {[](FrameModel& f) { f.MemberArea[4] = 0.5f; }, "member 4 area is 0.5, not 0.008446"},
      {[](FrameModel& f) { f.MemberEnd2[1] = 6; }, "member 1 end 2 is joint 6, not joint 4"},
      {[](FrameModel& f) { f.ElasticModulus = 2.0E+8; },
       "the modulus of elasticity is 2e+08, not 2.1e+08"},
      {[](FrameModel& f) {
         // The counts have to agree before the storage is reset: 10 joints with 3 degrees of
         // freedom each make 30. The difference reported is then the count itself, not an entry of
         // the tables.
         f.JointCount = 10;
         f.DofCount = 30;
         ResetFrameStorage(f);
       },
       "the number of joints is 10, not 9"},
      {[](FrameModel& f) {
         f.MemberCount = 2;
         ResetFrameStorage(f);
       },
       "the number of members is 2, not "},
  };
  for (const Case& c : cases) {
    FrameModel other = base;
    c.Change(other);
    // Member geometry is derived from joint coordinates and member ends, so it is brought up to
    // date after a change to either; the difference found is then the changed input.
    ComputeMemberGeometry(other);
    const std::string difference = StructureDifference(base, other);
    EXPECT_TRUE(difference.starts_with(c.Message)) << difference;

    std::vector<LoadCase> run(3);
    // The first case is the reference and the second agrees with it, so the refusal has to come
    // from the third. Outcome.Case counts from 0, hence 2 for load case W.
    run[0] = NamedCase("G", base);
    run[1] = NamedCase("Q", base);
    run[2] = NamedCase("W", other);
    const LoadCasesOutcome outcome = AnalyseLoadCases(run);
    EXPECT_EQ(outcome.Status, LoadCasesStatus::StructureDiffers);
    EXPECT_EQ(outcome.Case, 2);
    EXPECT_EQ(outcome.Message,
              "Load case W does not describe the structure of load case G: " + difference);
    // The base frame is never solved, so equal displacements show that the refusal came before any
    // result was written, even to the cases that do agree.
    EXPECT_EQ(run[0].Frame.JointDisplacement, base.JointDisplacement) << "nothing calculated";
  }
  // Loads, flags of other non-zero values and texts may differ.
  FrameModel other = base;
  other.DofLoad[DofsOf(5).Y] = -99;
  other.MemberLoadCount[1] = 0;
  // Joint 1 is already restrained in X, and a restraint is any non-zero flag, so 2 in its place
  // describes the same support.
  other.DofRestrained[DofsOf(1).X] = 2;
  other.Project.ProjectName = "Other";
  EXPECT_EQ(StructureDifference(base, other), "");
}

// Joint 1's X equation is eliminated first. With k = EA/L = 2.0E+8 * 0.01 / 10 = 2.0E+5, the pivot
// left for joint 2 in X is k - k = 0, so that is the freedom named. The fault lies in the
// structure and not in a load case, so Case is -1 and the message names no case, for one case or
// for four.
TEST(LoadCases, AMechanismIsRefusedOnceWhateverTheNumberOfCases) {
  // A beam on two rollers: nothing holds it along its axis.
  FrameModel beam = NewFrame(2, 1, 2.0E+8);
  SetJoint(beam, 1, 0, 0, Roller);
  SetJoint(beam, 2, 10, 0, Roller, {0, 0, 5});
  SetMember(beam, 1, 1, 2, 1.0E-4f, 1.0E-2f);
  for (std::size_t count : {1u, 4u}) {
    std::vector<LoadCase> cases(count, NamedCase("G", beam));
    const LoadCasesOutcome outcome = AnalyseLoadCases(cases);
    EXPECT_EQ(outcome.Status, LoadCasesStatus::StructureRefused);
    EXPECT_EQ(outcome.Case, -1);
    EXPECT_EQ(outcome.Message, FrameFailsMessage);
    EXPECT_EQ(outcome.Analysis.Status, AnalysisStatus::PivotFailed);
    ASSERT_TRUE(outcome.Analysis.Diagnostics.FailedPivot);
    EXPECT_EQ(DescribeDof(*outcome.Analysis.Diagnostics.FailedPivot), "joint 2 X");
  }
}

// Both frames with a faulty load share a structure that can be solved, so a refusal here belongs
// to one case and Case gives its index. The fault is placed in the first case and then in the
// last, to show that the reference case is checked like the others.
TEST(LoadCases, TheLoadsOfACaseAreCheckedAndARefusalNamesItsCase) {
  FrameModel frame = NewFrame(3, 2, 2.0E+8);
  SetJoint(frame, 1, 0, 0, Fixed);
  SetJoint(frame, 2, 4, 0);
  SetJoint(frame, 3, 8, 0, Pinned);
  SetMember(frame, 1, 1, 2, 1.0E-4f, 1.0E-2f, false, true);
  SetMember(frame, 2, 2, 3, 1.0E-4f, 1.0E-2f, true, false);  // joint 2's rotation: no stiffness
  FrameModel off = frame;
  // Member 2 runs from x = 4 to x = 8 and is 4 long, so a load 5 from its end 1 lies 1 beyond its
  // end 2.
  AddLoad(off, 2, PointLoad, -1, 5);
  FrameModel turned = frame;
  // Both members are pinned at joint 2, so nothing can resist this moment. The same unstiffened
  // rotation is accepted as long as it carries no load.
  turned.DofLoad[DofsOf(2).Rotation] = 3;
  for (std::size_t at : {0u, 2u}) {
    SCOPED_TRACE(at);
    std::vector<LoadCase> cases(3, NamedCase("G", frame));
    cases[1].Name = "Q";
    cases[2].Name = "W";
    cases[at].Frame = off;
    LoadCasesOutcome outcome = AnalyseLoadCases(cases);
    EXPECT_EQ(outcome.Status, LoadCasesStatus::CaseRefused);
    EXPECT_EQ(outcome.Case, static_cast<int>(at));
    EXPECT_EQ(outcome.Analysis.Status, AnalysisStatus::LoadOffMember);
    EXPECT_EQ(outcome.Message, "Member 2: load 1 lies outside the member - recheck input");

    // The whole frame is replaced, so the load off the member is gone and the second refusal has
    // the moment as its only cause.
    cases[at].Frame = turned;
    outcome = AnalyseLoadCases(cases);
    EXPECT_EQ(outcome.Status, LoadCasesStatus::CaseRefused);
    EXPECT_EQ(outcome.Case, static_cast<int>(at));
    EXPECT_EQ(outcome.Analysis.Status, AnalysisStatus::UnstiffenedLoad);
    ASSERT_EQ(outcome.Analysis.Diagnostics.LoadedUnstiffenedDofs.size(), 1u);
    EXPECT_EQ(DescribeDof(outcome.Analysis.Diagnostics.LoadedUnstiffenedDofs[0]),
              "joint 2 rotation");
  }
}

// ------------------------------------------------------------------ combinations

double Largest(const std::vector<double>& values) {
  // Magnitudes count, so -8 and 3 give 8; an empty list gives 0.
  double largest = 0;
  for (double v : values) largest = std::max(largest, std::fabs(v));
  return largest;
}

// A combination's results equal, to single-precision rounding, one
// calculation of the frame that carries the factored loads of its cases.
TEST(Combinations, ResultsAreThoseOfTheFrameUnderTheFactoredLoads) {
  std::vector<LoadCase> cases = ThreeCases();
  ExpectSolved(cases);
  const std::vector<std::string> names = NamesOf(cases);
  // The texts cover written and implied factors, a subtracted case, spaces, a lone negative factor
  // and a case taken as it is. Cases left out of a text must add nothing.
  for (const char* text : {"U=1.35*G+1.5*Q+0.9*W", "U=G + 0.9*W - Q", "U=-0.5*Q", "U=W"}) {
    SCOPED_TRACE(text);
    const Combination combination = Parsed(text, names);
    FrameModel single = cases[0].Frame;
    for (int d = 1; d <= DofTotal(single); ++d) {
      // Summed in double and rounded to float once, since the stored combination is compared with
      // this value exactly further down. A joint load P is P in G, 0 in Q and 0.5P in W, so the
      // first text gives 1.35P + 0.9 * 0.5P = 1.8P.
      double load = 0;
      for (const CombinationTerm& t : combination.Terms)
        load += t.Factor * cases[t.Case].Frame.DofLoad[d];
      single.DofLoad[d] = static_cast<float>(load);
    }
    for (int m = 1; m <= MemberTotal(single); ++m) {
      // The copy still carries the loads of case G. They are dropped before the factored loads of
      // the terms are added, or G would count twice.
      single.MemberLoadCount[m] = 0;
      for (const CombinationTerm& t : combination.Terms) {
        const FrameModel& f = cases[t.Case].Frame;
        for (int n = 1; n <= LoadTotal(f, m); ++n) {
          MemberLoad load = f.MemberLoads[m][n];
          // Only the weight takes the factor; where a load starts and how far it reaches stay as
          // they are. With -0.5*Q a weight of -12 becomes 6.
          AddLoad(single, m, static_cast<LoadKind>(WholeNumber(load.LoadType)),
                  static_cast<float>(t.Factor * load.LoadWeight), load.LoadStart, load.LoadLength);
        }
      }
    }
    const AnalysisOutcome whole = AnalyseFrame(single);
    ASSERT_EQ(whole.Status, AnalysisStatus::Solved);

    // Starts as a solved copy of case G, which gives it the right structure but the wrong results:
    // anything StoreCombination failed to overwrite would show up below as G's value.
    FrameModel combined = cases[0].Frame;
    StoreCombination(cases, combination, combined);
    const int dofs = DofTotal(single);
    std::vector<double> shifts, reactions, forces;
    for (int d = 1; d <= dofs; ++d) {
      shifts.push_back(single.JointDisplacement[d]);
      reactions.push_back(single.SupportReaction[d]);
    }
    for (int m = 1; m <= MemberTotal(single); ++m) {
      for (int i = 1; i <= 6; ++i) forces.push_back(single.MemberEndForce[m][i]);
    }
    // Tolerances are relative to the largest value of a kind, because superposition can cancel a
    // single value to almost nothing and leave only rounding. A largest end force of 200 allows a
    // difference of 2e-4.
    const double tol = 1e-6, shift = Largest(shifts), force = Largest(forces);
    for (int d = 1; d <= dofs; ++d) {
      EXPECT_EQ(combined.DofLoad[d], single.DofLoad[d]) << d;
      EXPECT_NEAR(combined.JointDisplacement[d], single.JointDisplacement[d], tol * shift) << d;
      EXPECT_NEAR(combined.SupportReaction[d], single.SupportReaction[d], tol * Largest(reactions))
          << d;
    }
    for (int m = 1; m <= MemberTotal(single); ++m) {
      SCOPED_TRACE(m);
      for (int i = 1; i <= 6; ++i) {
        EXPECT_NEAR(combined.MemberEndForce[m][i], single.MemberEndForce[m][i], tol * force) << i;
      }
      // Along the member: the superposed state against the frame's own.
      const MemberState sum = CombinationMemberState(cases, combination, m);
      const MemberState own = MemberStateOf(single, m);
      // Both states are divided alike, since the loop below pairs their sections by index.
      const std::vector<MemberSection> a = Stations(sum, 8), b = Stations(own, 8);
      double deflection = shift;  // a slender brace bends far more than its joints move
      for (const MemberSection& section : b) {
        deflection = std::max(deflection, std::fabs(section.TransverseDisplacement));
      }
      for (std::size_t k = 0; k < a.size(); ++k) {
        EXPECT_NEAR(a[k].Moment, b[k].Moment, tol * force) << k;
        EXPECT_NEAR(a[k].Shear, b[k].Shear, tol * force) << k;
        EXPECT_NEAR(a[k].TransverseDisplacement, b[k].TransverseDisplacement, tol * deflection)
            << k;
      }
      // Extreme values are compared but their positions are not: where the moment is level,
      // rounding may settle on another point. The position is checked below by evaluating the
      // frame's own moment there.
      const MemberExtremes ea = ExtremesOf(sum), eb = ExtremesOf(own);
      EXPECT_NEAR(ea.MaxMoment.Value, eb.MaxMoment.Value, tol * force);
      EXPECT_NEAR(ea.MinMoment.Value, eb.MinMoment.Value, tol * force);
      EXPECT_NEAR(ea.MaxShear.Value, eb.MaxShear.Value, tol * force);
      EXPECT_NEAR(ea.MinShear.Value, eb.MinShear.Value, tol * force);
      // Where the combination puts its extreme, the frame's own moment is as large.
      EXPECT_NEAR(SectionAt(own, ea.MaxMoment.At).Moment, ea.MaxMoment.Value, tol * force);
      EXPECT_NEAR(SectionAt(own, ea.MinMoment.At).Moment, ea.MinMoment.Value, tol * force);
    }
    const AnalysisDiagnostics d = CombinationDiagnostics(cases, combination);
    // The tolerances of these sums are absolute because a sum may be zero: case Q has no joint
    // loads, so -0.5*Q gives 0 here and a relative tolerance would allow nothing.
    EXPECT_NEAR(d.JointLoads.X, whole.Diagnostics.JointLoads.X, 1e-5);
    EXPECT_NEAR(d.MemberLoads.Y, whole.Diagnostics.MemberLoads.Y, 1e-4);
    EXPECT_NEAR(d.Reactions.Moment, whole.Diagnostics.Reactions.Moment, 1e-3);
    EXPECT_LT(d.RelativeResidual, 1e-9);
    // The combination's loads are not the frame's: none are left in it.
    EXPECT_EQ(LoadTotal(combined, 1) + LoadTotal(combined, 2), 0);
  }
}

// Checks the two refusals of a combination: a target frame of another structure, and a term whose
// case does not exist. Each must raise an invalid argument error with its own location.
TEST(Combinations, AStoredCombinationNeedsTheFrameOfItsStructure) {
  std::vector<LoadCase> cases = ThreeCases();
  ExpectSolved(cases);
  FrameModel other = cases[0].Frame;
  other.JointX[2] += 1;
  const Combination both{"U", {{0, 1}, {1, 1}}};
  // Three cases are numbered 0 to 2, so 3 is the first index out of range. Its first term is
  // valid, which means the later terms have to be checked too.
  const Combination missing{"U", {{0, 1}, {3, 1}}};
  // This frame fits the structure, so the missing case is the only reason left for the second call
  // to be refused.
  FrameModel same = cases[0].Frame;
  const std::function<void()> calls[] = {
      [&] { StoreCombination(cases, both, other); },
      [&] { StoreCombination(cases, missing, same); },
      [&] { CombinationMemberState(cases, missing, 1); },
  };
  // Entry i is the location expected from calls[i]; the two arrays must be kept in step.
  const int locations[] = {LocCombinationFrame, LocCombinationCase, LocCombinationCase};
  for (std::size_t i = 0; i < std::size(calls); ++i) {
    try {
      calls[i]();
      ADD_FAILURE() << i;
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.Code, ErrInvalidArgument);
      EXPECT_EQ(e.Location, locations[i]);
    }
  }
}

}  // namespace
}  // namespace kestrel
