// The files a picture is written as: SVG that parses as XML and that a real
// SVG renderer draws as we do, PDF whose text says what the picture shows,
// PNG, each with its format's signature; and a picture of a small frame
// against the one checked by eye.
#include "render/pictures.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "bench/frame_builders.h"
#include "core/errors.h"
#include "drawing/sheets.h"
#include "support/picture_checks.h"
#include "support/picture_frames.h"
#include "support/test_files.h"

namespace kestrel {
namespace {

using testing::Compare;
using testing::DecodePng;
using testing::RunTool;

class PicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"python3", "rsvg-convert", "pdftotext", "pdfinfo"}) {
      ASSERT_TRUE(testing::ToolExists(tool)) << tool << " is missing: run scripts/deps";
    }
  }
  std::string Save(const std::string& name, const std::string& bytes) const {
    const std::string path = (dir_.Path() / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  testing::TempDirectory dir_{"kestrel-pictures-"};
};

// The address space this process has taken, in bytes.
long long AddressSpaceBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmSize:")) return std::atoll(line.c_str() + 7) * 1024;
  }
  return -1;
}

// A PNG of 8 million pixels of a building of 840 members and its moments, in
// a child process whose address space is limited to what it has taken and
// extra MiB more: each such picture is drawn or refused with error 7, never a
// crash in the drawing library (whose way out of a failed allocation jumps to
// a stack frame that is gone, under limits some 5 MiB short of what it needs).
TEST(PicturesMemory, APngIsDrawnOrRefusedWithError7UnderAnyMemoryLimit) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than any limit here";
#endif
  FrameModel frame = frames::BuildingFrame(10, 40);
  ASSERT_EQ(AnalyseFrame(frame).Status, AnalysisStatus::Solved);
  int drawn = 0, refused = 0;
  for (int extra = 0; extra <= 60; extra += 3) {
    const pid_t child = fork();
    if (child == 0) {
      const rlimit limit{static_cast<rlim_t>(AddressSpaceBytes() + (extra << 20)), RLIM_INFINITY};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(90);
      try {
        DrawFramePicture(frame, {FrameView::Loads, FrameView::Moment}, PictureFormat::Png);
      } catch (const RunTimeError& e) {
        _exit(e.Code == ErrOutOfMemory ? 7 : 91);
      } catch (const std::bad_alloc&) {
        _exit(7);
      }
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << extra << " MiB more: killed by signal " << WTERMSIG(status);
    ASSERT_TRUE(WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 7)
        << extra << " MiB more: exit " << WEXITSTATUS(status);
    (WEXITSTATUS(status) == 0 ? drawn : refused) += 1;
  }
  EXPECT_GT(refused, 0);
  EXPECT_GT(drawn, 0);
}

