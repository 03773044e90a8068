// Key storms: the real program on a pseudo-terminal, typed at by long seeded
// random sequences of every key it knows, weighted towards the keys that open
// and leave its screens, with window-size changes, stops and job-control keys
// mixed in. A run fails on a crash, a sanitizer report, a hang, an unexpected
// exit status, or a saved frame that does not read back. The program can write
// only beneath its own temporary folder, whatever path is typed.
//
// KESTREL_STORM_SEEDS (seeds, separated by commas or blanks) and
// KESTREL_STORM_KEYS (keys per seed) replace the defaults; a failure names
// its seed, and the same two variables replay it (as closely as the timing of
// signals and window changes allows); KESTREL_STORM_TRACE names a file that
// receives the keys sent, one burst a line, and KESTREL_STORM_REPLAY names
// such a file to type again: its bursts in order, sessions started afresh
// (without a file, the disclaimer accepted) whenever the program ends, and no
// window changes or stops. At the end of every session the program must end
// by the keys people use to leave it: a session that only SIGTERM ends is a
// fault.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/landlock.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "model/frame_model.h"
#include "persistence/frame_file.h"
#include "persistence/sample_frames.h"
#include "support/program_on_terminal.h"
#include "support/test_files.h"

#ifndef LANDLOCK_ACCESS_FS_TRUNCATE
#define LANDLOCK_ACCESS_FS_TRUNCATE (1ULL << 14)
#endif

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testing::Ending;
using testing::ProgramOnTerminal;

constexpr int StormSlots = 4;  // test cases; seed i goes to slot i % StormSlots
constexpr int DefaultKeysPerSeed = 10000;
constexpr unsigned DefaultSeeds[] = {1, 2, 3, 4};
// Longer than any step of the small frames the storm describes needs, even
// in a sanitizer build: a program that reads no key for this long hangs.
constexpr int HangMs = 60000;

// Seeds and keys per seed, from the environment or the defaults.
std::vector<unsigned> StormSeeds() {
  std::vector<unsigned> seeds;
  if (const char* text = std::getenv("KESTREL_STORM_SEEDS"); text != nullptr && *text != '\0') {
    std::string list = text;
    for (char& c : list) {
      if (c == ',') c = ' ';
    }
    std::istringstream in(list);
    for (unsigned long seed = 0; in >> seed;) seeds.push_back(static_cast<unsigned>(seed));
    return seeds;
  }
  return {std::begin(DefaultSeeds), std::end(DefaultSeeds)};
}

// The time one seed may take; a storm that reaches it ends early, after the
// session that runs, and says so. KESTREL_STORM_SECONDS replaces it.
int SecondsPerSeed(int byDefault = 100) {
  const char* text = std::getenv("KESTREL_STORM_SECONDS");
  const int seconds = text != nullptr ? std::atoi(text) : 0;
  return seconds > 0 ? seconds : byDefault;
}

int KeysPerSeed() {
  const char* text = std::getenv("KESTREL_STORM_KEYS");
  const int keys = text != nullptr ? std::atoi(text) : 0;
  return keys > 0 ? keys : DefaultKeysPerSeed;
}

// The bursts of a trace (KESTREL_STORM_TRACE's form): one a line, a control
// character written as ^ and the character 64 above it; a ^ that ends its
// line is itself.
std::vector<std::string> ReadTrace(const std::string& path) {
  std::vector<std::string> bursts;
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    std::string burst;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '^' && i + 1 < line.size()) {
        burst += static_cast<char>(line[++i] - 64);
      } else {
        burst += line[i];
      }
    }
    bursts.push_back(burst);
  }
  return bursts;
}

