// F9 in a real terminal: the sketch of the frame over the joint table, in
// braille, and back to the table as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/e2e_steps.h"
#include "e2e/tmux_session.h"
#include "persistence/frame_file.h"
#include "report/report_fixtures.h"
#include "support/test_support.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

TEST(SketchEndToEnd, F9FromTheJointTableShowsTheFrameAndComesBack) {
  testing::TempDirectory temp{"kst-sketch-e2e-"};
  std::ofstream(temp.Path() / "PORTAL.FRM", std::ios::binary)
      << FrameFileText(testing::PortalFrame());
  TmuxSession session({"PORTAL.FRM"}, temp.Path().string(), {"LC_ALL=C.UTF-8"});
  ASSERT_NO_FATAL_FAILURE(ReachMainMenu(session));
  session.Keys({"3"});
  ASSERT_TRUE(session.WaitForText("Describe Joints and Loads"));
  session.Keys({"Down"});
  ASSERT_TRUE(session.WaitForText("│  2│        0 │       12 │"));
  const std::vector<std::string> table = session.Screen();
  const std::string cursor = session.Tmux({"display-message", "-p", "#{cursor_x},#{cursor_y}"});

  session.Keys({"F9"});
  ASSERT_TRUE(session.WaitForText("┌─ Sketch of the frame"));
  EXPECT_NE(session.Row(1).find(" joint 2 "), std::string::npos) << session.Row(1);
  EXPECT_TRUE(session.Row(25).starts_with(" N Numbers  L Loads  D Deflected  M Moments"));
  // The columns of the portal, in braille dots, and its supports.
  std::string picture;
  for (int row = 2; row <= 23; ++row) picture += session.Row(row);
  EXPECT_NE(picture.find("⡇"), std::string::npos) << picture;
  EXPECT_NE(picture.find("▓"), std::string::npos);
  EXPECT_NE(picture.find("▲"), std::string::npos);
  session.Keys({"l", "+"});
  ASSERT_TRUE(session.WaitForText(" zoom x2 "));

  session.Keys({"Escape"});
  ASSERT_TRUE(session.WaitForText("Describe Joints and Loads"));
  ASSERT_TRUE(PollUntil(2000, [&] { return session.Screen() == table; }));
  EXPECT_EQ(session.Tmux({"display-message", "-p", "#{cursor_x},#{cursor_y}"}), cursor);
  // The table goes on as before: Enter opens joint 2.
  session.Keys({"Enter"});
  ASSERT_TRUE(session.WaitForText("DESCRIBE JOINT NUMBER: 2"));
  session.Keys({"F10"});
  ASSERT_TRUE(session.WaitForText("Describe Joints and Loads"));
  ASSERT_NO_FATAL_FAILURE(BackToMainMenu(session, "Escape"));
  ASSERT_NO_FATAL_FAILURE(ExitFromMainMenu(session));
}

}  // namespace
}  // namespace kestrel