TEST(PictureFormatOf, FollowsTheExtensionInAnyCase) {
  const struct {
    const char* Name;
    std::optional<PictureFormat> Format;
  } cases[] = {
      {"a.svg", PictureFormat::Svg},     {"frames/P.SVG", PictureFormat::Svg},
      {"out.pdf", PictureFormat::Pdf},   {"x.Png", PictureFormat::Png},
      {"a.svg.txt", std::nullopt},       {"svg", std::nullopt},
      {"dir.png/picture", std::nullopt}, {"picture.", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(PictureFormatOf(c.Name), c.Format) << c.Name;
}

TEST_F(PicturesTest, EachFormatHasItsSignatureAndTheSvgIsWellFormed) {
  const FrameModel frame = testing::PicturePortal();
  const std::string svg = DrawFramePicture(frame, {FrameView::Loads}, PictureFormat::Svg);
  const std::string pdf = DrawFramePicture(frame, {FrameView::Loads}, PictureFormat::Pdf);
  const std::string png = DrawFramePicture(frame, {FrameView::Loads}, PictureFormat::Png);
  EXPECT_TRUE(svg.starts_with("<?xml")) << svg.substr(0, 40);
  EXPECT_TRUE(pdf.starts_with("%PDF-"));
  EXPECT_TRUE(png.starts_with("\x89PNG\r\n\x1a\n"));
  std::string why;
  EXPECT_TRUE(testing::IsSvgDocument(Save("p.svg", svg), why)) << why;
  EXPECT_EQ(testing::PdfPageCount(Save("p.pdf", pdf)), 1);
}

// A picture given to a sink piece by piece is the picture returned whole,
// and what the sink raises (a full disk) comes back out of the drawing.
TEST_F(PicturesTest, APictureGoesToItsSinkPieceByPiece) {
  const FrameModel frame = testing::PicturePortal();
  for (const PictureFormat format : {PictureFormat::Svg, PictureFormat::Pdf, PictureFormat::Png}) {
    std::string pieces;
    DrawFramePicture(frame, {FrameView::Loads}, format, {}, {},
                     [&pieces](std::string_view piece) { pieces.append(piece); });
    // The same bytes but for what cairo numbers afresh each time (its
    // creation date, its SVG ids): the same length.
    const std::string whole = DrawFramePicture(frame, {FrameView::Loads}, format);
    EXPECT_EQ(pieces.size(), whole.size());
    EXPECT_EQ(pieces.substr(0, 5), whole.substr(0, 5));
    int code = 0;
    try {
      DrawFramePicture(frame, {FrameView::Loads}, format, {}, {},
                       [](std::string_view) { RaiseError(ErrDiskFull, 4244); });
    } catch (const RunTimeError& e) {
      code = e.Code;
    }
    EXPECT_EQ(code, ErrDiskFull);
  }
}

// The SVG as rsvg draws it is the picture cairo draws as PNG: the SVG holds
// the whole drawing, and the PDF of the same drawing says in words what it holds.
TEST_F(PicturesTest, TheSvgDrawsAsThePngAndThePdfTextNamesWhatIsOnIt) {
  const FrameModel frame = testing::PicturePortal();
  const std::vector<FrameView> views = {FrameView::Loads};
  const testing::Picture ours = DecodePng(DrawFramePicture(frame, views, PictureFormat::Png));
  ASSERT_GT(ours.Width, 0);
  const std::string svg = Save("p.svg", DrawFramePicture(frame, views, PictureFormat::Svg));
  const std::string rendered = (dir_.Path() / "rsvg.png").string();
  const testing::ToolRun rsvg = RunTool({"rsvg-convert", "-w", std::to_string(ours.Width), "-h",
                                         std::to_string(ours.Height), "-o", rendered, svg});
  ASSERT_EQ(rsvg.Status, 0) << rsvg.Err;
  const testing::Picture theirs = DecodePng(testing::FileContents(rendered));
  const testing::PictureDifference d = Compare(ours, theirs, 8);
  EXPECT_GT(ours.MeanInk(), 0.01);  // not two blank pages
  // Antialiasing leaves a few blocks apart; a missing arrow and its label
  // would part about 0.3 % of them.
  EXPECT_LT(d.BlocksApart, 0.0015);
  EXPECT_LT(d.MeanDifference, 0.002);

  const std::string text =
      testing::PdfText(Save("p.pdf", DrawFramePicture(frame, views, PictureFormat::Pdf)));
  for (const char* shown : {"Frame and loads", "10", "5", "7.5", "12.5", "40 total, w = 2", "4",
                            "1.5 total, w = 0 to 0.375", "2"}) {
    EXPECT_NE(text.find(shown), std::string::npos) << shown << " in\n" << text;
  }
}

}  // namespace
}  // namespace kestrel

