// The sketch of a frame on character cells: golden sketches of a portal, a
// gable frame and every kind of support; every joint numbered beside its
// joint; the joint or member in focus highlighted; small and large frames;
// only the part in view drawn; the ASCII form; the results.
#include "drawing/frame_sketch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "bench/frame_builders.h"
#include "drawing/scene.h"
#include "support/picture_corpus.h"
#include "support/picture_frames.h"
#include "support/sketch_frames.h"
#include "support/test_files.h"

namespace kestrel {
namespace {

constexpr int Columns = 78;  // the sketch screen's picture
constexpr int Rows = 22;

std::string Utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

char InkLetter(SketchInk ink) {
  switch (ink) {
    case SketchInk::None:
      return '.';
    case SketchInk::Member:
      return 'm';
    case SketchInk::Moment:
      return 'b';
    case SketchInk::Deflected:
      return 'd';
    case SketchInk::Load:
      return 'l';
    case SketchInk::Hinge:
      return 'o';
    case SketchInk::Highlight:
      return 'H';
    case SketchInk::Support:
      return 's';
    case SketchInk::JointNumber:
      return 'j';
    case SketchInk::MemberNumber:
      return 'n';
    case SketchInk::Value:
      return 'v';
    case SketchInk::LoadValue:
      return 'w';
    case SketchInk::Focus:
      return 'F';
  }
  return '?';
}

// The glyphs row by row, then a blank line, then a letter a cell for its ink.
std::string GridText(const SketchPicture& picture) {
  std::string glyphs, inks;
  for (int row = 0; row < picture.Rows; ++row) {
    for (int column = 0; column < picture.Columns; ++column) {
      glyphs += Utf8(picture.At(column, row).Glyph);
      inks += InkLetter(picture.At(column, row).Ink);
    }
    glyphs += '\n';
    inks += '\n';
  }
  return glyphs + '\n' + inks;
}

// The cell of a frame point in the view (column, row from 0).
std::pair<int, int> CellOf(const SketchView& view, double x, double y) {
  const double px = Columns + view.Scale * (x - view.CentreX);  // half of 2 * Columns dots
  const double py = 2.0 * Rows - view.Scale * (y - view.CentreY);
  return {static_cast<int>(std::floor(px / 2)), static_cast<int>(std::floor(py / 4))};
}

// The texts of one ink on the picture, each with the cell it starts in.
struct Text {
  std::string Characters;
  int Column = 0;
  int Row = 0;
};
std::vector<Text> TextsOf(const SketchPicture& picture, SketchInk ink) {
  std::vector<Text> texts;
  for (int row = 0; row < picture.Rows; ++row) {
    for (int column = 0; column < picture.Columns; ++column) {
      if (picture.At(column, row).Ink != ink) continue;
      if (column > 0 && picture.At(column - 1, row).Ink == ink) {
        texts.back().Characters += static_cast<char>(picture.At(column, row).Glyph);
      } else {
        texts.push_back(
            {std::string(1, static_cast<char>(picture.At(column, row).Glyph)), column, row});
      }
    }
  }
  return texts;
}

SketchPicture Sketch(const FrameModel& frame, const SketchOptions& options,
                     const SketchResults* results = nullptr) {
  return DrawSketch(frame, FitSketch(frame, Columns, Rows), options, Columns, Rows, results);
}

struct Drawn {
  const char* Name;
  FrameModel Frame;
  SketchOptions Options;
};

std::vector<Drawn> GoldenSketches() {
  SketchOptions everything;
  everything.MemberNumbers = true;
  everything.Loads = true;
  SketchOptions numbers;
  numbers.MemberNumbers = true;
  return {{"portal", testing::PicturePortal(), everything},
          {"gable", testing::GableFrame(), everything},
          {"supports", testing::SketchSupportKinds(), numbers}};
}

TEST(FrameSketchTest, PortalGableAndSupportKindsMatchTheirGoldenCells) {
  for (const Drawn& drawn : GoldenSketches()) {
    for (const bool unicode : {true, false}) {
      SketchOptions options = drawn.Options;
      options.Unicode = unicode;
      const std::string text = GridText(Sketch(drawn.Frame, options));
      const std::string golden = std::string(KESTREL_SOURCE_DIR) + "/tests/drawing/golden/" +
                                 drawn.Name + (unicode ? ".sketch" : ".ascii.sketch");
      if (std::getenv("KESTREL_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(golden, std::ios::binary) << text;
      }
      const std::string expected = testing::FileContents(golden);
      ASSERT_FALSE(expected.empty()) << golden << " is missing";
      EXPECT_EQ(text, expected) << golden;
    }
  }
}

TEST(FrameSketchTest, EveryJointNumberStandsBesideItsJoint) {
  for (const Drawn& drawn : GoldenSketches()) {
    for (const bool unicode : {true, false}) {
      SketchOptions options = drawn.Options;
      options.Unicode = unicode;
      const SketchView view = FitSketch(drawn.Frame, Columns, Rows);
      const SketchPicture picture = DrawSketch(drawn.Frame, view, options, Columns, Rows);
      const std::vector<Text> numbers = TextsOf(picture, SketchInk::JointNumber);
      for (int j = 1; j <= JointTotal(drawn.Frame); ++j) {
        const auto [column, row] = CellOf(view, drawn.Frame.JointX[j], drawn.Frame.JointY[j]);
        const auto found = std::find_if(numbers.begin(), numbers.end(), [&](const Text& t) {
          const int last = t.Column + static_cast<int>(t.Characters.size()) - 1;
          const int apart = std::max({t.Column - column, column - last, 0});
          return t.Characters == std::to_string(j) && std::abs(t.Row - row) <= 1 && apart <= 1;
        });
        EXPECT_NE(found, numbers.end())
            << drawn.Name << " joint " << j << (unicode ? "" : " ascii");
      }
    }
  }
}

TEST(FrameSketchTest, TheJointOrMemberInFocusIsHighlighted) {
  const FrameModel frame = testing::GableFrame();
  const SketchView view = FitSketch(frame, Columns, Rows);
  for (const bool unicode : {true, false}) {
    // Member 2, from joint 2 to the ridge: its cells and its number, though
    // member numbers are off.
    SketchOptions options;
    options.Unicode = unicode;
    options.FocusMember = 2;
    const SketchPicture picture = DrawSketch(frame, view, options, Columns, Rows);
    const auto [c2, r2] = CellOf(view, frame.JointX[2], frame.JointY[2]);
    const auto [c3, r3] = CellOf(view, frame.JointX[3], frame.JointY[3]);
    int highlighted = 0;
    for (int row = 0; row < Rows; ++row) {
      for (int column = 0; column < Columns; ++column) {
        if (picture.At(column, row).Ink != SketchInk::Highlight) continue;
        ++highlighted;
        EXPECT_TRUE(column >= c2 && column <= c3 && row >= r3 && row <= r2)
            << "a highlighted cell off member 2 at " << column << ", " << row;
      }
    }
    EXPECT_GE(highlighted, (c3 - c2) * 3 / 4);
    const std::vector<Text> focus = TextsOf(picture, SketchInk::Focus);
    ASSERT_EQ(focus.size(), 1u);
    EXPECT_EQ(focus[0].Characters, "[2]");
    EXPECT_TRUE(TextsOf(picture, SketchInk::MemberNumber).empty());

    // Joint 3, the ridge: its number in the focus colours, marked at the joint.
    options.FocusMember = 0;
    options.FocusJoint = 3;
    const SketchPicture joint = DrawSketch(frame, view, options, Columns, Rows);
    const std::vector<Text> number = TextsOf(joint, SketchInk::Focus);
    ASSERT_EQ(number.size(), 1u);
    EXPECT_EQ(number[0].Characters, "3");
    EXPECT_LE(std::abs(number[0].Row - r3), 1);
    bool marked = false;
    for (int row = r3 - 1; row <= r3 + 1; ++row) {
      for (int column = c3 - 2; column <= c3 + 2; ++column) {
        marked = marked || joint.At(column, row).Ink == SketchInk::Highlight;
      }
    }
    EXPECT_TRUE(marked);
  }
}

// The columns the frame's drawing spans, and the rows.
struct Span {
  int First = -1, Last = -1, Top = -1, Bottom = -1;
};
Span SpanOf(const SketchPicture& picture) {
  Span span;
  for (int row = 0; row < picture.Rows; ++row) {
    for (int column = 0; column < picture.Columns; ++column) {
      const SketchInk ink = picture.At(column, row).Ink;
      if (ink != SketchInk::Member && ink != SketchInk::Highlight) continue;
      if (span.First < 0 || column < span.First) span.First = column;
      span.Last = std::max(span.Last, column);
      if (span.Top < 0) span.Top = row;
      span.Bottom = row;
    }
  }
  return span;
}

TEST(FrameSketchTest, ASingleBeamFillsTheWidthAndATallBuildingShowsItsOutlineThenItsDetail) {
  const Span beam = SpanOf(Sketch(testing::SketchBeam(), {}));
  EXPECT_GE(beam.Last - beam.First + 1, Columns * 85 / 100);
  EXPECT_EQ(beam.Top, beam.Bottom) << "one row";

  // 20 bays, 780 storeys: 31 980 members.
  const FrameModel building = frames::BuildingFrame(20, 780);
  const SketchView fitted = FitSketch(building, Columns, Rows);
  const SketchPicture outline = DrawSketch(building, fitted, {}, Columns, Rows);
  const Span tall = SpanOf(outline);
  EXPECT_GE(tall.Bottom - tall.Top + 1, Rows * 8 / 10) << "its whole height at once";
  EXPECT_LE(tall.Last - tall.First + 1, 8) << "and its slender width";
  EXPECT_TRUE(outline.NumbersHidden);
  EXPECT_TRUE(TextsOf(outline, SketchInk::JointNumber).empty());

  // Zoomed on its foot: bays and storeys, and the joints numbered.
  SketchView foot = fitted;
  for (int i = 0; i < 6; ++i) foot = ZoomSketch(building, foot, 2, {}, Columns, Rows);
  foot = PanSketch(foot, 0, -1000, Columns, Rows);
  const SketchPicture detail = DrawSketch(building, foot, {}, Columns, Rows);
  EXPECT_FALSE(detail.NumbersHidden);
  EXPECT_GE(TextsOf(detail, SketchInk::JointNumber).size(), 20u);
  // The fixed feet of the columns, one by one.
  EXPECT_GE(std::count_if(detail.Cells.begin(), detail.Cells.end(),
                          [](const SketchCell& c) { return c.Ink == SketchInk::Support; }),
            10);
}

TEST(FrameSketchTest, OnlyThePartInViewIsDrawnAndLabelled) {
  // The foot of a building 780 storeys high is drawn as that of one 10 high:
  // nothing beyond the view reaches into it.
  const FrameModel tall = frames::BuildingFrame(20, 780);
  const FrameModel low = frames::BuildingFrame(20, 10);
  SketchView view = FitSketch(tall, Columns, Rows);
  view = ZoomSketch(tall, view, 64, {}, Columns, Rows);
  view = PanSketch(view, 0, -1000, Columns, Rows);
  SketchOptions options;
  options.MemberNumbers = true;
  options.Loads = true;
  for (const bool unicode : {true, false}) {
    options.Unicode = unicode;
    EXPECT_EQ(GridText(DrawSketch(tall, view, options, Columns, Rows)),
              GridText(DrawSketch(low, view, options, Columns, Rows)));
  }
  // A view beside the frame draws nothing and says so.
  view = PanSketch(FitSketch(low, Columns, Rows), 0, 0, Columns, Rows);
  view.CentreX += 1000;
  const SketchPicture away = DrawSketch(low, view, options, Columns, Rows);
  EXPECT_TRUE(away.Empty);
  EXPECT_EQ(SpanOf(away).First, -1);
}

TEST(FrameSketchTest, ZoomKeepsTheFocusInPlaceAndPanningStaysOnTheFrame) {
  const FrameModel frame = testing::GableFrame();
  const SketchView fitted = FitSketch(frame, Columns, Rows);
  SketchOptions options;
  options.FocusJoint = 2;
  const auto before = CellOf(fitted, 0, 4);
  const SketchView zoomed = ZoomSketch(frame, fitted, 4, options, Columns, Rows);
  EXPECT_DOUBLE_EQ(zoomed.Scale, 4 * fitted.Scale);
  const auto after = CellOf(zoomed, 0, 4);
  EXPECT_LE(std::abs(after.first - before.first), 1);
  EXPECT_LE(std::abs(after.second - before.second), 1);
  // Without a focus, about the middle; within 1/8 and a million times the fit.
  const SketchView middle = ZoomSketch(frame, fitted, 4, {}, Columns, Rows);
  EXPECT_DOUBLE_EQ(middle.CentreX, fitted.CentreX);
  EXPECT_DOUBLE_EQ(middle.CentreY, fitted.CentreY);
  EXPECT_DOUBLE_EQ(ZoomSketch(frame, fitted, 1e-9, {}, Columns, Rows).Scale, fitted.Scale / 8);
  EXPECT_DOUBLE_EQ(ZoomSketch(frame, fitted, 1e12, {}, Columns, Rows).Scale, fitted.Scale * 1e6);
  // Panning far moves the middle to the frame's edge, no further.
  const SketchView right = PanSketch(middle, 100, 100, Columns, Rows);
  EXPECT_DOUBLE_EQ(right.CentreX, 10);
  EXPECT_DOUBLE_EQ(right.CentreY, 6);
  EXPECT_DOUBLE_EQ(PanSketch(middle, -100, -100, Columns, Rows).CentreX, 0);
}

TEST(FrameSketchTest, TheAsciiFormHasOnlyAsciiCharacters) {
  for (const Drawn& drawn : GoldenSketches()) {
    SketchOptions options = drawn.Options;
    options.Unicode = false;
    const SketchPicture picture = Sketch(drawn.Frame, options);
    for (const SketchCell& cell : picture.Cells) {
      ASSERT_LT(cell.Glyph, 0x80u) << drawn.Name;
      ASSERT_GE(cell.Glyph, 0x20u) << drawn.Name;
    }
  }
  // The portal's columns and beam as lines, its supports as their glyphs.
  const FrameModel portal = testing::PicturePortal();
  const SketchView view = FitSketch(portal, Columns, Rows);
  SketchOptions options;
  options.Unicode = false;
  const SketchPicture picture = DrawSketch(portal, view, options, Columns, Rows);
  const auto [left, base] = CellOf(view, 0, 0);
  const auto [right, eaves] = CellOf(view, 20, 12);
  EXPECT_EQ(picture.At(left, (base + eaves) / 2).Glyph, U'|');
  EXPECT_EQ(picture.At((left + right) / 2, eaves).Glyph, U'-');
  EXPECT_EQ(picture.At(left, base + 1).Glyph, U'#') << "fixed";
  EXPECT_EQ(picture.At(right, base + 1).Glyph, U'^') << "pinned";
}

TEST(FrameSketchTest, TheDeflectedShapeAndTheMomentsComeFromTheResults) {
  FrameModel portal = testing::PicturePortal();
  ASSERT_EQ(AnalyseFrame(portal).Status, AnalysisStatus::Solved);
  const std::shared_ptr<const SketchResults> results = GatherSketchResults(portal);
  SketchOptions options;
  options.Deflected = true;
  const SketchPicture deflected = Sketch(portal, options, results.get());
  EXPECT_GT(std::count_if(deflected.Cells.begin(), deflected.Cells.end(),
                          [](const SketchCell& c) { return c.Ink == SketchInk::Deflected; }),
            40);
  options.Deflected = false;
  options.Moment = true;
  const SketchPicture moments = Sketch(portal, options, results.get());
  // The largest end moment of the frame is among the values.
  double largest = 0;
  for (int m = 1; m <= 3; ++m) {
    for (int end : {3, 6}) {
      const double v = portal.MemberEndForce[m][static_cast<std::size_t>(end)];
      if (std::fabs(v) > std::fabs(largest)) largest = v;
    }
  }
  std::vector<std::string> values;
  for (const Text& t : TextsOf(moments, SketchInk::Value)) values.push_back(t.Characters);
  const std::string magnitude = ValueText(std::fabs(largest));
  EXPECT_TRUE(std::any_of(values.begin(), values.end(), [&](const std::string& v) {
    return v.find(magnitude) != std::string::npos;
  })) << magnitude;
  // Without results nothing of them is drawn.
  EXPECT_EQ(GridText(Sketch(portal, options)), GridText(Sketch(portal, {})));
}

TEST(FrameSketchTest, AFrameHalfDescribedIsDrawnAsFarAsItGoes) {
  // A new frame: every joint at the origin, the members' ends not given yet.
  FrameModel fresh = frames::NewFrame(4, 3, 2.0E+8);
  const SketchPicture picture = Sketch(fresh, {});
  EXPECT_EQ(SpanOf(picture).First, -1);
  EXPECT_FALSE(picture.Empty) << "its joints are in view";
  // Joints on one point: a number there would belong to none of them.
  EXPECT_TRUE(TextsOf(picture, SketchInk::JointNumber).empty());
  // Members between some joints; one of them of no length; none at all.
  frames::SetJoint(fresh, 2, 5, 0);
  fresh.MemberEnd1[1] = 1;
  fresh.MemberEnd2[1] = 2;
  fresh.MemberEnd1[2] = 3;
  fresh.MemberEnd2[2] = 3;
  fresh.MemberEnd1[3] = 1;
  fresh.MemberEnd2[3] = 9;  // beyond the joints
  EXPECT_EQ(SpanOf(Sketch(fresh, {})).Top, SpanOf(Sketch(fresh, {})).Bottom);
  FrameModel none;
  EXPECT_TRUE(Sketch(none, {}).Empty);
}

}  // namespace
}  // namespace kestrel
