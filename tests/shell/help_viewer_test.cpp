/*
 * Runs the help viewer on small help files in a temporary directory and reads the result from the
 * screen. Each test writes a file, points ENG or the directory lists at it, queues keys and starts
 * the viewer. A run that ends with the keys used up leaves its page on the screen as the user
 * would see it while the viewer waits. The last two tests need no viewer: they hold the shipped
 * text to the same limits, 71 columns and 21 lines to a page.
 */
#include "shell/help_viewer.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/errors.h"
#include "platform/console.h"
#include "support/test_support.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using testing::RowSlice;
using testing::RunsOutOfKeys;
using testing::ScreenTest;
using testing::TypeKeys;

const std::string BlankText(71, ' ');

// Fills a text up to the 71 columns of the text area. The text must not be longer than that: the
// subtraction is unsigned and would wrap round to a huge length.
std::string Padded(const std::string& text) { return text + std::string(71 - text.size(), ' '); }

// The text area of a row: columns 7 to 77.
std::string TextOn(int row) { return RowSlice(row, 7, 71); }

std::vector<std::string> Numbered(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back("Line " + std::to_string(i));
  return lines;
}

// Linux lists one entry in this directory for each open descriptor. The listing itself holds one
// open, but it does so in each call, so two counts can be compared.
int OpenDescriptors() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

class HelpViewerTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The final slash is needed because the file name is joined to ENG as it stands.
    setenv("ENG", (dir_ + "/").c_str(), 1);
    SetHelpStartDirectory("");
    // With both directory settings empty, a test finds only the files it names itself.
    SetHelpDataDirectories({});
  }
  void TearDown() override {
    // The environment belongs to the whole process and would reach the tests that follow.
    unsetenv("ENG");
    SetHelpStartDirectory("");
    SetHelpDataDirectories({});
  }

  // Writes the lines, each ended by the line end, as a help file.
  void WriteHelp(const std::vector<std::string>& lines, const std::string& path = "",
                 const std::string& lineEnd = "\n") {
    const std::string file = path.empty() ? dir_ + "/kst.hlp" : path;
    fs::create_directories(fs::path(file).parent_path());
    // Binary mode writes the line ends exactly as given, so a test can place its own carriage
    // returns.
    std::ofstream out(file, std::ios::binary);
    for (const std::string& line : lines) out << line << lineEnd;
  }

  // Runs the viewer with the keys queued; true when it returned by itself.
  bool Returns() {
    // False means the viewer was still waiting for a key when none was left.
    return !RunsOutOfKeys([] { HelpViewer(); });
  }

  // Gives the code of the error the viewer raised, or 0 when it came back without one, and checks
  // that the error names the opening of the help file as its place.
  int ErrorCodeOfRun() {
    try {
      HelpViewer();
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.Location, LocHelpOpen);
      return e.Code;
    }
    return 0;
  }

  testing::TempDirectory temp_{"kst-help-"};
  // Must stay below temp_: members are initialized in the order of declaration, and this one reads
  // the path from it.
  const std::string dir_ = temp_.Path().string();
};

TEST_F(HelpViewerTest, FrameTitleFooterAndFirstLines) {
  WriteHelp({"First line", "", "Third line"});
  // No key is queued, so the first page is drawn and the viewer waits on it.
  EXPECT_FALSE(Returns());
  // 34 blanks, 12 letters and 34 blanks make the 80 columns of the row.
  EXPECT_EQ(RowText(1), std::string(34, ' ') + "KESTREL HELP" + std::string(34, ' '));
  EXPECT_EQ(RowText(25), std::string(18, ' ') + "Push PgDn to see more, F10/ESC for Main Menu" +
                             std::string(18, ' '));
  EXPECT_EQ(CellAttr(1, 1), Attr(Black, Brown));
  EXPECT_EQ(CellAttr(25, 80), Attr(Black, Brown));
  for (int row : {2, 12, 24}) {
    EXPECT_EQ(CellAttr(row, 1), Attr(Black, Brown)) << row;
    EXPECT_EQ(CellAttr(row, 80), Attr(Black, Brown)) << row;
  }
  EXPECT_EQ(RowSlice(3, 1, 6), std::string(6, ' '));
  EXPECT_EQ(TextOn(3), Padded("First line"));
  // The text area uses the frame's two colours the other way round.
  EXPECT_EQ(CellAttr(3, 7), Attr(Brown, Black));
  EXPECT_EQ(TextOn(4), BlankText);
  EXPECT_EQ(TextOn(5), Padded("Third line"));
  for (int row = 6; row <= 23; ++row) EXPECT_EQ(TextOn(row), BlankText) << row;
  EXPECT_FALSE(Screen().CursorVisible);
  EXPECT_EQ(BellCount(), 0);
}

