#include "e2e/tmux_session.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/test_support.h"

extern char** environ;

namespace kestrel::testing {
namespace {

constexpr int Rows = 25;
constexpr int Columns = 80;

struct CommandResult {
  int Status = -1;
  std::string Output;  // standard output and standard error together
};

// Runs argv without a shell and collects what it writes.
CommandResult RunProcess(const std::vector<std::string>& argv) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  CommandResult result;
  if (failed != 0) {
    close(pipeFds[0]);
    result.Output = "cannot run " + argv[0];
    return result;
  }
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n > 0) {
      result.Output.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(pipeFds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// A word for sh, in single quotes.
std::string ShellQuote(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string MakeSessionDir() {
  // The socket path must stay short, so prefer a short temporary directory.
  std::string base = "/tmp";
  const char* tmp = std::getenv("TMPDIR");
  if (tmp != nullptr && *tmp != '\0' && std::string(tmp).size() < 60) base = tmp;
  std::string pattern = base + "/kestrel-e2e-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

std::size_t Utf8Length(const std::string& text) {
  std::size_t count = 0;
  for (char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

}  // namespace

TmuxSession::TmuxSession(std::vector<std::string> args, std::string workDir,
                         std::vector<std::string> env, std::string binary)
    : dir_(MakeSessionDir()), socket_(dir_ + "/tmux.sock") {
  if (workDir.empty()) workDir = std::filesystem::current_path().string();
  if (binary.empty()) binary = KESTREL_BINARY;
  {
    // Set in the configuration so that they hold before the program starts.
    std::ofstream config(dir_ + "/tmux.conf");
    config << "set -g status off\n"
              "set -g history-limit 100\n";
  }
  {
    // The inner shell writes its pid and becomes kestrel, so Signal reaches
    // the program itself. The outer one records the exit status and then
    // keeps the pane open without touching it, so the pane shows what the
    // program left on the terminal (tmux's remain-on-exit would scroll the
    // screen up a line for its message).
    std::string command =
        "/bin/sh -c 'echo $$ > \"$0\"; exec \"$@\"' " + ShellQuote(dir_ + "/pid") + " env";
    for (const std::string& entry : env) command.append(" ").append(ShellQuote(entry));
    command.append(" ").append(ShellQuote(binary));
    for (const std::string& arg : args) command.append(" ").append(ShellQuote(arg));
    std::ofstream script(dir_ + "/run.sh");
    script << "cd " << ShellQuote(workDir) << " || exit 125\n"
           << command << "\n"
           << "echo $? > " << ShellQuote(dir_ + "/status.part") << "\n"
           << "mv " << ShellQuote(dir_ + "/status.part") << " " << ShellQuote(dir_ + "/status")
           << "\n"
           << "exec sleep 1000000\n";
  }
  const CommandResult started =
      RunProcess({"tmux", "-u", "-S", socket_, "-f", dir_ + "/tmux.conf", "new-session", "-d", "-s",
                  "kestrel", "-x", std::to_string(Columns), "-y", std::to_string(Rows),
                  "exec /bin/sh " + ShellQuote(dir_ + "/run.sh")});
  if (started.Status != 0) {
    std::filesystem::remove_all(dir_);
    throw std::runtime_error("tmux new-session failed: " + started.Output);
  }
  const bool havePid = PollUntil(5000, [&] {
    std::istringstream text(FileContents(dir_ + "/pid"));
    return static_cast<bool>(text >> pid_);
  });
  if (!havePid) {
    RunProcess({"tmux", "-S", socket_, "kill-server"});
    std::filesystem::remove_all(dir_);
    throw std::runtime_error("kestrel did not start in tmux");
  }
}

TmuxSession::~TmuxSession() {
  // While the status file is missing the wrapper shell has not yet reaped the
  // program, so its pid cannot belong to anyone else.
  if (pid_ > 0 && ExitStatus() < 0) kill(pid_, SIGKILL);
  RunProcess({"tmux", "-S", socket_, "kill-server"});
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

std::string TmuxSession::Tmux(const std::vector<std::string>& tmuxArgs) {
  std::vector<std::string> argv = {"tmux", "-u", "-S", socket_};
  argv.insert(argv.end(), tmuxArgs.begin(), tmuxArgs.end());
  CommandResult result = RunProcess(argv);
  if (result.Status != 0) {
    throw std::runtime_error("tmux " + (tmuxArgs.empty() ? "" : tmuxArgs[0]) +
                             " failed: " + result.Output);
  }
  if (!result.Output.empty() && result.Output.back() == '\n') result.Output.pop_back();
  return result.Output;
}

void TmuxSession::Keys(std::initializer_list<std::string> tmuxKeyNames) {
  Keys(std::vector<std::string>(tmuxKeyNames));
}

void TmuxSession::Keys(const std::vector<std::string>& tmuxKeyNames) {
  std::vector<std::string> args = {"send-keys", "-t", "kestrel"};
  args.insert(args.end(), tmuxKeyNames.begin(), tmuxKeyNames.end());
  Tmux(args);
}

void TmuxSession::Type(const std::string& literalText) {
  Tmux({"send-keys", "-t", "kestrel", "-l", "--", literalText});
}

std::vector<std::string> TmuxSession::Screen() {
  // -N keeps trailing blanks; rows are padded anyway, since tmux leaves out
  // cells that were never written.
  std::istringstream text(Tmux({"capture-pane", "-p", "-N", "-t", "kestrel"}));
  std::vector<std::string> rows;
  std::string line;
  while (rows.size() < Rows && std::getline(text, line)) rows.push_back(line);
  rows.resize(Rows);
  for (std::string& row : rows) {
    const std::size_t length = Utf8Length(row);
    if (length < Columns) row.append(Columns - length, ' ');
  }
  return rows;
}

std::string TmuxSession::Row(int row) {
  if (row < 1 || row > Rows) throw std::out_of_range("row " + std::to_string(row));
  return Screen()[static_cast<std::size_t>(row - 1)];
}

bool TmuxSession::WaitForText(const std::string& text, int timeoutMs) {
  return PollUntil(timeoutMs, [&] {
    for (const std::string& row : Screen()) {
      if (row.find(text) != std::string::npos) return true;
    }
    return false;
  });
}

bool TmuxSession::WaitForExit(int timeoutMs) {
  return PollUntil(timeoutMs, [&] { return ExitStatus() >= 0; });
}

int TmuxSession::ExitStatus() {
  std::istringstream text(FileContents(dir_ + "/status"));
  int status = -1;
  if (!(text >> status)) return -1;
  return status;
}

void TmuxSession::Signal(int sig) {
  if (pid_ > 0) kill(pid_, sig);
}

}  // namespace kestrel::testing
