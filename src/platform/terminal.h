// The user's terminal: draws the console grid through ncursesw and decodes keys.
#pragma once

namespace kestrel {

// True when standard input and output are both terminals.
bool StdioIsTerminal();

// Owns the curses session for its lifetime: while it lives, ReadKey reads from
// the terminal and draws the console grid first. The destructor restores the
// terminal, leaving the last screen on it. A terminating signal (SIGTERM,
// SIGHUP, SIGINT) makes the next key read throw ExitRequested.
class TerminalSession {
 public:
  TerminalSession();
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;
};

}  // namespace kestrel
