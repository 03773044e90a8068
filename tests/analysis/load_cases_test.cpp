// Load cases of one structure solved with one factorisation, their
// combinations and envelope.
#include "analysis/load_cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/frame_builders.h"
#include "analysis/stages.h"
#include "core/errors.h"

namespace kestrel {
namespace {

using testing::AddLoad;
using testing::ColumnLineNumbering;
using testing::Fixed;
using testing::Free;
using testing::MixedFrame;
using testing::NewFrame;
using testing::Pinned;
using testing::RenumberJoints;
using testing::Roller;
using testing::SetJoint;
using testing::SetMember;
using testing::TablesThatDiffer;
using testing::TwoSpanBeam;

// A generated frame with pinned ends, braces and every load kind, its loads
// dealt out over three cases: member load n of member m goes to case
// (m + n) % 3, the joint loads to cases 0 and 2 (the latter halved).
std::vector<LoadCase> ThreeCases(const FrameModel& base = MixedFrame(3, 3, 7)) {
  std::vector<LoadCase> cases(3);
  const char* names[] = {"G", "Q", "W"};
  for (int c = 0; c < 3; ++c) {
    cases[c].Name = names[c];
    FrameModel& f = cases[c].Frame;
    f = base;
    for (int m = 1; m <= MemberTotal(base); ++m) {
      f.MemberLoadCount[m] = 0;
      for (int n = 1; n <= LoadTotal(base, m); ++n) {
        if ((m + n) % 3 != c) continue;
        const MemberLoad& load = base.MemberLoads[m][n];
        AddLoad(f, m, static_cast<LoadKind>(WholeNumber(load.LoadType)), load.LoadWeight,
                load.LoadStart, load.LoadLength);
      }
    }
    for (int d = 1; d <= DofTotal(base); ++d) {
      f.DofLoad[d] = c == 0 ? base.DofLoad[d] : c == 2 ? 0.5f * base.DofLoad[d] : 0.0f;
    }
  }
  return cases;
}

LoadCase NamedCase(std::string name, const FrameModel& frame) {
  LoadCase c;
  c.Name = std::move(name);
  c.Frame = frame;
  return c;
}

void ExpectSolved(std::vector<LoadCase>& cases) {
  const LoadCasesOutcome outcome = AnalyseLoadCases(cases);
  ASSERT_EQ(outcome.Status, LoadCasesStatus::Solved) << outcome.Message;
}

Combination Parsed(const std::string& text, const std::vector<std::string>& names) {
  std::vector<Combination> list;
  const auto fault = ParseCombination(text, names, list);
  EXPECT_FALSE(fault) << text << ": " << fault->Message;
  return list.empty() ? Combination{} : list.front();
}

std::vector<std::string> NamesOf(const std::vector<LoadCase>& cases) {
  std::vector<std::string> names;
  for (const LoadCase& c : cases) names.push_back(c.Name);
  return names;
}

// ------------------------------------------------------------------ cases

// The same frame numbered column line by column line, which the program
// solves with its equations in an order of its own.
FrameModel Reordered() { return RenumberJoints(MixedFrame(3, 6, 7), ColumnLineNumbering(3, 6)); }

void ExpectEachCaseAsItsOwnCalculation(std::vector<LoadCase> cases) {
  std::vector<FrameModel> alone;
  std::vector<AnalysisOutcome> outcomes;
  for (const LoadCase& c : cases) {
    alone.push_back(c.Frame);
    outcomes.push_back(AnalyseFrame(alone.back()));
    ASSERT_EQ(outcomes.back().Status, AnalysisStatus::Solved);
  }
  ExpectSolved(cases);
  for (std::size_t c = 0; c < cases.size(); ++c) {
    SCOPED_TRACE(cases[c].Name);
    const FrameModel& f = cases[c].Frame;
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
  const FrameModel base = MixedFrame(2, 2, 3);
  struct Case {
    std::function<void(FrameModel&)> Change;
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
    ComputeMemberGeometry(other);
    const std::string difference = StructureDifference(base, other);
    EXPECT_TRUE(difference.starts_with(c.Message)) << difference;

    std::vector<LoadCase> run(3);
    run[0] = NamedCase("G", base);
    run[1] = NamedCase("Q", base);
    run[2] = NamedCase("W", other);
    const LoadCasesOutcome outcome = AnalyseLoadCases(run);
    EXPECT_EQ(outcome.Status, LoadCasesStatus::StructureDiffers);
    EXPECT_EQ(outcome.Case, 2);
    EXPECT_EQ(outcome.Message,
              "Load case W does not describe the structure of load case G: " + difference);
    EXPECT_EQ(run[0].Frame.JointDisplacement, base.JointDisplacement) << "nothing calculated";
  }
  // Loads, flags of other non-zero values and texts may differ.
  FrameModel other = base;
  other.DofLoad[DofsOf(5).Y] = -99;
  other.MemberLoadCount[1] = 0;
  other.DofRestrained[DofsOf(1).X] = 2;
  other.Project.ProjectName = "Other";
  EXPECT_EQ(StructureDifference(base, other), "");
}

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

TEST(LoadCases, TheLoadsOfACaseAreCheckedAndARefusalNamesItsCase) {
  FrameModel frame = NewFrame(3, 2, 2.0E+8);
  SetJoint(frame, 1, 0, 0, Fixed);
  SetJoint(frame, 2, 4, 0);
  SetJoint(frame, 3, 8, 0, Pinned);
  SetMember(frame, 1, 1, 2, 1.0E-4f, 1.0E-2f, false, true);
  SetMember(frame, 2, 2, 3, 1.0E-4f, 1.0E-2f, true, false);  // joint 2's rotation: no stiffness
  FrameModel off = frame;
  AddLoad(off, 2, PointLoad, -1, 5);
  FrameModel turned = frame;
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

TEST(Combinations, ExpressionsAreReadAsFactoredSums) {
  const std::vector<std::string> names = {"G", "Q", "W", "Snow_2"};
  struct Case {
    const char* Text;
    const char* Name;
    std::vector<CombinationTerm> Terms;
  };
  const Case cases[] = {
      {"ULS1=1.35*G+1.5*Q", "ULS1", {{0, 1.35}, {1, 1.5}}},
      {"  U2 =\tG + 0.9*W - Q ", "U2", {{0, 1}, {2, 0.9}, {1, -1}}},
      {"A=-W", "A", {{2, -1}}},
      {"A=+ .5 * Snow_2", "A", {{3, 0.5}}},
      {"SLS-char(1)=1e-1*G - 2E+0*G", "SLS-char(1)", {{0, 0.1 - 2}}},
      {"Z=0*Q", "Z", {{1, 0}}},
  };
  for (const Case& c : cases) {
    const Combination combination = Parsed(c.Text, names);
    EXPECT_EQ(combination.Name, c.Name) << c.Text;
    ASSERT_EQ(combination.Terms.size(), c.Terms.size()) << c.Text;
    for (std::size_t t = 0; t < c.Terms.size(); ++t) {
      EXPECT_EQ(combination.Terms[t].Case, c.Terms[t].Case) << c.Text;
      EXPECT_DOUBLE_EQ(combination.Terms[t].Factor, c.Terms[t].Factor) << c.Text;
    }
  }
  EXPECT_EQ(CombinationText(Parsed("U=1.35*G+1.5*Q - W", names), names), "1.35*G + 1.5*Q - W");
  EXPECT_EQ(CombinationText(Parsed("U=-G-0.25*Snow_2", names), names), "-G - 0.25*Snow_2");
}

TEST(Combinations, AFaultIsRefusedWithItsPosition) {
  const std::vector<std::string> names = {"G", "Q"};
  struct Case {
    const char* Text;
    std::size_t Position;
    const char* Message;
  };
  const Case cases[] = {
      {"", 1, "a combination name is expected"},
      {"  =G", 3, "a combination name is expected"},
      {"U 1.35*G", 3, "\"=\" is expected after the combination name"},
      {"U=", 3, "an expression is expected after \"=\""},
      {"U=  ", 5, "an expression is expected after \"=\""},
      {"U=1.35*G+*Q", 10, "a factor or a load case name is expected"},
      {"U=1.35*G+", 10, "a factor or a load case name is expected"},
      {"U=G++Q", 5, "a factor or a load case name is expected"},
      {"U=1.35*", 8, "a load case name is expected after \"*\""},
      {"U=1.35 G", 8, "\"*\" is expected after the factor"},
      {"U=1.35G", 7, "\"*\" is expected after the factor"},
      {"U=G*1.35", 4, "the factor goes before its load case, as in 1.5*G"},
      {"U=1.35*G Q", 10, "\"+\" or \"-\" is expected"},
      {"U=G # note", 5, "\"+\" or \"-\" is expected"},
      {"U=1.35*G+1.5*W", 14, "unknown load case \"W\" (the load cases are G, Q)"},
      {"U=g", 3, "unknown load case \"g\" (the load cases are G, Q)"},
      {"U=1e999*G", 3, "the factor 1e999 is out of range"},
      {"U=inf*G", 3, "unknown load case \"inf\" (the load cases are G, Q)"},
      {"U=.*G", 3, "a factor or a load case name is expected"},
  };
  for (const Case& c : cases) {
    std::vector<Combination> list;
    const auto fault = ParseCombination(c.Text, names, list);
    ASSERT_TRUE(fault) << c.Text;
    EXPECT_EQ(fault->Position, c.Position) << c.Text;
    EXPECT_EQ(fault->Message, c.Message) << c.Text;
    EXPECT_TRUE(list.empty());
  }
}

TEST(Combinations, AFileHasOneDefinitionALineWithComments) {
  const std::vector<std::string> names = {"G", "Q", "W"};
  std::vector<Combination> list;
  const std::string text =
      "# ultimate limit states\r\n"
      "ULS1 = 1.35*G + 1.5*Q   # imposed leading\r\n"
      "\r\n"
      "   \t\n"
      "ULS2 = 1.35*G + 1.5*W\n"
      "SLS = G + Q";  // no line end at the end
  EXPECT_FALSE(ParseCombinationList(text, names, list));
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].Name, "ULS1");
  EXPECT_EQ(list[1].Name, "ULS2");
  EXPECT_EQ(list[2].Terms.size(), 2u);

  auto fault = ParseCombinationList("A = G\nB = 2*G\n\nA = Q\n", names, list = {});
  ASSERT_TRUE(fault);
  EXPECT_EQ(fault->Line, 4);
  EXPECT_EQ(fault->Position, 1u);
  EXPECT_EQ(fault->Message, "combination A is already defined");
  EXPECT_EQ(list.size(), 2u);

  fault = ParseCombinationList("# first\nC = G +\r\n", names, list = {});
  ASSERT_TRUE(fault);
  EXPECT_EQ(fault->Line, 2);
  EXPECT_EQ(fault->Position, 8u);
  EXPECT_EQ(fault->Message, "a factor or a load case name is expected");
}

double Largest(const std::vector<double>& values) {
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
  for (const char* text : {"U=1.35*G+1.5*Q+0.9*W", "U=G + 0.9*W - Q", "U=-0.5*Q", "U=W"}) {
    SCOPED_TRACE(text);
    const Combination combination = Parsed(text, names);
    FrameModel single = cases[0].Frame;
    for (int d = 1; d <= DofTotal(single); ++d) {
      double load = 0;
      for (const CombinationTerm& t : combination.Terms)
        load += t.Factor * cases[t.Case].Frame.DofLoad[d];
      single.DofLoad[d] = static_cast<float>(load);
    }
    for (int m = 1; m <= MemberTotal(single); ++m) {
      single.MemberLoadCount[m] = 0;
      for (const CombinationTerm& t : combination.Terms) {
        const FrameModel& f = cases[t.Case].Frame;
        for (int n = 1; n <= LoadTotal(f, m); ++n) {
          MemberLoad load = f.MemberLoads[m][n];
          AddLoad(single, m, static_cast<LoadKind>(WholeNumber(load.LoadType)),
                  static_cast<float>(t.Factor * load.LoadWeight), load.LoadStart, load.LoadLength);
        }
      }
    }
    const AnalysisOutcome whole = AnalyseFrame(single);
    ASSERT_EQ(whole.Status, AnalysisStatus::Solved);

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
    EXPECT_NEAR(d.JointLoads.X, whole.Diagnostics.JointLoads.X, 1e-5);
    EXPECT_NEAR(d.MemberLoads.Y, whole.Diagnostics.MemberLoads.Y, 1e-4);
    EXPECT_NEAR(d.Reactions.Moment, whole.Diagnostics.Reactions.Moment, 1e-3);
    EXPECT_LT(d.RelativeResidual, 1e-9);
    // The combination's loads are not the frame's: none are left in it.
    EXPECT_EQ(LoadTotal(combined, 1) + LoadTotal(combined, 2), 0);
  }
}

TEST(Combinations, AStoredCombinationNeedsTheFrameOfItsStructure) {
  std::vector<LoadCase> cases = ThreeCases();
  ExpectSolved(cases);
  FrameModel other = cases[0].Frame;
  other.JointX[2] += 1;
  const Combination both{"U", {{0, 1}, {1, 1}}};
  const Combination missing{"U", {{0, 1}, {3, 1}}};
  FrameModel same = cases[0].Frame;
  const std::function<void()> calls[] = {
      [&] { StoreCombination(cases, both, other); },
      [&] { StoreCombination(cases, missing, same); },
      [&] { CombinationMemberState(cases, missing, 1); },
  };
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

// ------------------------------------------------------------------ envelope

// Two spans of 10 on pin, roller, roller under uniform loads of total weight
// -10 * q per span: D (q = 2) on both spans, L1 and L2 (q = 3) on one span
// each. With q1, q2 on the spans the support moment is -(q1 + q2) * 100 / 16,
// the end reaction R = 5 q1 + M / 10 and the span maximum R^2 / (2 q1) at R / q1.
TEST(Envelope, PatternLoadingOfATwoSpanBeamNamesTheGoverningCombination) {
  const FrameModel beam = TwoSpanBeam();
  std::vector<LoadCase> cases = {NamedCase("D", TwoSpanBeam({{1, -20}, {2, -20}})),
                                 NamedCase("L1", TwoSpanBeam({{1, -30}})),
                                 NamedCase("L2", TwoSpanBeam({{2, -30}}))};
  ExpectSolved(cases);
  const std::vector<std::string> names = NamesOf(cases);
  const std::vector<Combination> combinations = {
      Parsed("DEAD=D", names), Parsed("BOTH=D+L1+L2", names), Parsed("SPAN1=D+L1", names),
      Parsed("SPAN2=D+L2", names)};
  enum { Dead, Both, Span1, Span2 };
  const Envelope e = EnvelopeOf(cases, combinations);

  // The support moment: both spans loaded; the span moments: their span alone.
  const MemberEnvelope& left = e.Members[1];
  EXPECT_EQ(left.Moment.MinOf, Both);
  EXPECT_NEAR(left.Moment.Min, -62.5, 1e-4);
  EXPECT_NEAR(left.Moment.MinAt, 10, 1e-9);
  EXPECT_EQ(left.EndForce[MomentEnd2].MinOf, Both);
  EXPECT_NEAR(left.EndForce[MomentEnd2].Min, -62.5, 1e-4);
  EXPECT_EQ(left.EndForce[MomentEnd2].MaxOf, Dead);
  EXPECT_NEAR(left.EndForce[MomentEnd2].Max, -25, 1e-4);
  const double reaction = 25 - 4.375;
  EXPECT_EQ(left.Moment.MaxOf, Span1);
  EXPECT_NEAR(left.Moment.Max, reaction * reaction / 10, 1e-4);
  EXPECT_NEAR(left.Moment.MaxAt, reaction / 5, 1e-6);
  EXPECT_EQ(e.Members[2].Moment.MaxOf, Span2);
  EXPECT_NEAR(e.Members[2].Moment.Max, reaction * reaction / 10, 1e-4);
  // The middle support: most with both spans loaded, least with the dead load.
  const EnvelopeValue& middle = e.Reaction[DofsOf(2).Y];
  EXPECT_EQ(middle.MaxOf, Both);
  EXPECT_NEAR(middle.Max, 62.5, 1e-4);
  EXPECT_EQ(middle.MinOf, Dead);
  EXPECT_NEAR(middle.Min, 25, 1e-4);
  // The end support: most with its own span loaded, least with the far span.
  const EnvelopeValue& end = e.Reaction[DofsOf(1).Y];
  EXPECT_EQ(end.MaxOf, Span1);
  EXPECT_NEAR(end.Max, reaction, 1e-4);
  EXPECT_EQ(end.MinOf, Span2);
  EXPECT_NEAR(end.Min, 10 - 4.375, 1e-4);
  // Every value is one its combination gives.
  FrameModel combined = beam;
  StoreCombination(cases, combinations[Span1], combined);
  EXPECT_EQ(e.Displacement[DofsOf(1).Rotation].MinOf, Span1);
  EXPECT_EQ(e.Displacement[DofsOf(1).Rotation].Min, combined.JointDisplacement[DofsOf(1).Rotation]);

  // Along the left span: the two curves hold every combination's moment.
  std::vector<MemberState> states;
  for (const Combination& c : combinations) states.push_back(CombinationMemberState(cases, c, 1));
  const std::vector<EnvelopeValue> along = MomentEnvelopeAlong(states, 20);
  ASSERT_GE(along.size(), 21u);
  EXPECT_TRUE(std::is_sorted(along.begin(), along.end(),
                             [](const auto& a, const auto& b) { return a.MaxAt < b.MaxAt; }));
  // Besides the stations, the sections where each combination's moment is
  // largest: the envelope's largest is the largest span maximum.
  const auto top = std::max_element(along.begin(), along.end(),
                                    [](const auto& a, const auto& b) { return a.Max < b.Max; });
  EXPECT_EQ(top->MaxOf, Span1);
  EXPECT_NEAR(top->Max, left.Moment.Max, 1e-9);
  EXPECT_NEAR(top->MaxAt, left.Moment.MaxAt, 1e-9);
  for (const EnvelopeValue& v : along) {
    for (const MemberState& s : states) {
      const double moment = SectionAt(s, v.MaxAt).Moment;
      EXPECT_LE(moment, v.Max + 1e-9);
      EXPECT_GE(moment, v.Min - 1e-9);
    }
  }
  EXPECT_EQ(along.back().MinOf, Both);
  EXPECT_NEAR(along.back().Min, -62.5, 1e-4);
  const auto four =
      std::find_if(along.begin(), along.end(), [](const EnvelopeValue& v) { return v.MaxAt == 4; });
  ASSERT_NE(four, along.end());
  EXPECT_EQ(four->MaxOf, Span1);
}

// Two point loads of 10 on a simple beam of 10, at 3.3 (A) and 6.1 (B): A's
// diagram 6.7x then 3.3(10 - x), B's 3.9x then 6.1(10 - x). Between the loads
// A falls and B rises; the smallest curve peaks where they cross, at
// 33 / 7.2 = 4.583, with 3.9 * 33 / 7.2 = 17.875: a place no station or state
// extreme gives.
TEST(Envelope, TheSmallestCurveHasItsPeakWhereTwoCombinationsCross) {
  FrameModel beam = NewFrame(2, 1, 2.0E+8);
  SetJoint(beam, 1, 0, 0, Pinned);
  SetJoint(beam, 2, 10, 0, Roller);
  SetMember(beam, 1, 1, 2, 1.0E-4f, 1.0E-2f);
  std::vector<LoadCase> cases = {NamedCase("A", beam), NamedCase("B", beam)};
  AddLoad(cases[0].Frame, 1, PointLoad, -10, 3.3f);
  AddLoad(cases[1].Frame, 1, PointLoad, -10, 6.1f);
  ExpectSolved(cases);
  std::vector<MemberState> states;
  for (const Combination& c : CasesAsCombinations(cases)) {
    states.push_back(CombinationMemberState(cases, c, 1));
  }
  const std::vector<EnvelopeValue> along = MomentEnvelopeAlong(states, 32);
  const auto peak = std::max_element(along.begin(), along.end(),
                                     [](const auto& a, const auto& b) { return a.Min < b.Min; });
  const double x = 33 / 7.2;
  EXPECT_NEAR(peak->MinAt, x, 1e-6);
  EXPECT_NEAR(peak->Min, 3.9 * x, 1e-4);
  // The largest curve dips to the same value there, between its two peaks.
  double valley = HUGE_VAL;
  for (const EnvelopeValue& v : along) {
    if (v.MaxAt > 3.3 && v.MaxAt < 6.1) valley = std::min(valley, v.Max);
  }
  EXPECT_NEAR(valley, 3.9 * x, 1e-4);
}

TEST(Envelope, WithoutCombinationsTheCasesAreEnveloped) {
  std::vector<LoadCase> cases = ThreeCases();
  ExpectSolved(cases);
  const std::vector<Combination> each = CasesAsCombinations(cases);
  ASSERT_EQ(each.size(), 3u);
  EXPECT_EQ(each[1].Name, "Q");
  const Envelope e = EnvelopeOf(cases, each);
  for (int m = 1; m <= MemberTotal(cases[0].Frame); ++m) {
    const EnvelopeValue& v = e.Members[m].EndForce[ShearEnd1];
    std::vector<float> values;
    for (const LoadCase& c : cases) values.push_back(c.Frame.MemberEndForce[m][ShearEnd1]);
    EXPECT_EQ(v.Max, *std::max_element(values.begin(), values.end()));
    EXPECT_EQ(v.Min, *std::min_element(values.begin(), values.end()));
    EXPECT_EQ(values[static_cast<std::size_t>(v.MaxOf)], v.Max);
  }
}

}  // namespace
}  // namespace kestrel
