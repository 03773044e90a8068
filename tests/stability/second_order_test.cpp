// The second-order analysis against the beam-column's exact solution, the
// amplification of a sway frame against 1 / (1 - 1 / alpha_cr), the linear
// results where nothing is compressed, equilibrium in the deformed geometry,
// and the loadings it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "analysis/frame_builders.h"
#include "stability/end_balance.h"
#include "stability/linear_match.h"
#include "stability/stability.h"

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

constexpr double E = 2.0E+8;
constexpr float I = 1.0E-4f;
constexpr float A = 1.0E-2f;

SecondOrderResult SecondOrder(FrameModel& frame) {
  EXPECT_EQ(AnalyseFrame(frame).Status, AnalysisStatus::Solved);
  const FactorisedStructure structure = FactoriseStructure(frame);
  return SecondOrderAnalysis(structure, LoadingOfFrame(frame));
}

// ------------------------------------------------------------------ beam-column

// A cantilever column of length L, fixed at its base, with P downward and H
// sideways at its top.
FrameModel Cantilever(double length, double p, double h, float area = 1.0E+2f) {
  FrameModel frame = NewFrame(2, 1, E);
  SetJoint(frame, 1, 0, 0, Fixed);
  SetJoint(frame, 2, 0, static_cast<float>(length), Free,
           {static_cast<float>(h), -static_cast<float>(p), 0});
  SetMember(frame, 1, 1, 2, I, area);
  return frame;
}

TEST(BeamColumn, CantileverIsTheExactSolution) {
  // With k^2 = P / EI: the tip sway H L^3 / (3 EI) amplified by
  // 3 (tan kL - kL) / (kL)^3 and the base moment H L by tan kL / kL
  // (Timoshenko and Gere 1.11). The column's shortening is kept out by a
  // large area, as the closed form has none.
  const double length = 5, h = 10;
  const double ei = E * static_cast<double>(I);
  for (double kl : {0.5, 1.0, 1.3}) {
    const double p = kl * kl * ei / (length * length);
    FrameModel frame = Cantilever(length, p, h);
    const SecondOrderResult r = SecondOrder(frame);
    ASSERT_EQ(r.Status, SecondOrderStatus::Converged) << "kL " << kl;
    const double sway =
        h * length * length * length / (3 * ei) * 3 * (std::tan(kl) - kl) / (kl * kl * kl);
    EXPECT_NEAR(r.Frame.JointDisplacement[DofsOf(2).X], sway, 1.0E-4 * sway) << "kL " << kl;
    const double moment = h * length * std::tan(kl) / kl;
    EXPECT_NEAR(r.Frame.SupportReaction[DofsOf(1).Rotation], moment, 1.0E-4 * moment)
        << "kL " << kl;
    EXPECT_EQ(r.Sway.Joint, 2);
    const double amplification = 3 * (std::tan(kl) - kl) / (kl * kl * kl);
    EXPECT_NEAR(r.Sway.Second / r.Sway.First, amplification, 1.0E-4 * amplification);
    // Along the column, M(x) = (H / k) sin k(L - x) / cos kL, hogging.
    const double k = kl / length;
    for (const MemberSection& s : Stations(r.Members[1], 5)) {
      const double exact = -h / k * std::sin(k * (length - s.At)) / std::cos(kl);
      EXPECT_NEAR(s.Moment, exact, 1.0E-4 * moment) << "kL " << kl << ", x " << s.At;
    }
    // The critical factor of a fixed-free column: pi^2 / 4 over (kL)^2.
    EXPECT_NEAR(r.CriticalFactor, std::numbers::pi * std::numbers::pi / 4 / (kl * kl),
                1.0E-3 * r.CriticalFactor);
  }
}

