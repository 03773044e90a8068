// The built program on a pseudo-terminal that is its controlling terminal, as
// a shell with job control starts it. Used by the tests that type into the
// real program without tmux: job control and the key storms.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kestrel::testing {

// The terminal modes a shell leaves for a program it starts.
termios CookedModes();

// How the program ended.
struct Ending {
  bool Exited = false;
  int Status = -1;  // exit status, when it exited
  int Signal = 0;   // the signal that killed it
  bool Stopped = false;
  bool Hung = false;  // still running after the deadline
};

struct ProgramOptions {
  std::string Binary;     // the program to run
  std::string Directory;  // its working directory
  std::vector<std::string> Arguments;
  bool LeakCheck = true;  // false: a sanitizer build skips its leak check at exit
  std::vector<std::pair<std::string, std::string>> Environment;  // set on top of TERM
  std::string ErrorFile;  // when set, the program's standard error goes to this file
  // Runs in the program's own process just before it starts; returning false
  // ends that process with status 125 instead.
  std::function<bool()> BeforeStart;
  unsigned short Rows = 25;
  unsigned short Columns = 80;
};

// The program started on a new pseudo-terminal: a small shell process leads
// the terminal's session and runs the program in a process group of its own
// in the foreground, so that the program's group is not orphaned and a stop
// really stops it. The shell reports the program's pid and every change of its
// state on a pipe.
class ProgramOnTerminal {
 public:
  explicit ProgramOnTerminal(const ProgramOptions& options);
  ~ProgramOnTerminal();
  ProgramOnTerminal(const ProgramOnTerminal&) = delete;
  ProgramOnTerminal& operator=(const ProgramOnTerminal&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  bool Ended() const { return ended_; }

  // Writes bytes to the terminal as typed keys.
  void Send(const std::string& bytes) const;
  // Bytes typed that the program has not read yet; -1 when that is unknown.
  int UnreadInput() const;
  // Gives the terminal a new size; the kernel tells the program with SIGWINCH.
  void Resize(unsigned short rows, unsigned short columns) const;

  // Reads what the program wrote until text appears after the first from bytes.
  bool WaitFor(const std::string& text, std::size_t from = 0, int ms = 5000);
  std::size_t OutputSize() const { return output_.size(); }
  const std::string& Output() const { return output_; }
  void ForgetOutput() { output_.clear(); }

  // Calls poke about every 0.2 ms until the program ends or stops, or ms pass.
  Ending WaitForEnd(int ms, const std::function<void()>& poke);
  // Waits until the program is stopped; false when it is not within ms.
  bool WaitForStop(int ms);
  // Reads the program's output for up to ms and takes the shell's next report:
  // the ending when the program ended (Exited or Signal set) or stopped, else
  // an Ending with nothing set.
  Ending Poll(int ms);
  termios Modes() const;

 private:
  [[noreturn]] static void RunShell(const ProgramOptions& options, int report);
  std::string NextEvent(int ms);
  // Takes a report of the shell into ending; true when it was one.
  bool TakeEvent(const std::string& event, Ending& ending);
  void Drain(int ms);

  int master_ = -1;
  int slave_ = -1;  // the terminal's other side, opened again to see unread input
  int events_ = -1;
  pid_t shell_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  std::string events_buffer_;
  std::string output_;
};

}  // namespace kestrel::testing
