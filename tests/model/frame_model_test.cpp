#include "model/frame_model.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/errors.h"

namespace kestrel {
namespace {

// Counts are held as floats, and a joint has three degrees of freedom, so 4 joints give a DofCount
// of 12.
FrameModel SizedFrame(int joints, int members) {
  FrameModel frame;
  frame.JointCount = static_cast<float>(joints);
  frame.MemberCount = static_cast<float>(members);
  frame.DofCount = static_cast<float>(3 * joints);
  ResetFrameStorage(frame);
  return frame;
}

TEST(FrameModel, ResetGivesZeroedStorageAndKeepsTheProjectTexts) {
  FrameModel frame = SizedFrame(4, 3);
  frame.Project.ProjectName = "Bridge";
  frame.JointX[4] = 7;
  frame.DofRestrained[12] = 1;
  frame.MemberLoads[3][10].LoadWeight = 5;
  frame.MemberTag[2] = "tag";
  frame.MemberEndForce[1][6] = 3;
  frame.MemberDispForce[2] = 9;
  frame.HeaderSpare = 4;
  ResetFrameStorage(frame);

  EXPECT_EQ(frame.Project.ProjectName, "Bridge");
  EXPECT_EQ(frame.HeaderSpare, 4);
  EXPECT_EQ(frame.JointX.Count(), 4u);
  EXPECT_EQ(frame.DofRestrained.Count(), 12u);
  EXPECT_EQ(frame.MemberLoads.Count(), 3u);
  EXPECT_EQ(frame.JointX[4], 0);
  EXPECT_EQ(frame.DofRestrained[12], 0);
  EXPECT_EQ(frame.MemberLoads[3][10], MemberLoad{});
  EXPECT_EQ(frame.MemberTag[2], "");
  EXPECT_EQ(frame.MemberEndForce[1][6], 0);
  EXPECT_EQ(frame.MemberDispForce[2], 0);
}

// Tables are taken zeroed from the system and their records left as they come:
// storage that held other values before (a frame sized again, large enough to
// come from fresh pages or from memory freed just now) must still read as zero.
TEST(FrameModel, StorageSizedAgainReadsAsZeroAtAnySize) {
  for (const int members : {3, 40000}) {
    SCOPED_TRACE(members);
    FrameModel frame = SizedFrame(members, members);
    // The second round writes into storage that the first reset returned, so reused tables are
    // checked too. ASSERT stops at the first stale value instead of reporting thousands of
    // members.
    for (int round = 0; round < 2; ++round) {
      for (int m = 1; m <= members; ++m) {
        frame.MemberLoads[m][1] = MemberLoad{1, 2, 3, 4};
        frame.MemberPinned[m] = EndPair{1, 1};
        frame.MemberDirCos[m] = DirectionCosines{0.6F, 0.8F};
        frame.MemberEndForce[m][6] = 5;
        frame.MemberInertia[m] = 7;
      }
      ResetFrameStorage(frame);
      for (int m = 1; m <= members; ++m) {
        ASSERT_EQ(frame.MemberLoads[m][1], MemberLoad{}) << m;
        ASSERT_EQ(frame.MemberPinned[m], EndPair{}) << m;
        ASSERT_EQ(frame.MemberDirCos[m], DirectionCosines{}) << m;
        ASSERT_EQ(frame.MemberEndForce[m][6], 0) << m;
        ASSERT_EQ(frame.MemberInertia[m], 0) << m;
      }
    }
  }
}

// The records whose tables are left as the zeroed storage gives them must be
// all zero bits when value-initialised.
template <class Record>
bool AllZeroBits(const Record& record) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
  return std::all_of(bytes, bytes + sizeof(Record), [](unsigned char b) { return b == 0; });
}

TEST(FrameModel, RecordsTakenAsZeroedStorageAreZeroWhenValueInitialised) {
  static_assert(ZeroBitsAreValueInitialised<MemberLoadSet>);
  static_assert(!ZeroBitsAreValueInitialised<std::string>);
  EXPECT_TRUE(AllZeroBits(MemberLoad{}));
  EXPECT_TRUE(AllZeroBits(EndPair{}));
  EXPECT_TRUE(AllZeroBits(DirectionCosines{}));
  EXPECT_TRUE(AllZeroBits(EndValues{}));
}

TEST(FrameModel, TwoJointsAndNoMembers) {
  FrameModel frame = SizedFrame(2, 0);
  EXPECT_EQ(frame.JointX.Count(), 2u);
  EXPECT_EQ(frame.DofLoad.Count(), 6u);
  EXPECT_EQ(frame.MemberEnd1.Count(), 0u);
  ComputeMemberGeometry(frame);  // nothing to compute, nothing read
}

// Joint j owns the numbers 3j - 2, 3j - 1 and 3j, so joint 4 owns 10, 11 and 12.
TEST(FrameModel, JointDegreesOfFreedom) {
  EXPECT_EQ(DofsOf(4).X, 10);
  EXPECT_EQ(DofsOf(4).Y, 11);
  EXPECT_EQ(DofsOf(4).Rotation, 12);
  EXPECT_EQ(JointOfDof(10), 4);
  EXPECT_EQ(JointOfDof(12), 4);
  EXPECT_EQ(DirectionOfDof(11), 1);
}

TEST(FrameModel, MemberGeometryOfThreeFourFive) {
  FrameModel frame = SizedFrame(2, 2);
  frame.JointX[2] = 3;
  frame.JointY[2] = 4;
  frame.MemberEnd1[1] = 1;
  frame.MemberEnd2[1] = 2;
  frame.MemberEnd1[2] = 2;  // both ends on one joint: length 0, cosines kept
  frame.MemberEnd2[2] = 2;
  ComputeMemberGeometry(frame);
  // Joint 1 stays at the origin of the zeroed tables, so the length is sqrt(9 + 16) = 5, the
  // cosine 3/5 and the sine 4/5.
  EXPECT_FLOAT_EQ(frame.MemberLength[1], 5);
  EXPECT_FLOAT_EQ(frame.MemberDirCos[1].Cos, 0.6f);
  EXPECT_FLOAT_EQ(frame.MemberDirCos[1].Sin, 0.8f);
  EXPECT_EQ(frame.MemberLength[2], 0);
  EXPECT_EQ(frame.MemberDirCos[2], DirectionCosines{});
}

// Loads past the ten slots go beyond them, in order; giving fewer clears
// both the slots left over and what lay beyond.
TEST(FrameModel, AMembersLoadsFillItsSlotsAndThenGoBeyondThem) {
  FrameModel frame = SizedFrame(2, 1);
  std::vector<MemberLoad> loads;
  for (int k = 1; k <= 13; ++k) loads.push_back({PointLoad, static_cast<float>(k), 0, 0});
  SetMemberLoads(frame, 1, loads);
  EXPECT_EQ(frame.MemberLoadCount[1], 13);
  ASSERT_EQ(LoadTotal(frame, 1), 13);
  for (int k = 1; k <= 13; ++k) EXPECT_EQ(MemberLoadAt(frame, 1, k).LoadWeight, k) << k;
  EXPECT_EQ(frame.MemberLoadsBeyond[1].size(), 3u);
  SetMemberLoads(frame, 1, std::span(loads).first(2));
  EXPECT_EQ(LoadTotal(frame, 1), 2);
  EXPECT_TRUE(frame.MemberLoadsBeyond[1].empty());
  EXPECT_EQ(frame.MemberLoads[1][3], MemberLoad{});
  // A count above what the member holds reads as what it holds.
  frame.MemberLoadCount[1] = 40;
  EXPECT_EQ(LoadTotal(frame, 1), MemberLoadSlots);
}

TEST(FrameModel, MemberWithEndsOutsideTheJointsIsLeftAlone) {
  FrameModel frame = SizedFrame(2, 1);
  frame.MemberEnd1[1] = 1;
  frame.MemberEnd2[1] = 7;
  // A marker value: joint 7 lies past the 2 joints, so the member must be skipped and 2.5 must
  // survive.
  frame.MemberLength[1] = 2.5f;
  ComputeMemberGeometry(frame);
  EXPECT_EQ(frame.MemberLength[1], 2.5f);
}

TEST(FrameModel, StorageThatCannotBeHadLeavesTheFrameWhole) {
  FrameModel frame = SizedFrame(3, 2);
  frame.JointX[3] = 8;
  // Both counts stay below 2^63, about 9.22e18, so they still fit a signed 64-bit integer; three
  // times 5.0e18 would not.
  frame.JointCount = 5.0e18f;
  frame.DofCount = 9.0e18f;
  EXPECT_THROW(ResetFrameStorage(frame), RunTimeError);
  // The old tables must still be in place after the throw, so new storage has to be had before the
  // old is given up.
  EXPECT_EQ(frame.JointX.Count(), 3u);
  EXPECT_EQ(frame.JointX[3], 8);
}

// The digest changes with every value the calculation reads or writes, and
// with nothing else.
TEST(FrameModel, TheCalculationDigestFollowsTheInputAndTheResultsOnly) {
  const struct {
    const char* Name;
    void (*Change)(FrameModel&);
    bool Changes;
  } cases[] = {
      {"a joint coordinate", [](FrameModel& f) { f.JointY[4] = 1; }, true},
      {"a restraint", [](FrameModel& f) { f.DofRestrained[12] = 1; }, true},
      {"a joint load", [](FrameModel& f) { f.DofLoad[4] = -2; }, true},
      {"a pin", [](FrameModel& f) { f.MemberPinned[3].End2 = 1; }, true},
      {"a member load", [](FrameModel& f) { f.MemberLoads[2][7].LoadStart = 3; }, true},
      {"a load count", [](FrameModel& f) { f.MemberLoadCount[1] = 1; }, true},
      {"the supported joints", [](FrameModel& f) { f.SupportedJointCount = 3; }, true},
      {"the modulus", [](FrameModel& f) { f.ElasticModulus = 210000.5; }, true},
      {"a displacement", [](FrameModel& f) { f.JointDisplacement[7] = 1e-9f; }, true},
      {"an end force", [](FrameModel& f) { f.MemberEndForce[3][6] = 2; }, true},
      {"the supported-joint list", [](FrameModel& f) { f.RestrainedJointCount = 1; }, true},
      {"the storage sized again", [](FrameModel& f) { ResetFrameStorage(f); }, true},
      {"a value written again", [](FrameModel& f) { f.JointX[2] = 2; }, false},
      {"-0 for 0", [](FrameModel& f) { f.DofLoad[5] = -0.0f; }, false},
      // Appended to the empty texts: GCC 12 at -O3 warns falsely of overlapping
      // copies when a literal is assigned here.
      {"the project texts", [](FrameModel& f) { f.Project.FrameDesignation += "B"; }, false},
      {"the file name and the file's own values",
       [](FrameModel& f) {
         f.FrameFileName += "B.FRM";
         f.HeaderSpare = 3;
         f.Aux[1].AuxValue1 = 4;
       },
       false},
  };
  for (const auto& c : cases) {
    FrameModel frame = SizedFrame(4, 3);
    frame.JointX[2] = 2;
    frame.MemberEndForce[1][1] = 5;
    const std::uint64_t before = CalculationDigest(frame);
    c.Change(frame);
    EXPECT_EQ(CalculationDigest(frame) != before, c.Changes) << c.Name;
  }
}

}  // namespace
}  // namespace kestrel
