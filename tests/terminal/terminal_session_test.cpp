// The curses session driven on a pseudo-terminal, under several terminal types:
// what the terminal sends must arrive as the PC keys, signals and a vanished
// terminal must end the key read, and the terminal must be restored.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/errors.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "terminal/terminal.h"

namespace kestrel {
namespace {

// A pseudo-terminal of 80x25 whose output is collected by a thread, so that
// curses never blocks on a full buffer.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) std::abort();
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    if (slave_ < 0) std::abort();
    Resize(80, 25);
    reader_ = std::thread([this] { Collect(); });
  }
  ~PseudoTerminal() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    close(slave_);
    if (master_ >= 0) close(master_);
  }
  int Slave() const { return slave_; }
  void Send(const std::string& bytes) const {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void Resize(int columns, int rows) const {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &size);
  }
  // Hangs up: the terminal's side goes away.
  void CloseMaster() {
    stop_ = true;
    reader_.join();
    close(master_);
    master_ = -1;
  }
  std::string Output() {
    std::lock_guard<std::mutex> lock(mutex_);
    return output_;
  }
  // Waits until the output holds text after the first `from` bytes.
  bool WaitForOutput(const std::string& text, std::size_t from = 0) {
    for (int i = 0; i < 250; ++i) {
      const std::string out = Output();
      if (out.size() > from && out.find(text, from) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

 private:
  void Collect() {
    char buffer[4096];
    while (!stop_) {
      pollfd poller{master_, POLLIN, 0};
      if (poll(&poller, 1, 20) <= 0 || (poller.revents & POLLIN) == 0) continue;
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) continue;
      std::lock_guard<std::mutex> lock(mutex_);
      output_.append(buffer, static_cast<std::size_t>(n));
    }
  }
  int master_ = -1;
  int slave_ = -1;
  std::atomic<bool> stop_{false};
  std::thread reader_;
  std::mutex mutex_;
  std::string output_;
};

// ReadKey, but a read that waits longer than two seconds is ended with SIGTERM
// (the session then throws ExitRequested), so a lost key fails the test instead
// of hanging it.
Key ReadKeyOrGiveUp() {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  std::thread watchdog([&] {
    std::unique_lock<std::mutex> lock(mutex);
    if (!done.wait_for(lock, std::chrono::seconds(2), [&] { return finished; })) {
      kill(getpid(), SIGTERM);
    }
  });
  const auto finish = [&] {
    {
      std::lock_guard<std::mutex> lock(mutex);
      finished = true;
    }
    done.notify_one();
    watchdog.join();
  };
  try {
    const Key key = ReadKey();
    finish();
    return key;
  } catch (...) {
    finish();
    throw;
  }
}

bool TerminalTypeKnown(const std::string& type) {
  const std::string dirs[] = {"/usr/share/terminfo/", "/lib/terminfo/", "/etc/terminfo/"};
  for (const std::string& dir : dirs) {
    if (access((dir + type.substr(0, 1) + "/" + type).c_str(), R_OK) == 0) return true;
  }
  return false;
}

struct KeyCase {
  std::string Bytes;
  Key Expected;
};

// What every terminal here must understand: the keys as the terminal types
// below send them in keypad mode, and as tmux and xterm send them whatever TERM
// says (the sequences a terminal description leaves out are decoded too).
const std::vector<KeyCase> CommonKeys = {
    {"\033OP", Keys::F1},
    {"\033OQ", Keys::F2},
    {"\033OR", Keys::F3},
    {"\033OS", Keys::F4},
    {"\033[15~", Keys::F5},
    {"\033[17~", Keys::F6},
    {"\033[18~", Keys::F7},
    {"\033[19~", Keys::F8},
    {"\033[20~", Keys::F9},
    {"\033[21~", Keys::F10},
    {"\033[A", Keys::Up},
    {"\033[B", Keys::Down},
    {"\033[C", Keys::Right},
    {"\033[D", Keys::Left},
    {"\033OA", Keys::Up},
    {"\033OB", Keys::Down},
    {"\033OC", Keys::Right},
    {"\033OD", Keys::Left},
    {"\033[1~", Keys::Home},
    {"\033[4~", Keys::End},
    {"\033[5~", Keys::PgUp},
    {"\033[6~", Keys::PgDn},
    {"\033[2~", Keys::Ins},
    {"\033[3~", Keys::Del},
    {"\033[1;5D", Keys::CtrlLeft},
    {"\033[1;5C", Keys::CtrlRight},
    {"\033[1;5F", Keys::CtrlEnd},
    {"\r", Keys::Enter},
    {"\n", Keys::Enter},
    {"\177", Keys::Backspace},
    {"\010", Keys::Backspace},
    {"\003", Keys::CtrlC},
    {"a", CharKey('a')},
    {"Z", CharKey('Z')},
    {"7", CharKey('7')},
    {"\t", CharKey(9)},
    {"\xC3\xA9", CharKey(130)},
    {"\xE2\x95\x94", CharKey(201)},
    // keys the program has no name for arrive as the key every screen refuses
    {"\033[23~", Keys::Unknown},   // F11
    {"\033[24~", Keys::Unknown},   // F12
    {"\033[1;2D", Keys::Unknown},  // Shift+Left
    {"\033[1;3C", Keys::Unknown},  // Alt+Right
    // a character outside code page 437 is dropped, the key after it arrives
    {"\xE2\x82\xAC"
     "b",
     CharKey('b')}};

struct TerminalType {
  std::string Name;
  std::vector<KeyCase> OwnKeys;  // sequences of this terminal's description
};

class TerminalKeysTest : public ::testing::TestWithParam<TerminalType> {
 protected:
  void SetUp() override {
    if (!TerminalTypeKnown(GetParam().Name)) GTEST_SKIP() << GetParam().Name << " not installed";
    ResetConsole();
  }
};

TEST_P(TerminalKeysTest, TerminalKeysArriveAsPcKeys) {
  PseudoTerminal pty;
  TerminalSession session(pty.Slave(), pty.Slave(), GetParam().Name);
  std::vector<KeyCase> cases = CommonKeys;
  cases.insert(cases.end(), GetParam().OwnKeys.begin(), GetParam().OwnKeys.end());
  // All at once, as keys typed ahead arrive: no sequence may swallow the next.
  std::string all;
  for (const KeyCase& c : cases) all += c.Bytes;
  pty.Send(all);
  for (const KeyCase& c : cases) {
    const Key key = ReadKeyOrGiveUp();
    EXPECT_EQ(key, c.Expected) << "sent " << ::testing::PrintToString(c.Bytes) << ", got "
                               << (key.Extended ? "extended " : "") << key.Code;
  }
}

TEST_P(TerminalKeysTest, LoneEscIsAKey) {
  PseudoTerminal pty;
  TerminalSession session(pty.Slave(), pty.Slave(), GetParam().Name);
  // Nothing follows the Esc: it must not wait for the rest of a sequence.
  pty.Send("\033");
  EXPECT_EQ(ReadKeyOrGiveUp(), Keys::Esc);
  // Esc followed by a character (as Alt+key sends): Esc, then the character.
  pty.Send("\033x");
  EXPECT_EQ(ReadKeyOrGiveUp(), Keys::Esc);
  EXPECT_EQ(ReadKeyOrGiveUp(), CharKey('x'));
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalKeysTest,
                         ::testing::Values(TerminalType{"xterm-256color",
                                                        {{"\033OH", Keys::Home},
                                                         {"\033OF", Keys::End},
                                                         {"\033OM", Keys::Enter}}},
                                           TerminalType{"screen", {}},
                                           TerminalType{"tmux-256color", {}},
                                           TerminalType{"linux",
                                                        {{"\033[[A", Keys::F1},
                                                         {"\033[[B", Keys::F2},
                                                         {"\033[[C", Keys::F3},
                                                         {"\033[[D", Keys::F4},
                                                         {"\033[[E", Keys::F5}}}),
                         [](const ::testing::TestParamInfo<TerminalType>& param) {
                           std::string name;
                           for (char c : param.param.Name)
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

class TerminalSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TerminalTypeKnown("xterm-256color")) GTEST_SKIP() << "xterm-256color not installed";
    ResetConsole();
  }
};

