// The supports and loads only a model file holds (springs, settlements,
// inclined supports, temperature, self weight, loads in global directions and
// concentrated moments) against the closed forms of the textbooks, against
// equilibrium, against frames without them, and superposed in combinations.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/envelope.h"
#include "analysis/frame_builders.h"
#include "analysis/load_cases.h"
#include "analysis/member_forces.h"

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

constexpr double E = 2.0E+8, I = 1.0E-4, A = 1.0E-2, L = 6;
constexpr double EI = E * I, EA = E * A;
constexpr float Lf = static_cast<float>(L);

// A horizontal beam of length L from joint 1 to joint 2 (E, I and A above).
FrameModel Beam(testing::Restraints end1, testing::Restraints end2) {
  FrameModel frame = NewFrame(2, 1, E);
  SetJoint(frame, 1, 0, 0, end1);
  SetJoint(frame, 2, Lf, 0, end2);
  SetMember(frame, 1, 1, 2, static_cast<float>(I), static_cast<float>(A));
  return frame;
}

// The same beam with a joint at mid-span (joint 2), two members.
FrameModel BeamWithMiddle(testing::Restraints end1, testing::Restraints end3) {
  FrameModel frame = NewFrame(3, 2, E);
  SetJoint(frame, 1, 0, 0, end1);
  SetJoint(frame, 2, Lf / 2, 0);
  SetJoint(frame, 3, Lf, 0, end3);
  SetMember(frame, 1, 1, 2, static_cast<float>(I), static_cast<float>(A));
  SetMember(frame, 2, 2, 3, static_cast<float>(I), static_cast<float>(A));
  return frame;
}

void SetTemperature(FrameModel& frame, int m, float alpha, float depth, float change,
                    float gradient) {
  frame.MemberThermalCoeff[m] = alpha;
  frame.MemberDepth[m] = depth;
  frame.MemberTempChange[m] = change;
  frame.MemberTempGradient[m] = gradient;
}

// One result of a solved frame and the closed form it must equal, to 2E-6 of
// the value, or of Scale (the size of such results in the case) for a 0.
struct Expected {
  std::string What;
  std::function<double(const FrameModel&)> Actual;
  double Value;
  double Scale = 0;
};

struct ClosedFormCase {
  std::string Name;  // the case and its formula
  std::function<FrameModel()> Build;
  std::vector<Expected> Values;
};

auto EndForce(int m, int i) {
  return [m, i](const FrameModel& f) { return static_cast<double>(f.MemberEndForce[m][i]); };
}
auto Displacement(int dof) {
  return [dof](const FrameModel& f) { return static_cast<double>(f.JointDisplacement[dof]); };
}
auto Reaction(int dof) {
  return [dof](const FrameModel& f) { return static_cast<double>(f.SupportReaction[dof]); };
}
// A section along member m of the solved frame.
auto Along(int m, double x, double MemberSection::*value, SectionSide side = SectionSide::After) {
  return [=](const FrameModel& f) { return SectionAt(MemberStateOf(f, m), x, side).*value; };
}

constexpr double Settlement = -0.01;                         // joint 2 of a fixed-fixed beam, down
constexpr double SpringK = 3 * EI / L;                       // rotational spring: half way to fixed
constexpr double SupportK = 5.0E+3;                          // translational springs
constexpr double P = -20;                                    // a point load, down
constexpr double Alpha = 1.2E-5, Depth = 0.4;                // steel, a 400 deep section
constexpr double Gradient = 30, Change = 25;                 // degrees
constexpr double UnitWeight = 78.5;                          // steel, kN/m3
constexpr double Couple = 12;                                // counter-clockwise
constexpr double RafterW = -4;                               // gravity, per length or per plan
constexpr double Slope = 30 * 3.14159265358979323846 / 180;  // an inclined roller's slope

