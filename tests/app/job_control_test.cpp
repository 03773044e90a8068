// The built program on a pseudo-terminal that is its controlling terminal, as
// a shell starts it: Ctrl+Z typed and signals sent while it ends neither crash
// it nor leave it stopped or hanging, a stop sent while it runs restores the
// terminal until it is continued, and the terminal is restored at the end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "model/frame_model.h"
#include "persistence/frame_file.h"
#include "support/test_files.h"

namespace kestrel {
namespace {

using Clock = std::chrono::steady_clock;

// The terminal modes a shell leaves for a program it starts.
termios CookedModes() {
  termios modes{};
  modes.c_iflag = ICRNL | IXON;
  modes.c_oflag = OPOST | ONLCR;
  modes.c_cflag = CS8 | CREAD | B38400;
  modes.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | IEXTEN;
  cfmakeraw(&modes);  // fills the control characters with their defaults
  modes.c_iflag = ICRNL | IXON;
  modes.c_oflag = OPOST | ONLCR;
  modes.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | IEXTEN;
  modes.c_cc[VINTR] = 3;
  modes.c_cc[VSUSP] = 26;
  modes.c_cc[VMIN] = 1;
  return modes;
}

// How the program ended.
struct Ending {
  bool Exited = false;
  int Status = -1;  // exit status, when it exited
  int Signal = 0;   // the signal that killed it
  bool Stopped = false;
  bool Hung = false;  // still running after the deadline
};

// The program started on a new pseudo-terminal as a shell with job control
// starts it: a small shell process leads the terminal's session and runs the
// program in a process group of its own in the foreground, so that the
// program's group is not orphaned and a stop really stops it. The shell
// reports the program's pid and every change of its state on a pipe.
class ProgramOnTerminal {
 public:
  // With leakCheck false, a sanitizer build skips its leak check at exit.
  explicit ProgramOnTerminal(const std::string& directory, const std::string& file = "",
                             bool leakCheck = true) {
    int report[2];
    if (pipe(report) != 0) return;
    termios modes = CookedModes();
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    shell_ = forkpty(&master_, nullptr, &modes, &size);
    if (shell_ == 0) {
      close(report[0]);
      if (!leakCheck) setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
      RunShell(directory, file, report[1]);
    }
    close(report[1]);
    events_ = report[0];
    const std::string first = NextEvent(5000);
    if (first.starts_with("pid ")) pid_ = std::atoi(first.c_str() + 4);
  }
  ~ProgramOnTerminal() {
    if (pid_ > 0 && !ended_) kill(pid_, SIGKILL);
    if (shell_ > 0) {
      kill(shell_, SIGKILL);
      waitpid(shell_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    if (events_ >= 0) close(events_);
  }
  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }

  void Send(const std::string& bytes) const { (void)!write(master_, bytes.data(), bytes.size()); }
  // Reads what the program wrote until text appears after the first from bytes.
  bool WaitFor(const std::string& text, std::size_t from = 0, int ms = 5000) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
      if (output_.find(text, from) != std::string::npos) return true;
      Drain(20);
    }
    return output_.find(text, from) != std::string::npos;
  }
  std::size_t OutputSize() const { return output_.size(); }