TEST(BeamColumn, PDeltaInsideAPinnedColumnUnderAUniformLoad) {
  // A pin-ended column under P with a uniform load w across it: the middle
  // moment w L^2 / 8 amplified by 2 (sec u - 1) / u^2, u = kL / 2, and the
  // deflection 5 w L^4 / (384 EI) by 12 (2 sec u - 2 - u^2) / (5 u^4)
  // (Timoshenko and Gere 1.5).
  const double length = 6, w = 12;  // total load w * L
  const double ei = E * static_cast<double>(I);
  const double kl = 2.0;
  const double p = kl * kl * ei / (length * length);
  FrameModel frame = NewFrame(2, 1, E);
  SetJoint(frame, 1, 0, 0, Pinned);
  SetJoint(frame, 2, 0, static_cast<float>(length), testing::Restraints{true, false, false},
           {0, -static_cast<float>(p), 0});
  SetMember(frame, 1, 1, 2, I, 1.0E+2f);
  AddLoad(frame, 1, UniformLoad, static_cast<float>(w * length), 0, static_cast<float>(length));
  const SecondOrderResult r = SecondOrder(frame);
  ASSERT_EQ(r.Status, SecondOrderStatus::Converged);
  const double u = kl / 2;
  const double sec = 1 / std::cos(u);
  const MemberSection middle = SectionAt(r.Members[1], length / 2);
  const double moment = w * length * length / 8 * 2 * (sec - 1) / (u * u);
  EXPECT_NEAR(std::fabs(middle.Moment), moment, 1.0E-4 * moment);
  const double deflection =
      5 * w * std::pow(length, 4) / (384 * ei) * 12 * (2 * sec - 2 - u * u) / (5 * std::pow(u, 4));
  EXPECT_NEAR(std::fabs(middle.TransverseDisplacement), deflection, 1.0E-4 * deflection);
  EXPECT_GT(r.SubdividedMembers, 0);
}

// ------------------------------------------------------------------ sway frame

// Two bays of 6, three storeys of 3.5 on fixed bases: columns I, beams 2 I,
// gravity g at every upper joint (half at the ends) and wind h at the
// left-hand joints.
FrameModel SwayFrame(double g, double h) {
  FrameModel frame = NewFrame(12, 15, E);
  for (int storey = 0; storey <= 3; ++storey) {
    for (int column = 0; column <= 2; ++column) {
      const int j = storey * 3 + column + 1;
      std::array<float, 3> loads{};
      if (storey > 0) {
        loads = {column == 0 ? static_cast<float>(h) : 0.0f,
                 -static_cast<float>(column == 1 ? g : g / 2), 0.0f};
      }
      SetJoint(frame, j, 6.0f * static_cast<float>(column), 3.5f * static_cast<float>(storey),
               storey == 0 ? Fixed : Free, loads);
    }
  }
  int m = 0;
  for (int storey = 1; storey <= 3; ++storey) {
    for (int column = 0; column <= 2; ++column) {
      ++m;
      SetMember(frame, m, (storey - 1) * 3 + column + 1, storey * 3 + column + 1, I, A);
    }
    for (int bay = 0; bay < 2; ++bay) {
      ++m;
      SetMember(frame, m, storey * 3 + bay + 1, storey * 3 + bay + 2, 2 * I, A);
    }
  }
  return frame;
}

TEST(SwayFrame, AmplificationIsNearOneOverOneLessTheReciprocalFactor) {
  // 1 / (1 - 1 / alpha_cr) estimates the sway amplification of a regular
  // frame to a few per cent for alpha_cr of 3 and more (the amplified sway
  // method of the design codes); it is exact for a single mode.
  for (double g : {300.0, 800.0, 1600.0}) {
    FrameModel frame = SwayFrame(g, 10);
    const SecondOrderResult r = SecondOrder(frame);
    ASSERT_EQ(r.Status, SecondOrderStatus::Converged) << "gravity " << g;
    ASSERT_TRUE(r.Buckles);
    ASSERT_GT(r.CriticalFactor, 3);
    const double estimate = 1 / (1 - 1 / r.CriticalFactor);
    const double amplification = r.Sway.Second / r.Sway.First;
    EXPECT_GT(amplification, 1);
    EXPECT_NEAR(amplification, estimate, 0.03 * estimate) << "alpha_cr " << r.CriticalFactor;
    EXPECT_EQ(r.Sway.Joint % 3, 1);  // a left-hand joint, where the wind acts
    EXPECT_LE(r.Iterations, 10);
  }
}

