/*
 * Checks the two screens that set a frame's sizes: one starts a new, empty frame from the entered
 * counts, the other changes the supported joints and the modulus of the frame in memory. Most
 * tests begin with a described frame whose arrays hold nonzero marks, so that a reset or a kept
 * value shows in the marks afterwards. Keys are queued before the screen runs, and F10 ends the
 * entry. StartNewFrame is also called directly, with sizes that cannot be stored.
 */
#include "entry/structure_screen.h"

#include "entry_test_support.h"
#include "platform/cp437.h"

namespace kestrel {
namespace {

using testing::Cursor;
using testing::CursorSpot;
using testing::MakeFrame;
using testing::RowSlice;
using testing::RunsOutOfKeys;
using testing::Trimmed;
using testing::TypeKeys;

class StructureScreenTest : public testing::ScreenTest {
 protected:
  FrameModel frame;
  Progress progress;
};

// A described frame of 3 joints and 2 members with results, past step 4.
FrameModel DescribedFrame() {
  // Indexes start at 1, so DofLoad[9] is the last degree of freedom of 3 joints with 3 each. One
  // mark is set in each kind of storage: joints, loads, members, member loads and results.
  FrameModel frame = MakeFrame(3, 2);
  frame.SupportedJointCount = 2;
  frame.ElasticModulus = 29000000.5;
  frame.JointX[3] = 12;
  frame.DofLoad[9] = -4;
  frame.MemberEnd2[2] = 3;
  frame.MemberLoads[2][1].LoadWeight = 5;
  frame.JointDisplacement[4] = 0.25f;
  frame.Project.ProjectName = "Bridge";
  return frame;
}

TEST_F(StructureScreenTest, ShowsTheFrameInMemoryAsDefaults) {
  frame = DescribedFrame();
  RunsOutOfKeys([&] { StructureScreen(frame, progress); });
  EXPECT_EQ(Trimmed(7, 2, 78), "STRUCTURE INFORMATION");
  EXPECT_EQ(RowSlice(7, 30, 21), "STRUCTURE INFORMATION");  // 28 blanks before it
  EXPECT_EQ(RowSlice(9, 20, 31), "Number of Members:            2");
  EXPECT_EQ(RowSlice(10, 20, 31), "Number of Joints:             3");
  EXPECT_EQ(RowSlice(11, 20, 31), "No. Supported Joints:         2");
  // The field shows a rounded modulus while the frame still holds 29000000.5.
  EXPECT_EQ(RowSlice(13, 20, 38), "Elastic Modulus:              2.9E+07 ");
  EXPECT_EQ(RowSlice(19, 1, 32), "╔══════════════════════════════╡");
  EXPECT_EQ(CellAttr(20, 5), Attr(Black, Brown));
  EXPECT_EQ(CellAttr(9, 50), Attr(LightGrey, Black));
  EXPECT_EQ(Cursor(), (CursorSpot{9, 50}));
}

TEST_F(StructureScreenTest, F10AtOnceKeepsTheCountsAndStartsAnEmptyFrame) {
  frame = DescribedFrame();
  // The progress starts past step 2 with its flags the other way round, so that each reset checked
  // below is a visible change.
  progress.ProgressStep = 5;
  progress.FrameIncomplete = false;
  progress.JointsDescribed = progress.MembersDescribed = true;
  TypeKeys(Keys::F10);
  StructureScreen(frame, progress);
  EXPECT_EQ(frame.JointCount, 3);
  EXPECT_EQ(frame.MemberCount, 2);
  EXPECT_EQ(frame.SupportedJointCount, 2);
  // The half is the proof: near 29 million a float moves in steps of 2, so a value that went
  // through a float would have lost it.
  EXPECT_EQ(frame.ElasticModulus, 29000000.5);  // not passed through its field
  EXPECT_EQ(frame.DofCount, 9);
  EXPECT_EQ(frame.FreeDofCount, 9);
  EXPECT_EQ(frame.JointX[3], 0);
  EXPECT_EQ(frame.DofLoad[9], 0);
  EXPECT_EQ(frame.MemberEnd2[2], 0);
  EXPECT_EQ(frame.MemberLoads[2][1].LoadWeight, 0);
  EXPECT_EQ(frame.JointDisplacement[4], 0);
  EXPECT_EQ(frame.Project.ProjectName, "Bridge");
  EXPECT_EQ(progress.ProgressStep, 2);
  EXPECT_TRUE(progress.FrameIncomplete);
  EXPECT_FALSE(progress.JointsDescribed);
  EXPECT_FALSE(progress.MembersDescribed);
}

TEST_F(StructureScreenTest, EnteredSizesMakeTheNewFrame) {
  frame = DescribedFrame();
  // Ctrl+End clears the shown default first; without it the typed digits would mix with the old
  // ones. The fields come in the order members, joints, supported joints, modulus.
  TypeKeys(Keys::CtrlEnd, "4", Keys::Enter, Keys::CtrlEnd, "5", Keys::Enter, Keys::CtrlEnd, "3",
           Keys::Enter, Keys::CtrlEnd, "2.9e7", Keys::F10);
  StructureScreen(frame, progress);
  EXPECT_EQ(frame.MemberCount, 4);
  EXPECT_EQ(frame.JointCount, 5);
  EXPECT_EQ(frame.SupportedJointCount, 3);
  EXPECT_EQ(frame.ElasticModulus, static_cast<double>(2.9e7f));
  // Three degrees of freedom for each of the 5 joints, all of them free until supports are
  // described.
  EXPECT_EQ(frame.DofCount, 15);
  EXPECT_EQ(frame.FreeDofCount, 15);
  EXPECT_EQ(frame.JointX.Count(), 5u);
  EXPECT_EQ(frame.DofRestrained.Count(), 15u);
  EXPECT_EQ(frame.MemberLoads.Count(), 4u);
  EXPECT_EQ(frame.MemberEndForce.Count(), 4u);
}

TEST_F(StructureScreenTest, CountsOfFiveDigitsAreTypedAndAllocated) {
  // The frame starts with no joints, so the 32000 supported joints are accepted only because 32000
  // joints were entered just before. The degrees of freedom come to 3 * 32000 = 96000, which a
  // 16-bit count could not hold.
  TypeKeys(Keys::CtrlEnd, "32000", Keys::Enter, Keys::CtrlEnd, "32000", Keys::Enter, Keys::CtrlEnd,
           "32000", Keys::F10);
  StructureScreen(frame, progress);
  EXPECT_EQ(frame.MemberCount, 32000);
  EXPECT_EQ(frame.JointCount, 32000);
  EXPECT_EQ(frame.SupportedJointCount, 32000);
  EXPECT_EQ(frame.DofCount, 96000);
  EXPECT_EQ(frame.JointY.Count(), 32000u);
  EXPECT_EQ(frame.DofLoad.Count(), 96000u);
  EXPECT_EQ(frame.MemberLoads.Count(), 32000u);
  EXPECT_EQ(BellCount(), 0);
}

TEST_F(StructureScreenTest, SupportedJointsAreBoundByTheJointCountEnteredAbove) {
  frame = DescribedFrame();
  // Down passes over the member count. The frame in memory still has 3 joints, so 6 supported
  // joints without a beep show that the limit is the 6 just typed.
  TypeKeys(Keys::Down, Keys::CtrlEnd, "6", Keys::Enter, Keys::CtrlEnd, "6", Keys::F10);
  StructureScreen(frame, progress);
  EXPECT_EQ(frame.SupportedJointCount, 6);
  EXPECT_EQ(BellCount(), 0);
}

TEST_F(StructureScreenTest, EmptySupportedRangeBeforeAnyFrameCanBeLeft) {
  // At program start the joint count is 0: moving up from the first field
  // reaches the supported joints, whose range 1..0 holds no value.
  TypeKeys(Keys::Up, Keys::Up);
  // The first Up wraps from the members on row 9 to the modulus on row 13, the second goes on to
  // row 11.
  ASSERT_TRUE(RunsOutOfKeys([&] { StructureScreen(frame, progress); }));
  EXPECT_EQ(Cursor(), (CursorSpot{11, 50}));
  ResetScreenState();
  TypeKeys(Keys::Up, Keys::Up, "1", Keys::Up, Keys::Up);
  ASSERT_TRUE(RunsOutOfKeys([&] { StructureScreen(frame, progress); }));
  EXPECT_EQ(BellCount(), 1);                  // nothing can be entered there
  EXPECT_EQ(Cursor(), (CursorSpot{10, 50}));  // but the field is left
}

TEST_F(StructureScreenTest, StorageThatCannotBeHadLeavesThePreviousFrameWhole) {
  frame = DescribedFrame();
  progress.ProgressStep = 4;
  progress.JointsDescribed = progress.MembersDescribed = true;
  // More than a vector can hold: refused before any allocation, also under the
  // address sanitizer, which ends the program on a failing allocation instead.
  const FrameSize huge{5.0e18f, 5.0e18f, 3, 1};
  // The whole new frame must be built before the old one or the progress is touched. If a count or
  // an array were replaced first, the exception would leave sizes that no longer match the
  // storage, and one of the checks below would fail.
  EXPECT_THROW(StartNewFrame(frame, progress, huge), RunTimeError);
  EXPECT_EQ(frame.JointCount, 3);
  EXPECT_EQ(frame.MemberCount, 2);
  EXPECT_EQ(frame.SupportedJointCount, 2);
  EXPECT_EQ(frame.ElasticModulus, 29000000.5);
  EXPECT_EQ(frame.DofCount, 9);
  EXPECT_EQ(frame.FreeDofCount, 9);
  EXPECT_EQ(frame.JointX[3], 12);
  EXPECT_EQ(frame.MemberLoads[2][1].LoadWeight, 5);
  EXPECT_EQ(progress.ProgressStep, 4);
  EXPECT_TRUE(progress.JointsDescribed);
  EXPECT_TRUE(progress.MembersDescribed);
}

// Takes over the frame and progress of the structure tests but reports under its own name.
class AdjustScreenTest : public StructureScreenTest {};

TEST_F(AdjustScreenTest, ChangesOnlyTheSupportedJointsAndTheModulus) {
  frame = DescribedFrame();
  progress.ProgressStep = 5;
  // The first field here is the supported joints, since the two counts above it are shown but
  // cannot be entered.
  TypeKeys(Keys::CtrlEnd, "3", Keys::Enter, Keys::CtrlEnd, "200000", Keys::F10);
  AdjustScreen(frame);
  EXPECT_EQ(frame.SupportedJointCount, 3);
  EXPECT_EQ(frame.ElasticModulus, 200000);
  EXPECT_EQ(frame.JointCount, 3);
  // The coordinate and the displacement outlive the change, where the structure screen would have
  // set both to 0.
  EXPECT_EQ(frame.JointX[3], 12);
  EXPECT_EQ(frame.JointDisplacement[4], 0.25f);
  EXPECT_EQ(progress.ProgressStep, 5);
}

TEST_F(AdjustScreenTest, Layout) {
  frame = DescribedFrame();
  RunsOutOfKeys([&] { AdjustScreen(frame); });
  EXPECT_EQ(Trimmed(6, 2, 78), "ADJUST STRUCTURE INFORMATION");
  EXPECT_EQ(RowSlice(8, 20, 58), "Number of Members:            2         CANNOT BE ADJUSTED");
  EXPECT_EQ(RowSlice(9, 20, 58), "Number of Joints:             3         CANNOT BE ADJUSTED");
  EXPECT_EQ(RowSlice(10, 20, 31), "No. Supported Joints:         2");
  EXPECT_EQ(RowSlice(12, 20, 37), "Elastic Modulus:              2.9E+07");
  EXPECT_EQ(RowSlice(14, 6, 66),
            "NOTE: Number of Members and Number of Joints MUST remain the same.");
  EXPECT_EQ(RowSlice(17, 6, 48), "      re-initializing the frame data structures.");
  EXPECT_EQ(Cursor(), (CursorSpot{10, 50}));
}

TEST_F(AdjustScreenTest, WithoutAFrameTheSupportedJointsFieldCanBeLeft) {
  // With no joints there is no valid number, so "2" beeps and is not taken. Enter must still leave
  // the field, or F10 could not be reached with the count unchanged at 0.
  TypeKeys("2", Keys::Enter, Keys::F10);
  AdjustScreen(frame);
  EXPECT_EQ(frame.SupportedJointCount, 0);
  EXPECT_EQ(BellCount(), 1);
}

}  // namespace
}  // namespace kestrel
