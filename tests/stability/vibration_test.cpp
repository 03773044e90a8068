// Natural frequencies against the closed forms: beams of every support, a
// shear building, and the participation and effective masses; and the frames
// whose masses cannot move.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "analysis/frame_builders.h"
#include "stability/stability.h"

namespace kestrel {
namespace {

using testing::Fixed;
using testing::Free;
using testing::NewFrame;
using testing::Pinned;
using testing::Restraints;
using testing::Roller;
using testing::SetJoint;
using testing::SetMember;

constexpr double Pi = std::numbers::pi;
constexpr double E = 2.0E+8;
constexpr float I = 1.0E-4f;
constexpr float A = 1.0E-2f;
constexpr double Mass = 0.5;  // per length
constexpr double L = 6;

VibrationResult Vibrate(FrameModel& frame, const FrameMasses& masses, int modes) {
  EXPECT_EQ(AnalyseFrame(frame).Status, AnalysisStatus::Solved);
  const FactorisedStructure structure = FactoriseStructure(frame);
  return NaturalFrequencies(structure, masses, {modes});
}

FrameMasses MemberMasses(int members, double perLength) {
  FrameMasses masses;
  masses.Members.assign(static_cast<std::size_t>(members) + 1, MemberMass{0, perLength});
  return masses;
}

// A beam of length L along X between joints 1 and 2.
FrameModel Beam(Restraints left, Restraints right) {
  FrameModel frame = NewFrame(2, 1, E);
  SetJoint(frame, 1, 0, 0, left);
  SetJoint(frame, 2, static_cast<float>(L), 0, right);
  SetMember(frame, 1, 1, 2, I, A);
  return frame;
}

struct BeamCase {
  const char* Name;
  Restraints Left, Right;
  std::vector<double> Roots;  // (beta_n L)^2 of omega_n = (beta_n L)^2 sqrt(EI / (m L^4))
};

TEST(Beams, FrequenciesAreTheClosedForms) {
  // Blevins, Formulas for Natural Frequency and Mode Shape, table 8-1:
  // simply supported (n pi)^2; cantilever 1.87510^2, 4.69409^2, 7.85476^2;
  // clamped at both ends 4.73004^2, 7.85320^2, 10.9956^2.
  const std::vector<BeamCase> cases = {
      {"simply supported", Pinned, Roller, {Pi * Pi, 4 * Pi * Pi, 9 * Pi * Pi}},
      {"cantilever",
       Fixed,
       Free,
       {1.87510407 * 1.87510407, 4.69409113 * 4.69409113, 7.85475744 * 7.85475744}},
      {"fixed-fixed",
       Fixed,
       Fixed,
       {4.73004074 * 4.73004074, 7.85320462 * 7.85320462, 10.9956079 * 10.9956079}},
  };
  const double scale = std::sqrt(E * static_cast<double>(I) / (Mass * std::pow(L, 4)));
  for (const BeamCase& c : cases) {
    FrameModel frame = Beam(c.Left, c.Right);
    // Modes across the beam only: its axial ones are far higher, and the
    // joints hold nothing else.
    const VibrationResult r = Vibrate(frame, MemberMasses(1, Mass), 3);
    ASSERT_EQ(r.Status, VibrationStatus::Found) << c.Name;
    ASSERT_EQ(r.Modes.size(), 3u) << c.Name;
    EXPECT_NEAR(r.Modes[0].CircularFrequency, c.Roots[0] * scale, 5.0E-3 * c.Roots[0] * scale)
        << c.Name;
    EXPECT_NEAR(r.Modes[0].CircularFrequency, c.Roots[0] * scale, 1.0E-4 * c.Roots[0] * scale)
        << c.Name << " (closer than asked)";
    for (int n = 1; n < 3; ++n) {
      EXPECT_NEAR(r.Modes[n].CircularFrequency, c.Roots[n] * scale, 5.0E-3 * c.Roots[n] * scale)
          << c.Name << ", mode " << n + 1;
    }
    const VibrationMode& first = r.Modes[0];
    EXPECT_NEAR(first.Frequency, first.CircularFrequency / (2 * Pi), 1.0E-12 * first.Frequency);
    EXPECT_NEAR(first.Period * first.Frequency, 1, 1.0E-12);
  }
}

TEST(Beams, SimplySupportedShapeAndEffectiveMass) {
  FrameModel frame = Beam(Pinned, Roller);
  const VibrationResult r = Vibrate(frame, MemberMasses(1, Mass), 1);
  ASSERT_EQ(r.Modes.size(), 1u);
  const VibrationMode& mode = r.Modes[0];
  // The half sine, its largest translation +1 at mid-span.
  const std::vector<MemberSection> stations = Stations(mode.Shape.Members[1], 8);
  for (const MemberSection& s : stations) {
    EXPECT_NEAR(s.TransverseDisplacement, std::sin(Pi * s.At / L), 2.0E-3) << "x " << s.At;
  }
  // Effective mass in Y of the half sine: 8 / pi^2 of the beam's mass, less
  // what sits at the supports' degrees of freedom in the consistent mass
  // (TotalMassY counts only what moves).
  EXPECT_NEAR(mode.EffectiveMassY, 8 / (Pi * Pi) * Mass * L, 1.0E-3 * Mass * L);
  EXPECT_NEAR(mode.EffectiveMassX, 0, 1.0E-12);
  EXPECT_LT(mode.EffectiveMassY, r.TotalMassY);
  // Gamma of the shape as scaled (1 at mid-span): integral of m phi / integral of m phi^2 = 4 / pi.
  EXPECT_NEAR(mode.ParticipationY, 4 / Pi, 2.0E-3);
}

// ------------------------------------------------------------------ shear building

// Three storeys of height h, one bay; columns I, beams stiff in bending and
// all members stiff along their axes; mass m at each floor (half at each
// joint) moving in X, members massless. The storey stiffness is 2 * 12 EI / h^3.
FrameModel ShearBuilding(double h, double span) {
  FrameModel frame = NewFrame(8, 9, E);
  for (int storey = 0; storey <= 3; ++storey) {
    for (int side = 0; side < 2; ++side) {
      SetJoint(frame, storey * 2 + side + 1, static_cast<float>(span * side),
               static_cast<float>(h * storey), storey == 0 ? Fixed : Free);
    }
  }
  int m = 0;
  for (int storey = 1; storey <= 3; ++storey) {
    for (int side = 0; side < 2; ++side) {
      ++m;
      SetMember(frame, m, (storey - 1) * 2 + side + 1, storey * 2 + side + 1, I, 1.0E+3f);
    }
    ++m;
    SetMember(frame, m, storey * 2 + 1, storey * 2 + 2, 1.0E+3f, 1.0E+3f);
  }
  return frame;
}

TEST(ShearBuilding, FrequenciesAreThoseOfTheStoreyStiffnesses) {
  // K = k [[2, -1, 0], [-1, 2, -1], [0, -1, 1]], M = m I: the eigenvalues of
  // K / k are 2 - 2 cos((2i - 1) pi / 7), i = 1..3, so omega_i^2 = k/m times them.
  const double h = 3, m = 20;
  const double k = 2 * 12 * E * static_cast<double>(I) / (h * h * h);
  FrameModel frame = ShearBuilding(h, 5);
  FrameMasses masses;
  for (int j = 3; j <= 8; ++j) masses.Joints.push_back({j, m / 2, 0, 0});
  const VibrationResult r = Vibrate(frame, masses, 3);
  ASSERT_EQ(r.Status, VibrationStatus::Found);
  ASSERT_EQ(r.Modes.size(), 3u);
  double effective = 0;
  for (int i = 1; i <= 3; ++i) {
    const double root = 2 - 2 * std::cos((2 * i - 1) * Pi / 7);
    const double omega = std::sqrt(k / m * root);
    EXPECT_NEAR(r.Modes[i - 1].CircularFrequency, omega, 1.0E-3 * omega) << "mode " << i;
    effective += r.Modes[i - 1].EffectiveMassX;
    EXPECT_NEAR(r.Modes[i - 1].EffectiveMassY, 0, 1.0E-9 * m);
  }
  // Three floors, three modes: their effective masses in X are the whole mass.
  EXPECT_NEAR(r.TotalMassX, 3 * m, 1.0E-12 * m);
  EXPECT_NEAR(effective, 3 * m, 1.0E-6 * m);
  EXPECT_EQ(r.TotalMassY, 0);
  // The first mode sways all floors one way, the roof most (+1).
  const ModeShape& shape = r.Modes[0].Shape;
  EXPECT_NEAR(shape.JointDisplacement[DofsOf(7).X], 1, 1.0E-9);
  EXPECT_GT(shape.JointDisplacement[DofsOf(5).X], shape.JointDisplacement[DofsOf(3).X]);
  EXPECT_GT(shape.JointDisplacement[DofsOf(3).X], 0);
  EXPECT_GT(r.Modes[0].ParticipationX, 1);
}

TEST(ShearBuilding, MassDensityTimesAreaIsAMassPerLength) {
  FrameModel frame = Beam(Fixed, Free);
  FrameMasses byDensity;
  byDensity.Members.assign(2, MemberMass{Mass / static_cast<double>(A), 0});
  FrameModel again = frame;
  const double a = Vibrate(frame, byDensity, 1).Modes[0].CircularFrequency;
  const double b = Vibrate(again, MemberMasses(1, Mass), 1).Modes[0].CircularFrequency;
  EXPECT_NEAR(a, b, 1.0E-9 * b);
}

// ------------------------------------------------------------------ refusals

TEST(Refusals, FramesWhoseMassesCannotMove) {
  FrameModel frame = Beam(Fixed, Free);
  EXPECT_EQ(Vibrate(frame, FrameMasses{}, 2).Status, VibrationStatus::NoMass);
  FrameMasses atSupport;
  atSupport.Joints.push_back({1, 5, 5, 1});
  EXPECT_EQ(Vibrate(frame, atSupport, 2).Status, VibrationStatus::NoMass);
}

TEST(Refusals, MassesOfAnotherFrameAreRefused) {
  FrameModel frame = Beam(Fixed, Free);
  ASSERT_EQ(AnalyseFrame(frame).Status, AnalysisStatus::Solved);
  const FactorisedStructure structure = FactoriseStructure(frame);
  FrameMasses outside;
  outside.Joints.push_back({3, 1, 1, 0});
  EXPECT_THROW(NaturalFrequencies(structure, outside), RunTimeError);
  FrameMasses negative = MemberMasses(1, -1);
  EXPECT_THROW(NaturalFrequencies(structure, negative), RunTimeError);
  FrameMasses tooMany = MemberMasses(4, 1);
  EXPECT_THROW(NaturalFrequencies(structure, tooMany), RunTimeError);
}

TEST(Refusals, MassOnWhatNoMemberStiffensIsNamed) {
  // A pin-ended strut across from a fixed joint to a free one held only along
  // the member: the free joint's Y is stiffened by nothing.
  FrameModel frame = NewFrame(2, 1, E);
  SetJoint(frame, 1, 0, 0, Fixed);
  SetJoint(frame, 2, static_cast<float>(L), 0, Free);
  SetMember(frame, 1, 1, 2, I, A, true, true);
  const VibrationResult r = Vibrate(frame, MemberMasses(1, Mass), 1);
  EXPECT_EQ(r.Status, VibrationStatus::Unstiffened);
  EXPECT_EQ(r.Held.Member, 1);
  EXPECT_EQ(r.Held.Dof, NameOfDof(DofsOf(2).Y));
}

}  // namespace
}  // namespace kestrel
