// Describing a frame in the real program in an 80x25 terminal, and Ctrl+C in a
// field ending it with the terminal given back.
#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_steps.h"
#include "e2e/tmux_session.h"

namespace kestrel {
namespace {

TEST(DataEntryEndToEnd, DescribesATwoJointFrameAndCtrlCInAFieldEndsTheProgram) {
  TmuxSession session;
  ASSERT_NO_FATAL_FAILURE(ReachMainMenu(session));

  // A new frame of 1 member, 2 joints, 1 supported joint. Each field shows 0,
  // which the first typed digit replaces.
  ASSERT_NO_FATAL_FAILURE(CreateFrame(session, 1, 2, 1, "29000"));

  // Joint 1 fixed at the origin; joint 2 at x = 5 on a roller with a load.
  ASSERT_NO_FATAL_FAILURE(
      DescribeJoints(session, {{"", "", "1", "1", "1"}, {"5", "", "", "1", "", "", "-10"}}));

  // Member 1 from joint 2 to joint 1: stored in ascending order.
  ASSERT_NO_FATAL_FAILURE(DescribeMembers(session, {{"2", "1", "", "", "100", "10"}}));
  EXPECT_TRUE(session.Row(6).starts_with("│  1│    1  │    2  │  No   │  No   │"))
      << session.Row(6);
  ASSERT_NO_FATAL_FAILURE(BackToMainMenu(session, "Escape"));

  session.Keys({"3"});
  ASSERT_TRUE(session.WaitForText("Describe Joints and Loads"));
  EXPECT_EQ(session.Row(6),
            "│  1│        0 │        0 │Yes│Yes│Yes│          0 │          0 │           0 │ ");
  EXPECT_EQ(session.Row(7),
            "│  2│        5 │        0 │No │Yes│No │          0 │        -10 │           0 │ ");
  EXPECT_TRUE(session.Row(8).starts_with("│   │          │          │   │   │   │"));
  EXPECT_NE(session.Row(25).find("│   NO    │       2     │"), std::string::npos)
      << session.Row(25);

  // Ctrl+C inside a field of the joint screen.
  session.Keys({"Enter"});
  ASSERT_TRUE(session.WaitForText("DESCRIBE JOINT NUMBER: 1"));
  session.Keys({"C-c"});
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.ExitStatus(), 130);
  EXPECT_EQ(session.Tmux({"display-message", "-p", "#{alternate_on}"}), "0");
  EXPECT_EQ(session.Tmux({"display-message", "-p", "#{cursor_flag}"}), "1");
  // The terminal echoes typing again, as it does for the shell.
  session.Type("typed-after-exit");
  EXPECT_TRUE(session.WaitForText("typed-after-exit"));
}

}  // namespace
}  // namespace kestrel
