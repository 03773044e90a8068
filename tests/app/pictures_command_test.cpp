// "kestrel plot" and the PDF report, run as a script runs them: the built
// program on frame files in a temporary directory, its files read back with
// the tools that read SVG and PDF.
#include "app/pictures_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "app/command_line.h"
#include "bench/frame_builders.h"
#include "persistence/frame_file.h"
#include "persistence/screens/frame_disk.h"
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
  FrameModel frame = NewFrame(2, 1, 29000);
  SetJoint(frame, 1, 0, 0, Roller);
  SetJoint(frame, 2, 10, 0, Roller);
  SetMember(frame, 1, 1, 2, 100, 10);
  AddLoad(frame, 1, PointLoad, -3, 4);
  return frame;
}

class PicturesCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"python3", "pdftotext", "pdfinfo"}) {
      ASSERT_TRUE(testing::ToolExists(tool)) << tool << " is missing: run scripts/deps";
    }
    Write("PORTAL.FRM", FrameFileText(testing::PicturePortal()));
    Write("MECH.FRM", FrameFileText(Mechanism()));
  }
  std::string Path(const std::string& name) const { return (dir_.Path() / name).string(); }
  void Write(const std::string& name, std::string_view bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  // kestrel with the arguments, the frame and output names taken in the test directory.
  ToolRun Kestrel(std::vector<std::string> args) const {
    for (std::string& arg : args) {
      if (arg.find('.') != std::string::npos && !arg.starts_with("-")) arg = Path(arg);
    }
    args.insert(args.begin(), KESTREL_BINARY);
    return testing::RunTool(args);
  }
  testing::TempDirectory dir_{"kestrel-plot-"};
};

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

TEST_F(PicturesCommandTest, PlotWritesTheFormatOfTheNameGiven) {
  const ToolRun plain = Kestrel({"plot", "PORTAL.FRM"});
  EXPECT_EQ(plain.Status, StatusSuccess) << plain.Err;
  EXPECT_EQ(plain.Out + plain.Err, "");
  std::string why;
  EXPECT_TRUE(testing::IsSvgDocument(Path("PORTAL.svg"), why)) << why;

  EXPECT_EQ(Kestrel({"plot", "PORTAL.FRM", "-o", "P.PNG"}).Status, StatusSuccess);
  EXPECT_TRUE(FileContents(Path("P.PNG")).starts_with("\x89PNG\r\n\x1a\n"));
  EXPECT_EQ(Kestrel({"plot", "--output", "P.pdf", "PORTAL.FRM"}).Status, StatusSuccess);
  EXPECT_TRUE(FileContents(Path("P.pdf")).starts_with("%PDF-"));
  const std::string text = testing::PdfText(Path("P.pdf"));
  for (const char* shown : {"Frame and loads", "-40 total", "-12.5", "7.5"}) {
    EXPECT_NE(text.find(shown), std::string::npos) << shown;
  }
}

TEST_F(PicturesCommandTest, TheResultOptionsAddTheirViews) {
  const ToolRun run = Kestrel(
      {"plot", "PORTAL.FRM", "-o", "A.pdf", "--axial", "--moment", "--deformed", "--shear"});
  ASSERT_EQ(run.Status, StatusSuccess) << run.Err;
  const std::string text = testing::PdfText(Path("A.pdf"));
  std::size_t at = 0;
  for (const char* title :
       {"Frame and loads", "Deflected shape (displacements × ",
        "Bending moments (drawn on the tension side)", "Shear forces", "Axial forces"}) {
    const std::size_t found = text.find(title, at);
    EXPECT_NE(found, std::string::npos) << title << " in order in\n" << text;
    if (found != std::string::npos) at = found;
  }
  ASSERT_EQ(Kestrel({"plot", "PORTAL.FRM", "-o", "M.pdf", "--moment"}).Status, StatusSuccess);
  const std::string moments = testing::PdfText(Path("M.pdf"));
  EXPECT_NE(moments.find("Bending moments"), std::string::npos);
  EXPECT_EQ(moments.find("Shear forces"), std::string::npos);
  EXPECT_EQ(moments.find("Deflected shape"), std::string::npos);
}

