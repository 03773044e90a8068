// The analyses beyond the first order on what only a model file gives a
// frame: springs, settlements, temperatures and concentrated moments in the
// second-order analysis against the beam-column's closed forms, the linear
// results where nothing is compressed, springs in the critical load factors
// and the frequencies, and the inclined supports all three refuse.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "analysis/frame_builders.h"
#include "stability/linear_match.h"
#include "stability/stability.h"

namespace kestrel {
namespace {

using testing::AddLoad;
using testing::Fixed;
using testing::Free;
using testing::NewFrame;
using testing::Pinned;
using testing::Restraints;
using testing::SetJoint;
using testing::SetMember;

constexpr double E = 2.0E+8;
constexpr float I = 1.0E-4f;
constexpr float Stiff = 1.0E+2f;  // an area that keeps the shortening out of the closed forms
constexpr double Length = 5;
constexpr double KL = 1.3;  // k L, k^2 = P / EI
const double EI = E * static_cast<double>(I);
const double K = KL / Length;
const double P = K * K * EI;

constexpr Restraints HeldInX{true, false, false};
constexpr Restraints Guided{true, false, true};  // X and rotation held, Y free

SecondOrderResult SecondOrder(FrameModel& frame) {
  EXPECT_EQ(AnalyseFrame(frame).Status, AnalysisStatus::Solved);
  return SecondOrderAnalysis(FactoriseStructure(frame), LoadingOfFrame(frame));
}

// A vertical column of Length from joint 1 (base) to joint 2 (top), P down
// on its top.
FrameModel Column(Restraints base, Restraints top, float area = Stiff) {
  FrameModel frame = NewFrame(2, 1, E);
  SetJoint(frame, 1, 0, 0, base);
  SetJoint(frame, 2, 0, static_cast<float>(Length), top, {0, -static_cast<float>(P), 0});
  SetMember(frame, 1, 1, 2, I, area);
  return frame;
}

// The transverse displacement at mid-height of the column.
double MidDeflection(const MemberState& state) {
  return SectionAt(state, Length / 2).TransverseDisplacement;
}

TEST(SecondOrderBeyondFrameFiles, TheBeamColumnsClosedForms) {
  const double h = 10;          // sideways at the top
  const double ks = 2.0E+2;     // a spring, of the order of the column's own 3 EI / L^3 = 480
  const double shift = 0.01;    // a settlement
  const double kappa = 1.0E-3;  // a thermal curvature: alpha dT / depth
  const double couple = 12;
  const double x = KL / 2;
  auto onSpring = [&] {
    FrameModel f = Column(Fixed, Free);
    f.DofLoad[DofsOf(2).X] = static_cast<float>(h);
    f.DofSpring[DofsOf(2).X] = static_cast<float>(ks);
    return f;
  };
  auto settled = [&] {
    FrameModel f = Column(Fixed, Guided);
    f.DofSettlement[DofsOf(2).X] = static_cast<float>(shift);
    return f;
  };
  const struct {
    const char* Name;
    const char* Formula;
    std::function<FrameModel()> Build;
    std::function<double(const SecondOrderResult&)> Actual;
    double Expected;
  } cases[] = {
      {"cantilever on a spring at its top", "delta = H / (EI k^3 / (tan kL - kL) + ks)", onSpring,
       [](const SecondOrderResult& r) { return r.Frame.JointDisplacement[DofsOf(2).X]; },
       h / (EI * K * K * K / (std::tan(KL) - KL) + ks)},
      {"the spring's reaction", "-ks delta", onSpring,
       [](const SecondOrderResult& r) { return r.Frame.SupportReaction[DofsOf(2).X]; },
       -ks * h / (EI * K * K * K / (std::tan(KL) - KL) + ks)},
      {"fixed-guided column whose top settles sideways",
       "V = EI k^3 sin kL / (2 - 2 cos kL - kL sin kL) delta (Timoshenko and Gere 1.14)", settled,
       [](const SecondOrderResult& r) { return r.Frame.SupportReaction[DofsOf(2).X]; },
       EI * K * K * K * std::sin(KL) / (2 - 2 * std::cos(KL) - KL * std::sin(KL)) *
           static_cast<double>(static_cast<float>(shift))},
      {"the settled joint's displacement", "delta", settled,
       [](const SecondOrderResult& r) { return r.Frame.JointDisplacement[DofsOf(2).X]; },
       static_cast<double>(static_cast<float>(shift))},
      {"pin-ended column bowed by a temperature gradient",
       "v(L/2) = kappa (sec(kL/2) - 1) / k^2 (as equal end moments EI kappa)",
       [&] {
         FrameModel f = Column(Pinned, HeldInX);
         f.MemberThermalCoeff[1] = 1.0E-5f;
         f.MemberDepth[1] = 0.3f;
         f.MemberTempGradient[1] = static_cast<float>(kappa * 0.3 / 1.0E-5);
         return f;
       },
       [](const SecondOrderResult& r) { return std::fabs(MidDeflection(r.Members[1])); },
       kappa * (1 / std::cos(x) - 1) / (K * K)},
      {"pin-ended column with a couple at its top",
       "v(L/2) = M / P (1 / (2 cos(kL/2)) - 1/2) (Timoshenko and Gere 1.9)",
       [&] {
         FrameModel f = Column(Pinned, HeldInX);
         AddLoad(f, 1, MomentLoad, static_cast<float>(couple), static_cast<float>(Length));
         return f;
       },
       [](const SecondOrderResult& r) { return std::fabs(MidDeflection(r.Members[1])); },
       couple / P * (1 / (2 * std::cos(x)) - 0.5)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + ": " + c.Formula);
    FrameModel frame = c.Build();
    const SecondOrderResult r = SecondOrder(frame);
    ASSERT_EQ(r.Status, SecondOrderStatus::Converged);
    EXPECT_NEAR(c.Actual(r), c.Expected, 1.0E-4 * std::fabs(c.Expected));
    // In balance in the deformed geometry, the springs' forces among the reactions.
    const AnalysisDiagnostics& d = r.Diagnostics;
    const double scale = P * Length;
    EXPECT_NEAR(d.JointLoads.X + d.MemberLoads.X + d.Reactions.X, 0, 1.0E-9 * scale);
    EXPECT_NEAR(d.JointLoads.Y + d.MemberLoads.Y + d.Reactions.Y, 0, 1.0E-9 * scale);
    EXPECT_NEAR(d.JointLoads.Moment + d.MemberLoads.Moment + d.Reactions.Moment, 0, 1.0E-9 * scale);
    EXPECT_LT(d.RelativeResidual, 1.0E-9);
  }
}

// A beam free to lengthen, fixed at joint 1, on a roller at joint 3, loaded
// at its middle joint 2.
FrameModel FreeBeam() {
  FrameModel frame = NewFrame(3, 2, E);
  SetJoint(frame, 1, 0, 0, Fixed);
  SetJoint(frame, 2, 6, 0, Free, {0, -10, 0});
  SetJoint(frame, 3, 12, 0, testing::Roller);
  SetMember(frame, 1, 1, 2, I, 1.0E-2f);
  SetMember(frame, 2, 2, 3, I, 1.0E-2f);
  return frame;
}

TEST(SecondOrderBeyondFrameFiles, WithoutAxialForceIsTheLinearResult) {
  // On a spring at mid-span, a settled roller, warmed and bent by its
  // temperature, with a couple, its self weight, a load in global Y, or all of
  // them: nothing compressed, so the second order is the first.
  const struct {
    const char* Name;
    std::function<void(FrameModel&)> Add;
  } variants[] = {
      {"a spring", [](FrameModel& f) { f.DofSpring[DofsOf(2).Y] = 5.0E+3f; }},
      {"a settlement", [](FrameModel& f) { f.DofSettlement[DofsOf(3).Y] = -0.01f; }},
      {"a uniform change of temperature",
       [](FrameModel& f) {
         f.MemberThermalCoeff[1] = 1.0E-5f;
         f.MemberTempChange[1] = 30;
       }},
      {"a temperature gradient",
       [](FrameModel& f) {
         f.MemberThermalCoeff[1] = 1.0E-5f;
         f.MemberDepth[1] = 0.4f;
         f.MemberTempGradient[1] = 20;
       }},
      {"a couple", [](FrameModel& f) { AddLoad(f, 2, MomentLoad, 15, 2); }},
      {"self weight",
       [](FrameModel& f) {
         f.MemberUnitWeight[1] = 78.5f;
         f.MemberUnitWeight[2] = 78.5f;
         f.SelfWeightFactor = 1.35f;
       }},
      {"a load in global Y", [](FrameModel& f) { AddLoad(f, 1, UniformY, -4, 1, 3); }},
      {"all of them",
       [](FrameModel& f) {
         f.DofSpring[DofsOf(2).Y] = 5.0E+3f;
         f.DofSettlement[DofsOf(3).Y] = -0.01f;
         f.MemberThermalCoeff[1] = 1.0E-5f;
         f.MemberDepth[1] = 0.4f;
         f.MemberTempChange[1] = 30;
         f.MemberTempGradient[1] = 20;
         AddLoad(f, 2, MomentLoad, 15, 2);
         f.MemberUnitWeight[2] = 78.5f;
         f.SelfWeightFactor = 1;
       }},
  };
  for (const auto& v : variants) {
    SCOPED_TRACE(v.Name);
    FrameModel frame = FreeBeam();
    v.Add(frame);
    FrameModel linear = frame;
    ASSERT_EQ(AnalyseFrame(linear).Status, AnalysisStatus::Solved);
    const SecondOrderResult r = SecondOrder(frame);
    ASSERT_EQ(r.Status, SecondOrderStatus::Converged);
    EXPECT_FALSE(r.Buckles);
    testing::ExpectTheLinearResult(r, linear);
  }
}

TEST(SecondOrderBeyondFrameFiles, ARafterUnderGravityBalancesAsItDeflects) {
  // A flexible rafter, pinned at its foot and on a roller at its head, under
  // gravity per length: the load's part along the rafter acts through its
  // bending, and the reactions follow the loads as they move with it.
  FrameModel frame = NewFrame(2, 1, 1.1E+7);
  SetJoint(frame, 1, 0, 0, Pinned);
  SetJoint(frame, 2, 8, 6, testing::Roller);
  SetMember(frame, 1, 1, 2, 2.0E-4f, 1.8E-2f);
  AddLoad(frame, 1, UniformY, -2, 0, 10);
  AddLoad(frame, 1, PointLoadX, 3, 4);
  const SecondOrderResult r = SecondOrder(frame);
  ASSERT_EQ(r.Status, SecondOrderStatus::Converged);
  const AnalysisDiagnostics& d = r.Diagnostics;
  // The loads' moment about the origin moves by a share of a per cent as the
  // rafter deflects; what is left unbalanced is below 1E-5 of it.
  // Undeformed: -20 at x = 4 and 3 in X at (3.2, 2.4).
  EXPECT_GT(std::fabs(d.MemberLoads.Moment - (-20 * 4 - 3 * 2.4)), 0.01);
  EXPECT_NEAR(d.MemberLoads.X + d.Reactions.X, 0, 1.0E-6);  // reactions stored as floats
  EXPECT_NEAR(d.MemberLoads.Y + d.Reactions.Y, 0, 1.0E-6);
  EXPECT_NEAR(d.MemberLoads.Moment + d.Reactions.Moment, 0, 1.0E-5 * 87.2);
}

TEST(CriticalLoadFactorsBeyondFrameFiles, AColumnBucklesUnderItsOwnWeight) {
  // A cantilever column under its weight q per length alone: (q L)_cr =
  // 7.837 EI / L^2 (Greenhill; Timoshenko and Gere 2.10).
  const double weight = 78.5, area = 1.0E-2;
  FrameModel frame = NewFrame(2, 1, E);
  SetJoint(frame, 1, 0, 0, Fixed);
  SetJoint(frame, 2, 0, static_cast<float>(Length));
  SetMember(frame, 1, 1, 2, I, static_cast<float>(area));
  frame.MemberUnitWeight[1] = static_cast<float>(weight);
  frame.SelfWeightFactor = 1;
  ASSERT_EQ(AnalyseFrame(frame).Status, AnalysisStatus::Solved);
  const BucklingResult b = CriticalLoadFactors(FactoriseStructure(frame), LoadingOfFrame(frame));
  ASSERT_EQ(b.Status, BucklingStatus::Found);
  const double q = static_cast<double>(static_cast<float>(weight)) *
                   static_cast<double>(static_cast<float>(area));
  const double expected = 7.837 * EI / (Length * Length) / (q * Length);
  EXPECT_NEAR(b.Modes[0].Factor, expected, 1.0E-3 * expected);
}

TEST(CriticalLoadFactorsBeyondFrameFiles, ASpringBracesAColumn) {
  // A pin-ended column of two storeys of a, its middle on a spring sideways:
  // without it, pi^2 EI / (2a)^2; on one a hundred times Winter's ideal
  // bracing 2 P_a / a, the storey's own pi^2 EI / a^2.
  const double a = 3;
  const double storey = std::numbers::pi * std::numbers::pi * EI / (a * a);
  for (const double ks : {0.0, 100 * 2 * storey / a}) {
    SCOPED_TRACE("spring " + std::to_string(ks));
    FrameModel frame = NewFrame(3, 2, E);
    SetJoint(frame, 1, 0, 0, Pinned);
    SetJoint(frame, 2, 0, static_cast<float>(a));
    SetJoint(frame, 3, 0, static_cast<float>(2 * a), HeldInX, {0, -1000, 0});
    SetMember(frame, 1, 1, 2, I, Stiff);
    SetMember(frame, 2, 2, 3, I, Stiff);
    frame.DofSpring[DofsOf(2).X] = static_cast<float>(ks);
    ASSERT_EQ(AnalyseFrame(frame).Status, AnalysisStatus::Solved);
    const BucklingResult b = CriticalLoadFactors(FactoriseStructure(frame), LoadingOfFrame(frame));
    ASSERT_EQ(b.Status, BucklingStatus::Found);
    const double expected = (ks == 0 ? storey / 4 : storey) / 1000;
    EXPECT_NEAR(b.Modes[0].Factor, expected, 1.0E-3 * expected);
  }
}

TEST(CriticalLoadFactorsBeyondFrameFiles, AHeldBarWarmedBuckles) {
  // Clamped at one end, pinned at the other, and warmed by dT: compressed by
  // EA alpha dT, it buckles at (4.4934 / L)^2 EI (kL the root of tan kL = kL).
  const double alpha = 1.2E-5, warming = 40, area = 1.0E-2;
  FrameModel frame = NewFrame(2, 1, E);
  SetJoint(frame, 1, 0, 0, Fixed);
  SetJoint(frame, 2, static_cast<float>(Length), 0, Pinned);
  SetMember(frame, 1, 1, 2, I, static_cast<float>(area));
  frame.MemberThermalCoeff[1] = static_cast<float>(alpha);
  frame.MemberTempChange[1] = static_cast<float>(warming);
  ASSERT_EQ(AnalyseFrame(frame).Status, AnalysisStatus::Solved);
  const BucklingResult b = CriticalLoadFactors(FactoriseStructure(frame), LoadingOfFrame(frame));
  ASSERT_EQ(b.Status, BucklingStatus::Found);
  const double root = 4.493409457909064;
  const double expected = root * root / (Length * Length) * EI /
                          (E * area * static_cast<double>(static_cast<float>(alpha)) * warming);
  EXPECT_NEAR(b.Modes[0].Factor, expected, 1.0E-3 * expected);
}

TEST(FrequenciesBeyondFrameFiles, AMassOnASpring) {
  // A pin-ended bar along X, its far joint a mass m on a spring ks across
  // it: the bar turns freely about its pin, so the mass bobs at sqrt(ks / m)
  // (and slides along the bar at sqrt(EA / (L m))).
  const double m = 2, ks = 800, length = 4;
  FrameModel frame = NewFrame(2, 1, E);
  SetJoint(frame, 1, 0, 0, Pinned);
  SetJoint(frame, 2, static_cast<float>(length), 0);
  SetMember(frame, 1, 1, 2, I, 1.0E-2f, true, true);
  frame.DofSpring[DofsOf(2).Y] = static_cast<float>(ks);
  ASSERT_EQ(AnalyseFrame(frame).Status, AnalysisStatus::Solved);
  const FrameMasses masses{{{}, {}}, {{2, m, m, 0}}};
  const VibrationResult v = NaturalFrequencies(FactoriseStructure(frame), masses, {2});
  ASSERT_EQ(v.Status, VibrationStatus::Found);
  ASSERT_EQ(v.Modes.size(), 2u);
  EXPECT_NEAR(v.Modes[0].CircularFrequency, std::sqrt(ks / m), 1.0E-8 * std::sqrt(ks / m));
  EXPECT_NEAR(v.Modes[0].EffectiveMassY, m, 1.0E-8 * m);
  const double axial = std::sqrt(E * 1.0E-2 / length / m);
  EXPECT_NEAR(v.Modes[1].CircularFrequency, axial, 1.0E-6 * axial);
}

TEST(Refusals, AnInclinedSupportIsNamed) {
  // A strut whose far end rolls on a slope.
  FrameModel frame = NewFrame(2, 1, E);
  SetJoint(frame, 1, 0, 0, Pinned);
  SetJoint(frame, 2, 4, 0, Free, {-100, 0, 0});
  SetMember(frame, 1, 1, 2, I, 1.0E-2f);
  frame.JointSupportDirection[2] = {0.6f, 0.8f};
  ASSERT_EQ(AnalyseFrame(frame).Status, AnalysisStatus::Solved);
  const FactorisedStructure structure = FactoriseStructure(frame);
  const Loading loading = LoadingOfFrame(frame);
  const BucklingResult b = CriticalLoadFactors(structure, loading);
  EXPECT_EQ(b.Status, BucklingStatus::InclinedSupport);
  EXPECT_EQ(b.InclinedJoint, 2);
  const SecondOrderResult s = SecondOrderAnalysis(structure, loading);
  EXPECT_EQ(s.Status, SecondOrderStatus::InclinedSupport);
  EXPECT_EQ(s.InclinedJoint, 2);
  const VibrationResult v =
      NaturalFrequencies(structure, FrameMasses{{{}, {1, 0}}, {}}, VibrationOptions{});
  EXPECT_EQ(v.Status, VibrationStatus::InclinedSupport);
  EXPECT_EQ(v.InclinedJoint, 2);
}

}  // namespace
}  // namespace kestrel
