// The built program on a pseudo-terminal that is its controlling terminal, as
// a shell starts it: Ctrl+Z typed and signals sent while it ends neither crash
// it nor leave it stopped or hanging, a stop sent while it runs restores the
// terminal until it is continued, and the terminal is restored at the end.
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>

#include "model/frame_model.h"
#include "persistence/frame_file.h"
#include "support/program_on_terminal.h"
#include "support/test_files.h"

namespace kestrel {
namespace {

using Clock = std::chrono::steady_clock;
using testing::CookedModes;
using testing::Ending;
using testing::ProgramOnTerminal;

// The program in directory, opening file when one is named. With leakCheck
// false, a sanitizer build skips its leak check at exit.
testing::ProgramOptions Program(const std::string& directory, const std::string& file = "",
                                bool leakCheck = true) {
  testing::ProgramOptions options;
  options.Binary = KESTREL_BINARY;
  options.Directory = directory;
  if (!file.empty()) options.Arguments.push_back(file);
  options.LeakCheck = leakCheck;
  return options;
}

class JobControlTest : public ::testing::Test {
 protected:
  // Starts the program and brings it to the main menu.
  bool StartAtMainMenu(ProgramOnTerminal& program) {
    if (!program.Started() || !program.WaitFor("(y or n)")) return false;
    program.Send("y");
    return program.WaitFor("MAIN MENU");
  }
  static void ExpectModesRestored(const ProgramOnTerminal& program, const std::string& what) {
    const termios modes = program.Modes();
    const termios cooked = CookedModes();
    EXPECT_EQ(modes.c_lflag, cooked.c_lflag) << what;
    EXPECT_EQ(modes.c_iflag, cooked.c_iflag) << what;
    EXPECT_EQ(modes.c_oflag, cooked.c_oflag) << what;
  }
  testing::TempDirectory temp_{"kst-jobs-"};
};

// The fault this guards against: curses' own stop handler running during its
// teardown, or after it, and crashing in the freed screen.
TEST_F(JobControlTest, CtrlZTypedAsTheProgramEndsNeverCrashesOrStopsIt) {
  for (int attempt = 1; attempt <= 20; ++attempt) {
    ProgramOnTerminal program(Program(temp_.Path().string()));
    ASSERT_TRUE(StartAtMainMenu(program)) << "attempt " << attempt;
    program.Send("X");
    const Ending ending = program.WaitForEnd(5000, [&] { program.Send("\x1a"); });
    ASSERT_FALSE(ending.Hung) << "attempt " << attempt;
    ASSERT_FALSE(ending.Stopped) << "attempt " << attempt;
    ASSERT_TRUE(ending.Exited) << "attempt " << attempt << ": killed by signal " << ending.Signal;
    EXPECT_EQ(ending.Status, 0) << "attempt " << attempt;
    ExpectModesRestored(program, "attempt " + std::to_string(attempt));
  }
}

// Signals sent over and over while the program ends: job-control signals are
// ignored by then; a terminating signal may end it, but only as that signal.
TEST_F(JobControlTest, SignalsAsTheProgramEndsEndItCleanly) {
  for (const int sig : {SIGTSTP, SIGCONT, SIGWINCH, SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    for (int attempt = 1; attempt <= 4; ++attempt) {
      const std::string what = std::string(strsignal(sig)) + ", attempt " + std::to_string(attempt);
      // LeakSanitizer's check at exit stops the program with ptrace, which a
      // storm of SIGCONT keeps undoing: that check is left out here.
      ProgramOnTerminal program(Program(temp_.Path().string(), "", sig != SIGCONT));
      ASSERT_TRUE(StartAtMainMenu(program)) << what;
      program.Send("X");
      const Ending ending = program.WaitForEnd(5000, [&] { kill(program.Pid(), sig); });
      ASSERT_FALSE(ending.Hung) << what;
      ASSERT_FALSE(ending.Stopped) << what;
      const bool terminating = sig == SIGTERM || sig == SIGHUP || sig == SIGINT || sig == SIGQUIT;
      if (ending.Exited) {
        EXPECT_TRUE(ending.Status == 0 || (terminating && ending.Status == 128 + sig))
            << what << ": exit status " << ending.Status;
      } else {
        EXPECT_TRUE(terminating && ending.Signal == sig) << what << ": signal " << ending.Signal;
      }
      ExpectModesRestored(program, what);
    }
  }
}

// Each terminating signal, sent while the program waits for a key, ends it as
// 128 + the signal with the terminal's modes restored and the cursor shown.
TEST_F(JobControlTest, EveryTerminatingSignalRestoresTheTerminal) {
  for (const int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    const std::string what = strsignal(sig);
    ProgramOnTerminal program(Program(temp_.Path().string()));
    ASSERT_TRUE(StartAtMainMenu(program)) << what;
    kill(program.Pid(), sig);
    const Ending ending = program.WaitForEnd(5000, [] {});
    ASSERT_TRUE(ending.Exited) << what << ": signal " << ending.Signal;
    EXPECT_EQ(ending.Status, 128 + sig) << what;
    ExpectModesRestored(program, what);
    // The cursor, hidden on the menu, is shown again (xterm's civis and cnorm).
    const std::string& output = program.Output();
    const std::size_t hidden = output.rfind("\x1b[?25l"), shown = output.rfind("\x1b[?25h");
    ASSERT_NE(shown, std::string::npos) << what;
    EXPECT_TRUE(hidden == std::string::npos || hidden < shown) << what;
  }
}

// SIGTERM sent over and over from the moment the program starts: whether it
// lands before curses sets the terminal up, while it does, or after, the
// program ends as the signal with the terminal as it was.
TEST_F(JobControlTest, ATerminatingSignalWhileTheProgramStartsLeavesTheTerminalAsItWas) {
  for (int attempt = 1; attempt <= 20; ++attempt) {
    const std::string what = "attempt " + std::to_string(attempt);
    ProgramOnTerminal program(Program(temp_.Path().string()));
    ASSERT_TRUE(program.Started()) << what;
    const Ending ending = program.WaitForEnd(5000, [&] { kill(program.Pid(), SIGTERM); });
    ASSERT_FALSE(ending.Hung) << what;
    EXPECT_TRUE(ending.Signal == SIGTERM || (ending.Exited && ending.Status == 128 + SIGTERM))
        << what << ": exit " << ending.Status << ", signal " << ending.Signal;
    ExpectModesRestored(program, what);
  }
}

// A stop sent while the program waits for a key restores the terminal for the
// shell; continued, the program draws its screen again and goes on.
TEST_F(JobControlTest, AStopWhileRunningRestoresTheTerminalUntilContinued) {
  ProgramOnTerminal program(Program(temp_.Path().string()));
  ASSERT_TRUE(StartAtMainMenu(program));
  EXPECT_EQ(program.Modes().c_lflag & (ICANON | ECHO), 0u) << "raw while running";
  kill(program.Pid(), SIGTSTP);
  ASSERT_TRUE(program.WaitForStop(3000));
  ExpectModesRestored(program, "while stopped");
  const std::size_t before = program.OutputSize();
  kill(program.Pid(), SIGCONT);
  EXPECT_TRUE(program.WaitFor("MAIN MENU", before)) << "the screen is drawn again";
  program.Send("\x1a");  // Ctrl+Z is a key while the program runs: refused, nothing stops
  EXPECT_EQ(program.Modes().c_lflag & (ICANON | ECHO), 0u) << "raw again";
  program.Send("X");
  const Ending ending = program.WaitForEnd(5000, [] {});
  ASSERT_TRUE(ending.Exited);
  EXPECT_EQ(ending.Status, 0);
  ExpectModesRestored(program, "at the end");
}

// A line of joints whose members also reach 1600 joints ahead: a band of
// some 4800 columns over 9600 equations (370 MB), whose decomposition runs for
// seconds even in an optimised build.
FrameModel WideBandFrame() {
  constexpr int Joints = 3200, Reach = 1600;
  FrameModel frame;
  frame.JointCount = Joints;
  frame.MemberCount = (Joints - 1) + (Joints - Reach);
  frame.DofCount = 3 * Joints;
  frame.SupportedJointCount = 1;
  ResetFrameStorage(frame);
  frame.ElasticModulus = 2.1e8;
  for (int j = 1; j <= Joints; ++j) {
    frame.JointX[j] = static_cast<float>(j);
    frame.JointY[j] = static_cast<float>((j * 7) % 5);
  }
  for (int d = 1; d <= 3; ++d) frame.DofRestrained[d] = 1;
  frame.DofLoad[3 * Joints - 1] = -10;
  int m = 0;
  for (int j = 1; j < Joints; ++j) {
    ++m;
    frame.MemberEnd1[m] = static_cast<float>(j);
    frame.MemberEnd2[m] = static_cast<float>(j + 1);
  }
  for (int j = 1; j + Reach <= Joints; ++j) {
    ++m;
    frame.MemberEnd1[m] = static_cast<float>(j);
    frame.MemberEnd2[m] = static_cast<float>(j + Reach);
  }
  for (int k = 1; k <= m; ++k) {
    frame.MemberInertia[k] = 2.5e-4f;
    frame.MemberArea[k] = 1.5e-2f;
  }
  ComputeMemberGeometry(frame);
  return frame;
}

// SIGTERM during a long decomposition ends the program within about a
// second, with the terminal restored, instead of when the stage ends; the
// stage that runs is the one on the screen.
TEST_F(JobControlTest, ATerminatingSignalEndsALongCalculationAtOnce) {
  std::ofstream(temp_.Path() / "WIDE.FRM", std::ios::binary) << FrameFileText(WideBandFrame());
  ProgramOnTerminal program(Program(temp_.Path().string(), "WIDE.FRM"));
  ASSERT_TRUE(StartAtMainMenu(program));
  program.Send("R");
  // Curses writes only what changed: " Matrix" ends the stage before's text too.
  ASSERT_TRUE(program.WaitFor("Decompose Stiffness Band", 0, 20000));
  const auto sent = Clock::now();
  kill(program.Pid(), SIGTERM);
  const Ending ending = program.WaitForEnd(20000, [] {});
  const auto took = Clock::now() - sent;
  ASSERT_TRUE(ending.Exited) << "signal " << ending.Signal;
  EXPECT_EQ(ending.Status, 128 + SIGTERM);
  EXPECT_LT(took, std::chrono::seconds(2)) << "the decomposition looks for the signal";
  ExpectModesRestored(program, "after the signal");
}

}  // namespace
}  // namespace kestrel