std::vector<ClosedFormCase> ClosedFormCases() {
  const JointDofs j1 = DofsOf(1), j2 = DofsOf(2), j3 = DofsOf(3);
  std::vector<ClosedFormCase> cases;

  cases.push_back(
      {"fixed-fixed beam, end 2 settles by D: end moments -6EID/L^2, shears -+12EID/L^3",
       [=] {
         FrameModel f = Beam(Fixed, Fixed);
         f.DofSettlement[j2.Y] = static_cast<float>(Settlement);
         return f;
       },
       {{"shear end 1", EndForce(1, ShearEnd1), -12 * EI * Settlement / (L * L * L)},
        {"moment end 1", EndForce(1, MomentEnd1), -6 * EI * Settlement / (L * L)},
        {"shear end 2", EndForce(1, ShearEnd2), 12 * EI * Settlement / (L * L * L)},
        {"moment end 2", EndForce(1, MomentEnd2), -6 * EI * Settlement / (L * L)},
        {"joint 2 Y", Displacement(j2.Y), Settlement},
        {"reaction Y at joint 2", Reaction(j2.Y), 12 * EI * Settlement / (L * L * L)},
        {"reaction moment at joint 1", Reaction(j1.Rotation), -6 * EI * Settlement / (L * L)}}});

  const double theta = 0.002;
  cases.push_back(
      {"fixed-fixed beam, end 2 turned by theta: moments 2EI theta/L and 4EI theta/L, shears "
       "+-6EI theta/L^2",
       [=] {
         FrameModel f = Beam(Fixed, Fixed);
         f.DofSettlement[j2.Rotation] = static_cast<float>(theta);
         return f;
       },
       {{"moment end 1", EndForce(1, MomentEnd1), 2 * EI * theta / L},
        {"moment end 2", EndForce(1, MomentEnd2), 4 * EI * theta / L},
        {"shear end 1", EndForce(1, ShearEnd1), 6 * EI * theta / (L * L)},
        {"shear end 2", EndForce(1, ShearEnd2), -6 * EI * theta / (L * L)},
        {"joint 2 rotation", Displacement(j2.Rotation), theta},
        {"member rotation at end 2", Along(1, L, &MemberSection::Rotation), theta}}});

  // Pinned at joint 1, roller and rotational spring k at joint 2, uniform
  // load W: M2 = (W L / 8) k / (k + 3EI/L), the propped cantilever's W L / 8
  // by the stiffness ratio; here k = 3EI/L, half of it.
  const double w = -12;
  const double m2 = w * L / 8 * SpringK / (SpringK + 3 * EI / L);
  cases.push_back({"pinned beam with a rotational spring at the roller: M = (WL/8) k/(k + 3EI/L)",
                   [=] {
                     FrameModel f = Beam(Pinned, Roller);
                     f.DofSpring[j2.Rotation] = static_cast<float>(SpringK);
                     AddLoad(f, 1, UniformLoad, static_cast<float>(w), 0, Lf);
                     return f;
                   },
                   {{"moment end 2", EndForce(1, MomentEnd2), m2},
                    {"moment end 1", EndForce(1, MomentEnd1), 0, std::fabs(m2)},
                    {"rotation at the spring", Displacement(j2.Rotation), -m2 / SpringK},
                    {"spring moment", Reaction(j2.Rotation), m2},
                    {"reaction Y at the pin", Reaction(j1.Y), -w / 2 + m2 / L}}});

  // On two springs k in Y (X held at joint 1), a central load P: each spring
  // takes P/2 and sinks P/(2k); mid-span sinks P/(2k) + P L^3 / (48 EI).
  cases.push_back(
      {"beam on two springs, central load: u = P/(2k) + PL^3/(48EI)",
       [=] {
         FrameModel f = BeamWithMiddle({true, false, false}, Free);
         f.DofLoad[j2.Y] = static_cast<float>(P);
         f.DofSpring[j1.Y] = static_cast<float>(SupportK);
         f.DofSpring[j3.Y] = static_cast<float>(SupportK);
         return f;
       },
       {{"spring 1", Reaction(j1.Y), -P / 2},
        {"spring 2", Reaction(j3.Y), -P / 2},
        {"joint 1 Y", Displacement(j1.Y), P / (2 * SupportK)},
        {"joint 3 Y", Displacement(j3.Y), P / (2 * SupportK)},
        {"mid-span Y", Displacement(j2.Y), P / (2 * SupportK) + P * L * L * L / (48 * EI)},
        {"end moment", EndForce(1, MomentEnd1), 0, std::fabs(P) * L}}});

  // Fixed-fixed, a gradient dT through the depth h: M = EI alpha dT / h all
  // along (sagging), no deflection; a uniform change: N = -EA alpha dT.
  const double thermalMoment = EI * Alpha * Gradient / Depth;
  cases.push_back({"fixed-fixed beam, temperature gradient: M = EI alpha dT / h, no deflection",
                   [=] {
                     FrameModel f = BeamWithMiddle(Fixed, Fixed);
                     for (int m = 1; m <= 2; ++m) {
                       SetTemperature(f, m, static_cast<float>(Alpha), static_cast<float>(Depth), 0,
                                      static_cast<float>(Gradient));
                     }
                     return f;
                   },
                   {{"moment end 1", EndForce(1, MomentEnd1), -thermalMoment},
                    {"moment end 2", EndForce(2, MomentEnd2), thermalMoment},
                    {"moment at a quarter", Along(1, L / 4, &MemberSection::Moment), thermalMoment},
                    {"shear", EndForce(1, ShearEnd1), 0, thermalMoment},
                    {"mid-span Y", Displacement(j2.Y), 0, 1e-3},
                    {"mid-span rotation", Displacement(j2.Rotation), 0, 1e-3},
                    {"deflection at a quarter",
                     Along(1, L / 4, &MemberSection::TransverseDisplacement), 0, 1e-3}}});
  cases.push_back({"fixed-fixed beam, uniform temperature change: N = -EA alpha dT",
                   [=] {
                     FrameModel f = BeamWithMiddle(Fixed, Fixed);
                     for (int m = 1; m <= 2; ++m) {
                       SetTemperature(f, m, static_cast<float>(Alpha), static_cast<float>(Depth),
                                      static_cast<float>(Change), 0);
                     }
                     return f;
                   },
                   {{"axial end 1", EndForce(1, AxialEnd1), EA * Alpha * Change},
                    {"axial force", Along(2, L / 4, &MemberSection::Axial), -EA * Alpha * Change},
                    {"reaction X at joint 1", Reaction(j1.X), EA * Alpha * Change},
                    {"mid-span X", Displacement(j2.X), 0, 1e-3},
                    {"moment", EndForce(1, MomentEnd1), 0, thermalMoment}}});
  // Free to bend on a pin and a roller, the gradient makes no moment and bows
  // the beam by the curvature -alpha dT / h: up by alpha dT L^2 / (8h) at
  // mid-span, the ends turned by -+alpha dT L / (2h); a uniform change
  // lengthens it by alpha dT L.
  cases.push_back(
      {"simply supported beam, temperature: mid-span up alpha dT L^2 / (8h), no moment",
       [=] {
         FrameModel f = Beam(Pinned, Roller);
         SetTemperature(f, 1, static_cast<float>(Alpha), static_cast<float>(Depth),
                        static_cast<float>(Change), static_cast<float>(Gradient));
         return f;
       },
       {{"mid-span deflection", Along(1, L / 2, &MemberSection::TransverseDisplacement),
         Alpha * Gradient * L * L / (8 * Depth)},
        {"rotation at joint 1", Displacement(j1.Rotation), Alpha * Gradient * L / (2 * Depth)},
        {"moment at mid-span", Along(1, L / 2, &MemberSection::Moment), 0, thermalMoment},
        {"roller X", Displacement(j2.X), Alpha * Change * L},
        {"axial force", Along(1, L / 2, &MemberSection::Axial), 0, EA * Alpha * Change}}});
  // The same member pinned at both ends between two clamped joints: its own
  // ends turn, and its middle rises as much.
  cases.push_back(
      {"member pinned at both ends, gradient: it bows alpha dT L^2 / (8h) between clamps",
       [=] {
         FrameModel f = Beam(Fixed, Fixed);
         f.MemberPinned[1] = EndPair{1, 1};
         SetTemperature(f, 1, static_cast<float>(Alpha), static_cast<float>(Depth), 0,
                        static_cast<float>(Gradient));
         return f;
       },
       {{"mid-span deflection", Along(1, L / 2, &MemberSection::TransverseDisplacement),
         Alpha * Gradient * L * L / (8 * Depth)},
        {"member rotation at end 2", Along(1, L, &MemberSection::Rotation),
         -Alpha * Gradient * L / (2 * Depth)},
        {"moment end 1", EndForce(1, MomentEnd1), 0, thermalMoment}}});

  // A rafter rising at 3:4 (length 5, plan 4) on a pin and a roller in Y
  // under gravity w per plan length or per length: the vertical reactions
  // share the total G (w times the plan, or times the length) equally, the
  // moment at mid-span is G * plan / 8, and the axial force runs from
  // -G sin/2 at the pin to +G sin/2 at the roller.
  for (const bool projected : {true, false}) {
    const double plan = 4, sine = 0.6;
    const double total = RafterW * (projected ? plan : 5.0);
    cases.push_back(
        {std::string("inclined rafter, gravity per ") + (projected ? "plan" : "length") +
             ": reactions G/2, M = G plan / 8, N = -+G sin / 2",
         [=] {
           FrameModel f = NewFrame(2, 1, E);
           SetJoint(f, 1, 0, 0, Pinned);
           SetJoint(f, 2, 4, 3, Roller);
           SetMember(f, 1, 1, 2, static_cast<float>(I), static_cast<float>(A));
           AddLoad(f, 1, projected ? UniformYProjected : UniformY, static_cast<float>(RafterW), 0,
                   5);
           return f;
         },
         {{"reaction Y at the pin", Reaction(j1.Y), -total / 2},
          {"reaction X at the pin", Reaction(j1.X), 0, std::fabs(total)},
          {"reaction Y at the roller", Reaction(j2.Y), -total / 2},
          {"moment at mid-span", Along(1, 2.5, &MemberSection::Moment), -total * plan / 8},
          {"axial force at the pin", Along(1, 0, &MemberSection::Axial), total * sine / 2},
          {"axial force at the roller", Along(1, 5, &MemberSection::Axial), -total * sine / 2},
          {"axial force at mid-span", Along(1, 2.5, &MemberSection::Axial), 0, std::fabs(total)}}});
  }

  // A couple C at a third of a simple span: reactions +-C/L, the moment C/3
  // just before it and -2C/3 just after (a jump of C).
  cases.push_back(
      {"simple span, couple C at a third: reactions C/L, moment jump C",
       [=] {
         FrameModel f = Beam(Pinned, Roller);
         AddLoad(f, 1, MomentLoad, static_cast<float>(Couple), Lf / 3);
         return f;
       },
       {{"reaction at joint 1", Reaction(j1.Y), Couple / L},
        {"reaction at joint 2", Reaction(j2.Y), -Couple / L},
        {"moment before", Along(1, L / 3, &MemberSection::Moment, SectionSide::Before), Couple / 3},
        {"moment after", Along(1, L / 3, &MemberSection::Moment, SectionSide::After),
         -2 * Couple / 3},
        {"shear", Along(1, L / 2, &MemberSection::Shear), Couple / L},
        // The beam tables: v at the couple = C a b (b - a) / (3 EI L), a = L/3.
        {"deflection at the couple", Along(1, L / 3, &MemberSection::TransverseDisplacement),
         Couple * (L / 3) * (2 * L / 3) * (L / 3) / (3 * EI * L)}}});

  // Self weight w = unit weight * A of a cantilever: its root takes wL and
  // the moment wL^2 / 2; its tip sinks wL^4 / (8EI).
  const double sw = UnitWeight * A;
  cases.push_back({"cantilever, self weight w = unit weight x A: M = wL^2/2, tip wL^4/(8EI)",
                   [=] {
                     FrameModel f = Beam(Fixed, Free);
                     f.MemberUnitWeight[1] = static_cast<float>(UnitWeight);
                     f.SelfWeightFactor = 1;
                     return f;
                   },
                   {{"reaction Y", Reaction(j1.Y), sw * L},
                    {"reaction moment", Reaction(j1.Rotation), sw * L * L / 2},
                    {"moment end 1", EndForce(1, MomentEnd1), sw * L * L / 2},
                    {"tip Y", Displacement(j2.Y), -sw * L * L * L * L / (8 * EI)}}});

  // A beam on a pin and a roller on a slope rising at 30 degrees, a central
  // load P: the roller's reaction is normal to the slope, R = (P/2) / cos 30
  // along N = (-sin 30, cos 30), and the pin takes the rest.
  const double nx = -std::sin(Slope), ny = std::cos(Slope);
  const double normal = -P / 2 / ny;
  cases.push_back(
      {"beam on an inclined roller, central load: R = (P/2) / cos(slope), normal to the slope",
       [=] {
         FrameModel f = BeamWithMiddle(Pinned, Free);
         f.DofLoad[DofsOf(2).Y] = static_cast<float>(P);
         f.JointSupportDirection[3] = {static_cast<float>(nx), static_cast<float>(ny)};
         return f;
       },
       {{"reaction along the normal", [](const FrameModel& f) { return f.InclinedReaction[3]; },
         normal},
        {"reaction X at the roller", Reaction(j3.X), normal * nx},
        {"reaction Y at the roller", Reaction(j3.Y), normal * ny},
        {"reaction X at the pin", Reaction(j1.X), -normal * nx},
        {"reaction Y at the pin", Reaction(j1.Y), -P / 2},
        {"axial force", Along(1, 1, &MemberSection::Axial), normal * nx},
        {"the roller moves along the slope",
         [=](const FrameModel& f) {
           return f.JointDisplacement[j3.X] * nx + f.JointDisplacement[j3.Y] * ny;
         },
         0, 1e-4}}});
  return cases;
}

