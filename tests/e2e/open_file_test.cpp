// "kestrel FILE" in a real terminal: the frame is there once the disclaimer is
// accepted, and a missing or corrupt file is reported as "Get Description from
// Disk" reports it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/e2e_steps.h"
#include "e2e/tmux_session.h"
#include "model/frame_model.h"
#include "persistence/frame_file.h"
#include "support/test_support.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

// Three joints of a two-bay beam, the middle one at x = 12.5 carrying a load.
FrameModel TwoBayBeam() {
  FrameModel frame;
  // Three degrees of freedom per joint, so 3 joints give 9. Joints and members are numbered from
  // 1.
  frame.JointCount = 3;
  frame.MemberCount = 2;
  frame.DofCount = 9;
  ResetFrameStorage(frame);
  frame.ElasticModulus = 29000;
  frame.Project.FrameDesignation = "Two bays";
  // 12.5, 4.25 and -7.5 are exact in binary floating point, so the table can be searched for these
  // very digits.
  frame.JointX[2] = 12.5f;
  frame.JointX[3] = 30;
  frame.JointY[3] = 4.25f;
  // The end joints are held in X and Y, which puts a "Yes" in joint 3's row; joint 2 stays free to
  // carry the load.
  for (int j : {1, 3}) {
    frame.DofRestrained[DofsOf(j).X] = 1;
    frame.DofRestrained[DofsOf(j).Y] = 1;
  }
  frame.DofLoad[DofsOf(2).Y] = -7.5f;
  // Member m runs from joint m to joint m + 1: member 1 joins 1 and 2, member 2 joins 2 and 3.
  for (int m = 1; m <= 2; ++m) {
    frame.MemberEnd1[m] = static_cast<float>(m);
    frame.MemberEnd2[m] = static_cast<float>(m + 1);
    frame.MemberInertia[m] = 100;
    frame.MemberArea[m] = 10;
  }
  ComputeMemberGeometry(frame);
  return frame;
}

class OpenFileTest : public ::testing::Test {
 protected:
  void Write(const std::string& name, const std::string& bytes) {
    // Binary mode keeps the bytes as given, and the temporary stream closes at the end of the
    // statement, so the file is complete before a session starts.
    std::ofstream(fs::path(dir_) / name, std::ios::binary) << bytes;
  }
  testing::TempDirectory temp_{"kst-open-e2e-"};
  // Must stay declared below temp_: members are initialised in declaration order, and this one
  // reads temp_.
  const std::string dir_ = temp_.Path().string();
};

TEST_F(OpenFileTest, TheJointTableShowsTheFileAfterTheDisclaimer) {
  Write("BEAM.FRM", FrameFileText(TwoBayBeam()));
  TmuxSession session({"BEAM.FRM"}, dir_);
  ASSERT_NO_FATAL_FAILURE(ReachMainMenu(session));
  session.Keys({"3"});  // refused as a skipped step unless a frame was loaded
  ASSERT_TRUE(session.WaitForText("Describe Joints and Loads"));
  // Joint j stands on row j + 5, so row 9 would hold a fourth joint.
  const std::string joint2 = session.Row(7);
  const std::string joint3 = session.Row(8);
  // The leading blanks keep a longer number that merely ends in these digits, such as 112.5, from
  // matching.
  EXPECT_NE(joint2.find("    12.5"), std::string::npos) << joint2;
  EXPECT_NE(joint2.find("      -7.5"), std::string::npos) << joint2;
  EXPECT_NE(joint3.find("      30"), std::string::npos) << joint3;
  EXPECT_NE(joint3.find("    4.25"), std::string::npos) << joint3;
  EXPECT_NE(joint3.find("Yes"), std::string::npos) << joint3;
  EXPECT_NE(session.Row(25).find("   3"), std::string::npos) << session.Row(25);
  EXPECT_EQ(session.Row(9).find("Yes"), std::string::npos) << "no fourth joint";

  ASSERT_NO_FATAL_FAILURE(BackToMainMenu(session, "Escape"));
  ASSERT_NO_FATAL_FAILURE(ExitFromMainMenu(session));
}

TEST_F(OpenFileTest, AMissingOrCorruptFileIsReportedAndNothingIsLoaded) {
  const std::string beam = FrameFileText(TwoBayBeam());
  // Dropping the last 40 bytes makes the file end early while its beginning stays valid.
  Write("CUT.FRM", beam.substr(0, beam.size() - 40));
  const std::pair<const char*, std::string> cases[] = {
      {"MISSING.FRM", "Cannot locate file: MISSING.FRM"},
      {"CUT.FRM", "File: CUT.FRM is corrupt.  Cannot load."},
  };
  for (const auto& [name, message] : cases) {
    SCOPED_TRACE(name);
    TmuxSession session({name}, dir_);
    // The disclaimer is answered here by hand because the error box comes up before the main menu.
    ASSERT_TRUE(session.WaitForText("Do you agree to these conditions"));
    session.Keys({"y"});
    ASSERT_TRUE(session.WaitForText("PANIC: "));
    EXPECT_TRUE(session.WaitForText(message));
    ASSERT_NO_FATAL_FAILURE(BackToMainMenu(session, "Enter"));
    // The refusal proves that no frame was loaded, not even the readable part of CUT.FRM.
    session.Keys({"3"});
    EXPECT_TRUE(session.WaitForText("You have skipped necessary steps"));
    ASSERT_NO_FATAL_FAILURE(BackToMainMenu(session, "Enter"));
    ASSERT_NO_FATAL_FAILURE(ExitFromMainMenu(session));
  }
  EXPECT_FALSE(fs::exists(fs::path(dir_) / "MISSING.FRM")) << "opening creates no file";
}

}  // namespace
}  // namespace kestrel
