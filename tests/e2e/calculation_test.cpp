// A cantilever described through the screens of the real program, calculated
// with R and read back in the joint displacements view.
#include <gtest/gtest.h>

#include <string>

#include "e2e/tmux_session.h"
#include "shell/masks.h"

namespace kestrel {
namespace {

// E = 1000, I = 10, L = 10 and a tip load of -3 in Y: the tip moves by
// P L^3 / 3EI = -0.1 and turns by P L^2 / 2EI = -0.015 radians.
TEST(CalculationEndToEnd, CantileverTipDisplacementInTheResultsView) {
  TmuxSession session;
  ASSERT_TRUE(session.WaitForText("Do you agree to these conditions"));
  session.Keys({"y"});
  ASSERT_TRUE(session.WaitForText("[ KESTREL MAIN MENU ]"));

  session.Keys({"2"});
  ASSERT_TRUE(session.WaitForText("STRUCTURE INFORMATION"));
  session.Type("1");
  session.Keys({"Enter"});
  session.Type("2");
  session.Keys({"Enter"});
  session.Type("1");
  session.Keys({"Enter"});
  session.Type("1000");
  session.Keys({"F10"});
  ASSERT_TRUE(session.WaitForText("[ KESTREL MAIN MENU ]"));

  session.Keys({"3"});
  ASSERT_TRUE(session.WaitForText("Describe Joints and Loads"));
  session.Keys({"Enter"});
  ASSERT_TRUE(session.WaitForText("DESCRIBE JOINT NUMBER: 1"));
  session.Keys({"Enter", "Enter"});
  session.Type("1");
  session.Keys({"Enter"});
  session.Type("1");
  session.Keys({"Enter"});
  session.Type("1");
  session.Keys({"F10"});
  ASSERT_TRUE(session.WaitForText("Describe Joints and Loads"));
  session.Keys({"Down", "Enter"});
  ASSERT_TRUE(session.WaitForText("DESCRIBE JOINT NUMBER: 2"));
  session.Type("10");
  session.Keys({"Enter", "Enter", "Enter", "Enter", "Enter", "Enter"});
  session.Type("-3");
  session.Keys({"F10"});
  ASSERT_TRUE(session.WaitForText("Describe Joints and Loads"));
  session.Keys({"F10"});
  ASSERT_TRUE(session.WaitForText("[ KESTREL MAIN MENU ]"));

  session.Keys({"4"});
  ASSERT_TRUE(session.WaitForText("Describe Members"));
  session.Keys({"Enter"});
  ASSERT_TRUE(session.WaitForText("DESCRIBE MEMBER NUMBER: 1"));
  session.Type("1");
  session.Keys({"Enter"});
  session.Type("2");
  session.Keys({"Enter", "Enter", "Enter"});
  session.Type("10");
  session.Keys({"Enter"});
  session.Type("10");
  session.Keys({"F10"});
  ASSERT_TRUE(session.WaitForText("Describe Members"));
  session.Keys({"Escape"});
  ASSERT_TRUE(session.WaitForText("[ KESTREL MAIN MENU ]"));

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
  session.Keys({"r"});
  ASSERT_TRUE(session.WaitForText("[ KESTREL MAIN MENU ]"));
  session.Keys({"x"});
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.ExitStatus(), 0);
}

}  // namespace
}  // namespace kestrel