// Loads, spring forces and reactions balance in X, Y and moment.
void ExpectBalanced(const AnalysisDiagnostics& d, double scale) {
  EXPECT_NEAR(d.JointLoads.X + d.MemberLoads.X + d.Reactions.X, 0, 1e-6 * scale);
  EXPECT_NEAR(d.JointLoads.Y + d.MemberLoads.Y + d.Reactions.Y, 0, 1e-6 * scale);
  EXPECT_NEAR(d.JointLoads.Moment + d.MemberLoads.Moment + d.Reactions.Moment, 0, 1e-6 * scale * L);
  EXPECT_LT(d.RelativeResidual, 1e-9);
}

TEST(ModelLoads, MatchTheClosedForms) {
  for (const ClosedFormCase& c : ClosedFormCases()) {
    SCOPED_TRACE(c.Name);
    FrameModel frame = c.Build();
    const AnalysisOutcome outcome = AnalyseFrame(frame);
    ASSERT_EQ(outcome.Status, AnalysisStatus::Solved) << outcome.Message;
    double scale = 1;
    for (const Expected& e : c.Values) scale = std::max(scale, std::fabs(e.Value));
    for (const Expected& e : c.Values) {
      ASSERT_TRUE(e.Value != 0 || e.Scale > 0) << e.What << ": a 0 needs its scale";
      EXPECT_NEAR(e.Actual(frame), e.Value, 2e-6 * std::max(std::fabs(e.Value), e.Scale)) << e.What;
    }
    ExpectBalanced(outcome.Diagnostics, scale);
  }
}

