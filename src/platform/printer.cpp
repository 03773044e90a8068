#include "platform/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "core/errors.h"
#include "core/interrupt.h"
#include "platform/console.h"

extern char** environ;

namespace kestrel {
namespace {

using Clock = std::chrono::steady_clock;

// A stopped command gets this long to go after SIGTERM before SIGKILL.
constexpr int TerminateGraceMs = 1000;

int PrinterErrorCode(int err, bool device) {
  if (err == ETIMEDOUT) return ErrDeviceTimeout;
  if (err == ENOSPC && device) return ErrOutOfPaper;  // what the printer drivers report
  return ErrDeviceIo;
}

long long MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Reaps pid if it ends within ms; true when it did (status set). A wait that
// may be cut short gives up as soon as a terminating signal is noted.
enum class Wait { Whole, UntilInterrupted };
bool ReapWithin(pid_t pid, int ms, int& status, Wait wait) {
  const auto start = Clock::now();
  for (;;) {
    if (wait == Wait::UntilInterrupted) {
      if (PendingInterrupt() != 0) return false;
      FlushHeldScreen();
    }
    const pid_t got = ::waitpid(pid, &status, WNOHANG);
    if (got == pid) return true;
    if (got < 0 && errno == ECHILD) {  // reaped elsewhere: nothing more to know
      status = 0;
      return true;
    }
    if (got < 0 && errno != EINTR) return false;
    if (MillisecondsSince(start) >= ms) return false;
    Pause(5);
  }
}

// Starts "/bin/sh -c command" in a process group of its own, reading from
// input, its output going to /dev/null. Returns 0 or an errno value.
int SpawnShell(const std::string& command, int input, pid_t& pid) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD}) sigaddset(&defaults, sig);
  sigset_t mask;
  sigemptyset(&mask);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &mask);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, static_cast<short>(POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF |
                                                     POSIX_SPAWN_SETSIGMASK));
  std::string arg0 = "sh", arg1 = "-c", arg2 = command;
  std::vector<char*> argv = {arg0.data(), arg1.data(), arg2.data(), nullptr};
  const int rc = posix_spawn(&pid, "/bin/sh", &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return rc;
}

}  // namespace

std::string PrinterDestination() {
  const char* value = std::getenv(std::string(PrinterVariable).c_str());
  if (value == nullptr || *value == '\0') return std::string(DefaultPrinterFile);
  return value;
}

Printer::Printer(const std::string& destination, int timeoutMs)
    : destination_(destination), timeoutMs_(timeoutMs) {
  if (!destination.empty() && destination.front() == '|') {
    // The shell would run an empty command and report success: a printout
    // that went nowhere.
    if (destination.find_first_not_of(" \t", 1) == std::string::npos) {
      RaiseError(ErrDeviceIo, LocPrinterCommand, "no printer command after \"|\"");
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) Fail(errno, LocPrinterCommand);
    FileDescriptor readEnd(fds[0]);
    file_ = FileDescriptor(fds[1]);
    const int rc = SpawnShell(destination.substr(1), readEnd.Get(), pid_);
    readEnd.Close();
    if (rc != 0) {
      file_.Close();
      pid_ = -1;
      Fail(rc, LocPrinterCommand);
    }
    ::fcntl(file_.Get(), F_SETFL, ::fcntl(file_.Get(), F_GETFL) | O_NONBLOCK);
  } else {
    // Non-blocking, so that a device that hangs or a FIFO nobody reads is a
    // time-out or an error instead of a program that never comes back.
    int err = InjectedFileFault(FileOperation::Open, destination);
    if (err == 0) {
      file_ = FileDescriptor(
          ::open(destination.c_str(),
                 O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666));
      if (!file_.IsOpen()) err = errno;
    }
    struct stat info {};
    if (err != 0) {
      device_ = ::stat(destination.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
      Fail(err, LocPrinterOpen);
    }
    device_ = ::fstat(file_.Get(), &info) == 0 && S_ISCHR(info.st_mode);
  }
  // A reader that goes away must be a write error, not the end of the program.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  pipeActionSaved_ = ::sigaction(SIGPIPE, &ignore, &oldPipeAction_) == 0;
}

Printer::~Printer() {
  file_.Close();
  EndCommand(stuck_);
  if (pipeActionSaved_) ::sigaction(SIGPIPE, &oldPipeAction_, nullptr);
  pipeActionSaved_ = false;
}

void Printer::Fail(int err, int location) {
  RaiseError(PrinterErrorCode(err, device_), location, std::strerror(err));
}

void Printer::Write(std::string_view bytes) {
  if (!file_.IsOpen()) Fail(EBADF, LocPrinterWrite);
  auto lastProgress = Clock::now();
  bool spun = false;
  while (!bytes.empty()) {
    if (const int err = InjectedFileFault(FileOperation::Write, destination_); err != 0) {
      Fail(err, LocPrinterWrite);
    }
    const ssize_t n = ::write(file_.Get(), bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      lastProgress = Clock::now();
      spun = false;
      continue;
    }
    const int err = n < 0 ? errno : 0;
    if (err != 0 && err != EINTR && err != EAGAIN && err != EWOULDBLOCK) Fail(err, LocPrinterWrite);
    // Waiting for the destination: a terminating signal ends the wait, and a
    // progress screen held meanwhile is shown.
    CheckInterrupted();
    FlushHeldScreen();
    if (err == EINTR) continue;
    const long long waited = MillisecondsSince(lastProgress);
    if (waited >= timeoutMs_) {
      stuck_ = true;
      Fail(ETIMEDOUT, LocPrinterWrite);
    }
    // Some printer drivers always poll ready and then refuse: do not spin on them.
    if (spun) Pause(5);
    pollfd ready{file_.Get(), POLLOUT, 0};
    const int slice = static_cast<int>(std::min<long long>(timeoutMs_ - waited, 50));
    spun = ::poll(&ready, 1, std::max(slice, 1)) > 0;
  }
}

void Printer::EndCommand(bool stopNow) {
  if (pid_ < 0) return;
  const pid_t pid = pid_;
  pid_ = -1;
  // A terminating signal ends the program: the command is not waited for.
  stopNow = stopNow || PendingInterrupt() != 0;
  if (!stopNow && ReapWithin(pid, timeoutMs_, waitStatus_, Wait::UntilInterrupted)) return;
  commandTimedOut_ = !stopNow && PendingInterrupt() == 0;
  ::kill(-pid, SIGTERM);
  if (ReapWithin(pid, TerminateGraceMs, waitStatus_, Wait::Whole)) return;
  ::kill(-pid, SIGKILL);
  while (::waitpid(pid, &waitStatus_, 0) < 0 && errno == EINTR) {
  }
}

void Printer::Close() {
  const bool command = pid_ >= 0;
  if (file_.IsOpen()) {
    int err = InjectedFileFault(FileOperation::Close, destination_);
    if (const int closeErr = file_.Close(); err == 0 && closeErr != EINTR) err = closeErr;
    if (err != 0 && !command) Fail(err, LocPrinterClose);
  }
  if (!command) return;
  EndCommand(false);
  CheckInterrupted();
  if (commandTimedOut_) Fail(ETIMEDOUT, LocPrinterClose);
  if (!WIFEXITED(waitStatus_) || WEXITSTATUS(waitStatus_) != 0) {
    RaiseError(ErrDeviceIo, LocPrinterClose, "the printer command failed");
  }
}

}  // namespace kestrel
