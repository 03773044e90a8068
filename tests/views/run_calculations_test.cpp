// The "Run Calculations" command: refusals, the progress screen and the
// progress state it leaves.
#include "views/run_calculations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "core/errors.h"
#include "format/text.h"
#include "platform/console.h"
#include "shell/screen_helpers.h"
#include "support/test_support.h"

namespace kestrel {
namespace {

using testing::RowSlice;
using testing::RunsOutOfKeys;
using testing::TypeKeys;

// Gives the tests a frame that can be solved and a progress state that permits the calculation, so
// that a test has to spoil just the one thing it is about.
class RunCalculationsTest : public testing::ScreenTest {
 protected:
  // A horizontal cantilever of length 5 with a tip load, complete and described.
  void SetUp() override {
    ScreenTest::SetUp();
    frame.JointCount = 2;
    frame.MemberCount = 1;
    frame.SupportedJointCount = 1;
    frame.DofCount = 6;
    frame.FreeDofCount = 6;
    frame.ElasticModulus = 2.0E+8;
    // Needs the counts above and must come before the table entries below, which it would
    // otherwise clear.
    ResetFrameStorage(frame);
    frame.JointX[2] = 5;
    for (int d = 1; d <= 3; ++d) frame.DofRestrained[d] = 1;
    // Degrees of freedom run three to a joint, so 1 to 3 fix joint 1 completely and 5 is the
    // vertical direction of joint 2, the free tip.
    frame.DofLoad[5] = -10;
    frame.MemberEnd1[1] = 1;
    frame.MemberEnd2[1] = 2;
    frame.MemberInertia[1] = 1.0E-4f;
    frame.MemberArea[1] = 1.0E-2f;
    // Derives the member's geometry from the coordinates and end joints, so it has to follow them.
    ComputeMemberGeometry(frame);
    progress.ProgressStep = 4;
    progress.FrameIncomplete = false;
    progress.JointsDescribed = progress.MembersDescribed = true;
  }

  // The slice covers the 7 characters of "PANIC: " plus the message. The checks on progress assume
  // the values set in SetUp.
  void ExpectPanic(std::string_view message) {
    EXPECT_EQ(RowSlice(13, 4, 7 + static_cast<int>(message.size())),
              "PANIC: " + std::string(message));
    EXPECT_EQ(progress.ProgressStep, 4);
    EXPECT_FALSE(progress.FrameIncomplete);
  }

