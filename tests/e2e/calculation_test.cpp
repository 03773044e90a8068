// A cantilever described through the screens of the real program, calculated
// with R and read back in the joint displacements view.
#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_steps.h"
#include "e2e/tmux_session.h"
#include "format/masks.h"

namespace kestrel {
namespace {

// E = 1000, I = 10, L = 10 and a tip load of -3 in Y: the tip moves by
// P L^3 / 3EI = -0.1 and turns by P L^2 / 2EI = -0.015 radians.
TEST(CalculationEndToEnd, CantileverTipDisplacementInTheResultsView) {
  TmuxSession session;
  ASSERT_NO_FATAL_FAILURE(ReachMainMenu(session));
  ASSERT_NO_FATAL_FAILURE(CreateFrame(session, 1, 2, 1, "1000"));
  ASSERT_NO_FATAL_FAILURE(
      DescribeJoints(session, {{"", "", "1", "1", "1"}, {"10", "", "", "", "", "", "-3"}}));
  ASSERT_NO_FATAL_FAILURE(DescribeMembers(session, {{"1", "2", "", "", "10", "10"}}));
  ASSERT_NO_FATAL_FAILURE(BackToMainMenu(session, "Escape"));

  session.Keys({"r"});
  ASSERT_TRUE(session.WaitForText("[ KESTREL MAIN MENU ]"));
  session.Keys({"v"});
  ASSERT_TRUE(session.WaitForText("[ VIEW THE RESULTS ]"));
  session.Keys({"1"});
  ASSERT_TRUE(session.WaitForText("Joint Displacements"));
  const std::string joint1 = FormatMask(DisplacementMask, {1, 0.0f, 0.0f, 0.0f});
  const std::string joint2 = FormatMask(DisplacementMask, {2, 0.0f, -0.1f, -0.015f});
  EXPECT_EQ(session.Row(3).substr(0, joint1.size()), joint1);
  EXPECT_EQ(session.Row(4).substr(0, joint2.size()), joint2) << session.Row(4);
  EXPECT_EQ(session.Row(5).substr(0, 1), ".");

  session.Keys({"Escape"});
  ASSERT_TRUE(session.WaitForText("[ VIEW THE RESULTS ]"));
  ASSERT_NO_FATAL_FAILURE(BackToMainMenu(session, "r"));
  ASSERT_NO_FATAL_FAILURE(ExitFromMainMenu(session));
}

}  // namespace
}  // namespace kestrel