  // Calls poke about every 0.2 ms until the program ends or stops, or ms pass.
  template <class Poke>
  Ending WaitForEnd(int ms, Poke&& poke) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    Ending ending;
    while (Clock::now() < end) {
      poke();
      Drain(0);
      const std::string event = NextEvent(0);
      if (event.starts_with("stopped")) {
        ending.Stopped = true;
        return ending;
      }
      if (event.starts_with("exit ") || event.starts_with("signal ")) {
        ended_ = true;
        ending.Exited = event.starts_with("exit ");
        const int value = std::atoi(event.c_str() + event.find(' ') + 1);
        (ending.Exited ? ending.Status : ending.Signal) = value;
        return ending;
      }
      usleep(200);
    }
    ending.Hung = true;
    return ending;
  }
  // Waits until the program is stopped; false when it is not within ms.
  bool WaitForStop(int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
      Drain(5);
      if (NextEvent(5).starts_with("stopped")) return true;
    }
    return false;
  }
  termios Modes() const {
    termios modes{};
    tcgetattr(master_, &modes);
    return modes;
  }

 private:
  [[noreturn]] static void RunShell(const std::string& directory, const std::string& file,
                                    int report) {
    signal(SIGTTOU, SIG_IGN);  // to hand the terminal over from the background
    const pid_t program = fork();
    if (program == 0) {
      setpgid(0, 0);
      tcsetpgrp(STDIN_FILENO, getpid());
      signal(SIGTTOU, SIG_DFL);
      if (chdir(directory.c_str()) != 0) _exit(126);
      setenv("TERM", "xterm-256color", 1);
      unsetenv("ENG");
      if (file.empty()) {
        execl(KESTREL_BINARY, KESTREL_BINARY, static_cast<char*>(nullptr));
      } else {
        execl(KESTREL_BINARY, KESTREL_BINARY, file.c_str(), static_cast<char*>(nullptr));
      }
      _exit(127);
    }
    setpgid(program, program);
    tcsetpgrp(STDIN_FILENO, program);
    const auto say = [report](const std::string& line) {
      (void)!write(report, (line + "\n").data(), line.size() + 1);
    };
    say("pid " + std::to_string(program));
    for (;;) {
      int status = 0;
      if (waitpid(program, &status, WUNTRACED | WCONTINUED) != program) {
        if (errno == EINTR) continue;
        _exit(1);
      }
      if (WIFSTOPPED(status)) say("stopped");
      if (WIFCONTINUED(status)) say("continued");
      if (WIFEXITED(status)) say("exit " + std::to_string(WEXITSTATUS(status)));
      if (WIFSIGNALED(status)) say("signal " + std::to_string(WTERMSIG(status)));
      if (WIFEXITED(status) || WIFSIGNALED(status)) {
        pause();  // the test ends the shell, keeping the terminal meanwhile
      }
    }
  }
  // The next line the shell reported, waiting up to ms; empty when none came.
  std::string NextEvent(int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      const auto newline = events_buffer_.find('\n');
      if (newline != std::string::npos) {
        std::string line = events_buffer_.substr(0, newline);
        events_buffer_.erase(0, newline + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
      pollfd poller{events_, POLLIN, 0};
      if (poll(&poller, 1, static_cast<int>(std::max<long long>(left.count(), 0))) <= 0) return {};
      char buffer[256];
      const ssize_t n = read(events_, buffer, sizeof buffer);
      if (n <= 0) return {};
      events_buffer_.append(buffer, static_cast<std::size_t>(n));
    }
  }
  void Drain(int ms) {
    pollfd poller{master_, POLLIN, 0};
    if (poll(&poller, 1, ms) <= 0 || (poller.revents & POLLIN) == 0) return;
    char buffer[65536];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n > 0) output_.append(buffer, static_cast<std::size_t>(n));
  }

  int master_ = -1;
  int events_ = -1;
  pid_t shell_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  std::string events_buffer_;
  std::string output_;
};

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
    ProgramOnTerminal program(temp_.Path().string());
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
  for (const int sig : {SIGTSTP, SIGCONT, SIGWINCH, SIGTERM, SIGHUP, SIGINT}) {
    for (int attempt = 1; attempt <= 4; ++attempt) {
      const std::string what = std::string(strsignal(sig)) + ", attempt " + std::to_string(attempt);
      // LeakSanitizer's check at exit stops the program with ptrace, which a
      // storm of SIGCONT keeps undoing: that check is left out here.
      ProgramOnTerminal program(temp_.Path().string(), "", sig != SIGCONT);
      ASSERT_TRUE(StartAtMainMenu(program)) << what;
      program.Send("X");
      const Ending ending = program.WaitForEnd(5000, [&] { kill(program.Pid(), sig); });
      ASSERT_FALSE(ending.Hung) << what;
      ASSERT_FALSE(ending.Stopped) << what;
      const bool terminating = sig == SIGTERM || sig == SIGHUP || sig == SIGINT;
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

// A stop sent while the program waits for a key restores the terminal for the
// shell; continued, the program draws its screen again and goes on.
TEST_F(JobControlTest, AStopWhileRunningRestoresTheTerminalUntilContinued) {
  ProgramOnTerminal program(temp_.Path().string());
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
  ProgramOnTerminal program(temp_.Path().string(), "WIDE.FRM");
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