// A gravity load per length of an inclined member has the fixed-end forces of
// its parts resolved by hand: G cos across it (a uniform load in member axes)
// and G sin along it, shared half and half by the two clamps.
TEST(ModelLoads, GlobalLoadsHaveTheFixedEndForcesOfTheirPartsResolvedByHand) {
  const double c = 0.8, s = 0.6, length = 5;
  const LoadedMember member{length, false, false, {c, s}};
  const double total = RafterW * length;
  const LoadEndForces global = FixedEndForces(
      MemberLoad{static_cast<float>(UniformY), static_cast<float>(RafterW), 0, 5}, member);
  LoadEndForces byHand = FixedEndForces(
      MemberLoad{static_cast<float>(UniformLoad), static_cast<float>(total * c), 0, 5}, member);
  byHand[AxialEnd1] = byHand[AxialEnd2] = -total * s / 2;
  for (int i = 1; i <= 6; ++i) EXPECT_NEAR(global[i], byHand[i], 1e-12 * std::fabs(total)) << i;
  // Per plan: the same load on a total of w times the plan length 4.
  const LoadEndForces plan = FixedEndForces(
      MemberLoad{static_cast<float>(UniformYProjected), static_cast<float>(RafterW), 0, 5}, member);
  for (int i = 1; i <= 6; ++i) EXPECT_NEAR(plan[i], global[i] * c, 1e-12 * std::fabs(total)) << i;
  // A point in X on the same member: -sin across, cos along.
  const LoadEndForces px =
      FixedEndForces(MemberLoad{static_cast<float>(PointLoadX), 10, 2, 0}, member);
  LoadEndForces pxByHand = FixedEndForces(
      MemberLoad{static_cast<float>(PointLoad), static_cast<float>(-10 * s), 2, 0}, member);
  const LoadEndForces axial = FixedEndForces(
      MemberLoad{static_cast<float>(AxialLoad), static_cast<float>(10 * c), 2, 0}, member);
  for (int i = 1; i <= 6; ++i) EXPECT_NEAR(px[i], pxByHand[i] + axial[i], 1e-12) << i;
}