TEST(SwayFrame, TendsToTheLinearResultAsTheLoadsVanish) {
  for (double scale : {1.0E-2, 1.0E-4}) {
    FrameModel frame = SwayFrame(600 * scale, 10 * scale);
    FrameModel linear = frame;
    ASSERT_EQ(AnalyseFrame(linear).Status, AnalysisStatus::Solved);
    const SecondOrderResult r = SecondOrder(frame);
    ASSERT_EQ(r.Status, SecondOrderStatus::Converged);
    double largest = 0, difference = 0;
    for (int d = 1; d <= DofTotal(frame); ++d) {
      largest = std::max(largest, std::fabs(static_cast<double>(linear.JointDisplacement[d])));
      difference =
          std::max(difference, std::fabs(static_cast<double>(r.Frame.JointDisplacement[d]) -
                                         linear.JointDisplacement[d]));
    }
    // The second-order part shrinks with the loads: 1 / alpha_cr of it.
    EXPECT_LT(difference, 2 / r.CriticalFactor * largest) << "scale " << scale;
    EXPECT_GT(r.CriticalFactor, 1 / scale);
  }
}

TEST(SwayFrame, BalancesInTheDeformedGeometry) {
  FrameModel frame = SwayFrame(600, 10);
  const SecondOrderResult r = SecondOrder(frame);
  ASSERT_EQ(r.Status, SecondOrderStatus::Converged);
  const AnalysisDiagnostics& d = r.Diagnostics;
  const double loads = 3 * 2 * 600;
  EXPECT_NEAR(d.JointLoads.X + d.MemberLoads.X + d.Reactions.X, 0, 1.0E-4);
  EXPECT_NEAR(d.JointLoads.Y + d.MemberLoads.Y + d.Reactions.Y, 0, 1.0E-3);
  // Moments about the origin, every force at its displaced point: what is
  // left is of the order of the members' strains times their forces.
  EXPECT_LT(std::fabs(d.JointLoads.Moment + d.MemberLoads.Moment + d.Reactions.Moment),
            1.0E-5 * loads * 12);
  EXPECT_LT(d.RelativeResidual, 1.0E-9);
  for (int m = 1; m <= 15; ++m) {
    const testing::SectionForces e = testing::EndImbalance(r.Members[static_cast<std::size_t>(m)]);
    EXPECT_LT(std::fabs(e.Moment), 1.0E-8 * loads) << "member " << m;
    EXPECT_LT(std::fabs(e.Shear), 1.0E-8 * loads) << "member " << m;
  }
}

// ------------------------------------------------------------------ no axial force

TEST(NoAxialForce, SecondOrderIsTheLinearResult) {
  // A continuous beam with member loads of every kind and no axial force:
  // nothing to amplify, the results those of the linear analysis.
  FrameModel frame = testing::TwoSpanBeam({{1, -60.0f}, {2, -30.0f}});
  AddLoad(frame, 1, PointLoad, -20, 3);
  AddLoad(frame, 2, IncreasingToEnd2, -15, 2, 6);
  AddLoad(frame, 2, IncreasingToEnd1, -10, 1, 4);
  frame.MemberPinned[2] = EndPair{0, 1};
  FrameModel linear = frame;
  ASSERT_EQ(AnalyseFrame(linear).Status, AnalysisStatus::Solved);
  const SecondOrderResult r = SecondOrder(frame);
  ASSERT_EQ(r.Status, SecondOrderStatus::Converged);
  EXPECT_FALSE(r.Buckles);
  testing::ExpectTheLinearResult(r, linear);
}

