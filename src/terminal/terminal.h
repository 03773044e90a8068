// The user's terminal: draws the console grid through ncursesw and decodes keys.
#pragma once

#include <string>
#include <string_view>

namespace kestrel {

constexpr int LocTerminalStart = 9910;  // the terminal could not be set up for curses

// True when standard input and output are both terminals.
bool StdioIsTerminal();

// Whether text in a locale of the codeset (nl_langinfo's name), on a terminal
// of the type ($TERM), shows the Unicode glyphs beyond code page 437 that the
// sketch of the frame is drawn with (braille): a UTF-8 codeset, on any
// terminal but the Linux console, whose fonts hold no braille.
bool ShowsUnicodeGlyphs(std::string_view codeset, std::string_view terminalType);

// The same for standard output, in the locale the user chose (where none is
// chosen, UTF-8, as the session takes it) and on $TERM. Sets the locale's
// character type, as a session does.
bool OutputShowsGlyphs();

// The columns of the terminal on standard output; 0 when it is none.
int OutputColumns();

// What the end of a session leaves of the job-control signals (SIGTSTP,
// SIGTTIN, SIGTTOU), which are ignored while it restores the terminal:
// restored as they were before it, or still ignored, for a program that ends
// with its session and must not be stopped on its way out.
enum class JobControlAfter { Restored, Ignored };

// Owns the curses session for its lifetime: while it lives, ReadKey draws the
// console grid on the terminal and then reads a key from it. One session at a
// time.
//
// The grid is drawn from the top left of the terminal in its 16 PC colours
// (bright foregrounds as bold where the terminal has only 8), a cell's Glyph
// in place of its code-page-437 character where it has one; the session tells
// the console whether the terminal shows such glyphs (ShowsGlyphs). A terminal
// smaller than 80x25 shows a request for a larger window until it is enlarged.
// The terminal is used in place of its alternate screen, so what was drawn last
// stays visible after the program ends.
//
// The destructor draws the grid a last time and restores the terminal. At a
// normal end the cursor is left where the grid's cursor is (the shell continues
// there); while an exception unwinds, the shell continues on a fresh line below
// the screen. A terminating signal (SIGTERM, SIGHUP, SIGINT, SIGQUIT), or the
// terminal going away, makes the key read throw ExitRequested with status 128 +
// signal (SIGHUP for a lost terminal) within a tenth of a second; one that
// arrives while the session sets the terminal up waits until it can be noted. SIGTSTP (a stop
// asked for from outside: Ctrl+Z is a key while the session runs) restores the
// terminal and stops the program at the next key read or progress screen, and
// the screen comes back when it is continued. From the start of the teardown
// on, stops are ignored.
class TerminalSession {
 public:
  // The program's terminal on standard input and output, of the type named by
  // $TERM; the program ends with it, so stops stay ignored after it
  // (JobControlAfter::Ignored). Raises ErrDeviceUnavailable (LocTerminalStart)
  // when curses cannot use the terminal, or it cannot place the cursor.
  TerminalSession();
  // A terminal of the given terminfo type on the given descriptors (a test's
  // pseudo-terminal). The descriptors stay the caller's.
  TerminalSession(int inputFd, int outputFd, const std::string& terminalType,
                  JobControlAfter after = JobControlAfter::Restored);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

 private:
  void Start(int inputFd, int outputFd, const char* terminalType, JobControlAfter after);
  // The modes, colours and handlers of a session whose curses screen exists.
  static void SetUpScreen();
  // Frees the curses screen after endwin and puts the signals back.
  static void ReleaseSession(bool restoreStops);
};

}  // namespace kestrel