// An inclined support whose direction is +Y is a roller in Y, to the bit; a
// frame whose new tables hold only zeros is the frame without them.
TEST(ModelLoads, AnInclinedSupportAlongYIsExactlyARoller) {
  FrameModel roller = Beam(Pinned, Roller);
  AddLoad(roller, 1, PointLoad, -10, 2);
  roller.DofLoad[DofsOf(2).X] = 3;
  FrameModel inclined = roller;
  inclined.DofRestrained[DofsOf(2).Y] = 0;
  inclined.JointSupportDirection[2] = {0, 1};
  ASSERT_EQ(AnalyseFrame(roller).Status, AnalysisStatus::Solved);
  ASSERT_EQ(AnalyseFrame(inclined).Status, AnalysisStatus::Solved);
  for (int d = 1; d <= 6; ++d) {
    EXPECT_EQ(inclined.JointDisplacement[d], roller.JointDisplacement[d]) << d;
    EXPECT_EQ(inclined.SupportReaction[d], roller.SupportReaction[d]) << d;
  }
  for (int i = 1; i <= 6; ++i)
    EXPECT_EQ(inclined.MemberEndForce[1][i], roller.MemberEndForce[1][i]);
  EXPECT_EQ(inclined.InclinedReaction[2], roller.SupportReaction[DofsOf(2).Y]);
  EXPECT_EQ(inclined.RestrainedJointCount, 2);
}

// A settlement of a support on a slope: only its part along the normal moves
// the joint; the rest is rolled off.
TEST(ModelLoads, AnInclinedSupportMovesOnlyAlongItsNormal) {
  auto solved = [](float dx, float dy) {
    FrameModel f = Beam(Fixed, Free);
    f.JointSupportDirection[2] = {0.6f, 0.8f};
    f.DofSettlement[DofsOf(2).X] = dx;
    f.DofSettlement[DofsOf(2).Y] = dy;
    EXPECT_EQ(AnalyseFrame(f).Status, AnalysisStatus::Solved);
    return f;
  };
  const FrameModel along = solved(0.006f, 0.008f);  // 0.01 along N
  const FrameModel across = solved(0.014f, 0.002f);
  const JointDofs j = DofsOf(2);
  EXPECT_NEAR(along.JointDisplacement[j.X] * 0.6 + along.JointDisplacement[j.Y] * 0.8, 0.01, 1e-8);
  // (0.014, 0.002) is 0.01 along N and 0.01 across it (along T = (0.8, -0.6)).
  for (int d = 1; d <= 6; ++d) {
    EXPECT_NEAR(across.JointDisplacement[d], along.JointDisplacement[d], 1e-8) << d;
    EXPECT_NEAR(across.SupportReaction[d], along.SupportReaction[d], 1e-3) << d;
  }
}

