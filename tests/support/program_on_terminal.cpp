/*
 * Runs a program on a pseudo-terminal below a small process that leads the session, and follows
 * both from the test. The constructor forks that shell, the shell forks the program, and the test
 * then holds two streams: the terminal's master side, gathered in output_ by Drain, and a pipe of
 * text lines, cut up by NextEvent. The waits for an end or a stop serve both in turn, because a
 * program whose output is not read would block once the terminal's buffer is full. The pid line
 * has to come first on the pipe, as the constructor takes it before later reports are looked at.
 */
#include "support/program_on_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace kestrel::testing {

using Clock = std::chrono::steady_clock;

termios CookedModes() {
  termios modes{};
  cfmakeraw(&modes);  // fills the control characters with their defaults
  modes.c_iflag = ICRNL | IXON;
  modes.c_oflag = OPOST | ONLCR;
  modes.c_cflag = CS8 | CREAD | B38400;
  modes.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | IEXTEN;
  // With ISIG set, a typed byte 3 (Ctrl-C) sends SIGINT and 26 (Ctrl-Z) sends SIGTSTP to the
  // foreground process group, until the program changes the modes.
  modes.c_cc[VINTR] = 3;
  modes.c_cc[VSUSP] = 26;
  modes.c_cc[VMIN] = 1;
  return modes;
}

ProgramOnTerminal::ProgramOnTerminal(const ProgramOptions& options) {
  int report[2];
  if (pipe(report) != 0) return;
  termios modes = CookedModes();
  winsize size{};
  size.ws_row = options.Rows;
  size.ws_col = options.Columns;
  shell_ = forkpty(&master_, nullptr, &modes, &size);
  if (shell_ == 0) {
    close(report[0]);
    RunShell(options, report[1]);
  }
  // While this process held the write end, reads of events_ could never come to an end of file.
  close(report[1]);
  events_ = report[0];
  if (shell_ < 0) return;
  if (const char* name = ptsname(master_); name != nullptr) {
    // O_NOCTTY keeps the test from taking this terminal as its own controlling one.
    slave_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  }
  // Without a pid line within 5 seconds pid_ stays -1 and Started() is false.
  const std::string first = NextEvent(5000);
  if (first.starts_with("pid ")) pid_ = std::atoi(first.c_str() + 4);
}

ProgramOnTerminal::~ProgramOnTerminal() {
  if (pid_ > 0 && !ended_) {
    kill(pid_, SIGKILL);
    kill(pid_, SIGCONT);
  }
  if (shell_ > 0) {
    // The shell does not exit by itself after the program's end, so it is killed and then reaped
    // here.
    kill(shell_, SIGKILL);
    waitpid(shell_, nullptr, 0);
  }
  if (slave_ >= 0) close(slave_);
  if (master_ >= 0) close(master_);
  if (events_ >= 0) close(events_);
}

void ProgramOnTerminal::Send(const std::string& bytes) const {
  (void)!write(master_, bytes.data(), bytes.size());
}

int ProgramOnTerminal::UnreadInput() const {
  int count = 0;
  // Typed bytes wait on the slave side; on the master the same request would count the program's
  // output.
  if (slave_ < 0 || ioctl(slave_, FIONREAD, &count) != 0) return -1;
  return count;
}

void ProgramOnTerminal::Resize(unsigned short rows, unsigned short columns) const {
  winsize size{};
  size.ws_row = rows;
  size.ws_col = columns;
  ioctl(master_, TIOCSWINSZ, &size);
}

// Passing an earlier OutputSize() as from skips text that was already there. ForgetOutput makes
// such offsets void.
bool ProgramOnTerminal::WaitFor(const std::string& text, std::size_t from, int ms) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < end) {
    if (output_.find(text, from) != std::string::npos) return true;
    Drain(20);
  }
  // The last Drain may have brought the text just as the time ran out.
  return output_.find(text, from) != std::string::npos;
}

