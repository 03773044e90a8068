// The real terminal through ncursesw. Only this file includes curses.
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/errors.h"
#include "core/interrupt.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "platform/signals.h"
#include "platform/terminal_keys.h"
#include "terminal/terminal.h"

// curses last: its macros (term.h's capability names) must not meet the headers above.
#include <curses.h>
#include <term.h>

namespace kestrel {
namespace {

constexpr int WakeUpMs = 100;   // the key read looks for signals this often
constexpr int EscDelayMs = 25;  // a lone Esc is a key after this long
constexpr int MaxBeepsPerDraw = 3;

struct SessionState {
  bool Active = false;
  SCREEN* Screen = nullptr;
  FILE* In = nullptr;
  FILE* Out = nullptr;
  int InFd = -1;
  int OutFd = -1;
  bool SixteenColors = false;
  bool Colors = false;
  std::map<int, short> Pairs;    // (foreground * 16 + background) -> colour pair
  std::map<int, Key> NamedKeys;  // curses codes of kLFT5, kRIT5, kEND5
  int LastBellCount = 0;
  bool TooSmall = false;
  SavedSignals OldTerminating;  // the terminating signals as they were before the session
  // The job-control signals as they were before the session.
  struct sigaction OldTstp {};
  struct sigaction OldTtin {};
  struct sigaction OldTtou {};
  JobControlAfter AfterEnd = JobControlAfter::Restored;
};

SessionState Session;
volatile std::sig_atomic_t PendingStop = 0;

extern "C" void NoteStop(int) { PendingStop = 1; }

void SetDisposition(int sig, void (*handler)(int), struct sigaction* old = nullptr) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(sig, &action, old);
}

// Curses handles SIGTSTP itself when it finds it at its default: its handler
// redraws through the screen, which is being torn down (or already freed) when
// a stop arrives while the program ends. So the session takes SIGTSTP before
// curses starts, and its handler only notes the stop, which StopIfAsked carries
// out between draws. A stop that the parent chose to ignore stays ignored.
void TakeStopSignal() {
  sigaction(SIGTSTP, nullptr, &Session.OldTstp);
  sigaction(SIGTTIN, nullptr, &Session.OldTtin);
  sigaction(SIGTTOU, nullptr, &Session.OldTtou);
  PendingStop = 0;
  if (Session.OldTstp.sa_handler == SIG_DFL) SetDisposition(SIGTSTP, NoteStop);
}

// From the start of the teardown, stops are ignored: neither a handler nor
// the default stop may catch the program half-way through restoring the
// terminal, and a Ctrl+Z typed as it ends cannot leave it stopped.
void IgnoreStops() {
  for (int sig : {SIGTSTP, SIGTTIN, SIGTTOU}) SetDisposition(sig, SIG_IGN);
}

void RestoreStopHandlers() {
  sigaction(SIGTSTP, &Session.OldTstp, nullptr);
  sigaction(SIGTTIN, &Session.OldTtin, nullptr);
  sigaction(SIGTTOU, &Session.OldTtou, nullptr);
}

bool IsUtf8Locale() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr &&
         (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// The glyphs and typed characters need the terminal's character set. A user
// who set no locale at all gets UTF-8, which every current terminal speaks;
// an explicitly chosen locale is kept.
void SelectCharacterSet() {
  const char* chosen = std::setlocale(LC_CTYPE, "");
  if (IsUtf8Locale()) return;
  const std::string name = chosen != nullptr ? chosen : "C";
  if (name == "C" || name == "POSIX") {
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) std::setlocale(LC_CTYPE, name.c_str());
  }
}

// PC colour number (0 to 7) to the curses colour of the same hue.
constexpr std::array<short, 8> BaseColor = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                            COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

short PairFor(int foreground, int background) {
  const int key = foreground * 16 + background;
  const auto found = Session.Pairs.find(key);
  if (found != Session.Pairs.end()) return found->second;
  const auto pair = static_cast<short>(Session.Pairs.size() + 1);
  if (pair >= COLOR_PAIRS) return 0;
  const auto curses = [](int pc) {
    const short base = BaseColor[static_cast<std::size_t>(pc & 7)];
    return static_cast<short>(pc >= 8 ? base + 8 : base);
  };
  init_pair(pair, curses(foreground), curses(background));
  Session.Pairs.emplace(key, pair);
  return pair;
}

// The curses rendition of a cell: its glyph, attributes and colour pair.
void CellToCurses(const Cell& cell, cchar_t& out) {
  char32_t glyph = cell.Glyph != 0 ? cell.Glyph : Cp437ToUnicode(cell.Ch);
  int foreground = AttrForeground(cell.Attr);
  const int background = AttrBackground(cell.Attr);
  attr_t attrs = AttrBlink(cell.Attr) ? A_BLINK : A_NORMAL;
  short pair = 0;
  if (Session.Colors) {
    if (!Session.SixteenColors && foreground >= 8) {
      attrs |= A_BOLD;
      foreground -= 8;
    }
    // Text in its background colour is invisible; a blank in that colour saves
    // a colour pair, which terminals with 64 pairs need.
    if (foreground == background) {
      glyph = U' ';
      foreground = background == LightGrey ? Black : LightGrey;
    }
    pair = PairFor(foreground, background);
  } else {
    if (background != Black) attrs |= A_REVERSE;
    if (foreground >= 8) attrs |= A_BOLD;
  }
  wchar_t text[2] = {static_cast<wchar_t>(glyph), L'\0'};
  if (wcwidth(text[0]) != 1) text[0] = L'?';
  setcchar(&out, text, attrs, pair, nullptr);
}

// Draws the grid, clipped to the terminal, and the cursor.
void DrawGrid() {
  const Console& console = Screen();
  std::array<cchar_t, ScreenColumns> rowCells{};
  const int rows = std::min(LINES, ScreenRows);
  const int cols = std::min(COLS, ScreenColumns);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      CellToCurses(console.Cells[static_cast<std::size_t>(r * ScreenColumns + c)],
                   rowCells[static_cast<std::size_t>(c)]);
    }
    mvadd_wchnstr(r, 0, rowCells.data(), cols);
  }
  const bool cursorShown =
      console.CursorVisible && console.CursorRow <= rows && console.CursorColumn <= cols;
  curs_set(cursorShown ? 1 : 0);
  if (cursorShown) move(console.CursorRow - 1, console.CursorColumn - 1);
}

