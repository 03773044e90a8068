// Every kind of the member load table through the analysis: the diagrams of a
// member held by its fixed-end forces, the equilibrium check of a solved frame,
// and the refusal of a load that does not lie on its member.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/frame_builders.h"
#include "analysis/member_forces.h"
#include "support/member_load_statics.h"

namespace kestrel {
namespace {

using testing::AddLoad;
using testing::BreaksOf;
using testing::Fixed;
using testing::ForcesFromEnd1;
using testing::Free;
using testing::Integral;
using testing::NewFrame;
using testing::PartsOfAll;
using testing::Pinned;
using testing::SetJoint;
using testing::SetMember;

constexpr double L = 6;
constexpr double EI = 1000;
constexpr double EA = 500;

// Loads of a kind on a member of length L, none of them at one of the twelve
// stations: part of the member, all of it, a loaded length of 0.
std::vector<MemberLoad> LoadsOf(const LoadKindInfo& kind) {
  const auto type = static_cast<float>(kind.Number);
  return {{type, -12, 1.25f, 3.5f}, {type, 7, 0, static_cast<float>(L)}, {type, -5, 2.75f, 0}};
}

std::string Describe(const LoadKindInfo& kind, const MemberLoad& load) {
  return std::string(kind.Name) + " at " + std::to_string(load.LoadStart) + " over " +
         std::to_string(load.LoadLength);
}

// A member whose joints stay where they are, with end 1 pinned or not (end 2
// clamped), carries exactly its fixed-end forces. Its diagrams must then be
// the statics of those forces and the load, and its deflected shape the
// bending of that moment from end 1: v = theta0 x + integral of (x - t) M / EI,
// theta0 the end rotation that brings end 2 back (0 when end 1 is clamped).
TEST(MemberLoadKinds, EveryKindsDiagramsFollowItsLoadFromTheFixedEndForces) {
  for (const LoadKindInfo& kind : LoadKinds()) {
    for (const MemberLoad& load : LoadsOf(kind)) {
      for (const bool pinned1 : {false, true}) {
        SCOPED_TRACE(Describe(kind, load) + (pinned1 ? ", end 1 pinned" : ", clamped"));
        MemberState state;
        state.Length = L;
        state.AxialRigidity = EA;
        state.FlexuralRigidity = EI;
        state.Pinned1 = pinned1;
        const LoadEndForces f = FixedEndForces(load, {L, pinned1, false, {}});
        for (int i = 1; i <= 6; ++i) state.EndForce[i] = f[i];
        state.Loads = {{load, 1}};
        const std::vector<LoadPart> parts = PartsOfAll({load}, {});
        const std::vector<double> breaks = BreaksOf(parts, L);
        auto along = [&](double x) { return ForcesFromEnd1(f, parts, x); };
        const double theta0 =
            pinned1 ? -Integral([&](double x) { return along(x).Moment; }, 0, L, breaks) / EI : 0;
        const double scale = std::fabs(load.LoadWeight);
        for (const MemberSection& s : Stations(state, 12)) {
          const double x = s.At;
          const testing::SectionForces expected = along(x);
          EXPECT_NEAR(s.Axial, expected.Axial, 1e-9 * scale) << "N at " << x;
          EXPECT_NEAR(s.Shear, expected.Shear, 1e-9 * scale) << "V at " << x;
          EXPECT_NEAR(s.Moment, expected.Moment, 1e-9 * scale * L) << "M at " << x;
          auto bent = [&](double t) { return along(t).Moment / EI; };
          const double rotation = theta0 + Integral(bent, 0, x, breaks);
          const double deflection =
              theta0 * x + Integral([&](double t) { return (x - t) * bent(t); }, 0, x, breaks);
          const double stretch =
              Integral([&](double t) { return along(t).Axial / EA; }, 0, x, breaks);
          const double shape = 1e-9 * scale * L * L * L / EI;
          EXPECT_NEAR(s.Rotation, rotation, shape) << "rotation at " << x;
          EXPECT_NEAR(s.TransverseDisplacement, deflection, shape) << "v at " << x;
          EXPECT_NEAR(s.AxialDisplacement, stretch, 1e-9 * scale * L / EA) << "u at " << x;
        }
      }
    }
  }
}

// A load of every kind on an inclined member of a solved frame: the
// equilibrium check sees its resultant, and the reactions balance it with the
// joint loads.
TEST(MemberLoadKinds, EveryKindIsBalancedByTheReactionsOfASolvedFrame) {
  for (const LoadKindInfo& kind : LoadKinds()) {
    SCOPED_TRACE(kind.Name);
    FrameModel frame = NewFrame(3, 2, 29000);
    SetJoint(frame, 1, 1, 0, Fixed);
    SetJoint(frame, 2, 4, 4, Free, {2, -1, 0.5f});
    SetJoint(frame, 3, 10, 4, Pinned);
    SetMember(frame, 1, 1, 2, 300, 12);  // length 5
    SetMember(frame, 2, 2, 3, 300, 12);
    AddLoad(frame, 1, kind.Number, -10, 1, 3);
    const AnalysisOutcome outcome = AnalyseFrame(frame);
    ASSERT_EQ(outcome.Status, AnalysisStatus::Solved) << outcome.Message;
    const AnalysisDiagnostics& d = outcome.Diagnostics;
    // The resultant of its parts in member axes, turned into global axes.
    double fx = 0, fy = 0;
    for (const LoadPart& part : PartsOf(frame.MemberLoads[1][1], {0.6, 0.8})) {
      if (part.Axis == LoadAxis::Across) {
        fx -= 0.8 * part.Weight;
        fy += 0.6 * part.Weight;
      } else if (part.Axis == LoadAxis::Along) {
        fx += 0.6 * part.Weight;
        fy += 0.8 * part.Weight;
      }
    }
    const bool couple = kind.Axis == LoadAxis::About;
    EXPECT_EQ(std::hypot(fx, fy) > 1, !couple);
    EXPECT_NEAR(d.MemberLoads.X, fx, 1e-5);
    EXPECT_NEAR(d.MemberLoads.Y, fy, 1e-5);
    EXPECT_NEAR(d.JointLoads.X + d.MemberLoads.X + d.Reactions.X, 0, 1e-5);
    EXPECT_NEAR(d.JointLoads.Y + d.MemberLoads.Y + d.Reactions.Y, 0, 1e-5);
    EXPECT_NEAR(d.JointLoads.Moment + d.MemberLoads.Moment + d.Reactions.Moment, 0, 1e-4);
    EXPECT_GT(std::fabs(d.MemberLoads.Moment), 1);
  }
}

// A start beyond the member is refused for every kind; a loaded length that
// runs past end 2 only for a kind that uses its length.
TEST(MemberLoadKinds, EveryKindIsRefusedWhereItDoesNotLieOnItsMember) {
  for (const LoadKindInfo& kind : LoadKinds()) {
    SCOPED_TRACE(kind.Name);
    auto statusWith = [&](float start, float length) {
      FrameModel frame = NewFrame(2, 1, 29000);
      SetJoint(frame, 1, 0, 0, Fixed);
      SetJoint(frame, 2, static_cast<float>(L), 0, Pinned);
      SetMember(frame, 1, 1, 2, 300, 12);
      AddLoad(frame, 1, kind.Number, -10, start, length);
      return AnalyseFrame(frame).Status;
    };
    EXPECT_EQ(statusWith(static_cast<float>(L) + 0.5f, 0), AnalysisStatus::LoadOffMember);
    EXPECT_EQ(statusWith(1, static_cast<float>(L)),
              UsesLength(kind) ? AnalysisStatus::LoadOffMember : AnalysisStatus::Solved);
    EXPECT_EQ(statusWith(1, static_cast<float>(L) - 1), AnalysisStatus::Solved);
  }
}

}  // namespace
}  // namespace kestrel
