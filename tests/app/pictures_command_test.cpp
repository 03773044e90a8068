// "kestrel plot" and the PDF report, run as a script runs them: the built
// program on frame files in a temporary directory, its files read back with
// the tools that read SVG and PDF.
#include "app/pictures_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "app/command_line.h"
#include "bench/frame_builders.h"
#include "disk/frame_disk.h"
#include "persistence/frame_file.h"
#include "platform/cp437.h"
#include "report/report_pages.h"
#include "support/picture_checks.h"
#include "support/picture_frames.h"
#include "support/test_files.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using namespace kestrel::frames;
using testing::FileContents;
using testing::ToolRun;

// A beam on two rollers: nothing holds it along its axis, so it cannot be
// calculated, but it can be looked at.
FrameModel Mechanism() {
  // Two joints and one member, all the later calls refer to. Both supports are rollers, so the
  // analysis of this frame fails and the program has to choose between drawing the input and
  // refusing.
  FrameModel frame = NewFrame(2, 1, 29000);
  SetJoint(frame, 1, 0, 0, Roller);
  SetJoint(frame, 2, 10, 0, Roller);
  SetMember(frame, 1, 1, 2, 100, 10);
  // The 3 of this load is the figure looked for in the picture of the uncalculated frame.
  AddLoad(frame, 1, PointLoad, -3, 4);
  return frame;
}

// Runs the built program as a separate process and judges it by its exit status, its two output
// streams and the files it leaves. GoogleTest builds a new fixture object for each test, so each
// has its own directory and cannot see another's pictures.
class PicturesCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal assertion in SetUp keeps GoogleTest from running the test body, so a missing tool is
    // reported once by name instead of as a string of failed comparisons on empty text.
    for (const char* tool : {"python3", "pdftotext", "pdfinfo"}) {
      ASSERT_TRUE(testing::ToolExists(tool)) << tool << " is missing: run scripts/deps";
    }
    // One frame that can be calculated and one that cannot, present in every test under these
    // names. The terminal test lists the directory and expects exactly these two, so a file added
    // here must be added there.
    Write("PORTAL.FRM", FrameFileText(testing::PicturePortal()));
    Write("MECH.FRM", FrameFileText(Mechanism()));
  }
  std::string Path(const std::string& name) const { return (dir_.Path() / name).string(); }
  void Write(const std::string& name, std::string_view bytes) const {
    // Binary mode keeps the bytes as given. The stream is a temporary that closes at the end of
    // the statement, so the contents are on disk before the program is started.
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  // kestrel with the arguments, the frame and output names taken in the test directory.
  ToolRun Kestrel(std::vector<std::string> args) const {
    for (std::string& arg : args) {
      // An argument with a dot that does not begin with a dash is taken as a file name: "P.svg"
      // becomes a path in the test directory, while "letter", "kN,m" and "-o" pass unchanged. An
      // option value such as 0.5 would be rewritten too, so scales are given here as whole
      // numbers. A path that is already absolute stays as it is, because joining it to the
      // directory yields the absolute path.
      if (arg.find('.') != std::string::npos && !arg.starts_with("-")) arg = Path(arg);
    }
    // Put in front after the loop, so that the rule for dots is applied to the arguments alone and
    // not to the program's own path.
    args.insert(args.begin(), KESTREL_BINARY);
    return testing::RunTool(args);
  }
  // The same in the environment given ("NAME=value" each) on top of this one.
  ToolRun KestrelIn(const std::vector<std::string>& environment,
                    std::vector<std::string> args) const {
    // Only the arguments go through the rule for dots. The environment is kept apart because
    // "LC_ALL=C.UTF-8" contains a dot and would be turned into a path.
    for (std::string& arg : args) {
      if (arg.find('.') != std::string::npos && !arg.starts_with("-")) arg = Path(arg);
    }
    // env takes the leading NAME=value words as settings and runs the first word after them, so
    // the order must be env, settings, program, arguments.
    std::vector<std::string> command = {"env"};
    command.insert(command.end(), environment.begin(), environment.end());
    command.push_back(KESTREL_BINARY);
    command.insert(command.end(), args.begin(), args.end());
    return testing::RunTool(command);
  }
  testing::TempDirectory dir_{"kestrel-plot-"};
};

// Only the last dot of the last path component starts an extension: "job.2024.FRM" loses just
// ".FRM", the dot in the directory "a.b" is left alone, and the leading dot of ".hidden" starts a
// name, so ".svg" is added to it.
TEST(DefaultPictureName, ReplacesTheExtensionOfTheFileName) {
  const struct {
    const char* File;
    const char* Picture;
  } cases[] = {
      {"PORTAL.FRM", "PORTAL.svg"},     {"frames/p.frm", "frames/p.svg"},
      {"a.b/PORTAL", "a.b/PORTAL.svg"}, {".hidden", ".hidden.svg"},
      {"job.2024.FRM", "job.2024.svg"}, {"/tmp/x/y.FRM", "/tmp/x/y.svg"},
  };
  for (const auto& c : cases) EXPECT_EQ(DefaultPictureName(c.File), c.Picture) << c.File;
}

