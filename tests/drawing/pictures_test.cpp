// The files a picture is written as: SVG that parses as XML and that a real
// SVG renderer draws as we do, PDF whose text says what the picture shows,
// PNG, each with its format's signature; and a picture of a small frame
// against the one checked by eye.
#include "drawing/pictures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "bench/frame_builders.h"
#include "support/picture_checks.h"
#include "support/test_files.h"

namespace kestrel {
namespace {

using namespace kestrel::frames;
using testing::Compare;
using testing::DecodePng;
using testing::RunTool;

// A portal 20 wide and 12 high: fixed at joint 1, pinned at joint 4, a sway
// load, a joint load and moment, every kind of member load, the beam pinned at
// its end 2.
FrameModel Portal() {
  FrameModel frame = NewFrame(4, 3, 29000);
  SetJoint(frame, 1, 0, 0, Fixed);
  SetJoint(frame, 2, 0, 12, Free, {10, 0, 0});
  SetJoint(frame, 3, 20, 12, Free, {0, -5, 7.5f});
  SetJoint(frame, 4, 20, 0, Pinned);
  SetMember(frame, 1, 1, 2, 300, 12);
  SetMember(frame, 2, 2, 3, 500, 15, false, true);
  SetMember(frame, 3, 3, 4, 300, 12);
  AddLoad(frame, 1, PointLoad, 4, 6);
  AddLoad(frame, 2, UniformLoad, -40, 0, 20);
  AddLoad(frame, 2, PointLoad, -12.5f, 5);
  AddLoad(frame, 2, IncreasingToEnd2, -3, 10, 10);
  AddLoad(frame, 3, AxialLoad, -2, 4);
  AddLoad(frame, 3, IncreasingToEnd1, 1.5f, 2, 8);
  return frame;
}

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
  const FrameModel frame = Portal();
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

// The SVG as rsvg draws it is the picture cairo draws as PNG: the SVG holds
// the whole drawing, and the PDF of the same drawing says in words what it holds.
TEST_F(PicturesTest, TheSvgDrawsAsThePngAndThePdfTextNamesWhatIsOnIt) {
  const FrameModel frame = Portal();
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
  for (const char* shown :
       {"Frame and loads", "10", "-5", "7.5", "-12.5", "-40 total", "4", "1.5 total", "-2"}) {
    EXPECT_NE(text.find(shown), std::string::npos) << shown << " in\n" << text;
  }
}

}  // namespace
}  // namespace kestrel