// Makes every later file change of this process and its children fail unless
// it is beneath folder: writing, creating, removing, renaming, linking and
// truncating. Reading stays open everywhere (the program's libraries, terminal
// descriptions and help file). False when the kernel cannot confine.
bool ConfineChangesTo(const std::string& folder) {
  const long abi =
      syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
  if (abi < 1) return false;
  __u64 changes = LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_REMOVE_DIR |
                  LANDLOCK_ACCESS_FS_REMOVE_FILE | LANDLOCK_ACCESS_FS_MAKE_CHAR |
                  LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG |
                  LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO |
                  LANDLOCK_ACCESS_FS_MAKE_BLOCK | LANDLOCK_ACCESS_FS_MAKE_SYM;
  if (abi >= 2) changes |= LANDLOCK_ACCESS_FS_REFER;
  if (abi >= 3) changes |= LANDLOCK_ACCESS_FS_TRUNCATE;
  landlock_ruleset_attr ruleset{};
  ruleset.handled_access_fs = changes;
  const int rules =
      static_cast<int>(syscall(SYS_landlock_create_ruleset, &ruleset, sizeof ruleset, 0));
  if (rules < 0) return false;
  bool done = false;
  const int beneath = open(folder.c_str(), O_PATH | O_CLOEXEC);
  if (beneath >= 0) {
    landlock_path_beneath_attr rule{};
    rule.allowed_access = changes;
    rule.parent_fd = beneath;
    done = syscall(SYS_landlock_add_rule, rules, LANDLOCK_RULE_PATH_BENEATH, &rule, 0) == 0 &&
           prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           syscall(SYS_landlock_restrict_self, rules, 0) == 0;
    close(beneath);
  }
  close(rules);
  return done;
}