// What the engine refuses, naming the joint or the member.
TEST(ModelLoads, RefusesSupportsAndTemperaturesItCannotTake) {
  struct Refusal {
    const char* Name;
    std::function<void(FrameModel&)> Spoil;
    AnalysisStatus Status;
    int Joint, Member;
    const char* Message;
  };
  const Refusal refusals[] = {
      {"settlement at a free DOF", [](FrameModel& f) { f.DofSettlement[DofsOf(2).Y] = 0.01f; },
       AnalysisStatus::SettlementRefused, 2, 0,
       "Joint 2: a settlement in Y needs a restraint in Y - recheck input"},
      {"spring at a restrained DOF", [](FrameModel& f) { f.DofSpring[DofsOf(1).X] = 100; },
       AnalysisStatus::SupportRefused, 1, 0, "Joint 1: a spring in X needs X free - recheck input"},
      {"negative spring", [](FrameModel& f) { f.DofSpring[DofsOf(2).Rotation] = -1; },
       AnalysisStatus::SupportRefused, 2, 0,
       "Joint 2: the spring in rotation must be 0 or more - recheck input"},
      {"inclined support at a restrained joint",
       [](FrameModel& f) {
         f.JointSupportDirection[1] = {0, 1};
       },
       AnalysisStatus::SupportRefused, 1, 0,
       "Joint 1: an inclined support needs X and Y free - recheck input"},
      {"gradient without a depth", [](FrameModel& f) { SetTemperature(f, 1, 1e-5f, 0, 0, 10); },
       AnalysisStatus::TemperatureRefused, 0, 1,
       "Member 1: a temperature gradient needs the depth of its section - recheck input"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.Name);
    FrameModel frame = Beam(Pinned, Free);
    frame.DofSpring[DofsOf(2).Y] = 100;
    r.Spoil(frame);
    const AnalysisOutcome outcome = AnalyseFrame(frame);
    EXPECT_EQ(outcome.Status, r.Status);
    EXPECT_EQ(outcome.Joint, r.Joint);
    EXPECT_EQ(outcome.Member, r.Member);
    EXPECT_EQ(outcome.Message, r.Message);
  }
}

// ---------------------------------------------------------------------------
// Load cases: structure and loads.

// A portal on a pin, a spring and an inclined roller, and two cases of the
// new loads: G (self weight, a settlement, a couple) and T (temperature, a
// wind load in global X per plan height, a gravity point load).
FrameModel Portal() {
  FrameModel f = NewFrame(5, 4, E);
  SetJoint(f, 1, 0, 0, Pinned);
  SetJoint(f, 2, 0, 4);
  SetJoint(f, 3, 3, 5.5f);
  SetJoint(f, 4, 6, 4);
  SetJoint(f, 5, 6, 0, Roller);
  SetMember(f, 1, 1, 2, static_cast<float>(I), static_cast<float>(A));
  SetMember(f, 2, 2, 3, static_cast<float>(I), static_cast<float>(A));
  SetMember(f, 3, 3, 4, static_cast<float>(I), static_cast<float>(A));
  SetMember(f, 4, 5, 4, static_cast<float>(I), static_cast<float>(A), false, true);
  f.DofRestrained[DofsOf(5).Y] = 0;
  f.JointSupportDirection[5] = {-0.6f, 0.8f};
  f.DofSpring[DofsOf(5).Rotation] = 2.0E+3f;
  f.DofSpring[DofsOf(1).Rotation] = 8.0E+3f;
  for (int m = 1; m <= 4; ++m) {
    f.MemberUnitWeight[m] = 78.5f;
    f.MemberThermalCoeff[m] = 1.2E-5f;
    f.MemberDepth[m] = 0.3f;
  }
  return f;
}

void LoadG(FrameModel& f, double factor) {
  f.SelfWeightFactor = static_cast<float>(factor);
  f.DofSettlement[DofsOf(1).Y] = static_cast<float>(-0.004 * factor);
  f.DofSettlement[DofsOf(5).X] = static_cast<float>(0.002 * factor);
  AddLoad(f, 2, MomentLoad, static_cast<float>(15 * factor), 1.2f);
  AddLoad(f, 2, UniformYProjected, static_cast<float>(-6 * factor), 0, 3.3541f);
}