TEST_F(TerminalSessionTest, SignalsEndTheKeyReadAndTheTerminalIsRestored) {
  for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
    // A signal ignored when the program starts stays ignored; these are not.
    std::signal(sig, SIG_DFL);
    PseudoTerminal pty;
    termios before{};
    tcgetattr(pty.Slave(), &before);
    int status = 0;
    {
      TerminalSession session(pty.Slave(), pty.Slave(), "xterm-256color");
      termios during{};
      tcgetattr(pty.Slave(), &during);
      EXPECT_EQ(during.c_lflag & (ICANON | ECHO | ISIG), 0u) << "raw mode";
      std::thread([sig] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        kill(getpid(), sig);
      }).detach();
      try {
        ReadKeyOrGiveUp();
      } catch (const ExitRequested& request) {
        status = request.Status;
      }
    }
    EXPECT_EQ(status, 128 + sig);
    termios after{};
    tcgetattr(pty.Slave(), &after);
    EXPECT_EQ(after.c_lflag, before.c_lflag) << "signal " << sig;
    EXPECT_EQ(after.c_iflag, before.c_iflag) << "signal " << sig;
    struct sigaction action {};
    sigaction(sig, nullptr, &action);
    EXPECT_EQ(action.sa_handler, SIG_DFL) << "the handler is removed with the session";
    EXPECT_TRUE(pty.WaitForOutput("\033[?25h")) << "cursor shown again";
  }
}

