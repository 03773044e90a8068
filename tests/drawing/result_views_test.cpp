// The result views read back from their scenes: diagrams on the side the
// title names with their extreme values labelled, and a deflected shape that
// moves the way the frame does, magnified by the factor its title gives.
#include "drawing/result_views.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "bench/frame_builders.h"
#include "drawing/frame_layout.h"

namespace kestrel {
namespace {

using namespace kestrel::frames;

constexpr Box Panel{0, 0, 600, 400};

FrameModel Solved(FrameModel frame) {
  const AnalysisOutcome outcome = AnalyseFrame(frame);
  EXPECT_EQ(outcome.Status, AnalysisStatus::Solved) << outcome.Message;
  return frame;
}

// A beam of 10 on a pin and a roller under a uniform load of 100 in all, drawn
// from end 1 at the left: the largest moment is 100 * 10 / 8 = 125 at midspan,
// the end shears +50 and -50.
FrameModel SimpleBeam() {
  FrameModel frame = NewFrame(2, 1, 1000);
  SetJoint(frame, 1, 0, 0, Pinned);
  SetJoint(frame, 2, 10, 0, Roller);
  SetMember(frame, 1, 1, 2, 10, 1);
  AddLoad(frame, 1, UniformLoad, -100, 0, 10);
  return Solved(frame);
}

// A column of 10 fixed at its foot and pushed by 3 to the right at its head:
// a moment of 30 at the foot with tension on the left face.
FrameModel Cantilever() {
  FrameModel frame = NewFrame(2, 1, 1000);
  SetJoint(frame, 1, 0, 0, Fixed);
  SetJoint(frame, 2, 0, 10, Free, {3, -20, 0});
  SetMember(frame, 1, 1, 2, 10, 1);
  return Solved(frame);
}

Scene Draw(const FrameModel& frame, FrameView view) {
  Scene scene;
  DrawFramePanel(frame, view, Panel, scene);
  return scene;
}

const Shape& OnlyShape(const Scene& scene, Part part) {
  const Shape* found = nullptr;
  int count = 0;
  for (const Shape& s : scene.Shapes) {
    if (s.Of == part) {
      found = &s;
      ++count;
    }
  }
  EXPECT_EQ(count, 1);
  static const Shape none;
  return found ? *found : none;
}

std::vector<std::string> LabelsOf(const Scene& scene, Part part) {
  std::vector<std::string> texts;
  for (const Label& l : scene.Labels) {
    if (l.Of == part) texts.push_back(l.Text);
  }
  std::sort(texts.begin(), texts.end());
  return texts;
}

std::string TitleOf(const Scene& scene) {
  for (const Label& l : scene.Labels) {
    if (l.Of == Part::Note) return l.Text;
  }
  return {};
}

// The point of the outline farthest from the member's line y = y0 on the page.
Point Farthest(const Shape& shape, double y0) {
  Point far = shape.Points.front();
  for (const Point& p : shape.Points) {
    if (std::fabs(p.Y - y0) > std::fabs(far.Y - y0)) far = p;
  }
  return far;
}

TEST(ResultViews, MomentsAreDrawnOnTheTensionSideLabelledWithTheirSize) {
  const FrameModel beam = SimpleBeam();
  const Scene scene = Draw(beam, FrameView::Moment);
  EXPECT_EQ(TitleOf(scene), "Bending moments (drawn on the tension side)");
  const FrameTransform& page = scene.Panels.at(0).Frame;
  const double perValue = scene.Panels[0].PerValue;
  const Point left = page.Page(0, 0), right = page.Page(10, 0);
  const Point deepest = Farthest(OnlyShape(scene, Part::Diagram), left.Y);
  EXPECT_NEAR(deepest.Y, left.Y + 125 * perValue, 1e-6);  // sagging: under the beam
  EXPECT_NEAR(deepest.X, (left.X + right.X) / 2, 2);
  EXPECT_EQ(LabelsOf(scene, Part::Diagram), std::vector<std::string>{"125"});

  // The column's foot is in tension on the left, where its diagram goes; its
  // label gives the size, the side the sign.
  const FrameModel column = Cantilever();
  const Scene bent = Draw(column, FrameView::Moment);
  const Point foot = bent.Panels.at(0).Frame.Page(0, 0);
  const Shape& outline = OnlyShape(bent, Part::Diagram);
  const auto leftmost = std::min_element(outline.Points.begin(), outline.Points.end(),
                                         [](Point a, Point b) { return a.X < b.X; });
  EXPECT_NEAR(leftmost->X, foot.X - 30 * bent.Panels[0].PerValue, 1e-6);
  EXPECT_NEAR(leftmost->Y, foot.Y, 1e-6);
  EXPECT_EQ(LabelsOf(bent, Part::Diagram), std::vector<std::string>{"30"});
  for (const Label& l : bent.Labels) {
    if (l.Of != Part::Diagram) continue;
    EXPECT_LT(LabelBox(l).X1, foot.X) << "on the tension side";
  }
}

TEST(ResultViews, ShearTurningClockwiseAndTensionArePositiveAboveABeamAndLeftOfAColumn) {
  const FrameModel beam = SimpleBeam();
  const Scene shear = Draw(beam, FrameView::Shear);
  EXPECT_EQ(TitleOf(shear), "Shear forces (positive turning the member clockwise)");
  const Shape& outline = OnlyShape(shear, Part::Diagram);
  const double perValue = shear.Panels.at(0).PerValue;
  const Point left = shear.Panels[0].Frame.Page(0, 0);
  // +50 at the left end (above the beam), -50 at the right (below), a straight line between.
  EXPECT_NEAR(outline.Points[1].Y, left.Y - 50 * perValue, 1e-6);
  EXPECT_NEAR(outline.Points[outline.Points.size() - 2].Y, left.Y + 50 * perValue, 1e-6);
  EXPECT_EQ(LabelsOf(shear, Part::Diagram), (std::vector<std::string>{"-50", "50"}));

  // The column carries 20 in compression: one value along it, drawn to the
  // right of it (negative, left being positive for a column).
  const FrameModel column = Cantilever();
  const Scene axial = Draw(column, FrameView::Axial);
  const Point foot = axial.Panels.at(0).Frame.Page(0, 0);
  for (const Point& p : OnlyShape(axial, Part::Diagram).Points) EXPECT_GE(p.X, foot.X - 1e-6);
  EXPECT_EQ(LabelsOf(axial, Part::Diagram), std::vector<std::string>{"-20"});
}

TEST(ResultViews, TheDeflectedShapeMovesAsTheFrameDoesAtTheScaleItsTitleGives) {
  const FrameModel column = Cantilever();
  const ResultData data = GatherResults(column, FrameView::Deformed);
  // P L^3 / 3EI sideways at the head: 3 * 1000 / 30000 = 0.1, and 20 * 10 / 1000
  // shortening; drawn as about 8 % of the frame's size.
  const double head = std::hypot(0.1, 0.2);
  EXPECT_NEAR(data.Largest, head, 1e-5);
  EXPECT_GT(data.Magnification * head, 0.3);
  EXPECT_LE(data.Magnification * head, 0.8);
  const Scene scene = Draw(column, FrameView::Deformed);
  EXPECT_EQ(TitleOf(scene), "Deflected shape (displacements × " +
                                std::to_string(static_cast<int>(data.Magnification)) + ")");
  const FrameTransform& page = scene.Panels.at(0).Frame;
  const Shape& line = OnlyShape(scene, Part::Deflected);
  const Point top = line.Points.back();
  const Point expected = page.Page(0.1f * static_cast<float>(data.Magnification),
                                   10 - 0.2f * static_cast<float>(data.Magnification));
  EXPECT_NEAR(top.X, expected.X, 0.01);
  EXPECT_NEAR(top.Y, expected.Y, 0.01);
  EXPECT_NEAR(line.Points.front().X, page.Page(0, 0).X, 1e-9);  // the foot stays
  EXPECT_EQ(LabelsOf(scene, Part::Deflected), std::vector<std::string>{"max " + ValueText(head)});

  // The user's factors: on the magnification, and on the size of the diagrams.
  DrawnResults scaled;
  scaled.Style.DeflectionScale = 3;
  scaled.Style.DiagramScale = 0.5;
  EXPECT_DOUBLE_EQ(GatherResults(column, FrameView::Deformed, scaled).Magnification,
                   3 * data.Magnification);
  Scene half;
  DrawFramePanel(column, FrameView::Moment, Panel, half, scaled);
  EXPECT_NEAR(half.Panels.at(0).PerValue, 0.5 * Draw(column, FrameView::Moment).Panels[0].PerValue,
              1e-9);
}

TEST(ResultViews, AFrameWithoutLoadsShowsNoDiagramAndSaysSo) {
  FrameModel frame = NewFrame(2, 1, 1000);
  SetJoint(frame, 1, 0, 0, Fixed);
  SetJoint(frame, 2, 5, 0);
  SetMember(frame, 1, 1, 2, 10, 1);
  frame = Solved(frame);
  for (const FrameView view : {FrameView::Moment, FrameView::Deformed}) {
    const Scene scene = Draw(frame, view);
    EXPECT_TRUE(LabelsOf(scene, Part::Diagram).empty());
    EXPECT_TRUE(LabelsOf(scene, Part::Deflected).empty());
    for (const Shape& s : scene.Shapes) EXPECT_NE(s.Of, Part::Diagram);
  }
  EXPECT_EQ(TitleOf(Draw(frame, FrameView::Deformed)), "Deflected shape (no displacements)");
}

}  // namespace
}  // namespace kestrel