TEST_F(PicturesCommandTest, AFrameThatCannotBeCalculatedStillDrawsButHasNoResults) {
  const ToolRun input = Kestrel({"plot", "MECH.FRM", "-o", "M.pdf"});
  EXPECT_EQ(input.Status, StatusSuccess) << input.Err;
  EXPECT_NE(testing::PdfText(Path("M.pdf")).find("-3"), std::string::npos);

  Write("OLD.svg", "an earlier picture");
  const ToolRun results = Kestrel({"plot", "MECH.FRM", "-o", "OLD.svg", "--moment"});
  EXPECT_EQ(results.Status, StatusFailed);
  EXPECT_TRUE(results.Err.starts_with("kestrel: BAD INPUT DATA - Frame fails, recheck input\n"))
      << results.Err;
  EXPECT_EQ(FileContents(Path("OLD.svg")), "an earlier picture");
}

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
    SCOPED_TRACE(c.Args.back());
    const ToolRun run = Kestrel(c.Args);
    EXPECT_EQ(run.Status, c.Status);
    EXPECT_TRUE(run.Err.starts_with(c.ErrStart)) << run.Err;
    EXPECT_EQ(run.Out, "");
  }
  EXPECT_FALSE(fs::exists(Path("P.txt")));
  EXPECT_FALSE(fs::exists(Path("MISSING.svg")));
}

// The text pages of the PDF report carry the printed report's lines, page by
// page; the drawing pages that follow carry its header and footer.
TEST_F(PicturesCommandTest, ThePdfReportIsThePrintedReportAndItsDrawings) {
  FrameModel frame;
  Progress progress;
  LoadFrameFile(frame, progress, Path("PORTAL.FRM"));
  ASSERT_EQ(AnalyseFrame(frame).Status, AnalysisStatus::Solved);
  ReportState state;
  state.PageNumber = 3;
  const std::string printed = BuildReport(frame, state, "Portal B");
  const int textPages = static_cast<int>(std::count(printed.begin(), printed.end(), '\f'));
  ASSERT_GE(textPages, 2);

  const ToolRun run = Kestrel({"report", "PORTAL.FRM", "-o", "R.pdf", "--first-page", "3"});
  ASSERT_EQ(run.Status, StatusSuccess) << run.Err;
  EXPECT_EQ(testing::PdfPageCount(Path("R.pdf")), textPages + 5);
  EXPECT_EQ(testing::PdfPageSize(Path("R.pdf")), "595.276 x 841.89 pts (A4)");

  std::size_t start = 0;
  for (int page = 1; page <= textPages; ++page) {
    const std::size_t end = printed.find('\f', start);
    const std::string text = testing::Squeezed(testing::PdfText(Path("R.pdf"), page));
    std::istringstream lines(printed.substr(start, end - start));
    for (std::string line; std::getline(lines, line);) {
      line = testing::Squeezed(Utf8FromCp437(line.substr(0, line.find('\r'))));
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
  EXPECT_NE(testing::Squeezed(last).find("Page " + std::to_string(2 + textPages + 5)),
            std::string::npos);
  const char* drawings[] = {"Frame and loads", "Deflected shape", "Bending moments", "Shear forces",
                            "Axial forces"};
  for (int i = 0; i < 5; ++i) {
    const std::string page = testing::PdfText(Path("R.pdf"), textPages + 1 + i);
    EXPECT_NE(page.find(drawings[i]), std::string::npos) << page;
    EXPECT_EQ(page.find("Drawings continue on next page") != std::string::npos, i < 4) << page;
  }

  // US Letter on request; any other extension keeps the printer's bytes.
  EXPECT_EQ(Kestrel({"report", "PORTAL.FRM", "-o", "L.PDF", "--paper", "letter"}).Status,
            StatusSuccess);
  EXPECT_EQ(testing::PdfPageSize(Path("L.PDF")), "612 x 792 pts (letter)");
  EXPECT_EQ(Kestrel({"report", "PORTAL.FRM", "-o", "R.txt", "--first-page", "3"}).Status,
            StatusSuccess);
  EXPECT_EQ(FileContents(Path("R.txt")), printed);
}

}  // namespace
}  // namespace kestrel
