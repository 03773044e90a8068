// That a second-order result is the linear analysis's own, where nothing is
// compressed to amplify: the displacements, reactions and end forces, and the
// moment and deflection along every member.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "analysis/member_forces.h"
#include "stability/stability.h"

namespace kestrel::testing {

// Checks a second-order result against a solved linear frame in two passes, first the stored joint
// and end-force values, then the state along each member. The caller must have analysed `linear`
// already, with the same joint and member numbering as `r`. The checks are EXPECTs, so one
// mismatch doesn't hide later ones.
inline void ExpectTheLinearResult(const SecondOrderResult& r, const FrameModel& linear) {
  for (int d = 1; d <= DofTotal(linear); ++d) {
    // The absolute term keeps a margin where the linear value is zero, as at a held joint; a
    // purely relative one would demand exact equality there.
    EXPECT_NEAR(r.Frame.JointDisplacement[d], linear.JointDisplacement[d],
                1.0E-6 * std::fabs(linear.JointDisplacement[d]) + 1.0E-12)
        << "DOF " << d;
    EXPECT_NEAR(r.Frame.SupportReaction[d], linear.SupportReaction[d],
                1.0E-5 * std::fabs(linear.SupportReaction[d]) + 1.0E-6)
        << "DOF " << d;
  }
  for (int m = 1; m <= MemberTotal(linear); ++m) {
    for (int i = 1; i <= 6; ++i) {
      EXPECT_NEAR(r.Frame.MemberEndForce[m][i], linear.MemberEndForce[m][i],
                  1.0E-5 * std::fabs(linear.MemberEndForce[m][i]) + 1.0E-6)
          << "member " << m << ", end force " << i;
    }
    const MemberState& second = r.Members[static_cast<std::size_t>(m)];
    const MemberState first = MemberStateOf(linear, m);
    const MemberExtremes a = ExtremesOf(second), b = ExtremesOf(first);
    // The 1 sits inside the factor: a moment of 60 allows 6.1E-4, a zero moment 1.0E-5.
    EXPECT_NEAR(a.MaxMoment.Value, b.MaxMoment.Value, 1.0E-5 * (std::fabs(b.MaxMoment.Value) + 1))
        << "member " << m;
    EXPECT_NEAR(a.MaxMoment.At, b.MaxMoment.At, 1.0E-4) << "member " << m;
    // Both take the same count, as the loop pairs entries by index and is bounded by `along`
    // alone.
    const std::vector<MemberSection> along = Stations(second, 8), expected = Stations(first, 8);
    for (std::size_t k = 0; k < along.size(); ++k) {
      EXPECT_NEAR(along[k].Moment, expected[k].Moment, 1.0E-5 * (std::fabs(expected[k].Moment) + 1))
          << "member " << m << " at " << expected[k].At;
      // At zero deflection the margin is 1.0E-12, the floor used for the joints.
      EXPECT_NEAR(along[k].TransverseDisplacement, expected[k].TransverseDisplacement,
                  1.0E-6 * (std::fabs(expected[k].TransverseDisplacement) + 1.0E-6))
          << "member " << m << " at " << expected[k].At;
    }
  }
}

}  // namespace kestrel::testing