void LoadT(FrameModel& f, double factor) {
  for (int m = 1; m <= 4; ++m) {
    f.MemberTempChange[m] = static_cast<float>(20 * factor);
    f.MemberTempGradient[m] = static_cast<float>((m % 2 == 0 ? -15 : 10) * factor);
  }
  AddLoad(f, 1, IncreasingToEnd2XProjected, static_cast<float>(3 * factor), 0.5f, 3);
  AddLoad(f, 3, PointLoadY, static_cast<float>(-8 * factor), 1);
}

TEST(ModelLoads, EveryCaseOfThePortalIsBalanced) {
  for (int which = 0; which < 2; ++which) {
    FrameModel frame = Portal();
    (which == 0 ? LoadG : LoadT)(frame, 1);
    const AnalysisOutcome outcome = AnalyseFrame(frame);
    ASSERT_EQ(outcome.Status, AnalysisStatus::Solved) << outcome.Message;
    ExpectBalanced(outcome.Diagnostics, 100);
    // Joint 5 rolls across its support: it moves along N by the settlement's part along N.
    const JointDofs j = DofsOf(5);
    const double alongN = frame.JointDisplacement[j.X] * -0.6 + frame.JointDisplacement[j.Y] * 0.8;
    EXPECT_NEAR(alongN, which == 0 ? 0.002 * -0.6 : 0, 1e-9);
    EXPECT_NEAR(frame.SupportReaction[j.X] * 0.8 + frame.SupportReaction[j.Y] * 0.6, 0,
                1e-4);  // along T: none
    EXPECT_NEAR(frame.SupportReaction[j.Rotation], -2.0E+3 * frame.JointDisplacement[j.Rotation],
                1e-3);
  }
}

// Springs and inclined supports are structure, settlements and the rest loads.
TEST(ModelLoads, LoadCasesCompareSpringsAndInclinedSupportsButNotTheLoads) {
  const FrameModel first = Portal();
  FrameModel other = first;
  LoadG(other, 1);
  LoadT(other, 1);
  EXPECT_EQ(StructureDifference(first, other), "");
  other.DofSpring[DofsOf(1).Rotation] = 9000;
  EXPECT_EQ(StructureDifference(first, other), "joint 1 spring in rotation is 9000, not 8000");
  other = first;
  other.JointSupportDirection[5] = {0, 0};
  EXPECT_EQ(StructureDifference(first, other), "joint 5 inclined support is none, not (-0.6, 0.8)");
}

// The cases solved together give what each gives alone; a combination of them
// is the frame with the factored loads, its forces along members and its
// envelope included.
TEST(ModelLoads, SuperposeInCombinations) {
  std::vector<LoadCase> cases(2);
  cases[0].Name = "G";
  cases[0].Frame = Portal();
  LoadG(cases[0].Frame, 1);
  cases[1].Name = "T";
  cases[1].Frame = Portal();
  LoadT(cases[1].Frame, 1);
  ASSERT_EQ(AnalyseLoadCases(cases).Status, LoadCasesStatus::Solved);
  for (const LoadCase& c : cases) {
    FrameModel alone = c.Frame;
    ASSERT_EQ(AnalyseFrame(alone).Status, AnalysisStatus::Solved);
    for (int d = 1; d <= 15; ++d) {
      EXPECT_EQ(alone.JointDisplacement[d], c.Frame.JointDisplacement[d]) << c.Name << " " << d;
      EXPECT_EQ(alone.SupportReaction[d], c.Frame.SupportReaction[d]) << c.Name << " " << d;
    }
  }
  const Combination combination{"C", {{0, 1.35}, {1, -1.5}}};
  FrameModel combined = cases[0].Frame;
  StoreCombination(cases, combination, combined);
  FrameModel direct = Portal();
  LoadG(direct, 1.35);
  LoadT(direct, -1.5);
  ASSERT_EQ(AnalyseFrame(direct).Status, AnalysisStatus::Solved);
  for (int d = 1; d <= 15; ++d) {
    EXPECT_NEAR(combined.JointDisplacement[d], direct.JointDisplacement[d], 1e-7) << d;
    EXPECT_NEAR(combined.SupportReaction[d], direct.SupportReaction[d], 2e-3) << d;
    EXPECT_FLOAT_EQ(combined.DofSettlement[d], direct.DofSettlement[d]) << d;
  }
  EXPECT_NEAR(combined.InclinedReaction[5], direct.InclinedReaction[5], 2e-3);
  EXPECT_FLOAT_EQ(combined.SelfWeightFactor, 1.35f);
  EXPECT_FLOAT_EQ(combined.MemberTempGradient[2], direct.MemberTempGradient[2]);
  const Envelope envelope = EnvelopeOf(cases, std::vector<Combination>{combination});
  for (int m = 1; m <= 4; ++m) {
    SCOPED_TRACE(m);
    for (int i = 1; i <= 6; ++i) {
      EXPECT_NEAR(combined.MemberEndForce[m][i], direct.MemberEndForce[m][i], 2e-3) << i;
    }
    const MemberState superposed = CombinationMemberState(cases, combination, m);
    const MemberState own = MemberStateOf(direct, m);
    EXPECT_NEAR(superposed.ThermalCurvature, own.ThermalCurvature, 1e-12);
    const std::vector<MemberSection> a = Stations(superposed, 10), b = Stations(own, 10);
    for (std::size_t k = 0; k < a.size(); ++k) {
      EXPECT_NEAR(a[k].Moment, b[k].Moment, 3e-3) << k;
      EXPECT_NEAR(a[k].Axial, b[k].Axial, 3e-3) << k;
      EXPECT_NEAR(a[k].TransverseDisplacement, b[k].TransverseDisplacement, 1e-7) << k;
      EXPECT_NEAR(a[k].Rotation, b[k].Rotation, 1e-7) << k;
    }
    const MemberExtremes ea = ExtremesOf(superposed), eb = ExtremesOf(own);
    EXPECT_NEAR(ea.MaxMoment.Value, eb.MaxMoment.Value, 3e-3);
    EXPECT_NEAR(ea.MinMoment.Value, eb.MinMoment.Value, 3e-3);
    EXPECT_NEAR(ea.MaxAxial.Value, eb.MaxAxial.Value, 3e-3);
    EXPECT_EQ(envelope.Members[static_cast<std::size_t>(m)].Moment.Max, ea.MaxMoment.Value);
  }
  const AnalysisDiagnostics d = CombinationDiagnostics(cases, combination);
  ExpectBalanced(d, 100);
}

