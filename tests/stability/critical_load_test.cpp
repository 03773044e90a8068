// Elastic critical load factors against the closed forms: Euler's columns, the
// sway buckling of portals, and what a frame that does not buckle says.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/frame_builders.h"
#include "stability/end_balance.h"
#include "stability/stability.h"

namespace kestrel {
namespace {

using testing::Fixed;
using testing::Free;
using testing::NewFrame;
using testing::Pinned;
using testing::Restraints;
using testing::SetJoint;
using testing::SetMember;

constexpr double Pi = std::numbers::pi;
constexpr double E = 2.0E+8;
constexpr float I = 1.0E-4f;
constexpr float A = 1.0E-2f;
// Sections of members taken as inextensible, as the textbooks' frames are.
constexpr float Inextensible = 1.0E+3f;
constexpr double P = 100;  // the load on a column, downward

constexpr Restraints HeldInX{true, false, false};  // a roller against sway
constexpr Restraints HeldInXAndRotation{true, false, true};

BucklingResult Buckle(FrameModel& frame, int modes = 1) {
  EXPECT_EQ(AnalyseFrame(frame).Status, AnalysisStatus::Solved);
  const FactorisedStructure structure = FactoriseStructure(frame);
  return CriticalLoadFactors(structure, LoadingOfFrame(frame), {modes});
}

// A vertical column of length L from joint 1 at the base to joint 2 at the
// top, loaded by P downward at the top.
FrameModel Column(double length, Restraints base, Restraints top, bool pinned1 = false,
                  bool pinned2 = false) {
  FrameModel frame = NewFrame(2, 1, E);
  SetJoint(frame, 1, 0, 0, base);
  SetJoint(frame, 2, 0, static_cast<float>(length), top, {0, -static_cast<float>(P), 0});
  SetMember(frame, 1, 1, 2, I, A, pinned1, pinned2);
  return frame;
}

double Euler(double length) { return Pi * Pi * E * static_cast<double>(I) / (length * length) / P; }

// ------------------------------------------------------------------ Euler

struct EulerCase {
  const char* Name;
  Restraints Base, Top;
  bool Pinned1 = false, Pinned2 = false;
  double Ratio;      // lambda over pi^2 EI / L^2 / P: 1 / K^2 of the effective length K L
  double Tolerance;  // relative
};

// pi^2 EI / (K L)^2 with K = 1 (pinned-pinned), 2 (fixed-free, 1/4),
// 0.6992 (fixed-pinned: tan kL = kL, kL = 4.4934, ratio (4.4934/pi)^2 = 2.0457)
// and 0.5 (fixed-fixed, 4).
const double FixedPinnedRatio = std::pow(4.493409457909064 / Pi, 2);

TEST(EulerColumns, CriticalFactorsAreTheClosedForms) {
  const std::vector<EulerCase> cases = {
      {"pinned-pinned", Pinned, HeldInX, false, false, 1.0, 1.0E-3},
      {"pin-ended member between a fixed base and a held top", Fixed, HeldInXAndRotation, true,
       true, 1.0, 1.0E-3},
      {"fixed-free", Fixed, Free, false, false, 0.25, 1.0E-3},
      {"fixed-pinned", Fixed, HeldInX, false, false, FixedPinnedRatio, 1.0E-3},
      {"fixed-fixed", Fixed, HeldInXAndRotation, false, false, 4.0, 1.0E-3},
      {"pinned base sliding clamp (as fixed-free)", Pinned, Restraints{false, false, true}, false,
       false, 0.25, 1.0E-3},
  };
  for (const EulerCase& c : cases) {
    for (double length : {3.0, 7.5}) {
      FrameModel frame = Column(length, c.Base, c.Top, c.Pinned1, c.Pinned2);
      const BucklingResult r = Buckle(frame);
      ASSERT_EQ(r.Status, BucklingStatus::Found) << c.Name;
      ASSERT_EQ(r.Modes.size(), 1u) << c.Name;
      EXPECT_NEAR(r.Modes[0].Factor / Euler(length), c.Ratio, c.Tolerance * c.Ratio)
          << c.Name << ", L " << length;
    }
  }
}

TEST(EulerColumns, PinnedColumnHasTheHigherModesNSquared) {
  FrameModel frame = Column(5, Pinned, HeldInX);
  const BucklingResult r = Buckle(frame, 3);
  ASSERT_EQ(r.Status, BucklingStatus::Found);
  ASSERT_EQ(r.Modes.size(), 3u);
  for (int n = 1; n <= 3; ++n) {
    EXPECT_NEAR(r.Modes[n - 1].Factor / Euler(5), n * n, 2.0E-3 * n * n) << "mode " << n;
  }
  EXPECT_GT(r.SubdividedMembers, 0);
}

TEST(EulerColumns, ModeShapeIsTheHalfSineScaledToOne) {
  // A horizontal strut, so that the buckled shape is a joint's translation
  // free in Y at mid-length (two members): the largest translation is 1.
  FrameModel frame = NewFrame(3, 2, E);
  SetJoint(frame, 1, 0, 0, Pinned);
  SetJoint(frame, 2, 3, 0, Free);
  SetJoint(frame, 3, 6, 0, Restraints{false, true, false}, {-static_cast<float>(P), 0, 0});
  SetMember(frame, 1, 1, 2, I, A);
  SetMember(frame, 2, 2, 3, I, A);
  const BucklingResult r = Buckle(frame);
  ASSERT_EQ(r.Modes.size(), 1u);
  EXPECT_NEAR(r.Modes[0].Factor / Euler(6), 1, 1.0E-3);
  const ModeShape& shape = r.Modes[0].Shape;
  EXPECT_NEAR(std::fabs(shape.JointDisplacement[DofsOf(2).Y]), 1, 1.0E-12);
  EXPECT_GT(shape.JointDisplacement[DofsOf(2).Y], 0);  // the largest translation is +1
  EXPECT_NEAR(shape.JointDisplacement[DofsOf(2).Rotation], 0, 1.0E-6);
  // Along member 1 (from 0 to 3): v = sin(pi x / 6).
  for (const MemberSection& s : Stations(shape.Members[1], 6)) {
    EXPECT_NEAR(s.TransverseDisplacement, std::sin(Pi * s.At / 6), 2.0E-3) << "x " << s.At;
  }
  // The shape's own forces balance the loads its compression amounts to.
  const double scale = E * static_cast<double>(I) / 36;  // E I times the shape's curvature
  // To the residual the iteration leaves (1E-06).
  EXPECT_LT(std::fabs(testing::EndImbalance(shape.Members[1]).Moment), 1.0E-6 * scale * 6);
  EXPECT_LT(std::fabs(testing::EndImbalance(shape.Members[1]).Shear), 1.0E-6 * scale);
}

TEST(EulerColumns, FactorDoesNotDependOnHowTheColumnIsDescribed) {
  // A fixed-free column upright, drawn downward (end 1 at the top), and
  // leaning at 30 degrees with its load along its axis.
  FrameModel up = Column(4, Fixed, Free);
  const double expected = Buckle(up).Modes[0].Factor;
  EXPECT_NEAR(expected / Euler(4), 0.25, 1.0E-3);
  FrameModel down = NewFrame(2, 1, E);
  SetJoint(down, 1, 0, 4, Free, {0, -static_cast<float>(P), 0});
  SetJoint(down, 2, 0, 0, Fixed);
  SetMember(down, 1, 1, 2, I, A);
  EXPECT_NEAR(Buckle(down).Modes[0].Factor, expected, 1.0E-6 * expected);
  const double angle = Pi / 6;
  FrameModel leaning = NewFrame(2, 1, E);
  SetJoint(leaning, 1, 0, 0, Fixed);
  SetJoint(leaning, 2, static_cast<float>(4 * std::sin(angle)),
           static_cast<float>(4 * std::cos(angle)), Free,
           {-static_cast<float>(P * std::sin(angle)), -static_cast<float>(P * std::cos(angle)), 0});
  SetMember(leaning, 1, 1, 2, I, A);
  EXPECT_NEAR(Buckle(leaning).Modes[0].Factor, expected, 1.0E-5 * expected);
}

// ------------------------------------------------------------------ portals

// A portal of columns h, beam L, equal EI, load P on each column top, the
// members inextensible; joints 1 (left base), 2, 3 (tops), 4 (right base).
FrameModel Portal(Restraints bases, double h, double span, double beamInertia) {
  FrameModel frame = NewFrame(4, 3, E);
  SetJoint(frame, 1, 0, 0, bases);
  SetJoint(frame, 2, 0, static_cast<float>(h), Free, {0, -static_cast<float>(P), 0});
  SetJoint(frame, 3, static_cast<float>(span), static_cast<float>(h), Free,
           {0, -static_cast<float>(P), 0});
  SetJoint(frame, 4, static_cast<float>(span), 0, bases);
  SetMember(frame, 1, 1, 2, I, Inextensible);
  SetMember(frame, 2, 2, 3, static_cast<float>(beamInertia), Inextensible);
  SetMember(frame, 3, 4, 3, I, Inextensible);
  return frame;
}

double Bisect(const std::function<double(double)>& f, double a, double b) {
  for (int i = 0; i < 200; ++i) {
    const double m = (a + b) / 2;
    if ((f(a) < 0) == (f(m) < 0)) {
      a = m;
    } else {
      b = m;
    }
  }
  return (a + b) / 2;
}

// Sway of a portal on pinned bases (Timoshenko and Gere, Theory of Elastic
// Stability, 2.8): kh tan kh = 6 Ib h / (Ic L), k^2 = P / (E Ic).
double PinnedPortalKh(double ratio) {
  return Bisect([ratio](double u) { return u * std::tan(u) - ratio; }, 1.0E-6, Pi / 2 - 1.0E-9);
}

// Sway of a portal on fixed bases from the slope-deflection equations with
// the stability functions s = u (sin u - u cos u) / (2 - 2 cos u - u sin u)
// and c = (u - sin u) / (sin u - u cos u), u = kh: at each column top
// s (theta - (1 + c) delta) + 6 (Ib h / Ic L) theta = 0, and no storey shear
// s (1 + c)(theta - 2 delta) + u^2 delta = 0 (delta the sway over h).
double FixedPortalKh(double ratio) {
  auto det = [ratio](double u) {
    const double s = u * (std::sin(u) - u * std::cos(u)) / (2 - 2 * std::cos(u) - u * std::sin(u));
    const double c = (u - std::sin(u)) / (std::sin(u) - u * std::cos(u));
    return s * (1 + c) * (-s * (1 + c)) - (-2 * s * (1 + c) + u * u) * (s + ratio);
  };
  return Bisect(det, 0.5, Pi - 1.0E-6);
}

TEST(Portals, SwayBucklingIsThePublishedValue) {
  const double h = 4, span = 6;
  for (double beam : {0.5, 1.0, 4.0}) {
    const double ratio = 6 * beam * h / span;  // 6 Ib h / (Ic L) with Ib = beam * Ic
    {
      FrameModel frame = Portal(Pinned, h, span, beam * static_cast<double>(I));
      const BucklingResult r = Buckle(frame);
      const double kh = PinnedPortalKh(ratio);
      const double expected = kh * kh * E * static_cast<double>(I) / (h * h) / P;
      EXPECT_NEAR(r.Modes[0].Factor, expected, 1.0E-3 * expected) << "pinned bases, Ib/Ic " << beam;
    }
    {
      FrameModel frame = Portal(Fixed, h, span, beam * static_cast<double>(I));
      const BucklingResult r = Buckle(frame);
      const double kh = FixedPortalKh(ratio);
      const double expected = kh * kh * E * static_cast<double>(I) / (h * h) / P;
      EXPECT_NEAR(r.Modes[0].Factor, expected, 1.0E-3 * expected) << "fixed bases, Ib/Ic " << beam;
    }
  }
}

TEST(Portals, WithARigidBeamTheColumnsAreFixedFreeOrFixedFixed) {
  // Effective length 2h on pinned bases, h on fixed ones (sway with the tops
  // held against rotation by the beam).
  const double h = 4;
  FrameModel pinned = Portal(Pinned, h, 6, 1.0E+3);
  EXPECT_NEAR(Buckle(pinned).Modes[0].Factor / Euler(h), 0.25, 1.0E-3);
  FrameModel fixed = Portal(Fixed, h, 6, 1.0E+3);
  EXPECT_NEAR(Buckle(fixed).Modes[0].Factor / Euler(h), 1.0, 1.0E-3);
}

TEST(Portals, TwoEqualFactorsAreBothFound) {
  // Two columns side by side with nothing between them: one factor, twice.
  FrameModel frame = NewFrame(4, 2, E);
  SetJoint(frame, 1, 0, 0, Fixed);
  SetJoint(frame, 2, 0, 5, Free, {0, -static_cast<float>(P), 0});
  SetJoint(frame, 3, 3, 0, Fixed);
  SetJoint(frame, 4, 3, 5, Free, {0, -static_cast<float>(P), 0});
  SetMember(frame, 1, 1, 2, I, A);
  SetMember(frame, 2, 3, 4, I, A);
  const BucklingResult r = Buckle(frame, 3);
  ASSERT_EQ(r.Modes.size(), 3u);
  EXPECT_NEAR(r.Modes[0].Factor / Euler(5), 0.25, 1.0E-3);
  EXPECT_NEAR(r.Modes[1].Factor / Euler(5), 0.25, 1.0E-3);
  EXPECT_NEAR(r.Modes[2].Factor / Euler(5), 2.25, 5.0E-3);  // (3 pi / 2)^2 / pi^2
}

// ------------------------------------------------------------------ refusals

TEST(Refusals, FrameInTensionDoesNotBuckle) {
  FrameModel frame = Column(5, Pinned, HeldInX);
  frame.DofLoad[DofsOf(2).Y] = static_cast<float>(P);  // pulled up
  const BucklingResult r = Buckle(frame, 2);
  EXPECT_EQ(r.Status, BucklingStatus::NoCompression);
  EXPECT_TRUE(r.Modes.empty());
  // A beam across loaded beside its span has no axial force at all.
  FrameModel beam = NewFrame(2, 1, E);
  SetJoint(beam, 1, 0, 0, Pinned);
  SetJoint(beam, 2, 6, 0, testing::Roller);
  SetMember(beam, 1, 1, 2, I, A);
  testing::AddLoad(beam, 1, UniformLoad, -60, 0, 6);
  EXPECT_EQ(Buckle(beam).Status, BucklingStatus::NoCompression);
}

TEST(Refusals, MechanismAndForeignLoadingAreRefused) {
  // A portal on pinned bases whose beam is pinned at both ends sways freely.
  FrameModel mechanism = Portal(Pinned, 4, 6, 1.0E-4);
  mechanism.MemberPinned[2] = EndPair{1, 1};
  for (int m = 1; m <= 3; ++m) mechanism.MemberArea[m] = A;
  const FactorisedStructure structure = FactoriseStructure(mechanism);
  EXPECT_EQ(structure.Outcome.Status, AnalysisStatus::PivotFailed);
  EXPECT_EQ(structure.Outcome.Message, FrameFailsMessage);
  FrameModel column = Column(5, Pinned, HeldInX);
  ASSERT_EQ(AnalyseFrame(column).Status, AnalysisStatus::Solved);
  try {
    CriticalLoadFactors(structure, LoadingOfFrame(column));
    FAIL() << "a refused structure was used";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.Code, ErrInvalidArgument);
    EXPECT_EQ(e.Location, LocStabilityFrame);
  }
  const FactorisedStructure good = FactoriseStructure(column);
  FrameModel other = Portal(Fixed, 4, 6, 1.0E-4);
  ASSERT_EQ(AnalyseFrame(other).Status, AnalysisStatus::Solved);
  EXPECT_THROW(CriticalLoadFactors(good, LoadingOfFrame(other)), RunTimeError);
}

TEST(Refusals, CompressionOnWhatNoMemberStiffensIsNamed) {
  // A pin-ended column whose top nothing holds sideways: the linear analysis
  // solves its vertical load (the top's X only has the unit diagonal), but
  // the compression would push the top sideways against nothing.
  FrameModel frame = Column(5, Pinned, Free, true, true);
  const BucklingResult r = Buckle(frame);
  EXPECT_EQ(r.Status, BucklingStatus::Unstiffened);
  EXPECT_EQ(r.Held.Member, 1);
  EXPECT_EQ(r.Held.Dof, NameOfDof(DofsOf(2).X));
  EXPECT_TRUE(r.Modes.empty());
}

TEST(Segments, RuleOfTheShare) {
  EXPECT_EQ(SegmentsFor(0), 1);
  EXPECT_EQ(SegmentsFor(1.0 / 16), 1);
  EXPECT_EQ(SegmentsFor(0.07), 2);
  EXPECT_EQ(SegmentsFor(1), 4);
  EXPECT_EQ(SegmentsFor(4), 8);
  EXPECT_EQ(SegmentsFor(1.0E+6), MaxSegments);
  EXPECT_EQ(SegmentsFor(std::numeric_limits<double>::infinity()), MaxSegments);
}

}  // namespace
}  // namespace kestrel
