// Built against a copy of the frame model whose table list holds one more
// per-member table, MemberExtra, with no other edit anywhere: the table is sized
// with the frame, checked against the counts by the engine and compared by the
// tests' frame comparisons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/frame_builders.h"
#include "core/errors.h"

namespace kestrel {
namespace {

using testing::Fixed;
using testing::Free;
using testing::NewFrame;
using testing::SetJoint;
using testing::SetMember;

FrameModel Portal() {
  FrameModel frame = NewFrame(4, 3, 2.0E+8);
  SetJoint(frame, 1, 0, 0, Fixed);
  SetJoint(frame, 2, 0, 4, Free, {10, 0, 0});
  SetJoint(frame, 3, 6, 4, Free, {0, -20, 0});
  SetJoint(frame, 4, 6, 0, Fixed);
  SetMember(frame, 1, 1, 2, 2.5E-4f, 1.5E-2f);
  SetMember(frame, 2, 2, 3, 2.3E-4f, 8.4E-3f);
  SetMember(frame, 3, 4, 3, 2.5E-4f, 1.5E-2f);
  return frame;
}

TEST(TableList, ATableAddedToTheListIsSizedWithTheFrame) {
  FrameModel frame = Portal();
  EXPECT_EQ(frame.MemberExtra.Count(), 3u);
  frame.MemberExtra[3] = 5;
  SizeFrame(frame, FrameCounts{4, 7, 12});
  EXPECT_EQ(frame.MemberExtra.Count(), 7u);
  EXPECT_EQ(frame.MemberExtra[3], 0);
  EXPECT_THROW(SizeFrame(frame, FrameCounts{4, 5.0e18f, 12}), RunTimeError);
  EXPECT_EQ(frame.MemberExtra.Count(), 7u);
}

TEST(TableList, ATableAddedToTheListIsCheckedAgainstTheCounts) {
  FrameModel frame = Portal();
  EXPECT_TRUE(StorageFitsCounts(frame));
  EXPECT_EQ(AnalyseFrame(frame).Status, AnalysisStatus::Solved);
  frame.MemberExtra.Reset(2);
  EXPECT_FALSE(StorageFitsCounts(frame));
  EXPECT_EQ(AnalyseFrame(frame).Status, AnalysisStatus::Incomplete);
}

TEST(TableList, ATableAddedToTheListIsCompared) {
  const FrameModel frame = Portal();
  FrameModel other = frame;
  EXPECT_TRUE(testing::InputsEqual(frame, other));
  other.MemberExtra[2] = 1;
  EXPECT_FALSE(testing::InputsEqual(frame, other));
  EXPECT_EQ(testing::TablesThatDiffer(frame, other, TableRole::Description, true),
            std::vector<std::string>{"MemberExtra"});
}

}  // namespace
}  // namespace kestrel