// What the kernel's confinement allows in a child process: 0 when a file can
// be made beneath inside and not in outside, else a code saying what failed.
int ConfinementCheck(const fs::path& inside, const fs::path& outside) {
  const pid_t child = fork();
  if (child == 0) {
    if (!ConfineChangesTo(inside.string())) _exit(1);
    const int in = open((inside / "IN.FRM").c_str(), O_WRONLY | O_CREAT, 0644);
    if (in < 0) _exit(2);
    const int out = open((outside / "OUT.FRM").c_str(), O_WRONLY | O_CREAT, 0644);
    if (out >= 0) _exit(3);
    if (rename((inside / "IN.FRM").c_str(), (outside / "MOVED.FRM").c_str()) == 0) _exit(4);
    if (unlink((outside / "KEEP.FRM").c_str()) == 0) _exit(5);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

bool CanConfine() {
  const testing::TempDirectory inside("kst-storm-in-"), outside("kst-storm-out-");
  std::ofstream(outside.Path() / "KEEP.FRM") << "kept";
  return ConfinementCheck(inside.Path(), outside.Path()) == 0;
}

// The escape sequences an xterm sends, several for some keys.
struct Sequence {
  const char* Name;
  std::vector<const char*> Bytes;
};

const std::vector<Sequence>& ExtendedKeys() {
  static const std::vector<Sequence> keys = {
      {"F1", {"\x1bOP", "\x1b[11~"}},
      {"F2", {"\x1bOQ", "\x1b[12~"}},
      {"F3", {"\x1bOR", "\x1b[13~"}},
      {"F4", {"\x1bOS", "\x1b[14~"}},
      {"F5", {"\x1b[15~"}},
      {"F6", {"\x1b[17~"}},
      {"F7", {"\x1b[18~"}},
      {"F8", {"\x1b[19~"}},
      {"F9", {"\x1b[20~"}},
      {"F10", {"\x1b[21~"}},
      {"Up", {"\x1bOA", "\x1b[A"}},
      {"Down", {"\x1bOB", "\x1b[B"}},
      {"Right", {"\x1bOC", "\x1b[C"}},
      {"Left", {"\x1bOD", "\x1b[D"}},
      {"Home", {"\x1bOH", "\x1b[H", "\x1b[1~"}},
      {"End", {"\x1bOF", "\x1b[F", "\x1b[4~"}},
      {"PgUp", {"\x1b[5~"}},
      {"PgDn", {"\x1b[6~"}},
      {"Ins", {"\x1b[2~"}},
      {"Del", {"\x1b[3~"}},
      {"CtrlLeft", {"\x1b[1;5D"}},
      {"CtrlRight", {"\x1b[1;5C"}},
      {"CtrlEnd", {"\x1b[1;5F", "\x1b[8^"}},
  };
  return keys;
}

// Keys the program does not know: F11, F12, shifted and Alt keys, broken sequences.
const std::vector<const char*>& UnknownKeys() {
  static const std::vector<const char*> keys = {"\x1b[23~", "\x1b[24~", "\x1b[1;2A", "\x1b[Z",
                                                "\x1bx",    "\0331",    "\x1b[99~",  "\x1b[1;3P",
                                                "\x1b[",    "\x1bO",    "\x1b[200~"};
  return keys;
}

// Numbers typed into fields; the large counts, which make every later step
// of a sanitizer build slow, are typed rarely (LargeNumbers).
const std::vector<const char*>& Numbers() {
  static const std::vector<const char*> numbers = {
      "0",     "1",    "2",      "3",     "4",      "5",     "6",     "7", "8", "10",
      "12",    "-1.5", "2.5",    "1E+40", "-1E+40", "1e-45", "1e-30", ".", "-", "1E",
      "0.001", "-0",   "3.4E38", "nan",   "inf",    "1,5",   "  4",   "20"};
  return numbers;
}

const std::vector<const char*>& LargeNumbers() {
  static const std::vector<const char*> numbers = {"29000000", "99999", "32000",
                                                   "1000",     "100",   "250"};
  return numbers;
}

// Names and paths, some of which point outside the storm's folder: the
// confinement makes those fail, as a protected place would.
const std::vector<const char*>& Names() {
  static const std::vector<const char*> names = {"A",
                                                 "B",
                                                 "STORM",
                                                 "small",
                                                 "SUB",
                                                 "SUB/C",
                                                 "..",
                                                 "../X",
                                                 "/tmp/X",
                                                 "/",
                                                 "/etc",
                                                 "*.FRM",
                                                 "C:",
                                                 "A:",
                                                 "D:\\X",
                                                 "KESTREL.PRN",
                                                 "ten.frm",
                                                 "x.y.z",
                                                 "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                                                 "\"q\"",
                                                 "é",
                                                 "a b",
                                                 "SUB/..",
                                                 "./B"};
  return names;
}

// Texts that show a screen was reached, for the storm's account of its reach.
constexpr std::array<const char*, 18> ScreenMarks = {"MAIN MENU",
                                                     "PROJECT INFORMATION",
                                                     "STRUCTURE INFORMATION",
                                                     "ADJUST STRUCTURE",
                                                     "Describe Joints",
                                                     "DESCRIBE JOINT",
                                                     "Describe Members",
                                                     "DESCRIBE MEMBER",
                                                     "No  Type  Weight",
                                                     "CALCULATING",
                                                     "for View Menu",
                                                     "Starting Page Number",
                                                     "FILE COMMAND SELECTOR",
                                                     "Viewing File:",
                                                     "KESTREL HELP",
                                                     "PANIC:",
                                                     "Name of File to Save",
                                                     "Software Support"};

// One storm: its random source, what it has typed, and the folder it works in.
class Storm {
 public:
  // A frame file cut short: the program refuses it.
  static constexpr std::string_view BrokenText = "101,303,\"X\",0,1\r\n";

  // A storm of random keys; with replay, the bursts of a trace instead (keys
  // is then their number).
  Storm(unsigned seed, int keys, const fs::path& root, std::vector<std::string> replay = {},
        int seconds = SecondsPerSeed())
      : replay_(std::move(replay)),
        random_(seed),
        seed_(seed),
        keys_(keys),
        root_(root),
        work_(root / "work"),
        deadline_(Clock::now() + std::chrono::seconds(seconds)) {}

  // Runs program sessions until the keys are typed; an empty result or the
  // first fault found.
  std::string Run() {
    fs::create_directories(work_ / "SUB");
    std::ofstream(work_ / "SMALL.FRM", std::ios::binary) << Joined(SmallFileLines);
    std::ofstream(work_ / "SUB" / "COPY.FRM", std::ios::binary) << Joined(SmallFileLines);
    std::ofstream(work_ / "TEN.FRM", std::ios::binary) << TenLoadsText();
    std::ofstream(work_ / "BROKEN.FRM", std::ios::binary) << BrokenText;
    while (typed_ < keys_ && !OutOfTime()) {
      if (std::string fault = Session(); !fault.empty()) return fault;
      if (std::string fault = CheckSavedFrames(); !fault.empty()) return fault;
    }
    return {};
  }
  int Typed() const { return typed_; }
  bool OutOfTime() const { return Clock::now() >= deadline_; }
  int Sessions() const { return sessions_; }
  int Resizes() const { return resizes_; }
  // The screens reached, and those never seen.
  std::string Reach() const {
    std::string missing;
    int reached = 0;
    for (std::size_t i = 0; i < ScreenMarks.size(); ++i) {
      if (seen_[i]) {
        ++reached;
      } else {
        missing += std::string(missing.empty() ? "" : ", ") + ScreenMarks[i];
      }
    }
    return std::to_string(reached) + "/" + std::to_string(ScreenMarks.size()) + " screens seen" +
           (missing.empty() ? "" : " (not seen: " + missing + ")");
  }

 private:
  static std::string TenLoadsText() {
    FrameModel frame = SmallFrame();
    frame.MemberLoadCount[1] = 10;
    for (int k = 1; k <= MemberLoadSlots; ++k) {
      frame.MemberLoads[1][static_cast<std::size_t>(k)] = {1, -static_cast<float>(k), 5, 0};
    }
    return FrameFileText(frame);
  }

  int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
  template <class List>
  auto Any(const List& list) {
    return list[static_cast<std::size_t>(Pick(static_cast<int>(list.size())))];
  }

  std::string Key(const char* name) {
    for (const Sequence& key : ExtendedKeys()) {
      if (std::string_view(key.Name) == name) return Any(key.Bytes);
    }
    throw std::logic_error(std::string("no key named ") + name);
  }

  // The next few keys as the terminal sends them, and how many keys they are.
  // lone is set for a lone Esc, which must stand alone for a moment to be a key.
  std::string NextKeys(int& count, bool& lone) {
    count = 1;
    lone = false;
    const int roll = Pick(1000);
    if (roll < 150) return "\r";
    if (roll < 220) return Key("F10");
    if (roll < 250) {
      lone = true;
      return "\x1b";
    }
    if (roll < 370) return Key(Any(std::array{"Up", "Down", "Left", "Right", "Up", "Down"}));
    if (roll < 430) return Key(Any(std::array{"PgUp", "PgDn", "Home", "End"}));
    if (roll < 490) {
      return Any(std::array{Key("Ins"), Key("Del"), std::string("\x7f"), std::string("\b"),
                            Key("CtrlLeft"), Key("CtrlRight"), Key("CtrlEnd")});
    }
    if (roll < 560)
      return Key(Any(std::array{"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9"}));
    if (roll < 580) return Any(UnknownKeys());
    if (roll < 710) {
      // The main menu's commands; X ends the program.
      const char* commands = "1234RVPGSAIrvpgsai";
      if (Chance(0.03)) return Chance(0.5) ? "X" : "x";
      return std::string(1, commands[Pick(18)]);
    }
    if (roll < 800) return Text(Chance(0.03) ? Any(LargeNumbers()) : Any(Numbers()), count);
    if (roll < 840) return Any(std::array{"y", "n", "Y", "N"});
    if (roll < 870) return Text(Any(Names()), count);
    if (roll < 920) return std::string(1, static_cast<char>(' ' + Pick(95)));
    if (roll < 935) {
      // A character of code page 437 as UTF-8, or a byte that is no character.
      if (Chance(0.5)) return Any(std::array{"é", "Ä", "ñ", "☺", "░", "€", "ß", "日"});
      return std::string(1, static_cast<char>(128 + Pick(128)));
    }
    if (roll < 955) {
      const char control = static_cast<char>(1 + Pick(26));
      return control == 3 ? std::string("\t") : std::string(1, control);  // Ctrl+C below
    }
    if (roll < 956) return "\x03";
    if (roll < 975) return SaveKeys(count);
    return Text(Any(Numbers()), count) + "\r";
  }

  static std::string Text(const char* text, int& count) {
    count = 0;
    for (const char* c = text; *c != '\0'; ++c)
      count += (static_cast<unsigned char>(*c) & 0xC0) != 0x80;
    return text;
  }

  // S, a name and the designation, as the save asks for them.
  std::string SaveKeys(int& count) {
    int nameKeys = 0;
    const std::string name = Chance(0.7) ? Text(Any(std::array{"A", "B", "STORM"}), nameKeys)
                                         : Text(Any(Names()), nameKeys);
    count = nameKeys + 4;
    return "S" + Key("CtrlEnd") + name + "\r\r";
  }

  // Changes of the window's size: a smaller window (which the program asks to
  // enlarge) or a larger one for a few keys, then the screen's own again.
  void MaybeResize(ProgramOnTerminal& program) {
    if (restoreIn_ > 0 && --restoreIn_ == 0) program.Resize(25, 80);
    if (restoreIn_ > 0 || !Chance(0.004)) return;
    static constexpr std::array<std::array<unsigned short, 2>, 7> Sizes = {
        {{25, 80}, {24, 80}, {25, 79}, {10, 40}, {1, 1}, {50, 132}, {30, 100}}};
    const auto size = Any(Sizes);
    program.Resize(size[0], size[1]);
    restoreIn_ = 1 + Pick(12);
    ++resizes_;
  }

  // Lets the program read what was sent. Typed bytes reach the terminal's
  // input queue a moment after they are written, so the queue must be seen
  // empty twice. False, with fault set, when the program hangs.
  bool Settle(ProgramOnTerminal& program, Ending& ending, std::string& fault) {
    auto lastProgress = Clock::now();
    int unread = -1;
    int emptyLooks = 0;
    std::this_thread::sleep_for(std::chrono::microseconds(300));
    for (;;) {
      ending = program.Poll(unread > 0 ? 1 : 0);
      if (ending.Stopped) {
        kill(program.Pid(), SIGCONT);
        ending = {};
        continue;
      }
      if (ending.Exited || ending.Signal != 0) return true;
      const int now = program.UnreadInput();
      if (now <= 0) {
        if (++emptyLooks >= 2) return true;
        std::this_thread::sleep_for(std::chrono::microseconds(300));
        continue;
      }
      emptyLooks = 0;
      if (now != unread) lastProgress = Clock::now();
      unread = now;
      if (Clock::now() - lastProgress > std::chrono::milliseconds(HangMs)) {
        fault = "the program read no key for " + std::to_string(HangMs / 1000) + " s";
        return false;
      }
    }
  }

  // After a stop and SIGCONT, waits until the program has its terminal raw
  // again: a key sent while the terminal is still the shell's would be the
  // shell's (Ctrl+C a SIGINT, or nothing where the program was started with
  // SIGINT ignored, as a background job is). The ending, if the program ended
  // meanwhile.
  static Ending WaitUntilRunningAgain(ProgramOnTerminal& program) {
    const auto until = Clock::now() + std::chrono::seconds(1);
    while (Clock::now() < until && (program.Modes().c_lflag & ICANON) != 0) {
      const Ending ending = program.Poll(1);
      if (ending.Exited || ending.Signal != 0) return ending;
      if (ending.Stopped) kill(program.Pid(), SIGCONT);
    }
    return {};
  }

  // Brings the program to its end the way people do, with Ctrl+Z typed and
  // job-control signals sent meanwhile: the keys that leave screens, a value
  // typed into a field that will not take what it shows, and from the
  // fortieth round on Ctrl+C every fifth round. At last SIGTERM, if no key
  // ends it; terminated is then set.
  Ending EndProgram(ProgramOnTerminal& program, bool& terminated, bool& interrupted) {
    for (int cycle = 0; cycle < 60; ++cycle) {
      // F10 and Esc leave screens and views, n answers a question, X ends
      // the program from the main menu, R leaves the results menu and 2 the
      // printout menu, Enter ends a message. Then the field's text cleared
      // and 2 typed, which every count and the page number take (a field
      // showing a value outside its range, such as no supported joints for a
      // frame of three joints, takes only a value typed over it), and Enter.
      const std::string keys[] = {Key("F10"),  "\x1b",         "n", "X", "r", "X", "2", "X", "\r",
                                  Key("Home"), Key("CtrlEnd"), "2", "\r"};
      for (const std::string& key : keys) {
        program.Send(key);
        if (Chance(0.3)) program.Send("\x1a");
        // SIGCONT only answers a stop: sent freely, it keeps undoing the
        // ptrace stop of a sanitizer build's leak check at exit.
        if (Chance(0.2)) kill(program.Pid(), Any(std::array{SIGTSTP, SIGWINCH}));
        const Ending ending = program.WaitForEnd(key == "\x1b" ? 60 : 15, [] {});
        if (ending.Stopped) {
          kill(program.Pid(), SIGCONT);
          const Ending after = WaitUntilRunningAgain(program);
          if (after.Exited || after.Signal != 0) return after;
          continue;
        }
        if (!ending.Hung) return ending;
      }
      if (cycle >= 40 && cycle % 5 == 0) {
        program.Send("\x03");
        interrupted = true;
      }
    }
    terminated = true;
    kill(program.Pid(), SIGTERM);
    kill(program.Pid(), SIGCONT);
    return program.WaitForEnd(10000, [] {});
  }

  std::string Session() {
    ++sessions_;
    const fs::path errors = root_ / "stderr.txt";
    fs::remove(errors);
    testing::ProgramOptions options;
    options.Binary = KESTREL_BINARY;
    options.Directory = work_.string();
    options.ErrorFile = errors.string();
    const std::string work = work_.string();
    options.BeforeStart = [work] { return ConfineChangesTo(work); };
    options.Environment = {{"ENG", std::string(KESTREL_SOURCE_DIR) + "/data/"},
                           {"KESTREL_PRINTER", work + "/KESTREL.PRN"}};
    const bool replaying = !replay_.empty();
    if (!replaying && Chance(0.5))
      options.Arguments.push_back(Any(std::array{"SMALL.FRM", "TEN.FRM", "NONE.FRM"}));
    const std::string where = "seed " + std::to_string(seed_) + ", session " +
                              std::to_string(sessions_) + ", key " + std::to_string(typed_) + ": ";
    ProgramOnTerminal program(options);
    if (!program.Started()) return where + "the program did not start";
    if (!program.WaitFor("(y or n)", 0, 30000)) return where + "no title screen" + Tail(errors);
    program.ForgetOutput();
    scanned_ = 0;
    // A replayed session goes on until the program ends or the trace does.
    const int budget = replaying ? keys_ : 300 + Pick(3000);
    int sessionKeys = 0;
    bool interrupted = false;
    Ending ending;
    std::string fault;
    std::string burst;
    program.Send(replaying || Chance(0.97) ? "y" : "n");
    if (!replaying) ++typed_;
    while (sessionKeys < budget && typed_ < keys_ && !OutOfTime()) {
      int count = 1;
      bool lone = false;
      if (replaying) {
        burst = replay_[static_cast<std::size_t>(typed_)];
        lone = burst == "\x1b";
      } else {
        burst = NextKeys(count, lone);
      }
      interrupted = interrupted || burst == "\x03";
      program.Send(burst);
      Trace(burst);
      typed_ += count;
      sessionKeys += count;
      if (!replaying) {
        MaybeResize(program);
        // A stop from outside while it runs; Settle continues it.
        if (Chance(0.001)) kill(program.Pid(), SIGTSTP);
      }
      if (!Settle(program, ending, fault)) return where + fault + Tail(errors);
      if (ending.Exited || ending.Signal != 0) break;
      if (lone) std::this_thread::sleep_for(std::chrono::milliseconds(40));
      LookAtOutput(program);
      if (program.OutputSize() > (1u << 20)) {
        program.ForgetOutput();
        scanned_ = 0;
      }
    }
    program.Resize(25, 80);
    restoreIn_ = 0;
    bool terminated = false;
    if (!ending.Exited && ending.Signal == 0) ending = EndProgram(program, terminated, interrupted);
    lastOutput_ = program.Output();
    const std::string report = Tail(errors);
    if (report.find("Sanitizer") != std::string::npos ||
        report.find("runtime error") != std::string::npos) {
      return where + "sanitizer report" + report;
    }
    if (ending.Hung) return where + "the program did not end, even on SIGTERM" + report;
    // Ctrl+C typed after the program gave the terminal back, or SIGTERM
    // before it set its handlers, end it as the signal itself.
    const bool sent =
        (interrupted && ending.Signal == SIGINT) || (terminated && ending.Signal == SIGTERM);
    if (ending.Signal != 0 && !sent) {
      return where + "killed by signal " + std::to_string(ending.Signal) + report;
    }
    const bool expected = sent || ending.Status == 0 || (interrupted && ending.Status == 130) ||
                          (terminated && ending.Status == 128 + SIGTERM);
    if (!expected) return where + "exit status " + std::to_string(ending.Status) + report;
    // The program is a user's to leave: one that no key ends holds them.
    if (terminated) {
      return where + "no key ended the program, only SIGTERM did; what it showed last:\n" +
             VisibleText(lastOutput_) + report;
    }
    return {};
  }

  // The characters of the last screenful of output, without the terminal's
  // control sequences: enough to tell the screen.
  static std::string VisibleText(const std::string& output) {
    std::string text;
    const std::size_t from = output.size() > 6000 ? output.size() - 6000 : 0;
    for (std::size_t i = from; i < output.size(); ++i) {
      const char c = output[i];
      if (c == '\x1b') {
        ++i;
        if (i < output.size() && (output[i] == '[' || output[i] == '(')) {
          while (i + 1 < output.size() && !std::isalpha(static_cast<unsigned char>(output[i + 1])))
            ++i;
          ++i;
          text += ' ';
        }
        continue;
      }
      if (static_cast<unsigned char>(c) >= 32 && static_cast<unsigned char>(c) < 127) text += c;
    }
    return text;
  }

  // The last lines the program wrote to its standard error, if any.
  static std::string Tail(const fs::path& errors) {
    std::string text = testing::FileContents(errors.string());
    if (text.empty()) return {};
    if (text.size() > 6000) text = text.substr(0, 6000);
    return "\n--- standard error ---\n" + text;
  }

  // Every frame file the program wrote (current layout) reads back, and the
  // text written from what was read reads back the same.
  std::string CheckSavedFrames() {
    for (const auto& entry : fs::recursive_directory_iterator(work_)) {
      if (!entry.is_regular_file()) continue;
      // Each version of a file is read once.
      const auto version = std::make_pair(entry.last_write_time(), entry.file_size());
      if (const auto known = checked_.find(entry.path());
          known != checked_.end() && known->second == version) {
        continue;
      }
      checked_[entry.path()] = version;
      const std::string text = testing::FileContents(entry.path().string());
      // The broken sample, or a copy of it, or a file of another kind.
      if (!text.starts_with("101,") || text == BrokenText) continue;
      try {
        FrameModel frame;
        ReadFrameFile(text, frame);
        FrameModel second;
        ReadFrameFile(FrameFileText(frame), second);
        if (FrameFileText(second) != FrameFileText(frame)) {
          return "seed " + std::to_string(seed_) + ": " + entry.path().string() +
                 " changes when written again";
        }
      } catch (const std::exception& e) {
        return "seed " + std::to_string(seed_) + ": " + entry.path().string() +
               " does not read back: " + e.what() + "\n" + text.substr(0, 2000);
      }
    }
    return {};
  }

  // With KESTREL_STORM_TRACE naming a file, the keys sent go there, one burst
  // a line, control characters as ^X.
  void Trace(const std::string& burst) {
    if (!trace_.is_open()) {
      const char* path = std::getenv("KESTREL_STORM_TRACE");
      if (path == nullptr || *path == '\0') return;
      trace_.open(path, std::ios::app);
    }
    for (const char c : burst) {
      if (static_cast<unsigned char>(c) < 32) {
        trace_ << '^' << static_cast<char>(c + 64);
      } else {
        trace_ << c;
      }
    }
    trace_ << '\n';
  }

  // Notes the screens shown since the last look.
  void LookAtOutput(const ProgramOnTerminal& program) {
    const std::string& output = program.Output();
    const std::size_t from = scanned_ > 40 ? scanned_ - 40 : 0;
    for (std::size_t i = 0; i < ScreenMarks.size(); ++i) {
      if (!seen_[i] && output.find(ScreenMarks[i], from) != std::string::npos) seen_[i] = true;
    }
    scanned_ = output.size();
  }

  std::vector<std::string> replay_;  // the bursts of a trace replayed; empty for random keys
  std::mt19937 random_;
  std::array<bool, ScreenMarks.size()> seen_{};
  std::size_t scanned_ = 0;
  std::ofstream trace_;
  std::string lastOutput_;
  std::map<fs::path, std::pair<fs::file_time_type, std::uintmax_t>> checked_;
  unsigned seed_;
  int keys_;
  fs::path root_;
  fs::path work_;
  Clock::time_point deadline_;
  int typed_ = 0;
  int sessions_ = 0;
  int resizes_ = 0;
  int restoreIn_ = 0;  // bursts until the window gets its own size again
};

TEST(KeyStorm, TheConfinementKeepsChangesInsideTheFolder) {
  const testing::TempDirectory inside("kst-storm-in-"), outside("kst-storm-out-");
  std::ofstream(outside.Path() / "KEEP.FRM") << "kept";
  const int result = ConfinementCheck(inside.Path(), outside.Path());
  if (result == 1) GTEST_SKIP() << "this kernel cannot confine a process's file changes";
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(fs::exists(outside.Path() / "KEEP.FRM"));
  EXPECT_FALSE(fs::exists(outside.Path() / "OUT.FRM"));
}

class KeyStormTest : public ::testing::TestWithParam<int> {};

TEST_P(KeyStormTest, TheProgramSurvivesRandomKeys) {
  if (!CanConfine()) {
    GTEST_SKIP() << "no storm without confinement: this kernel cannot keep the program's file "
                    "changes in its folder";
  }
  const std::vector<unsigned> seeds = StormSeeds();
  const int keys = KeysPerSeed();
  int ran = 0;
  for (std::size_t i = static_cast<std::size_t>(GetParam()); i < seeds.size(); i += StormSlots) {
    const testing::TempDirectory root("kst-storm-");
    Storm storm(seeds[i], keys, root.Path());
    const auto start = Clock::now();
    const std::string fault = storm.Run();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("storm seed %u: %d keys%s in %d sessions, %d resizes, %.1f s; %s\n", seeds[i],
                storm.Typed(), storm.Typed() < keys ? " (time was up)" : "", storm.Sessions(),
                storm.Resizes(), seconds, storm.Reach().c_str());
    std::fflush(stdout);
    EXPECT_EQ(fault, "") << "replay with KESTREL_STORM_SEEDS=" << seeds[i]
                         << " KESTREL_STORM_KEYS=" << keys;
    ++ran;
  }
  if (ran == 0) GTEST_SKIP() << "no seed for this slot";
}

INSTANTIATE_TEST_SUITE_P(Slots, KeyStormTest, ::testing::Range(0, StormSlots));

// The keys of a storm of seed 1040 (100 000 keys) after which, once, no key
// but SIGTERM ended the program, on the structure screen with its fields
// holding values outside their ranges. Replayed, every session ends by keys.
// KESTREL_STORM_REPLAY replays another trace instead.
TEST(KeyStormReplay, TheTraceOfSeed1040EndsByItsExitKeys) {
  if (!CanConfine()) {
    GTEST_SKIP() << "no storm without confinement: this kernel cannot keep the program's file "
                    "changes in its folder";
  }
  const char* chosen = std::getenv("KESTREL_STORM_REPLAY");
  const std::string trace =
      chosen != nullptr && *chosen != '\0'
          ? std::string(chosen)
          : std::string(KESTREL_SOURCE_DIR) + "/tests/storm/seed1040_trace.txt";
  const std::vector<std::string> bursts = ReadTrace(trace);
  ASSERT_FALSE(bursts.empty()) << trace;
  const testing::TempDirectory root("kst-storm-");
  Storm storm(1040, static_cast<int>(bursts.size()), root.Path(), bursts, SecondsPerSeed(600));
  const auto start = Clock::now();
  const std::string fault = storm.Run();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("storm replay of %s: %d of %zu bursts in %d sessions, %.1f s; %s\n", trace.c_str(),
              storm.Typed(), bursts.size(), storm.Sessions(), seconds, storm.Reach().c_str());
  std::fflush(stdout);
  EXPECT_EQ(fault, "");
  EXPECT_EQ(storm.Typed(), static_cast<int>(bursts.size())) << "the time was up";
}

}  // namespace
}  // namespace kestrel