// A stop leaves ended_ false, since the program can still go on. Other lines, such as "continued",
// are no ending.
bool ProgramOnTerminal::TakeEvent(const std::string& event, Ending& ending) {
  if (event.starts_with("stopped")) {
    ending.Stopped = true;
    return true;
  }
  if (event.starts_with("exit ") || event.starts_with("signal ")) {
    ended_ = true;
    ending.Exited = event.starts_with("exit ");
    // The number follows the blank: "exit 3" sets Status to 3, "signal 11" sets Signal to 11.
    const int value = std::atoi(event.c_str() + event.find(' ') + 1);
    (ending.Exited ? ending.Status : ending.Signal) = value;
    return true;
  }
  return false;
}

Ending ProgramOnTerminal::WaitForEnd(int ms, const std::function<void()>& poke) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  Ending ending;
  while (Clock::now() < end) {
    poke();
    // Neither this nor NextEvent(0) waits, so the sleep below sets the pace of poke.
    Drain(0);
    if (TakeEvent(NextEvent(0), ending)) return ending;
    usleep(200);
  }
  ending.Hung = true;
  return ending;
}

bool ProgramOnTerminal::WaitForStop(int ms) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < end) {
    Drain(5);
    if (NextEvent(5).starts_with("stopped")) return true;
  }
  return false;
}

Ending ProgramOnTerminal::Poll(int ms) {
  Drain(ms);
  Ending ending;
  // Stops at the first ending, so that later reports stay queued for the next call.
  for (std::string event = NextEvent(0); !event.empty(); event = NextEvent(0)) {
    if (TakeEvent(event, ending)) break;
  }
  return ending;
}

termios ProgramOnTerminal::Modes() const {
  termios modes{};
  tcgetattr(master_, &modes);
  return modes;
}

void ProgramOnTerminal::RunShell(const ProgramOptions& options, int report) {
  signal(SIGTTOU, SIG_IGN);  // to hand the terminal over from the background
  const pid_t program = fork();
  if (program == 0) {
    // Shell and program both set the group and the foreground, so the order in which they run does
    // not matter: the program has the terminal before execv.
    setpgid(0, 0);
    tcsetpgrp(STDIN_FILENO, getpid());
    // An ignored signal stays ignored across execv, so the default is put back.
    signal(SIGTTOU, SIG_DFL);
    if (chdir(options.Directory.c_str()) != 0) _exit(126);
    setenv("TERM", "xterm-256color", 1);
    unsetenv("ENG");
    if (!options.LeakCheck) setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    for (const auto& [name, value] : options.Environment) setenv(name.c_str(), value.c_str(), 1);
    if (!options.ErrorFile.empty()) {
      const int err = open(options.ErrorFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      if (err < 0 || dup2(err, STDERR_FILENO) < 0) _exit(126);
      close(err);
    }
    if (options.BeforeStart && !options.BeforeStart()) _exit(125);
    std::vector<char*> argv;
    std::string binary = options.Binary;
    std::vector<std::string> arguments = options.Arguments;
    argv.push_back(binary.data());
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stream buffers copied from
    // the test process.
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
    // The two flags make waitpid return on stops and continues too, not just at the end.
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

// One read may bring several lines; the first is returned and the rest wait in events_buffer_. An
// empty result means that no whole line came in time or the pipe failed or closed.
std::string ProgramOnTerminal::NextEvent(int ms) {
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
    // A negative timeout would make poll wait forever.
    if (poll(&poller, 1, static_cast<int>(std::max<long long>(left.count(), 0))) <= 0) return {};
    char buffer[256];
    const ssize_t n = read(events_, buffer, sizeof buffer);
    if (n <= 0) return {};
    events_buffer_.append(buffer, static_cast<std::size_t>(n));
  }
}

// Makes a single read of at most 65536 bytes, so longer output takes several calls.
void ProgramOnTerminal::Drain(int ms) {
  pollfd poller{master_, POLLIN, 0};
  if (poll(&poller, 1, ms) <= 0 || (poller.revents & POLLIN) == 0) return;
  char buffer[65536];
  const ssize_t n = read(master_, buffer, sizeof buffer);
  if (n > 0) output_.append(buffer, static_cast<std::size_t>(n));
}

}  // namespace kestrel::testing