// A terminal type that cannot address the cursor, or that has no description,
// is refused before anything is sent to the terminal or its modes change.
TEST_F(TerminalSessionTest, ATerminalThatCannotPlaceTheCursorIsRefusedAndLeftAlone) {
  for (const std::string type : {"dumb", "no-such-terminal-type"}) {
    if (type == "dumb" && !TerminalTypeKnown(type)) continue;
    PseudoTerminal pty;
    termios before{};
    tcgetattr(pty.Slave(), &before);
    try {
      TerminalSession session(pty.Slave(), pty.Slave(), type);
      ADD_FAILURE() << type << " was accepted";
    } catch (const RunTimeError& error) {
      EXPECT_EQ(error.Code, ErrDeviceUnavailable);
      EXPECT_EQ(error.Location, LocTerminalStart);
      EXPECT_NE(error.Detail.find("\"" + type + "\""), std::string::npos) << error.Detail;
    }
    termios after{};
    tcgetattr(pty.Slave(), &after);
    EXPECT_EQ(after.c_lflag, before.c_lflag) << type;
    EXPECT_EQ(after.c_iflag, before.c_iflag) << type;
    EXPECT_EQ(after.c_oflag, before.c_oflag) << type;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(pty.Output(), "") << type;
    // The next session on a usable terminal starts as usual.
    TerminalSession usable(pty.Slave(), pty.Slave(), "xterm-256color");
  }
}

// A session's end leaves stops as they were, or ignored for a program that
// ends with it (the program's own session).
TEST_F(TerminalSessionTest, StopsAreRestoredOrLeftIgnoredAtTheEnd) {
  for (const JobControlAfter after : {JobControlAfter::Restored, JobControlAfter::Ignored}) {
    for (int sig : {SIGTSTP, SIGTTIN, SIGTTOU}) std::signal(sig, SIG_DFL);
    {
      PseudoTerminal pty;
      TerminalSession session(pty.Slave(), pty.Slave(), "xterm-256color", after);
    }
    for (int sig : {SIGTSTP, SIGTTIN, SIGTTOU}) {
      struct sigaction action {};
      sigaction(sig, nullptr, &action);
      EXPECT_EQ(action.sa_handler, after == JobControlAfter::Restored ? SIG_DFL : SIG_IGN) << sig;
      std::signal(sig, SIG_DFL);
    }
  }
}

TEST_F(TerminalSessionTest, AVanishedTerminalEndsTheKeyRead) {
  PseudoTerminal pty;
  TerminalSession session(pty.Slave(), pty.Slave(), "xterm-256color");
  pty.CloseMaster();
  try {
    ReadKeyOrGiveUp();
    ADD_FAILURE() << "a key was read from a closed terminal";
  } catch (const ExitRequested& request) {
    EXPECT_EQ(request.Status, 128 + SIGHUP);
  }
}

TEST_F(TerminalSessionTest, DrawsTheGridGlyphsAndTheBellBeforeReadingAKey) {
  PseudoTerminal pty;
  TerminalSession session(pty.Slave(), pty.Slave(), "xterm-256color");
  PrintAt(2, 5, Cp("╔═╗ KESTREL ½"));
  Beep();
  pty.Send("q");
  EXPECT_EQ(ReadKeyOrGiveUp(), CharKey('q'));
  EXPECT_TRUE(pty.WaitForOutput("╔═╗ KESTREL ½"));
  EXPECT_NE(pty.Output().find('\a'), std::string::npos) << "bell";
  // The session left the alternate screen that curses entered, so the screen
  // is drawn on the normal one and stays there.
  const std::string out = pty.Output();
  const std::size_t left = out.rfind("\033[?1049l");
  ASSERT_NE(left, std::string::npos);
  EXPECT_LT(out.rfind("\033[?1049h"), left);
  EXPECT_GT(out.find("KESTREL"), left);
}