// Each member of the portal described from its other end and solved again has
// the reversed state of the first: along it the axial force and the shear are
// the same at the same place, the moment and the displacements of the other
// sign (a couple, the loads in X and Y and a gradient among its loads).
TEST(ModelLoads, AMemberReadFromItsOtherEndIsTheReversedState) {
  for (int which = 0; which < 2; ++which) {
    FrameModel frame = Portal();
    (which == 0 ? LoadG : LoadT)(frame, 1);
    FrameModel other = frame;
    for (int m = 1; m <= 4; ++m) testing::DescribeFromOtherEnd(other, m);
    ASSERT_EQ(AnalyseFrame(frame).Status, AnalysisStatus::Solved);
    ASSERT_EQ(AnalyseFrame(other).Status, AnalysisStatus::Solved);
    for (int m = 1; m <= 4; ++m) {
      SCOPED_TRACE(std::to_string(which) + " member " + std::to_string(m));
      const MemberState state = MemberStateOf(frame, m);
      const MemberState reversed = ReversedState(state);
      const MemberState solved = MemberStateOf(other, m);
      EXPECT_NEAR(reversed.ThermalCurvature, solved.ThermalCurvature, 1e-12);
      for (double t : {0.0, 0.2, 0.35, 0.5, 0.8, 1.0}) {
        const double x = t * state.Length;
        const MemberSection a = SectionAt(state, x);
        for (const MemberState* s : {&reversed, &solved}) {
          const MemberSection b = SectionAt(*s, state.Length - x, SectionSide::Before);
          EXPECT_NEAR(b.Axial, a.Axial, 1e-3) << t;
          EXPECT_NEAR(b.Shear, a.Shear, 1e-3) << t;
          EXPECT_NEAR(b.Moment, -a.Moment, 1e-3) << t;
          EXPECT_NEAR(b.TransverseDisplacement, -a.TransverseDisplacement, 1e-8) << t;
          EXPECT_NEAR(b.Rotation, a.Rotation, 1e-8) << t;
        }
      }
    }
  }
}

// The moment envelope takes both sides of a couple, where the moment jumps.
TEST(ModelLoads, TheMomentEnvelopeTakesBothSidesOfACouple) {
  FrameModel frame = Beam(Pinned, Roller);
  AddLoad(frame, 1, MomentLoad, static_cast<float>(Couple), Lf / 3);
  ASSERT_EQ(AnalyseFrame(frame).Status, AnalysisStatus::Solved);
  const std::vector<MemberState> states{MemberStateOf(frame, 1)};
  const std::vector<EnvelopeValue> along = MomentEnvelopeAlong(states, 4);
  double top = -1e9, bottom = 1e9;
  for (const EnvelopeValue& v : along) {
    top = std::max(top, v.Max);
    bottom = std::min(bottom, v.Min);
  }
  EXPECT_NEAR(top, Couple / 3, 1e-5);
  EXPECT_NEAR(bottom, -2 * Couple / 3, 1e-5);
  const MemberExtremes e = ExtremesOf(states[0]);
  EXPECT_NEAR(e.MaxMoment.Value, Couple / 3, 1e-5);
  EXPECT_NEAR(e.MinMoment.Value, -2 * Couple / 3, 1e-5);
  EXPECT_NEAR(e.MinMoment.At, L / 3, 1e-12);
}

}  // namespace
}  // namespace kestrel