namespace kestrel {
namespace {

// The small frame's picture, checked by eye once, is kept twice: as the
// scene it is drawn from (every shape and label, numbers to 0.01 point) and as
// the PNG cairo made of it. The scene is compared exactly, to 0.05 point: it
// depends on nothing but our code, since label widths come from the fixed
// advance of the monospace face, not from the font. The PNG is compared
// loosely, block by block, so that another cairo or font version that draws
// the same scene a little differently passes, while a renderer that loses a
// part of the picture does not. KESTREL_UPDATE_GOLDEN=1 writes both anew.
std::string SceneText(const Scene& scene) {
  std::ostringstream out;
  out << std::fixed << std::setprecision(2);
  auto colour = [&out](const Colour& c) { out << c.R << ' ' << c.G << ' ' << c.B; };
  out << "scene " << scene.Width << ' ' << scene.Height << '\n';
  for (const Shape& s : scene.Shapes) {
    out << "shape " << static_cast<int>(s.Of) << ' ' << s.Radius << ' ' << s.Closed << ' ';
    colour(s.Line);
    out << ' ' << s.Width << ' ' << s.Dashed << ' ' << s.Filled << ' ';
    colour(s.Fill);
    out << ' ' << s.FillOpacity << " :";
    for (const Point& p : s.Points) out << ' ' << p.X << ' ' << p.Y;
    out << '\n';
  }
  for (const Label& l : scene.Labels) {
    out << "label " << static_cast<int>(l.Of) << ' ' << l.Size << ' ' << l.At.X << ' ' << l.At.Y
        << ' ' << l.Boxed << ' ';
    colour(l.Ink);
    out << " : " << l.Text << '\n';
  }
  return out.str();
}

// Compares two scene texts line by line and word by word, numbers to within
// 0.05; returns the first difference.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
  std::istringstream a(expected), b(actual);
  std::string lineA, lineB;
  for (int n = 1;; ++n) {
    const bool moreA = static_cast<bool>(std::getline(a, lineA));
    const bool moreB = static_cast<bool>(std::getline(b, lineB));
    if (!moreA && !moreB) return {};
    if (moreA != moreB) return "line " + std::to_string(n) + ": one scene ends";
    std::istringstream wordsA(lineA), wordsB(lineB);
    std::string x, y;
    while (true) {
      const bool hasX = static_cast<bool>(wordsA >> x), hasY = static_cast<bool>(wordsB >> y);
      if (!hasX && !hasY) break;
      char* endX = nullptr;
      char* endY = nullptr;
      const double u = std::strtod(x.c_str(), &endX), v = std::strtod(y.c_str(), &endY);
      const bool numbers = hasX && hasY && *endX == 0 && *endY == 0 && !x.empty() && !y.empty();
      if (hasX != hasY || (numbers ? std::fabs(u - v) > 0.05 : x != y)) {
        return "line " + std::to_string(n) + ":\n  expected " + lineA + "\n  actual   " + lineB;
      }
    }
  }
}

const std::vector<FrameView> AllViews = {FrameView::Loads, FrameView::Deformed, FrameView::Moment,
                                         FrameView::Shear, FrameView::Axial};

TEST_F(PicturesTest, ThePortalIsDrawnAsWhenItWasCheckedByEye) {
  FrameModel frame = testing::PicturePortal();
  ASSERT_EQ(AnalyseFrame(frame).Status, AnalysisStatus::Solved);
  // With its reactions, in kN and m.
  DrawnResults drawn;
  drawn.Solved = true;
  drawn.Style.UnitNames = {"kN", "m"};
  const Scene scene = FramePicture(frame, AllViews, drawn);
  const std::string text = SceneText(scene);
  const std::string png = RenderScene(scene, PictureFormat::Png);
  const std::string golden = std::string(KESTREL_SOURCE_DIR) + "/tests/drawing/golden/portal";
  if (std::getenv("KESTREL_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(golden + ".scene", std::ios::binary) << text;
    std::ofstream(golden + ".png", std::ios::binary) << png;
  }
  const std::string expected = testing::FileContents(golden + ".scene");
  ASSERT_FALSE(expected.empty()) << golden << ".scene is missing";
  const std::string difference = FirstDifference(expected, text);
  EXPECT_TRUE(difference.empty()) << difference;

  const testing::Picture ours = DecodePng(png);
  const testing::Picture kept = DecodePng(testing::FileContents(golden + ".png"));
  ASSERT_GT(kept.Width, 0) << golden << ".png is missing";
  ASSERT_EQ(ours.Width, kept.Width);
  ASSERT_EQ(ours.Height, kept.Height);
  const testing::PictureDifference d = Compare(ours, kept, 16);
  EXPECT_LT(d.BlocksApart, 0.01);
  EXPECT_LT(d.MeanDifference, 0.005);
}

}  // namespace
}  // namespace kestrel
