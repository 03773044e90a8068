// Runs the built kestrel in a detached tmux session of 80x25 on a private
// socket, so that end-to-end tests can type keys and read the pane, with no
// terminal attached to the test run.
#pragma once

#include <chrono>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

namespace kestrel::testing {

// Calls done every 20 ms until it returns true (true) or timeoutMs have passed
// (false): the one wait of the end-to-end tests for the pane, a file or a state.
template <class Done>
bool PollUntil(int timeoutMs, Done&& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

class TmuxSession {
 public:
  // Starts binary (KESTREL_BINARY when empty) with args in workDir (the test's
  // working directory when empty), with env ("NAME=value" entries) added to the
  // environment. TERM is what tmux sets for its panes. Throws
  // std::runtime_error when tmux cannot start the session.
  explicit TmuxSession(std::vector<std::string> args = {}, std::string workDir = "",
                       std::vector<std::string> env = {}, std::string binary = "");
  // Kills the session and its server and removes the session's files.
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Sends keys by their tmux names: "Enter", "Down", "F10", "C-c", "y", ...
  void Keys(std::initializer_list<std::string> tmuxKeyNames);
  void Keys(const std::vector<std::string>& tmuxKeyNames);
  // Sends the text literally, character by character.
  void Type(const std::string& literalText);

  // The 25 rows of the pane as UTF-8, each padded with blanks to 80 characters.
  std::vector<std::string> Screen();
  // One row of Screen(), counted from 1.
  std::string Row(int row);

  // Polls the pane until text appears on it (within one row); false on timeout.
  bool WaitForText(const std::string& text, int timeoutMs = 5000);
  // Polls until the program has ended; false on timeout.
  bool WaitForExit(int timeoutMs = 5000);
  // The program's exit status (128 + n when a signal n killed it), or -1 while
  // it is still running.
  int ExitStatus();
  // Sends the signal to the kestrel process itself.
  void Signal(int sig);

  // Runs a tmux command on this session's private server, for example
  // {"display-message", "-p", "#{cursor_flag}"}, and returns its output without
  // the final newline. The server holds this one session with one pane, so a
  // command without -t addresses it. Throws std::runtime_error when tmux fails.
  std::string Tmux(const std::vector<std::string>& tmuxArgs);

 private:
  std::string dir_;
  std::string socket_;
  int pid_ = -1;
};

}  // namespace kestrel::testing

namespace kestrel {
using testing::PollUntil;
using testing::TmuxSession;
}  // namespace kestrel
