// The symbols of what only a model file gives a frame, read back from the
// scene of its loads view: springs, an inclined roller and its reaction along
// the direction it holds, settlements and temperatures with their values, and
// the legend that names them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "bench/frame_builders.h"
#include "drawing/frame_picture.h"
#include "drawing/panel_parts.h"

namespace kestrel {
namespace {

using namespace kestrel::frames;

// A beam of two spans on a pin with a rotational spring, a spring under its
// middle and a roller on a slope rising at 30 degrees (held along 120), its
// pin settled, one span warmed through its depth, the other as a whole.
FrameModel ModelBeam() {
  FrameModel frame = NewFrame(3, 2, 2.0E+8);
  SetJoint(frame, 1, 0, 0, Pinned);
  SetJoint(frame, 2, 5, 0, Free, {0, -10, 0});
  SetJoint(frame, 3, 10, 0);
  SetMember(frame, 1, 1, 2, 1.0E-4f, 1.0E-2f);
  SetMember(frame, 2, 2, 3, 1.0E-4f, 1.0E-2f);
  frame.DofSpring[DofsOf(1).Rotation] = 3000;
  frame.DofSpring[DofsOf(2).Y] = 800;
  frame.JointSupportDirection[3] = {-0.5f, 0.8660254f};
  frame.DofSettlement[DofsOf(1).Y] = -0.01f;
  for (int m = 1; m <= 2; ++m) {
    frame.MemberThermalCoeff[m] = 1.2E-5f;
    frame.MemberDepth[m] = 0.3f;
  }
  frame.MemberTempGradient[1] = 10;
  frame.MemberTempChange[2] = 20;
  EXPECT_EQ(AnalyseFrame(frame).Status, AnalysisStatus::Solved);
  return frame;
}

Scene DrawSolved(const FrameModel& frame) {
  Scene scene;
  scene.Width = 700;
  scene.Height = 500;
  DrawnResults drawn;
  drawn.Solved = true;
  DrawFramePanel(frame, FrameView::Loads, {0, 0, scene.Width, scene.Height}, scene, drawn);
  return scene;
}

std::vector<std::string> TextsOf(const Scene& scene, Part part) {
  std::vector<std::string> texts;
  for (const Label& l : scene.Labels) {
    if (l.Of == part) texts.push_back(l.Text);
  }
  return texts;
}

// The points of the shapes of a part within reach of a place on the page.
std::vector<Point> PointsNear(const Scene& scene, Part part, Point at, double reach) {
  std::vector<Point> points;
  for (const Shape& s : scene.Shapes) {
    if (s.Of != part) continue;
    for (const Point& p : s.Points) {
      if (std::hypot(p.X - at.X, p.Y - at.Y) <= reach) points.push_back(p);
    }
  }
  return points;
}

TEST(ModelSymbols, SupportsAndLoadsOfAModelAreDrawnWithTheirValues) {
  const FrameModel frame = ModelBeam();
  EXPECT_EQ(SupportKindOf(frame, 3), SupportKind::Inclined);
  EXPECT_EQ(SupportKindOf(frame, 2), SupportKind::None);
  const Scene scene = DrawSolved(frame);
  const FrameTransform& page = scene.Panels.at(0).Frame;

  // A spring under joint 2: a zigzag below it, and nothing of a support above.
  const Point middle = page.Page(5, 0);
  const std::vector<Point> spring = PointsNear(scene, Part::Support, middle, 60);
  ASSERT_FALSE(spring.empty());
  EXPECT_TRUE(std::all_of(spring.begin(), spring.end(),
                          [&](const Point& p) { return p.Y >= middle.Y - 1e-6; }));
  const auto [low, high] = std::minmax_element(
      spring.begin(), spring.end(), [](const Point& a, const Point& b) { return a.X < b.X; });
  EXPECT_GT(high->X - low->X, 2);  // it zigzags

  // The inclined roller faces down and to the right of joint 3 (against the
  // direction it holds), and its reaction acts along that direction.
  const Point end = page.Page(10, 0);
  const std::vector<Point> roller = PointsNear(scene, Part::Support, end, 40);
  ASSERT_FALSE(roller.empty());
  Point centre;
  for (const Point& p : roller) centre = centre + (1.0 / static_cast<double>(roller.size())) * p;
  EXPECT_GT(centre.X, end.X);
  EXPECT_GT(centre.Y, end.Y);
  int along = 0;
  for (const Shape& s : scene.Shapes) {
    if (s.Of != Part::Reaction || !s.Filled || s.Points.size() != 3) continue;
    const Point tip = s.Points[0], base = 0.5 * (s.Points[1] + s.Points[2]);
    if (std::hypot(tip.X - end.X, tip.Y - end.Y) > 80) continue;
    const double dx = tip.X - base.X, dy = tip.Y - base.Y, size = std::hypot(dx, dy);
    // Held along (-0.5, 0.866): up and to the left on the page.
    if (std::fabs(dx / size + 0.5) < 1e-3 && std::fabs(dy / size + 0.8660254) < 1e-3) ++along;
  }
  EXPECT_EQ(along, 1);
  const std::vector<std::string> reactions = TextsOf(scene, Part::Reaction);
  EXPECT_NE(std::find(reactions.begin(), reactions.end(), ValueText(frame.InclinedReaction[3])),
            reactions.end());
  // The spring's force is a reaction too.
  EXPECT_NE(std::find(reactions.begin(), reactions.end(),
                      ValueText(std::fabs(frame.SupportReaction[DofsOf(2).Y]))),
            reactions.end());

  EXPECT_EQ(TextsOf(scene, Part::Settlement),
            std::vector<std::string>{"settles " + ValueText(0.01)});
  std::vector<std::string> temperatures = TextsOf(scene, Part::Temperature);
  std::sort(temperatures.begin(), temperatures.end());
  EXPECT_EQ(temperatures, (std::vector<std::string>{"dT +20", "gradient +10"}));

  std::vector<std::string> legend;
  for (const LegendEntry& e : LegendEntries(frame, FrameView::Loads, {}, {})) {
    legend.push_back(e.Text);
  }
  for (const char* text :
       {"inclined roller, held square to its rollers", "spring (a spiral: of a rotation)",
        "settlement: the support's prescribed movement"}) {
    EXPECT_NE(std::find(legend.begin(), legend.end(), text), legend.end()) << text;
  }
}

}  // namespace
}  // namespace kestrel