TEST(NoAxialForce, TensionStiffens) {
  // A cantilever pulled along its axis sways less than the linear analysis says.
  FrameModel frame = Cantilever(5, -300, 10);
  const SecondOrderResult r = SecondOrder(frame);
  ASSERT_EQ(r.Status, SecondOrderStatus::Converged);
  EXPECT_FALSE(r.Buckles);
  EXPECT_LT(r.Sway.Second, r.Sway.First);
  EXPECT_GT(r.Sway.Second, 0);
  // The exact amplification in tension: 3 (kL - tanh kL) / (kL)^3.
  const double kl = std::sqrt(300 / (E * static_cast<double>(I))) * 5;
  EXPECT_NEAR(r.Sway.Second / r.Sway.First, 3 * (kl - std::tanh(kl)) / (kl * kl * kl), 2.0E-5);
}

// ------------------------------------------------------------------ refusals

TEST(Refusals, AboveTheCriticalLoadIsRefused) {
  const double ei = E * static_cast<double>(I);
  const double euler = std::numbers::pi * std::numbers::pi * ei / (4 * 25);
  FrameModel frame = Cantilever(5, 1.2 * euler, 10);
  const SecondOrderResult r = SecondOrder(frame);
  EXPECT_EQ(r.Status, SecondOrderStatus::AboveCritical);
  EXPECT_TRUE(r.Buckles);
  EXPECT_NEAR(r.CriticalFactor, 1 / 1.2, 1.0E-3);
}

TEST(Refusals, CompressionOnWhatNoMemberStiffensIsRefused) {
  FrameModel frame = NewFrame(2, 1, E);
  SetJoint(frame, 1, 0, 0, Pinned);
  SetJoint(frame, 2, 0, 5, Free, {0, -100, 0});
  SetMember(frame, 1, 1, 2, I, A, true, true);
  const SecondOrderResult r = SecondOrder(frame);
  EXPECT_EQ(r.Status, SecondOrderStatus::Unstiffened);
  EXPECT_EQ(r.Held.Dof, NameOfDof(DofsOf(2).X));
}

// ------------------------------------------------------------------ combinations

TEST(Combinations, AnalysedAsOneLoadingNotSuperposed) {
  // Gravity and wind cases of the sway frame: the second-order result of
  // 1.35 G + 1.5 W is that of the frame loaded so, not the sum of the cases'.
  std::vector<LoadCase> cases(2);
  cases[0].Name = "G";
  cases[0].Frame = SwayFrame(400, 0);
  cases[1].Name = "W";
  cases[1].Frame = SwayFrame(0, 10);
  ASSERT_EQ(AnalyseLoadCases(cases).Status, LoadCasesStatus::Solved);
  const Combination combination{"ULS", {{0, 1.35}, {1, 1.5}}};
  const FactorisedStructure structure = FactoriseStructure(cases[0].Frame);
  const SecondOrderResult combined =
      SecondOrderAnalysis(structure, LoadingOfCombination(cases, combination));
  FrameModel frame = SwayFrame(1.35 * 400, 1.5 * 10);
  const SecondOrderResult direct = SecondOrder(frame);
  ASSERT_EQ(combined.Status, SecondOrderStatus::Converged);
  for (int d = 1; d <= DofTotal(frame); ++d) {
    EXPECT_NEAR(combined.Frame.JointDisplacement[d], direct.Frame.JointDisplacement[d],
                1.0E-5 * std::fabs(direct.Frame.JointDisplacement[d]) + 1.0E-9)
        << "DOF " << d;
  }
  EXPECT_NEAR(combined.CriticalFactor, direct.CriticalFactor, 1.0E-6 * direct.CriticalFactor);
  // The wind case alone has no compression in the columns to speak of: its
  // second-order sway, factored, falls short of the combination's.
  const SecondOrderResult wind = SecondOrderAnalysis(structure, LoadingOfFrame(cases[1].Frame));
  EXPECT_LT(1.5 * wind.Sway.Second, combined.Sway.Second);
}

}  // namespace
}  // namespace kestrel
