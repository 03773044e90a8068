// The user's terminal: draws the console grid through ncursesw and decodes keys.
#pragma once

#include <string>

namespace kestrel {

constexpr int LocTerminalStart = 9910;  // the terminal could not be set up for curses

// True when standard input and output are both terminals.
bool StdioIsTerminal();

// Owns the curses session for its lifetime: while it lives, ReadKey draws the
// console grid on the terminal and then reads a key from it. One session at a
// time.
//
// The grid is drawn from the top left of the terminal in its 16 PC colours
// (bright foregrounds as bold where the terminal has only 8); a terminal
// smaller than 80x25 shows a request for a larger window until it is enlarged.
// The terminal is used in place of its alternate screen, so what was drawn last
// stays visible after the program ends.
//
// The destructor draws the grid a last time and restores the terminal. At a
// normal end the cursor is left where the grid's cursor is (the shell continues
// there); while an exception unwinds, the shell continues on a fresh line below
// the screen. A terminating signal (SIGTERM, SIGHUP, SIGINT), or the terminal
// going away, makes the key read throw ExitRequested with status 128 + signal
// (SIGHUP for a lost terminal) within a tenth of a second.
class TerminalSession {
 public:
  // The terminal on standard input and output, of the type named by $TERM.
  // Raises ErrDeviceUnavailable (LocTerminalStart) when curses cannot use it.
  TerminalSession();
  // A terminal of the given terminfo type on the given descriptors (a test's
  // pseudo-terminal). The descriptors stay the caller's.
  TerminalSession(int inputFd, int outputFd, const std::string& terminalType);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

 private:
  void Start(int inputFd, int outputFd, const char* terminalType);
};

}  // namespace kestrel
