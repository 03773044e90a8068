// A whole run of the program through the menus that describes a small portal
// frame with every data-entry screen.
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "support/test_support.h"

namespace kestrel {
namespace {

using testing::RowSlice;
using testing::RunsOutOfKeys;
using testing::TypeKeys;

// Types the values into consecutive fields of a form: each value replaces the
// field's text and is left with Enter, the last one with F10 unless the form
// goes on.
void Form(const std::vector<std::string>& values, bool leave = true) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    const bool last = i + 1 == values.size();
    TypeKeys(Keys::CtrlEnd, values[i], last && leave ? Keys::F10 : Keys::Enter);
  }
}

class DataEntryRunTest : public testing::ScreenTest {
 protected:
  ProgramState state;
};

TEST_F(DataEntryRunTest, BuildsASmallPortalFrameThroughTheMenus) {
  TypeKeys("y");
  TypeKeys("2");  // one bay: two columns and a beam
  Form({"3", "4", "2", "29000"});
  TypeKeys("3");
  // Joint 1 fixed at the origin, joint 2 with a sway load, joint 3, joint 4 pinned.
  TypeKeys(Keys::Enter);
  Form({"0", "0", "1", "1", "1", "0", "0", "0"});
  TypeKeys(Keys::Down, Keys::Enter);
  Form({"0", "4", "0", "0", "0", "10", "0", "-5"});
  TypeKeys(Keys::Down, Keys::F1);
  Form({"6", "4", "0", "0", "0", "0", "-2.5", "0"});
  TypeKeys(Keys::Down, Keys::Enter);
  Form({"6", "0", "1", "1", "0", "0", "0", "0"});
  TypeKeys(Keys::F10);
  TypeKeys("4");
  // Member 3 is entered from joint 4 to joint 3 with its end at joint 4 pinned.
  TypeKeys(Keys::Enter);
  Form({"1", "2", "0", "0", "100", "10", "0"});
  TypeKeys(Keys::Down, Keys::Enter);
  Form({"2", "3", "0", "0", "200", "12", "1"}, false);  // one load: into the load table
  Form({"2", "-24", "0", "6"});
  TypeKeys(Keys::F10);  // the table ends on the member's first field
  TypeKeys(Keys::Down, Keys::Enter);
  Form({"4", "3", "1", "0", "100", "10", "0"});
  TypeKeys(Keys::Esc);
  TypeKeys("1");
  Form({"Portal shed", "Leeds", "P-17", "A. Moss", "1 May", "Moss & Co"});
  TypeKeys("x");
  ASSERT_FALSE(RunsOutOfKeys([&] { RunProgram(state); }));
  EXPECT_EQ(RowSlice(11, 15, 34), "║     Thank you for using KESTREL!");

  const FrameModel& f = state.Frame;
  EXPECT_EQ(f.MemberCount, 3);
  EXPECT_EQ(f.JointCount, 4);
  EXPECT_EQ(f.SupportedJointCount, 2);
  EXPECT_EQ(f.ElasticModulus, 29000);
  EXPECT_EQ(f.DofCount, 12);
  EXPECT_EQ(f.FreeDofCount, 12);

  const float x[] = {0, 0, 0, 6, 6};
  const float y[] = {0, 0, 4, 4, 0};
  const float restrained[] = {0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0};
  const float loads[] = {0, 0, 0, 0, 10, 0, -5, 0, -2.5f, 0, 0, 0, 0};
  for (int j = 1; j <= 4; ++j) {
    EXPECT_EQ(f.JointX[j], x[j]) << "joint " << j;
    EXPECT_EQ(f.JointY[j], y[j]) << "joint " << j;
  }
  for (int d = 1; d <= 12; ++d) {
    EXPECT_EQ(f.DofRestrained[d], restrained[d]) << "dof " << d;
    EXPECT_EQ(f.DofLoad[d], loads[d]) << "dof " << d;
  }

  const float end1[] = {0, 1, 2, 3};
  const float end2[] = {0, 2, 3, 4};
  const EndPair pinned[] = {{}, {0, 0}, {0, 0}, {0, 1}};
  const float inertia[] = {0, 100, 200, 100};
  const float area[] = {0, 10, 12, 10};
  const float loadCount[] = {0, 0, 1, 0};
  const float length[] = {0, 4, 6, 4};
  const DirectionCosines cosines[] = {{}, {0, 1}, {1, 0}, {0, -1}};
  for (int m = 1; m <= 3; ++m) {
    SCOPED_TRACE("member " + std::to_string(m));
    EXPECT_EQ(f.MemberEnd1[m], end1[m]);
    EXPECT_EQ(f.MemberEnd2[m], end2[m]);
    EXPECT_EQ(f.MemberPinned[m], pinned[m]);
    EXPECT_EQ(f.MemberInertia[m], inertia[m]);
    EXPECT_EQ(f.MemberArea[m], area[m]);
    EXPECT_EQ(f.MemberLoadCount[m], loadCount[m]);
    EXPECT_EQ(f.MemberLength[m], length[m]);
    EXPECT_EQ(f.MemberDirCos[m], cosines[m]);
  }
  EXPECT_EQ(f.MemberLoads[2][1], (MemberLoad{2, -24, 0, 6}));
  EXPECT_EQ(f.MemberLoads[2][2], MemberLoad{});

  EXPECT_EQ(f.Project.ProjectName, "Portal shed");
  EXPECT_EQ(f.Project.ProjectLocation, "Leeds");
  EXPECT_EQ(f.Project.ProjectCode, "P-17");
  EXPECT_EQ(f.Project.DesignerName, "A. Moss");
  EXPECT_EQ(f.Project.ProjectDate, "1 May");
  EXPECT_EQ(f.Project.FirmName, "Moss & Co");

  EXPECT_EQ(state.Progress.ProgressStep, 4);
  EXPECT_TRUE(state.Progress.JointsDescribed);
  EXPECT_TRUE(state.Progress.MembersDescribed);
  EXPECT_FALSE(state.Progress.FrameIncomplete);
  EXPECT_EQ(BellCount(), 0);
}

TEST_F(DataEntryRunTest, TheOrderOfWorkOpensStepByStep) {
  // Members before joints are refused; after the joint table they are not.
  TypeKeys("y", "2");
  Form({"1", "2", "1", "1000"});
  TypeKeys("4", Keys::Enter);  // skipped steps: the message box
  TypeKeys("3", Keys::F10, "4", Keys::F10, "x");
  ASSERT_FALSE(RunsOutOfKeys([&] { RunProgram(state); }));
  EXPECT_EQ(state.Progress.ProgressStep, 4);
  EXPECT_TRUE(state.Progress.MembersDescribed);
  EXPECT_FALSE(state.Progress.FrameIncomplete);
  EXPECT_EQ(BellCount(), 1);  // the message box's bell
}

}  // namespace
}  // namespace kestrel