  FrameModel frame;
  Progress progress;
};

TEST_F(RunCalculationsTest, SolvedFrameReturnsAtOnceWithStepFive) {
  // Starts with a value other than the expected one, so that Completed has to come from the call.
  CalculationEnd end = CalculationEnd::Stopped;
  EXPECT_FALSE(RunsOutOfKeys([&] { end = RunCalculations(frame, progress); }));
  EXPECT_EQ(end, CalculationEnd::Completed);
  EXPECT_EQ(progress.ProgressStep, 5);
  EXPECT_FALSE(progress.FrameIncomplete);
  // Tip deflection of a cantilever, P L^3 / (3 E I): -10 * 125 / 60000, about -0.0208.
  EXPECT_NEAR(frame.JointDisplacement[5], -10 * 125 / (3 * 2.0E+8 * 1.0E-4), 1e-9);
  // The banner on rows 11 and 13, the last stage's text centred on row 12.
  EXPECT_EQ(RowText(11), CenterText("CALCULATING", 80) + std::string(80 - 45, ' '));
  for (int column : {1, 40, 79}) {
    EXPECT_EQ(CellAttr(11, column), Attr(Black, Brown)) << column;
    EXPECT_EQ(CellAttr(13, column), Attr(Black, Brown)) << column;
  }
  EXPECT_EQ(CellAttr(13, 80), Attr(LightGrey, Black));
  const std::string status = CenterText("Final Calculations", 80);
  EXPECT_EQ(RowSlice(12, 1, static_cast<int>(status.size())), status);
  EXPECT_EQ(CellAttr(12, 32), Attr(Yellow, Black));  // the "F" of the text
  EXPECT_FALSE(Screen().CursorVisible);
  EXPECT_EQ(BellCount(), 0);
}

TEST_F(RunCalculationsTest, IncompleteFrameIsRefusedWithoutRunningAStage) {
  progress.FrameIncomplete = true;
  // A marker value: it is still 42 at the end if no stage has overwritten it.
  frame.SupportRestraintCount = 42;
  TypeKeys(Keys::Enter);
  EXPECT_EQ(RunCalculations(frame, progress), CalculationEnd::NotStarted);
  EXPECT_EQ(RowSlice(13, 4, 54), "PANIC: Frame Description incomplete - Cannot Calculate");
  EXPECT_EQ(progress.ProgressStep, 4);
  EXPECT_TRUE(progress.FrameIncomplete);
  EXPECT_EQ(frame.SupportRestraintCount, 42);
  EXPECT_EQ(BellCount(), 1);
}

TEST_F(RunCalculationsTest, RefusedFramesShowTheirMessageAndKeepTheProgressState) {
  struct Case {
    const char* Name;
    void (*Spoil)(FrameModel&);
    std::string_view Message;
  };
  const Case cases[] = {
      {"member end 0", [](FrameModel& f) { f.MemberEnd2[1] = 0; }, IncompleteFrameMessage},
      {"mechanism", [](FrameModel& f) { f.DofRestrained[1] = 0; }, FrameFailsMessage},
      {"no stiffness under the load", [](FrameModel& f) { f.ElasticModulus = 0; },
       FrameFailsMessage},
      {"load off its member",
       [](FrameModel& f) {
         f.MemberLoadCount[1] = 1;
         f.MemberLoads[1][1] = MemberLoad{1, -5, 50, 0};
       },
       "Member 1: load 1 lies outside the member - recheck input"},
      {"member whose ends meet",
       [](FrameModel& f) {
         f.JointX[2] = 0;
         // The stored length would still be 5 without this call, and the moved joint would go
         // unnoticed.
         ComputeMemberGeometry(f);
       },
       "Member 1 has zero length - recheck input"},
      {"free joints and no members",
       [](FrameModel& f) {
         SizeFrame(f, FrameCounts{2, 0, 6});
       },
       NoMembersMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The test framework calls SetUp once per test, not per case. Calling it here rebuilds the
    // frame and progress so that the damage of one case does not reach the next.
    SetUp();
    c.Spoil(frame);
    // Answers the wait after the message. RunsOutOfKeys must then be false, which shows that one
    // key is enough.
    TypeKeys(Keys::Enter);
    CalculationEnd end = CalculationEnd::Completed;
    EXPECT_FALSE(RunsOutOfKeys([&] { end = RunCalculations(frame, progress); }));
    EXPECT_EQ(end, CalculationEnd::Stopped);
    ExpectPanic(c.Message);
  }
}

// The status row names the stage that is running when a run-time error ends it.
TEST_F(RunCalculationsTest, StageTextIsShownBeforeTheStageRuns) {
  // With a length of 5 the quotient is 2E+329, above the largest double of about 1.8E+308.
  frame.ElasticModulus = 1.0E+300;  // E * A / L beyond any number: overflow in stage 3
  frame.MemberArea[1] = 1.0E+30f;
  try {
    RunCalculations(frame, progress);
    ADD_FAILURE() << "no error raised";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.Code, ErrOverflow);
  }
  const std::string status = CenterText("Create Member Stiffness Matrix", 80);
  // The text is that of the stage that failed, so it must have been written before the stage
  // began. The error leaves RunCalculations as an exception and the progress step stays at 4.
  EXPECT_EQ(RowSlice(12, 1, static_cast<int>(status.size())), status);
  EXPECT_EQ(progress.ProgressStep, 4);
}

TEST_F(RunCalculationsTest, EachStageIsShownToTheUserWhileTheCalculationRuns) {
  std::vector<std::string> shown;
  // Keeps a copy of the banner and status rows at each call of the presenter, since later stages
  // overwrite row 12.
  SetScreenPresenter([&] { shown.push_back(RowText(11).substr(0, 79) + "|" + RowText(12)); });
  RunCalculations(frame, progress);
  // The presenter holds a reference to the local vector, so it must be removed before the test
  // ends.
  SetScreenPresenter({});
  // Stops the test on a wrong count, because the loop below indexes entries 0 to 6.
  ASSERT_EQ(shown.size(), 7u);
  for (int stage = 1; stage <= 7; ++stage) {
    const std::string& screen = shown[static_cast<std::size_t>(stage - 1)];
    EXPECT_NE(screen.find("CALCULATING"), std::string::npos) << stage;
    EXPECT_NE(screen.find(std::string(StageStatusText(stage))), std::string::npos) << stage;
  }
}

}  // namespace
}  // namespace kestrel