// Two replacements are kept apart. A byte that is not part of valid UTF-8 becomes U+FFFD, one for
// each byte, so the three bytes of a surrogate give three. A control character becomes one
// question mark, however many bytes it has: after the X, the bytes 07, 7F and the pair C2 9B give
// three marks. The byte 9B by itself is no valid UTF-8 and so gives U+FFFD instead.
TEST(PictureText, KeepsUtf8AndReplacesEveryOtherByteAndTheControls) {
  const std::string bad = "\xEF\xBF\xBD";
  const struct {
    std::string Text;
    std::string Drawn;
  } cases[] = {
      {"ULS1 = 1.35*G", "ULS1 = 1.35*G"},
      {"M\xC3\xBCller \xE2\x82\xAC \xF0\x9F\x98\x80",
       "M\xC3\xBCller \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"\xC4NDERUNG", bad + "NDERUNG"},             // Latin-1
      {"A\xC3", "A" + bad},                         // cut short
      {"\xC0\xAF", bad + bad},                      // overlong
      {"\xED\xA0\x80", bad + bad + bad},            // a surrogate
      {"\xF4\x90\x80\x80", bad + bad + bad + bad},  // past U+10FFFF
      {"\xE2\x82", bad + bad},
      {"U\x1b]0;X\x07\x7f\xC2\x9B"
       "2J",
       "U?]0;X???2J"},  // controls
      {"\x9B", bad},
  };
  for (const auto& c : cases) EXPECT_EQ(PictureText(c.Text), c.Drawn) << c.Text;
}

TEST_F(PicturesCommandTest, PlotWritesTheFormatOfTheNameGiven) {
  // Without -o the picture goes beside the frame file under the same name with .svg, and a
  // successful run prints nothing on either stream.
  const ToolRun plain = Kestrel({"plot", "PORTAL.FRM"});
  EXPECT_EQ(plain.Status, StatusSuccess) << plain.Err;
  EXPECT_EQ(plain.Out + plain.Err, "");
  std::string why;
  EXPECT_TRUE(testing::IsSvgDocument(Path("PORTAL.svg"), why)) << why;

  // The extension is matched without regard to case, and the first bytes of the file show that the
  // format really follows it.
  EXPECT_EQ(Kestrel({"plot", "PORTAL.FRM", "-o", "P.PNG"}).Status, StatusSuccess);
  EXPECT_TRUE(FileContents(Path("P.PNG")).starts_with("\x89PNG\r\n\x1a\n"));
  // The long option stands before the frame file here, so the order of options and file is shown
  // not to matter.
  EXPECT_EQ(Kestrel({"plot", "--output", "P.pdf", "PORTAL.FRM"}).Status, StatusSuccess);
  EXPECT_TRUE(FileContents(Path("P.pdf")).starts_with("%PDF-"));
  const std::string text = testing::PdfText(Path("P.pdf"));
  for (const char* shown : {"Frame and loads", "40 total, w = 2", "12.5", "7.5"}) {
    EXPECT_NE(text.find(shown), std::string::npos) << shown;
  }
}

// The options are given in a different order from the titles below: the views come in a fixed
// order, with the frame and its loads first although no option asks for it.
TEST_F(PicturesCommandTest, TheResultOptionsAddTheirViews) {
  const ToolRun run = Kestrel(
      {"plot", "PORTAL.FRM", "-o", "A.pdf", "--axial", "--moment", "--deformed", "--shear"});
  ASSERT_EQ(run.Status, StatusSuccess) << run.Err;
  const std::string text = testing::PdfText(Path("A.pdf"));
  std::size_t at = 0;
  for (const char* title :
       {"Frame and loads", "Deflected shape (displacements × ",
        "Bending moments (drawn on the tension side)", "Shear forces", "Axial forces"}) {
    // Each search starts where the previous title was found, so a title that comes too early is
    // not seen. When one is missing, the position stays put and the rest are still checked against
    // the last title found.
    const std::size_t found = text.find(title, at);
    EXPECT_NE(found, std::string::npos) << title << " in order in\n" << text;
    if (found != std::string::npos) at = found;
  }
  // One option adds one view: the moments are there, and the views not asked for must be absent.
  ASSERT_EQ(Kestrel({"plot", "PORTAL.FRM", "-o", "M.pdf", "--moment"}).Status, StatusSuccess);
  const std::string moments = testing::PdfText(Path("M.pdf"));
  EXPECT_NE(moments.find("Bending moments"), std::string::npos);
  EXPECT_EQ(moments.find("Shear forces"), std::string::npos);
  EXPECT_EQ(moments.find("Deflected shape"), std::string::npos);
}

TEST_F(PicturesCommandTest, AFrameThatCannotBeCalculatedStillDrawsButHasNoResults) {
  // With no result option the frame is only drawn, so a failed analysis is no error and the status
  // is success.
  const ToolRun input = Kestrel({"plot", "MECH.FRM", "-o", "M.pdf"});
  EXPECT_EQ(input.Status, StatusSuccess) << input.Err;
  const std::string drawn = testing::Squeezed(testing::PdfText(Path("M.pdf")));
  EXPECT_NE(drawn.find("3"), std::string::npos);
  // The picture says why it has no reactions.
  EXPECT_NE(drawn.find("Not calculated: BAD INPUT DATA - Frame fails, recheck input"),
            std::string::npos)
      << drawn;

  // A file already stands under the output name. Asking for moments of a frame that cannot be
  // calculated must fail before that file is touched, so its old contents are compared afterwards.
  Write("OLD.svg", "an earlier picture");
  const ToolRun results = Kestrel({"plot", "MECH.FRM", "-o", "OLD.svg", "--moment"});
  EXPECT_EQ(results.Status, StatusFailed);
  EXPECT_TRUE(results.Err.starts_with("kestrel: BAD INPUT DATA - Frame fails, recheck input\n"))
      << results.Err;
  EXPECT_EQ(FileContents(Path("OLD.svg")), "an earlier picture");
}

// Two kinds of refusal: a wrong option or name gives StatusUsage, while a file that cannot be read
// or written gives StatusFailed. Scripts tell them apart by this status, so a case that moves from
// one to the other is a change for them.
TEST_F(PicturesCommandTest, BadNamesAndFilesAreRefused) {
  const struct {
    std::vector<std::string> Args;
    int Status;
    std::string ErrStart;
  } cases[] = {
      {{"plot", "PORTAL.FRM", "-o", "P.txt"},
       StatusUsage,
       "kestrel: --output: the picture's name must end in .svg, .pdf or .png: "},
      {{"plot", "PORTAL.FRM", "-o", "P"}, StatusUsage, "kestrel: --output: "},
      {{"plot"}, StatusUsage, "kestrel: FILE is required"},
      {{"plot", "PORTAL.FRM", "--bending"}, StatusUsage, "kestrel: The following argument"},
      {{"report", "PORTAL.FRM", "-o", "R.pdf", "--paper", "a5"},
       StatusUsage,
       "kestrel: --paper: a5 not in {a4,letter}"},
      {{"plot", "MISSING.FRM"}, StatusFailed, "kestrel: Cannot locate file: "},
      {{"plot", "PORTAL.FRM", "-o", "NO-SUCH-DIR/P.svg"},
       StatusFailed,
       "kestrel: AN ERROR HAS OCCURRED (error code 76, error address " +
           std::to_string(LocPlotWrite) + ")"},
  };
  for (const auto& c : cases) {
    // The last argument is the label of the case in a failure message, since all the cases share
    // the assertions below.
    SCOPED_TRACE(c.Args.back());
    const ToolRun run = Kestrel(c.Args);
    EXPECT_EQ(run.Status, c.Status);
    // Only the start is compared, because several of these messages go on with details such as a
    // path in the temporary directory, which the table cannot know.
    EXPECT_TRUE(run.Err.starts_with(c.ErrStart)) << run.Err;
    EXPECT_EQ(run.Out, "");
  }
  // A refused run leaves nothing behind: neither the output it was given nor the default picture
  // of a frame file that does not exist.
  EXPECT_FALSE(fs::exists(Path("P.txt")));
  EXPECT_FALSE(fs::exists(Path("MISSING.svg")));
}

TEST_F(PicturesCommandTest, PictureOptionsSetUnitsScalesFilesAndPaper) {
  // One file a view, named after it.
  ASSERT_EQ(
      Kestrel({"plot", "PORTAL.FRM", "--moment", "--shear", "--separate", "-o", "S.svg"}).Status,
      StatusSuccess);
  // The view's name goes between the stem and the extension, so S.svg gives S-moment.svg. The
  // frame gets its own file too, although only moments and shears were asked for.
  for (const char* name : {"S-frame.svg", "S-moment.svg", "S-shear.svg"}) {
    std::string why;
    EXPECT_TRUE(testing::IsSvgDocument(Path(name), why)) << name << ": " << why;
  }
  // With --separate the name given is just a pattern and no file of that exact name is written,
  // nor one for a view that was not requested.
  EXPECT_FALSE(fs::exists(Path("S.svg")));
  EXPECT_FALSE(fs::exists(Path("S-deformed.svg")));
  // A view's own file that would be the frame file itself is refused first.
  Write("F-frame.svg", FrameFileText(testing::PicturePortal()));
  // The name given, F.svg, differs from the input, but the frame view's file derived from it is
  // F-frame.svg, which is the input. The check must therefore look at the derived names, and
  // before anything is written.
  const ToolRun over = Kestrel({"plot", "F-frame.svg", "--separate", "-o", "F.svg"});
  EXPECT_EQ(over.Status, StatusUsage);
  EXPECT_TRUE(over.Err.starts_with("kestrel: the output ")) << over.Err;
  EXPECT_EQ(FileContents(Path("F-frame.svg")), FrameFileText(testing::PicturePortal()));

  // Paper across, with its title block; every value and the legend in units.
  ASSERT_EQ(Kestrel({"plot", "PORTAL.FRM", "--moment", "--units", "kN,m", "--paper", "letter",
                     "--landscape", "-o", "U.pdf"})
                .Status,
            StatusSuccess);
  // Letter is 612 by 792 points upright; --landscape swaps the two sides.
  EXPECT_EQ(testing::PdfPageSize(Path("U.pdf")), "792 x 612 pts (letter)");
  const std::string text = testing::Squeezed(testing::PdfText(Path("U.pdf")));
  // These cover the title block, a moment, a distributed load and the legend, each of which must
  // carry the units. The unit of a moment is made from both parts, force and length, joined by a
  // middle dot, which is the byte pair C2 B7.
  for (const char* shown :
       {"Project: Warehouse portal", "Designation: Portal B", "Units: kN, m", "Page 1 of 1",
        "141.1 kN\xC2\xB7m", "40 kN total, w = 2 kN/m", "units: kN, m"}) {
    EXPECT_NE(text.find(shown), std::string::npos) << shown << " in\n" << text;
  }
  // Without --units, no unit.
  ASSERT_EQ(Kestrel({"plot", "PORTAL.FRM", "--moment", "-o", "N.pdf"}).Status, StatusSuccess);
  // The unit must not appear anywhere in the text, neither at the values nor in a legend.
  EXPECT_EQ(testing::PdfText(Path("N.pdf")).find("kN"), std::string::npos);

  // A frame too large to share a page at 7 points takes a page a view.
  Write("TALL.FRM", FrameFileText(BuildingFrame(3, 20)));
  ASSERT_EQ(Kestrel({"plot", "TALL.FRM", "--moment", "--shear", "-o", "T.pdf"}).Status,
            StatusSuccess);
  // The frame, the moments and the shears make three views, hence three pages, and the last one
  // numbers itself 3 of 3.
  EXPECT_EQ(testing::PdfPageCount(Path("T.pdf")), 3);
  EXPECT_NE(testing::Squeezed(testing::PdfText(Path("T.pdf"), 3)).find("Page 3 of 3"),
            std::string::npos);

  const struct {
    std::vector<std::string> Args;
    std::string Err;
  } refused[] = {
      {{"--deflection-scale", "0"}, "kestrel: --deflection-scale: a factor greater than 0"},
      {{"--diagram-scale", "x"}, "kestrel: --diagram-scale: a factor greater than 0"},
      {{"--units", "kN"}, "kestrel: --units: expected FORCE,LENGTH, such as kN,m"},
      {{"--units", "kN,m m"}, "kestrel: --units: the length unit \"m m\" may hold only"},
      {{"--paper", "a5"}, "kestrel: --paper: a5 not in {a4,letter}"},
  };
  // Each bad option is added to the same otherwise valid command, so the refusal can come from
  // that option alone. All runs share the output name R.svg, so one check after the loop covers
  // them.
  for (const auto& r : refused) {
    std::vector<std::string> args = {"plot", "PORTAL.FRM", "-o", "R.svg"};
    args.insert(args.end(), r.Args.begin(), r.Args.end());
    const ToolRun run = Kestrel(args);
    EXPECT_EQ(run.Status, StatusUsage) << r.Args[0];
    EXPECT_TRUE(run.Err.starts_with(r.Err)) << run.Err;
  }
  // Options are checked before the picture is written, so none of the refusals may have created
  // it.
  EXPECT_FALSE(fs::exists(Path("R.svg")));

  // The scales: the deflected shape magnified ten times more.
  ASSERT_EQ(Kestrel({"plot", "PORTAL.FRM", "--deformed", "-o", "D1.pdf"}).Status, StatusSuccess);
  ASSERT_EQ(
      Kestrel({"plot", "PORTAL.FRM", "--deformed", "--deflection-scale", "10", "-o", "D10.pdf"})
          .Status,
      StatusSuccess);
  // The factor multiplies the magnification the program picks by itself: 1000 becomes 10000 with a
  // factor of 10. The closing bracket belongs to the search text, because "1000" without it would
  // also be found in "10000".
  EXPECT_NE(testing::PdfText(Path("D1.pdf")).find("displacements × 1000)"), std::string::npos);
  EXPECT_NE(testing::PdfText(Path("D10.pdf")).find("displacements × 10000)"), std::string::npos);
}

// The 20 x 780 building: its structure, and its largest values in a table.
TEST_F(PicturesCommandTest, TheLargestBuildingIsItsStructureAndItsLargestValues) {
  Write("BIG.FRM", FrameFileText(BuildingFrame(20, 780)));
  const ToolRun run = Kestrel({"plot", "BIG.FRM", "--moment", "-o", "BIG.pdf"});
  ASSERT_EQ(run.Status, StatusSuccess) << run.Err;
  const std::string text = testing::Squeezed(testing::PdfText(Path("BIG.pdf")));
  // A frame with more values than can be lettered legibly lists the largest in tables and marks
  // them with numbers such as [1]. The phrases end before the total count, so they do not depend
  // on how many there are.
  for (const char* shown : {"The 10 largest loads of ", "The 10 largest reactions of ",
                            "The 10 largest values of ", "too many for 7-point", "[1] "}) {
    EXPECT_NE(text.find(shown), std::string::npos) << shown;
  }
  for (const testing::PdfWord& w : testing::PdfWords(Path("BIG.pdf"))) {
    // The height of a word's box grows with its type size. At 1.15 times the size, 7-point type
    // gives 8.05 points, so lettering shrunk below 7 points to make it fit would fail here.
    EXPECT_GE(w.Y1 - w.Y0, 7 * 1.15) << w.Text;
  }
}

// The characters of a line of UTF-8 text: what it takes on a terminal.
std::size_t Characters(const std::string& line) {
  // Counts the bytes that do not have the form 10xxxxxx, which in UTF-8 are the ones that begin a
  // character. The sign "⣀" has three bytes and counts as one. The count equals the columns only
  // while each character is one column wide.
  return static_cast<std::size_t>(std::count_if(line.begin(), line.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// The locale, the terminal type and the width are all fixed by the run, because the sketch is
// compared byte for byte with a stored one and must not vary with the machine.
TEST_F(PicturesCommandTest, PlotOnTheTerminalPrintsTheSketchAndWritesNoFile) {
  const ToolRun run =
      KestrelIn({"LC_ALL=C.UTF-8", "TERM=xterm"},
                {"plot", "PORTAL.FRM", "--terminal", "--deformed", "--moment", "--width", "80"});
  ASSERT_EQ(run.Status, StatusSuccess) << run.Err;
  EXPECT_EQ(run.Err, "");
  const std::string golden = std::string(KESTREL_SOURCE_DIR) + "/tests/app/golden/portal.terminal";
  // With this variable set, the run's own output replaces the stored sketch and is then compared
  // with itself, so the comparison passes. Look over the changed file before keeping it.
  if (std::getenv("KESTREL_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(golden, std::ios::binary) << run.Out;
  }
  const std::string expected = FileContents(golden);
  ASSERT_FALSE(expected.empty()) << golden << " is missing";
  EXPECT_EQ(run.Out, expected);
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(dir_.Path())) {
    files.push_back(entry.path().filename().string());
  }
  // A directory iterator gives its entries in no specified order, so they are sorted before the
  // comparison.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"MECH.FRM", "PORTAL.FRM"}));

  // The frame alone, at the width $COLUMNS gives where standard output is no terminal.
  const ToolRun narrow =
      KestrelIn({"LC_ALL=C.UTF-8", "TERM=xterm", "COLUMNS=50"}, {"plot", "MECH.FRM", "--terminal"});
  ASSERT_EQ(narrow.Status, StatusSuccess) << narrow.Err;
  std::istringstream lines(narrow.Out);
  std::string line;
  // The title is read off first, so that the widths measured below are those of the lines after
  // it.
  std::getline(lines, line);
  EXPECT_EQ(line, "Frame and loads");
  std::size_t widest = 0;
  while (std::getline(lines, line)) widest = std::max(widest, Characters(line));
  // The upper limit shows that no line passes the 50 columns of $COLUMNS; the lower one shows that
  // the sketch makes use of that width and is not merely small.
  EXPECT_GT(widest, 40u);
  EXPECT_LE(widest, 50u);
}

TEST_F(PicturesCommandTest, PlotOnTheTerminalDrawsAsciiLinesWhereTheLocaleHasNoUtf8) {
  ASSERT_TRUE(testing::ToolExists("localedef")) << "localedef is missing: run scripts/deps";
  // A Latin-1 locale of our own, as a user's ISO-8859-1 terminal has it.
  const std::string locales = Path("locales");
  fs::create_directories(locales);
  // The result of localedef is judged by the file it makes and not by its exit status, which can
  // be nonzero for mere warnings even when -c has made it write the locale.
  testing::RunTool({"localedef", "-c", "-i", "POSIX", "-f", "ISO-8859-1", locales + "/latin1"});
  ASSERT_TRUE(fs::exists(locales + "/latin1/LC_CTYPE")) << "localedef made no locale";
  // LOCPATH makes the C library look for locales in the test directory, so "latin1" is found there
  // without being installed on the system.
  const ToolRun run =
      KestrelIn({"LOCPATH=" + locales, "LC_ALL=latin1", "TERM=xterm"},
                {"plot", "PORTAL.FRM", "--terminal", "--deformed", "--width", "72"});
  ASSERT_EQ(run.Status, StatusSuccess) << run.Err;
  EXPECT_TRUE(run.Out.starts_with("Frame and loads (in ASCII lines: the locale has no UTF-8)\n"))
      << run.Out.substr(0, 80);
  // The cast matters where char is signed: a byte of 0x80 or more would be negative there and
  // would pass the comparison as if it were ASCII.
  EXPECT_TRUE(std::all_of(run.Out.begin(), run.Out.end(),
                          [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
  // The multiplication sign of the other output is not ASCII either, so the title has the letter x
  // in its place.
  EXPECT_NE(run.Out.find("Deflected shape (displacements x "), std::string::npos);
  for (const char* lines : {"|", "-", "#", "^"}) {
    EXPECT_NE(run.Out.find(lines), std::string::npos) << lines;
  }
}

// The sketch goes to standard output and shows one frame, so options that concern files, paper,
// shear or load cases are refused with it, and --width is refused without it. These are usage
// errors, and nothing may reach standard output.
TEST_F(PicturesCommandTest, PlotOnTheTerminalRefusesWhatItCannotDraw) {
  const struct {
    std::vector<std::string> Args;
    std::string Err;
  } cases[] = {
      {{"plot", "PORTAL.FRM", "--terminal", "-o", "P.svg"},
       "kestrel: --terminal writes to standard output, not to a file: leave out -o, "
       "--separate, --paper and --landscape\n"},
      {{"plot", "PORTAL.FRM", "--terminal", "--landscape"},
       "kestrel: --terminal writes to standard output, not to a file: leave out -o, "
       "--separate, --paper and --landscape\n"},
      {{"plot", "PORTAL.FRM", "--terminal", "--shear"},
       "kestrel: --terminal sketches the frame, --deformed and --moment only\n"},
      {{"plot", "PORTAL.FRM", "MECH.FRM", "--terminal"},
       "kestrel: --terminal sketches one frame: no load cases, --combo, --case, --group or "
       "--envelope\n"},
      {{"plot", "PORTAL.FRM", "--width", "60"},
       "kestrel: --width sizes the --terminal sketch: give --terminal too\n"},
      {{"plot", "PORTAL.FRM", "--terminal", "--width", "5"}, "kestrel: --width: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args.back());
    const ToolRun run = Kestrel(c.Args);
    EXPECT_EQ(run.Status, StatusUsage);
    EXPECT_TRUE(run.Err.starts_with(c.Err)) << run.Err;
    EXPECT_EQ(run.Out, "");
  }
  EXPECT_FALSE(fs::exists(Path("P.svg")));
  // A model file of one load case is sketched as its frame; one of several is refused.
  for (const char* model : {"beam-loads.json", "design.json"}) {
    // Copied into the test directory because Kestrel and KestrelIn look there for a name with a
    // dot.
    fs::copy_file(std::string(KESTREL_SOURCE_DIR) + "/data/examples/" + model, Path(model));
  }
  const ToolRun beam = KestrelIn({"LC_ALL=C.UTF-8", "TERM=xterm"},
                                 {"plot", "beam-loads.json", "--terminal", "--moment"});
  EXPECT_EQ(beam.Status, StatusSuccess) << beam.Err;
  EXPECT_TRUE(beam.Out.starts_with("Frame and loads\n")) << beam.Out;
  // The line breaks on both sides require the title to stand on a line of its own.
  EXPECT_NE(beam.Out.find("\nBending moments (drawn on the tension side)\n"), std::string::npos);
  // A braille character shows that the lines are drawn with dots, as a UTF-8 locale allows, and
  // not with ASCII characters.
  EXPECT_NE(beam.Out.find("⣀"), std::string::npos);
  const ToolRun design = Kestrel({"plot", "design.json", "--terminal"});
  EXPECT_EQ(design.Status, StatusUsage);
  EXPECT_NE(design.Err.find("load cases: --terminal sketches a model of one"), std::string::npos)
      << design.Err;
  // The moments cannot be had, so the run fails as a whole and does not print the frame's sketch
  // first.
  const ToolRun mechanism = Kestrel({"plot", "MECH.FRM", "--terminal", "--moment"});
  EXPECT_EQ(mechanism.Status, StatusFailed);
  EXPECT_EQ(mechanism.Out, "");
}

// The text pages of the PDF report carry the printed report's lines, page by
// page; the drawing pages that follow carry its header and footer.
TEST_F(PicturesCommandTest, ThePdfReportIsThePrintedReportAndItsDrawings) {
  // The expected report is built in this process from the same frame file the program reads, so
  // the PDF is compared with the report's own text and not with a stored copy.
  FrameModel frame;
  Progress progress;
  LoadFrameFile(frame, progress, Path("PORTAL.FRM"));
  ASSERT_EQ(AnalyseFrame(frame).Status, AnalysisStatus::Solved);
  ReportState state;
  // Must agree with the --first-page 3 of the runs below, since the page number is printed in the
  // report.
  state.PageNumber = 3;
  const std::string printed = BuildReport(frame, state, "Portal B");
  // A form feed ends each page of the printed report, so counting them gives the number of text
  // pages.
  const int textPages = static_cast<int>(std::count(printed.begin(), printed.end(), '\f'));
  ASSERT_GE(textPages, 2);

  const ToolRun run = Kestrel({"report", "PORTAL.FRM", "-o", "R.pdf", "--first-page", "3"});
  ASSERT_EQ(run.Status, StatusSuccess) << run.Err;
  EXPECT_EQ(testing::PdfPageCount(Path("R.pdf")), textPages + 5);
  EXPECT_EQ(testing::PdfPageSize(Path("R.pdf")), "595.276 x 841.89 pts (A4)");

  std::size_t start = 0;
  for (int page = 1; page <= textPages; ++page) {
    // The page's text lies between start and the next form feed. Moving start just past that form
    // feed keeps the printed page in step with the PDF page of the same number.
    const std::size_t end = printed.find('\f', start);
    const std::string text = testing::Squeezed(testing::PdfText(Path("R.pdf"), page));
    std::istringstream lines(printed.substr(start, end - start));
    for (std::string line; std::getline(lines, line);) {
      // The line is cut at its carriage return, if it has one, and turned from code page 437 into
      // UTF-8, the encoding of the PDF's text. Without that, a name like Müller would not match.
      line = testing::Squeezed(Utf8FromCp437(line.substr(0, line.find('\r'))));
      // A blank line is skipped, as an empty string is found in any text and would prove nothing.
      if (line.empty()) continue;
      EXPECT_NE(text.find(line), std::string::npos) << page << ": " << line;
    }
    start = end + 1;
  }
  const std::string last = testing::PdfText(Path("R.pdf"), textPages + 5);
  for (const char* shown : {"Designer: Müller", "DESIGN OF PLANE FRAME: Portal B",
                            "End of Drawings", "Project Number: P-7"}) {
    EXPECT_NE(last.find(shown), std::string::npos) << shown << " in\n" << last;
  }
  // Numbering starts at 3, so the last page has the number 3 + (textPages + 5) - 1. With two text
  // pages the PDF has 7 pages and the last says Page 9.
  EXPECT_NE(testing::Squeezed(last).find("Page " + std::to_string(2 + textPages + 5)),
            std::string::npos);
  const char* drawings[] = {"Frame and loads", "Deflected shape", "Bending moments", "Shear forces",
                            "Axial forces"};
  for (int i = 0; i < 5; ++i) {
    const std::string page = testing::PdfText(Path("R.pdf"), textPages + 1 + i);
    EXPECT_NE(page.find(drawings[i]), std::string::npos) << page;
    // Both sides are truth values: the first four drawings must have the line that announces
    // another page, and the fifth must not.
    EXPECT_EQ(page.find("Drawings continue on next page") != std::string::npos, i < 4) << page;
  }

  // US Letter on request; any other extension keeps the printer's bytes.
  EXPECT_EQ(Kestrel({"report", "PORTAL.FRM", "-o", "L.PDF", "--paper", "letter"}).Status,
            StatusSuccess);
  EXPECT_EQ(testing::PdfPageSize(Path("L.PDF")), "612 x 792 pts (letter)");
  EXPECT_EQ(Kestrel({"report", "PORTAL.FRM", "-o", "R.txt", "--first-page", "3"}).Status,
            StatusSuccess);
  // A text file gets exactly the bytes BuildReport gives, code page and form feeds included, so
  // the converted text is for the PDF alone.
  EXPECT_EQ(FileContents(Path("R.txt")), printed);
}

// ------------------------------------------------------------------ load cases

// Dead load on both spans, live load on each span alone, and their patterns:
// the support moment -62.5 with both spans loaded, each span moment
// 20.625^2 / 10 = 42.54 with its own span alone.
class LoadCasePicturesTest : public PicturesCommandTest {
 protected:
  void SetUp() override {
    // The base SetUp is called explicitly, since an override replaces it; it checks the tools and
    // writes the two common frames.
    PicturesCommandTest::SetUp();
    // Each pair is a span and its total load. Over a span of 10, -20 is drawn as w = 2 and -30 as
    // w = 3. The file's name without its extension becomes the name of the load case, which the
    // patterns below use.
    Write("D.FRM", FrameFileText(TwoSpanBeam({{1, -20}, {2, -20}})));
    Write("L1.FRM", FrameFileText(TwoSpanBeam({{1, -30}})));
    Write("L2.FRM", FrameFileText(TwoSpanBeam({{2, -30}})));
    Write("PATTERN.TXT", "BOTH = D + L1 + L2\nSPAN1 = D + L1\nSPAN2 = D + L2\n");
  }
  std::string Text(const std::string& pdf) const { return testing::PdfText(Path(pdf)); }
  static bool Has(const std::string& text, const std::string& shown) {
    return text.find(shown) != std::string::npos;
  }
};

TEST_F(LoadCasePicturesTest, PlotDrawsOneCombinationWithItsResultViews) {
  const ToolRun run = Kestrel({"plot", "D.FRM", "L1.FRM", "L2.FRM", "--combos", "PATTERN.TXT",
                               "--combo", "SPAN1", "--moment", "--shear", "-o", "S.pdf"});
  ASSERT_EQ(run.Status, StatusSuccess) << run.Err;
  EXPECT_EQ(run.Out + run.Err, "");
  const std::string text = Text("S.pdf");
  // Under SPAN1 the left span has w = 5 and the right one w = 2, so the support moment is (5 + 2)
  // * 10^2 / 16 = 43.75. The two loads on the left span keep their own labels, 30 and 20, and are
  // not merged into 50.
  for (const char* shown :
       {"SPAN1 = D + L1: Frame and loads", "SPAN1 = D + L1: Bending moments",
        "SPAN1 = D + L1: Shear forces", "42.54", "43.75", "30 total, w = 3", "20 total, w = 2"}) {
    EXPECT_TRUE(Has(text, shown)) << shown << " in\n" << text;
  }
  // With both spans at w = 5 the support moment is 5 * 10^2 / 8 = 62.5. It belongs to BOTH alone,
  // so finding it would mean that another combination had been drawn.
  EXPECT_FALSE(Has(text, "62.5")) << "the support moment of BOTH";
  EXPECT_FALSE(Has(text, "Moment envelope"));

  // A combination defined on the spot, and a load case by its name.
  ASSERT_EQ(Kestrel({"plot", "D.FRM", "L1.FRM", "L2.FRM", "--combo", "ALL=D+L1+L2", "--moment",
                     "-o", "A.pdf"})
                .Status,
            StatusSuccess);
  EXPECT_TRUE(Has(Text("A.pdf"), "ALL = D + L1 + L2: Bending moments"));
  EXPECT_TRUE(Has(Text("A.pdf"), "62.5"));
  ASSERT_EQ(Kestrel({"plot", "D.FRM", "L1.FRM", "L2.FRM", "--combo", "L2", "-o", "C.pdf"}).Status,
            StatusSuccess);
  EXPECT_TRUE(Has(Text("C.pdf"), "Load case L2: Frame and loads"));
  EXPECT_TRUE(Has(Text("C.pdf"), "30 total, w = 3"));
  // A load case named by itself brings only its own load, so the dead load's 20 must not appear.
  EXPECT_FALSE(Has(Text("C.pdf"), "20 total"));
}

TEST_F(LoadCasePicturesTest, TheEnvelopeDrawsBothCurvesNamingTheirCombinations) {
  const std::vector<std::string> args = {"plot",     "D.FRM",       "L1.FRM",    "L2.FRM",
                                         "--combos", "PATTERN.TXT", "--envelope"};
  // The same plot is made twice: the SVG is checked as a document and for its dashed line, the PDF
  // for its text.
  std::vector<std::string> svg = args, pdf = args;
  svg.insert(svg.end(), {"-o", "E.svg"});
  pdf.insert(pdf.end(), {"-o", "E.pdf"});
  const ToolRun run = Kestrel(svg);
  ASSERT_EQ(run.Status, StatusSuccess) << run.Err;
  std::string why;
  EXPECT_TRUE(testing::IsSvgDocument(Path("E.svg"), why)) << why;
  ASSERT_EQ(Kestrel(pdf).Status, StatusSuccess);
  // The beam is symmetrical and so are the patterns, so each span's figures return in the other
  // with SPAN1 and SPAN2 exchanged.
  const std::string text = Text("E.pdf");
  // Both curves' extremes: under SPAN2 the left span's smallest moment is
  // still sagging, 7.91 at 2.8125 (R1 = 5.625, w = 2), the largest 42.54
  // under SPAN1, and the support's -62.5 under BOTH.
  for (const char* shown : {"3 combinations: Moment envelope, largest and smallest", "-62.5 BOTH",
                            "+42.54 SPAN1", "+42.54 SPAN2", "+7.91 SPAN2", "+7.91 SPAN1"}) {
    EXPECT_TRUE(Has(text, shown)) << shown << " in\n" << text;
  }
  // In black and white the smallest curve is the dashed one.
  EXPECT_TRUE(Has(FileContents(Path("E.svg")), "stroke-dasharray"));
  EXPECT_FALSE(Has(text, "Frame and loads")) << "the envelope alone";

  // A combination named in another encoding is drawn with the bytes it cannot show replaced.
  Write("LATIN.TXT", "\xC4NDERUNG = D + L1 + L2\n");
  const ToolRun latin = Kestrel(
      {"plot", "D.FRM", "L1.FRM", "L2.FRM", "--combos", "LATIN.TXT", "--envelope", "-o", "L.pdf"});
  ASSERT_EQ(latin.Status, StatusSuccess) << latin.Err;
  // The byte C4 would begin a two-byte character, but the N after it cannot continue one. So C4
  // alone is replaced and the N stays. The loading is that of BOTH, hence the same -62.5.
  EXPECT_TRUE(Has(Text("L.pdf"), "-62.5 \xEF\xBF\xBDNDERUNG")) << Text("L.pdf");

  // Beside a combination's views; over the cases when there are no combinations.
  ASSERT_EQ(Kestrel({"plot", "D.FRM", "L1.FRM", "L2.FRM", "--combos", "PATTERN.TXT", "--combo",
                     "BOTH", "--moment", "--envelope", "-o", "B.pdf"})
                .Status,
            StatusSuccess);
  std::size_t at = 0;
  for (const char* title : {"BOTH = D + L1 + L2: Frame and loads",
                            "BOTH = D + L1 + L2: Bending moments", "3 combinations: Moment"}) {
    // The search goes on from the title before, which fixes the order: the combination's own views
    // first, the envelope last.
    at = Text("B.pdf").find(title, at);
    EXPECT_NE(at, std::string::npos) << title << " in order";
  }
  ASSERT_EQ(Kestrel({"plot", "D.FRM", "L1.FRM", "L2.FRM", "--envelope", "-o", "N.pdf"}).Status,
            StatusSuccess);
  EXPECT_TRUE(Has(Text("N.pdf"), "3 load cases: Moment envelope"));
  EXPECT_TRUE(Has(Text("N.pdf"), "28.71 L1"));  // 13.125^2 / 6
  // The dead load gives 2 * 10^2 / 8 = 25 over the support, more than the 3 * 10^2 / 16 = 18.75 of
  // a live load on one span, so D is named at the smallest moment.
  EXPECT_TRUE(Has(Text("N.pdf"), "-25 D"));
}

TEST_F(LoadCasePicturesTest, PicturesOfLoadCasesAreRefusedAsSolveRefusesThem) {
  FrameModel longer = TwoSpanBeam();
  // Moving the end joint from 20 to 21 changes the structure and not just the loads. The member
  // geometry is computed again so that it agrees with the new coordinate before the frame is
  // written.
  longer.JointX[3] = 21;
  ComputeMemberGeometry(longer);
  Write("LONGER.FRM", FrameFileText(longer));
  const std::vector<std::string> three = {"plot", "D.FRM", "L1.FRM", "L2.FRM"};
  // Copies the common command and adds to the copy, so the cases do not affect one another.
  auto with = [&three](std::vector<std::string> more) {
    std::vector<std::string> args = three;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  // The wording is fixed along with the status. In "U=D+" the position counts from 1 and points
  // just past the end: four characters, so the missing term is at 5.
  const struct {
    std::vector<std::string> Args;
    int Status;
    std::string Err;
  } cases[] = {
      {with({"--envelope"}), StatusUsage,
       "kestrel: a picture of load cases needs its name: -o OUTFILE\n"},
      {with({"--moment", "-o", "P.svg"}), StatusUsage,
       "kestrel: several load cases: name the one to draw with --combo NAME, or ask for "
       "--envelope\n"},
      {with({"--combos", "PATTERN.TXT", "--combo", "SPAN3", "-o", "P.svg"}), StatusUsage,
       "kestrel: --combo: no combination or load case is named SPAN3 (there are BOTH, SPAN1, "
       "SPAN2, D, L1, L2)\n"},
      {with({"--combo", "U=D+", "-o", "P.svg"}), StatusUsage,
       "kestrel: --combo \"U=D+\", position 5: a factor or a load case name is expected\n"},
      {with({"--combo", "A", "--combo", "D", "-o", "P.svg"}), StatusUsage, "kestrel: --combo: "},
      {{"plot", "D.FRM", "LONGER.FRM", "--envelope", "-o", "P.svg"},
       StatusFailed,
       "kestrel: Load case LONGER does not describe the structure of load case D: joint 3 X "
       "coordinate is 21, not 20\n"},
  };
  for (const auto& c : cases) {
    // The whole argument list is the label here, since most of the cases end in the same P.svg.
    SCOPED_TRACE(::testing::PrintToString(c.Args));
    const ToolRun run = Kestrel(c.Args);
    EXPECT_EQ(run.Status, c.Status);
    EXPECT_TRUE(run.Err.starts_with(c.Err)) << run.Err;
    EXPECT_EQ(run.Out, "");
    // Checked after each run, so a picture left behind is reported with the case that made it.
    EXPECT_FALSE(fs::exists(Path("P.svg")));
  }
}

}  // namespace
}  // namespace kestrel
