// The envelope of combinations: the governing combination of every quantity
// and the moment envelope along a member.
#include "analysis/envelope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/load_case_builders.h"

namespace kestrel {
namespace {

using testing::ExpectSolved;
using testing::NamedCase;
using testing::NamesOf;
using testing::Parsed;
using testing::ThreeCases;
using testing::TwoSpanBeam;
using namespace kestrel::frames;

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