TEST_F(HelpViewerTest, TwentyOneShownLinesFillAPageAndDotLinesTakeNoRow) {
  std::vector<std::string> lines;
  for (const std::string& line : Numbered(21)) {
    lines.push_back(line);
    lines.push_back(". a note for the maintainer");
  }
  lines.insert(lines.begin() + 3, ".");
  WriteHelp(lines);
  EXPECT_FALSE(Returns());
  for (int row = 3; row <= 23; ++row) {
    EXPECT_EQ(TextOn(row), Padded("Line " + std::to_string(row - 2))) << row;
  }
  ResetScreenState();
  TypeKeys(Keys::PgDn);
  EXPECT_FALSE(Returns());  // the next page is empty and still waits
  for (int row = 3; row <= 23; ++row) EXPECT_EQ(TextOn(row), BlankText) << row;
  for (Key key : {Keys::PgDn, Keys::F10, Keys::Esc}) {
    ResetScreenState();
    // The first PgDn moves on to the empty page, and the second key has to leave it.
    TypeKeys(Keys::PgDn, key);
    EXPECT_TRUE(Returns());
  }
}

TEST_F(HelpViewerTest, AnyLeavingKeyReturnsFromTheLastPage) {
  WriteHelp(Numbered(5));
  for (Key key : {Keys::PgDn, Keys::F10, Keys::Esc}) {
    ResetScreenState();
    TypeKeys(key);
    EXPECT_TRUE(Returns());
    // Leaving does not clear the page; only the current colours go back to light grey on black.
    EXPECT_EQ(TextOn(7), Padded("Line 5"));
    EXPECT_EQ(TextOn(8), BlankText);
    EXPECT_EQ(Screen().CurrentAttr, Attr(LightGrey, Black));
  }
}

TEST_F(HelpViewerTest, F10AndEscLeaveAPageWithMoreToCome) {
  WriteHelp(Numbered(60));
  for (Key key : {Keys::F10, Keys::Esc}) {
    ResetScreenState();
    TypeKeys(key);
    EXPECT_TRUE(Returns());
    // Neither key may turn the page first: the 21st of 60 lines is still in the last text row.
    EXPECT_EQ(TextOn(23), Padded("Line 21"));
  }
}

TEST_F(HelpViewerTest, LongLinesShowTheirFirst71Characters) {
  std::string hundred;
  for (int i = 0; i < 100; ++i) hundred += static_cast<char>('A' + i % 26);
  // The second line is 72 characters long with its carriage return, so the test fails if that
  // character takes up a cell or shows on the screen.
  WriteHelp({hundred, std::string(71, 'x') + "\r", "crlf line\r"});
  EXPECT_FALSE(Returns());
  EXPECT_EQ(TextOn(3), hundred.substr(0, 71));
  // Cutting at 71 characters keeps a long line out of the columns to the right of the text.
  EXPECT_EQ(RowSlice(3, 78, 3), "   ");
  EXPECT_EQ(TextOn(4), std::string(71, 'x'));
  EXPECT_EQ(TextOn(5), Padded("crlf line"));
}

TEST_F(HelpViewerTest, OtherKeysOnlyBeep) {
  WriteHelp(Numbered(30));
  // Six keys that neither turn the page nor leave; each must ring once.
  TypeKeys(Keys::Enter, Keys::PgUp, "a", Keys::Up, Keys::F1, Keys::Home);
  EXPECT_FALSE(Returns());
  EXPECT_EQ(BellCount(), 6);
  EXPECT_EQ(TextOn(3), Padded("Line 1"));
}