// The sketch's cells beyond code page 437 reach the terminal as their own
// characters where it shows them: a UTF-8 locale, any terminal but the Linux
// console.
TEST_F(TerminalSessionTest, DrawsACellsOwnGlyphWhereTheTerminalShowsIt) {
  const char* chosen = std::getenv("LC_ALL");
  const std::string saved = chosen != nullptr ? chosen : "";
  ::setenv("LC_ALL", "C.UTF-8", 1);
  struct Restore {
    std::string Saved;
    bool Had;
    ~Restore() { Had ? ::setenv("LC_ALL", Saved.c_str(), 1) : ::unsetenv("LC_ALL"); }
  } restore{saved, chosen != nullptr};
  PseudoTerminal pty;
  TerminalSession session(pty.Slave(), pty.Slave(), "xterm-256color");
  EXPECT_TRUE(Screen().ShowsGlyphs);
  PrintAt(3, 5, "dots ");
  PrintGlyph(3, 10, U'\u28FF');
  PrintGlyph(3, 11, U'\u2847');
  pty.Send("q");
  EXPECT_EQ(ReadKeyOrGiveUp(), CharKey('q'));
  EXPECT_TRUE(pty.WaitForOutput("dots \u28FF\u2847"));
}

TEST(ShowsUnicodeGlyphs, NeedsUtf8AndATerminalWithTheGlyphs) {
  const struct {
    const char* Codeset;
    const char* Type;
    bool Shows;
  } cases[] = {
      {"UTF-8", "xterm-256color", true},
      {"utf8", "tmux-256color", true},
      {"UTF-8", "", true},
      {"ANSI_X3.4-1968", "xterm", false},
      {"ISO-8859-1", "xterm", false},
      {"UTF-8", "linux", false},
      {"UTF-8", "linux-16color", false},
      {"", "xterm", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShowsUnicodeGlyphs(c.Codeset, c.Type), c.Shows) << c.Codeset << " " << c.Type;
  }
}

// Progress texts that follow each other quickly all reach the terminal, with
// no key read after them: the last one stays on it while its step runs.
TEST_F(TerminalSessionTest, EveryPresentedStepReachesTheTerminal) {
  PseudoTerminal pty;
  TerminalSession session(pty.Slave(), pty.Slave(), "xterm-256color");
  const std::size_t before = pty.Output().size();
  PrintAt(12, 30, "FIRST STEP ");
  PresentScreen();
  PrintAt(12, 30, "SECOND STEP");
  PresentScreen();
  EXPECT_TRUE(pty.WaitForOutput("FIRST STEP", before));
  EXPECT_TRUE(pty.WaitForOutput("SECOND", before));
}

TEST_F(TerminalSessionTest, ASmallTerminalAsksForALargerOneAndTheGridReturns) {
  PseudoTerminal pty;
  TerminalSession session(pty.Slave(), pty.Slave(), "xterm-256color");
  PrintAt(3, 10, "GRID TEXT");
  pty.Resize(60, 20);
  raise(SIGWINCH);  // the pseudo-terminal is not our controlling terminal
  pty.Send("a");    // read while too small: dropped
  const std::size_t before = pty.Output().size();
  std::thread enlarge([&pty, before] {
    pty.WaitForOutput("Please enlarge the window.", before);
    pty.Resize(80, 25);
    raise(SIGWINCH);
    pty.Send("b");
  });
  Key key;
  try {
    key = ReadKeyOrGiveUp();
  } catch (const ExitRequested&) {
  }
  enlarge.join();
  EXPECT_EQ(key, CharKey('b'));
  const std::string out = pty.Output();
  const std::size_t message = out.find("Please enlarge the window.", before);
  ASSERT_NE(message, std::string::npos);
  EXPECT_TRUE(pty.WaitForOutput("GRID TEXT", message)) << "redrawn after enlarging";
}

}  // namespace
}  // namespace kestrel