void DrawTooSmall() {
  erase();
  const std::string now = "(now " + std::to_string(COLS) + " x " + std::to_string(LINES) + ")";
  const std::string message[] = {"KESTREL needs a window of", "at least 80 columns and 25 rows.",
                                 "Please enlarge the window.", now};
  int r = std::max(0, (LINES - 4) / 2);
  for (const std::string& text : message) {
    const int c = std::max(0, (COLS - static_cast<int>(text.size())) / 2);
    mvaddnstr(r++, c, text.c_str(), std::max(0, COLS - c));
  }
  curs_set(0);
}

void Draw() {
  Session.TooSmall = LINES < ScreenRows || COLS < ScreenColumns;
  if (Session.TooSmall) {
    DrawTooSmall();
  } else {
    erase();  // blanks what a larger terminal shows beyond the grid
    DrawGrid();
  }
  const int bells = BellCount();
  if (bells > Session.LastBellCount) {
    for (int i = 0; i < std::min(bells - Session.LastBellCount, MaxBeepsPerDraw); ++i) beep();
  }
  Session.LastBellCount = bells;
  refresh();
}

[[noreturn]] void ExitForSignal(int sig) { throw ExitRequested{128 + sig}; }

// A read that returned nothing before its time-out: a closed or hung-up
// terminal returns at once, forever, and is taken as a hang-up.
void CheckTerminalGone() {
  pollfd poller{Session.InFd, POLLIN, 0};
  if (poll(&poller, 1, 0) > 0 && (poller.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    ExitForSignal(SIGHUP);
  }
}

// The PC key of a curses key code; Keys::Unknown for a key the program has no
// name for (F11, F12, shifted keys, ...).
Key CursesKey(int code) {
  if (code >= KEY_F(1) && code <= KEY_F(10)) return ExtendedKey(Keys::F1.Code + code - KEY_F(1));
  switch (code) {
    case KEY_UP:
      return Keys::Up;
    case KEY_DOWN:
      return Keys::Down;
    case KEY_LEFT:
      return Keys::Left;
    case KEY_RIGHT:
      return Keys::Right;
    case KEY_HOME:
    case KEY_A1:
    case KEY_FIND:
      return Keys::Home;
    case KEY_END:
    case KEY_C1:
    case KEY_SELECT:
      return Keys::End;
    case KEY_PPAGE:
    case KEY_A3:
      return Keys::PgUp;
    case KEY_NPAGE:
    case KEY_C3:
      return Keys::PgDn;
    case KEY_IC:
      return Keys::Ins;
    case KEY_DC:
      return Keys::Del;
    case KEY_ENTER:
      return Keys::Enter;
    case KEY_BACKSPACE:
      return Keys::Backspace;
    default:
      break;
  }
  const auto named = Session.NamedKeys.find(code);
  if (named != Session.NamedKeys.end()) return named->second;
  return Keys::Unknown;
}

// One read of at most timeoutMs: a character, a curses key code, or nothing.
struct RawInput {
  enum { Nothing, Character, Code } Kind = Nothing;
  int Value = 0;
};

RawInput ReadRaw(int timeoutMs) {
  timeout(timeoutMs);
  wint_t value = 0;
  const int result = get_wch(&value);
  if (result == OK) return {RawInput::Character, static_cast<int>(value)};
  if (result == KEY_CODE_YES) return {RawInput::Code, static_cast<int>(value)};
  return {};
}

void PutBack(const RawInput& input) {
  if (input.Kind == RawInput::Character) unget_wch(static_cast<wchar_t>(input.Value));
  if (input.Kind == RawInput::Code) ungetch(input.Value);
}

// After an ESC that curses did not match to a key of the terminal description:
// a lone Esc, or a sequence of a key the description leaves out (tmux sends
// xterm's Ctrl+Left whatever TERM says). Keys::Unknown when the sequence names
// no key of the program.
Key ReadAfterEsc() {
  RawInput next = ReadRaw(EscDelayMs);
  if (next.Kind != RawInput::Character || (next.Value != '[' && next.Value != 'O')) {
    PutBack(next);
    return Keys::Esc;
  }
  std::string sequence(1, static_cast<char>(next.Value));
  for (;;) {
    const SequenceResult result = DecodeEscapeSequence(sequence);
    if (result.State == SequenceState::Complete) return result.Decoded;
    if (result.State == SequenceState::Unknown) return Keys::Unknown;
    next = ReadRaw(EscDelayMs);
    if (next.Kind != RawInput::Character || next.Value >= 0x80) {
      PutBack(next);
      return Keys::Unknown;
    }
    sequence += static_cast<char>(next.Value);
  }
}

// A key typed just after the window was enlarged can arrive before curses has
// noticed the new size; the terminal's own size decides.
bool StillTooSmall() {
  winsize size{};
  if (ioctl(Session.OutFd, TIOCGWINSZ, &size) != 0 || size.ws_row < ScreenRows ||
      size.ws_col < ScreenColumns) {
    return true;
  }
  resizeterm(size.ws_row, size.ws_col);
  Draw();
  return false;
}

void StopIfAsked();

// Shows the grid between key reads, so that progress screens appear while the
// program works (the console merges frequent updates); a terminating signal
// received meanwhile ends the work here.
void PresentTerminalScreen() {
  CheckInterrupted();
  StopIfAsked();
  Draw();
}

Key ReadTerminalKey() {
  CheckInterrupted();
  StopIfAsked();
  Draw();
  for (;;) {
    const RawInput input = ReadRaw(WakeUpMs);
    CheckInterrupted();
    std::optional<Key> key;
    if (input.Kind == RawInput::Nothing) {
      CheckTerminalGone();
      StopIfAsked();
      continue;
    }
    if (input.Kind == RawInput::Code) {
      if (input.Value == KEY_RESIZE) {
        clearok(curscr, TRUE);
        Draw();
        continue;
      }
      key = CursesKey(input.Value);
    } else if (input.Value == 27) {
      key = ReadAfterEsc();
    } else {
      key = CharacterKey(static_cast<char32_t>(input.Value));
      if (!key && input.Value != 0) beep();  // a character the PC cannot type
    }
    if (!key) continue;
    // Nothing can be seen on a window that is too small; only Ctrl+C, which
    // ends the program from a field, goes through.
    if (Session.TooSmall && *key != Keys::CtrlC && StillTooSmall()) continue;
    return *key;
  }
}

// The capability of the terminal description, or null when it has none.
const char* Capability(const char* name) {
  const char* text = tigetstr(name);
  return text == reinterpret_cast<char*>(-1) ? nullptr : text;
}

void FindNamedKeys() {
  constexpr std::pair<const char*, Key> Names[] = {
      {"kLFT5", Keys::CtrlLeft}, {"kRIT5", Keys::CtrlRight}, {"kEND5", Keys::CtrlEnd}};
  for (const auto& [name, key] : Names) {
    const char* sequence = Capability(name);
    if (sequence == nullptr) continue;
    const int code = key_defined(sequence);
    if (code > 0) Session.NamedKeys.emplace(code, key);
  }
}

void WriteToTerminal(std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(Session.OutFd, text.data(), text.size());
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::string* Collected = nullptr;
extern "C" int CollectChar(int ch) {
  Collected->push_back(static_cast<char>(ch));
  return ch;
}

// A capability string with its padding worked out, for writing straight to the
// terminal. Curses' putp would write to stdout, which need not be the
// session's terminal, and around curses' own output buffer; the session only
// writes itself when curses has flushed.
std::string Expanded(const char* capability) {
  std::string out;
  Collected = &out;
  tputs(capability, 1, CollectChar);
  Collected = nullptr;
  return out;
}

// Curses switches to the terminal's alternate screen on its first refresh and
// back at endwin, which would wipe the last screen off the terminal when the
// program ends. So the session switches back to the normal screen right after
// that first refresh and draws there; endwin's switch back then finds the
// normal screen already in place and leaves it as it is. What the shell showed
// before is scrolled up into the terminal's history rather than cleared away.
void UseNormalScreen() {
  refresh();
  const char* leave = Capability("rmcup");
  if (leave == nullptr) return;
  std::string out = Expanded(leave);
  if (const char* address = Capability("cup")) out += Expanded(tiparm(address, LINES - 1, 0));
  const char* scroll = Capability("ind");
  for (int i = 0; i < LINES; ++i) out += scroll != nullptr ? Expanded(scroll) : "\n";
  WriteToTerminal(out);
  clearok(curscr, TRUE);
}

// A stop asked for with SIGTSTP (while the program runs, Ctrl+Z is a key, so
// the stop comes from outside): the terminal is restored, the process stops,
// and when it is continued the screen is drawn again.
void StopIfAsked() {
  if (PendingStop == 0) return;
  PendingStop = 0;
  endwin();
  struct sigaction ours {};
  SetDisposition(SIGTSTP, SIG_DFL, &ours);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
  UseNormalScreen();  // the first refresh after endwin enters the alternate screen again
  Draw();
}

// What the terminal description says before curses starts. Every screen is
// drawn by moving the cursor to its rows: a terminal that cannot do that
// (TERM=dumb, a printing terminal) is no use. The description is read without
// touching the terminal, so that a refusal leaves it as it was (and curses'
// newterm, which keeps memory of a type it cannot find, is not asked).
enum class TerminalFit { Usable, Unknown, CannotPlaceCursor };
TerminalFit CheckTerminalType(const char* terminalType, int outputFd) {
  int result = 0;
  if (setupterm(terminalType, outputFd, &result) != OK) return TerminalFit::Unknown;
  const bool addressable = Capability("cup") != nullptr;
  del_curterm(cur_term);
  return addressable ? TerminalFit::Usable : TerminalFit::CannotPlaceCursor;
}

// The Linux console's fonts hold 256 or 512 glyphs, braille not among them.
bool IsLinuxConsole(std::string_view terminalType) {
  return terminalType == "linux" || terminalType.starts_with("linux-");
}

}  // namespace

bool StdioIsTerminal() { return isatty(0) && isatty(1); }

bool ShowsUnicodeGlyphs(std::string_view codeset, std::string_view terminalType) {
  return (codeset == "UTF-8" || codeset == "utf8") && !IsLinuxConsole(terminalType);
}

bool OutputShowsGlyphs() {
  SelectCharacterSet();
  const char* codeset = nl_langinfo(CODESET);
  const char* type = std::getenv("TERM");
  return ShowsUnicodeGlyphs(codeset != nullptr ? codeset : "", type != nullptr ? type : "");
}

int OutputColumns() {
  winsize size{};
  if (!isatty(1) || ioctl(1, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

TerminalSession::TerminalSession() { Start(0, 1, nullptr, JobControlAfter::Ignored); }

TerminalSession::TerminalSession(int inputFd, int outputFd, const std::string& terminalType,
                                 JobControlAfter after) {
  Start(inputFd, outputFd, terminalType.c_str(), after);
}

void TerminalSession::Start(int inputFd, int outputFd, const char* terminalType,
                            JobControlAfter after) {
  if (Session.Active) RaiseError(ErrDeviceUnavailable, LocTerminalStart, "terminal already in use");
  SelectCharacterSet();
  Session = SessionState{};
  // A terminating signal is noted for the program's long loops, which end at
  // their next check (CheckInterrupted), and for the key read. Curses sets
  // handlers of its own for some of them when it starts, so the dispositions
  // to restore are saved before it starts and the noting handlers replace
  // curses' afterwards. From before curses sets the terminal's modes until
  // those handlers are in place, the signals wait: one that came in between
  // would end the program by its default action, or by curses' handler, and
  // leave the terminal raw.
  Session.OldTerminating = SaveTerminatingSignals();
  const TerminatingSignalsHeld held;
  const char* name = terminalType != nullptr ? terminalType : std::getenv("TERM");
  const std::string refusal =
      std::string("cannot use the terminal type \"") + (name ? name : "") + "\"";
  switch (CheckTerminalType(terminalType, outputFd)) {
    case TerminalFit::Unknown:
      RaiseError(ErrDeviceUnavailable, LocTerminalStart, refusal);
    case TerminalFit::CannotPlaceCursor:
      RaiseError(ErrDeviceUnavailable, LocTerminalStart,
                 refusal + ": it cannot move the cursor to a place on the screen");
    case TerminalFit::Usable:
      break;
  }
  Session.AfterEnd = after;
  {
    const char* codeset = nl_langinfo(CODESET);
    Screen().ShowsGlyphs =
        ShowsUnicodeGlyphs(codeset != nullptr ? codeset : "", name != nullptr ? name : "");
  }
  TakeStopSignal();
  Session.InFd = inputFd;
  Session.OutFd = outputFd;
  Session.In = fdopen(dup(inputFd), "r");
  Session.Out = fdopen(dup(outputFd), "w");
  if (Session.In != nullptr && Session.Out != nullptr) {
    Session.Screen = newterm(terminalType, Session.Out, Session.In);
  }
  if (Session.Screen == nullptr) {
    if (Session.In != nullptr) std::fclose(Session.In);
    if (Session.Out != nullptr) std::fclose(Session.Out);
    RestoreStopHandlers();
    RaiseError(ErrDeviceUnavailable, LocTerminalStart, refusal);
  }
  Session.Active = true;
  try {
    SetUpScreen();
  } catch (...) {
    // A session that did not start has no destructor to give the terminal back.
    endwin();
    ReleaseSession(true);
    throw;
  }
}

void TerminalSession::SetUpScreen() {
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  set_escdelay(EscDelayMs);
  typeahead(-1);  // finish every screen even when keys are waiting
  if (has_colors() && start_color() == OK) {
    Session.Colors = true;
    Session.SixteenColors = COLORS >= 16 && COLOR_PAIRS > 8 * 15;
  }
  FindNamedKeys();
  Session.LastBellCount = BellCount();
  ClearInterrupt();
  NoteTerminatingSignals(Session.OldTerminating);
  UseNormalScreen();
  SetKeySource(ReadTerminalKey);
  SetScreenPresenter(PresentTerminalScreen);
}

TerminalSession::~TerminalSession() {
  IgnoreStops();
  SetKeySource({});
  SetScreenPresenter({});
  const bool unwinding = std::uncaught_exceptions() > 0;
  const bool gridShown = LINES >= ScreenRows && COLS >= ScreenColumns;
  if (gridShown) {
    Draw();
  } else {
    // Leave what fits of the last screen rather than the request to enlarge.
    erase();
    DrawGrid();
    refresh();
  }
  curs_set(1);
  const int lastRow = LINES - 1;
  const Console& console = Screen();
  const bool atGridCursor = !unwinding && console.CursorRow <= std::min(LINES, ScreenRows);
  endwin();
  // endwin leaves the cursor elsewhere; put it where the shell goes on.
  if (const char* address = Capability("cup")) {
    const int row = atGridCursor ? console.CursorRow - 1 : lastRow;
    WriteToTerminal(Expanded(tiparm(address, row, atGridCursor ? console.CursorColumn - 1 : 0)));
  }
  if (!atGridCursor) WriteToTerminal("\r\n");
  ReleaseSession(Session.AfterEnd == JobControlAfter::Restored);
}

void TerminalSession::ReleaseSession(bool restoreStops) {
  delscreen(Session.Screen);
  std::fclose(Session.In);
  std::fclose(Session.Out);
  RestoreTerminatingSignals(Session.OldTerminating);
  if (restoreStops) RestoreStopHandlers();
  Session.Active = false;
  Session.Screen = nullptr;
}

}  // namespace kestrel