TEST_F(HelpViewerTest, EachPageRewritesEveryRow) {
  // The first page fills all 21 rows to the edge, so anything the second page fails to rewrite
  // shows up as an x.
  std::vector<std::string> lines(21, std::string(80, 'x'));
  lines.push_back("short");
  WriteHelp(lines);
  TypeKeys(Keys::PgDn);
  EXPECT_FALSE(Returns());
  EXPECT_EQ(TextOn(3), Padded("short"));
  for (int row = 4; row <= 23; ++row) EXPECT_EQ(TextOn(row), BlankText) << row;
}

TEST_F(HelpViewerTest, EachCallStartsAtTheFirstLineAndClosesTheFile) {
  WriteHelp(Numbered(30));
  const int before = OpenDescriptors();
  TypeKeys(Keys::PgDn, Keys::Esc);
  EXPECT_TRUE(Returns());
  EXPECT_EQ(TextOn(3), Padded("Line 22"));
  EXPECT_EQ(OpenDescriptors(), before);
  EXPECT_FALSE(Returns());  // waiting for a key when the keys ran out
  EXPECT_EQ(TextOn(3), Padded("Line 1"));
  // The file must be closed on this way out too, when the viewer is interrupted while waiting for
  // a key.
  EXPECT_EQ(OpenDescriptors(), before);
}

// The directory in ENG is used exactly as typed: upper-casing it would name
// another directory on this file system.
TEST_F(HelpViewerTest, EngIsUsedAsTypedWithoutCaseChange) {
  WriteHelp({"mixed case directory"}, dir_ + "/Help/kst.hlp");
  setenv("ENG", (dir_ + "/Help/").c_str(), 1);
  EXPECT_EQ(HelpFileCandidates(), std::vector<std::string>{dir_ + "/Help/kst.hlp"});
  EXPECT_FALSE(Returns());
  EXPECT_EQ(TextOn(3), Padded("mixed case directory"));
}

TEST_F(HelpViewerTest, EngWithoutFinalSeparatorIsRunTogetherWithTheName) {
  // Both files exist, so the text shown tells whether a separator was slipped in between the
  // directory and the name.
  WriteHelp({"run together"}, dir_ + "/Helpkst.hlp");
  WriteHelp({"inside"}, dir_ + "/Help/kst.hlp");
  setenv("ENG", (dir_ + "/Help").c_str(), 1);
  EXPECT_FALSE(Returns());
  EXPECT_EQ(TextOn(3), Padded("run together"));
}

TEST_F(HelpViewerTest, MissingFileRaisesFileOrPathNotFound) {
  // The directory exists but is still empty, which is a missing file; the directory set next does
  // not exist, which is a missing path.
  EXPECT_EQ(ErrorCodeOfRun(), ErrFileNotFound);
  setenv("ENG", (dir_ + "/nowhere/").c_str(), 1);
  EXPECT_EQ(ErrorCodeOfRun(), ErrPathNotFound);
  EXPECT_EQ(BellCount(), 0);  // nothing was drawn
}

// /dev/zero has no line end to stop at and a FIFO has no writer: neither may
// be read. Both are refused at once, before anything is drawn.
TEST_F(HelpViewerTest, AFifoOrADeviceIsRefusedWithoutWaitingOnIt) {
  const std::string help = dir_ + "/kst.hlp";
  ASSERT_EQ(::mkfifo(help.c_str(), 0600), 0);
  EXPECT_EQ(ErrorCodeOfRun(), ErrBadFileName);
  // The name must be free before a link can be created under it.
  fs::remove(help);
  // The name itself is only a link here, so the refusal has to depend on what it leads to.
  fs::create_symlink("/dev/zero", help);
  EXPECT_EQ(ErrorCodeOfRun(), ErrBadFileName);
  EXPECT_EQ(RowText(1), std::string(80, ' '));
}

TEST_F(HelpViewerTest, WithoutEngTheStartDirectoryComesFirstThenTheDataDirectories) {
  const std::string start = dir_ + "/start", data1 = dir_ + "/data1", data2 = dir_ + "/data2/";
  for (const std::string& d : {start, data1, data2}) fs::create_directories(d);
  SetHelpStartDirectory(start);
  SetHelpDataDirectories({data1, data2});
  // An unset ENG and an empty one must behave alike. The cast gives both list elements the same
  // type, which the loop needs to deduce it.
  for (const char* eng : {static_cast<const char*>(nullptr), ""}) {
    if (eng == nullptr) {
      unsetenv("ENG");
    } else {
      setenv("ENG", eng, 1);
    }
    // Unlike ENG, these directories get a separator when they lack one: data1 has none and data2
    // already ends in one.
    EXPECT_EQ(
        HelpFileCandidates(),
        (std::vector<std::string>{start + "/kst.hlp", data1 + "/kst.hlp", data2 + "kst.hlp"}));
  }
  struct Case {
    std::vector<std::string> holders;  // directories that hold a help file
    std::string shown;                 // the directory whose file is shown
  };
  const Case cases[] = {
      {{start, data1, data2}, start},
      {{data1, data2}, data1},
      {{data2}, data2},
  };
  for (const Case& c : cases) {
    // Clears what the previous case left; removing a file that is not there is no error.
    for (const std::string& d : {start, data1, data2}) fs::remove(d + "/kst.hlp");
    // Each file holds its own directory's name as its only line, so the screen tells which file
    // was opened.
    for (const std::string& d : c.holders) WriteHelp({d}, d + "/kst.hlp");
    ResetScreenState();
    EXPECT_FALSE(Returns());
    EXPECT_EQ(TextOn(3), Padded(c.shown));
  }
  for (const std::string& d : {start, data1, data2}) fs::remove(d + "/kst.hlp");
  EXPECT_EQ(ErrorCodeOfRun(), ErrFileNotFound);
}

TEST_F(HelpViewerTest, TheStartDirectoryIsTheFirstOneRecorded) {
  unsetenv("ENG");
  const fs::path cwd = fs::current_path();
  const std::string other = dir_ + "/other";
  fs::create_directories(other);
  fs::current_path(dir_);
  CaptureStartDirectory();
  fs::current_path(other);  // as the file selector's path change does
  // The second call comes from another directory and must not replace the one recorded first.
  CaptureStartDirectory();
  const std::vector<std::string> candidates = HelpFileCandidates();
  // The working directory is shared by the whole process, so it is put back before the result is
  // checked.
  fs::current_path(cwd);
  EXPECT_EQ(candidates, std::vector<std::string>{dir_ + "/kst.hlp"});
}

// The help text shipped with the program: plain ASCII, and no shown line
// wider than the viewer, so nothing of it is ever cut.
TEST(ShippedHelpText, IsPlainAsciiAndFitsTheViewer) {
  std::ifstream in(std::string(KESTREL_SOURCE_DIR) + "/data/kst.hlp", std::ios::binary);
  ASSERT_TRUE(in.is_open());
  std::string line;
  int shown = 0;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // Hidden lines are checked too, since they are skipped only afterwards. A tab or a carriage
    // return is below 32 and fails.
    for (unsigned char c : line) EXPECT_TRUE(c >= 32 && c < 127) << "line " << number;
    if (!line.empty() && line.front() == '.') continue;
    ++shown;
    EXPECT_LE(line.size(), 71u) << "line " << number;
  }
  // Asks for more than 105 shown lines, which also keeps an empty file from passing.
  EXPECT_GT(shown, 21 * 5);
}

// Each page the text marks (". ---- page N") holds 21 shown lines, so that
// the viewer's pages of 21 each start with their own heading: a line of text
// that happens to start with "." would be hidden and shift every page after it.
TEST(ShippedHelpText, EveryMarkedPageFillsOneScreenPage) {
  std::ifstream in(std::string(KESTREL_SOURCE_DIR) + "/data/kst.hlp", std::ios::binary);
  ASSERT_TRUE(in.is_open());
  std::vector<int> pages;
  for (std::string line; std::getline(in, line);) {
    // A marker opens a new count. Lines before the first marker belong to no page, and other dot
    // lines are left out because the viewer does not show them.
    if (line.starts_with(". ---")) {
      pages.push_back(0);
    } else if (!pages.empty() && !line.starts_with(".")) {
      ++pages.back();
    }
  }
  ASSERT_GT(pages.size(), 5u);
  // The last page is left out here because it may be shorter; the line below only holds it to the
  // maximum.
  for (std::size_t p = 0; p + 1 < pages.size(); ++p) EXPECT_EQ(pages[p], 21) << "page " << p + 1;
  EXPECT_LE(pages.back(), 21);
}

}  // namespace
}  // namespace kestrel
