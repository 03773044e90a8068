// Pictures of load combinations read back from their scenes: a combination
// drawn as the frame that carries its factored loads, and the moment envelope
// with both curves, each extreme named by the combination that gives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/load_cases.h"
#include "bench/frame_builders.h"
#include "drawing/frame_layout.h"
#include "drawing/frame_picture.h"
#include "support/picture_frames.h"

namespace kestrel {
namespace {

using namespace kestrel::frames;

constexpr Box Panel{0, 0, 600, 400};

Scene Draw(const FrameModel& frame, FrameView view, const DrawnResults& drawn = {}) {
  Scene scene;
  DrawFramePanel(frame, view, Panel, scene, drawn);
  return scene;
}

std::vector<std::string> LabelsOf(const Scene& scene, Part part) {
  std::vector<std::string> texts;
  for (const Label& l : scene.Labels) {
    if (l.Of == part) texts.push_back(l.Text);
  }
  std::sort(texts.begin(), texts.end());
  return texts;
}

// The values of the labels of a part ("max 0.25" as 0.25), in ascending order.
std::vector<double> ValuesOf(const Scene& scene, Part part) {
  std::vector<double> values;
  for (const Label& l : scene.Labels) {
    if (l.Of != part) continue;
    const std::string text = l.Text.starts_with("max ") ? l.Text.substr(4) : l.Text;
    values.push_back(std::stod(text));
  }
  std::sort(values.begin(), values.end());
  return values;
}

std::vector<const Shape*> ShapesOf(const Scene& scene, Part part) {
  std::vector<const Shape*> shapes;
  for (const Shape& s : scene.Shapes) {
    if (s.Of == part) shapes.push_back(&s);
  }
  return shapes;
}

LoadCase CaseOf(const char* name, const FrameModel& frame) {
  LoadCase c;
  c.Name = name;
  c.Frame = frame;
  return c;
}

// The picture portal's structure without its loads.
FrameModel Unloaded() {
  FrameModel frame = testing::PicturePortal();
  for (int d = 1; d <= DofTotal(frame); ++d) frame.DofLoad[d] = 0;
  for (int m = 1; m <= MemberTotal(frame); ++m) frame.MemberLoadCount[m] = 0;
  return frame;
}

// The portal's loads dealt out over three cases, and the frame whose loads
// are 1.35 G + 1.5 Q - 0.9 W: joint loads summed, member loads one case after
// the other with their weights factored, as a combination superposes them.
TEST(CombinationViews, ACombinationIsDrawnAsTheFrameUnderItsFactoredLoads) {
  std::vector<LoadCase> cases = {CaseOf("G", Unloaded()), CaseOf("Q", Unloaded()),
                                 CaseOf("W", Unloaded())};
  FrameModel& g = cases[0].Frame;
  FrameModel& q = cases[1].Frame;
  FrameModel& w = cases[2].Frame;
  g.DofLoad[DofsOf(3).Y] = -5;
  AddLoad(g, 1, PointLoad, 4, 6);
  AddLoad(g, 2, UniformLoad, -40, 0, 20);
  AddLoad(q, 2, PointLoad, -12.5f, 5);
  AddLoad(q, 2, IncreasingToEnd2, -3, 10, 10);
  w.DofLoad[DofsOf(2).X] = 10;
  w.DofLoad[DofsOf(3).Rotation] = 7.5f;
  AddLoad(w, 3, AxialLoad, -2, 4);
  AddLoad(w, 3, IncreasingToEnd1, 1.5f, 2, 8);
  AddLoad(w, 2, UniformLoad, 6, 4, 8);
  const double factors[] = {1.35, 1.5, -0.9};

  FrameModel single = Unloaded();
  for (int d = 1; d <= DofTotal(single); ++d) {
    double load = 0;
    for (std::size_t c = 0; c < 3; ++c) load += factors[c] * cases[c].Frame.DofLoad[d];
    single.DofLoad[d] = static_cast<float>(load);
  }
  for (int m = 1; m <= MemberTotal(single); ++m) {
    for (std::size_t c = 0; c < 3; ++c) {
      const FrameModel& f = cases[c].Frame;
      for (int n = 1; n <= LoadTotal(f, m); ++n) {
        const MemberLoad& load = f.MemberLoads[m][n];
        AddLoad(single, m, static_cast<LoadKind>(WholeNumber(load.LoadType)),
                static_cast<float>(factors[c] * load.LoadWeight), load.LoadStart, load.LoadLength);
      }
    }
  }
  ASSERT_EQ(AnalyseFrame(single).Status, AnalysisStatus::Solved);
  ASSERT_EQ(AnalyseLoadCases(cases).Status, LoadCasesStatus::Solved);
  const Combination combination{"ULS", {{0, 1.35}, {1, 1.5}, {2, -0.9}}};
  FrameModel combined = cases[0].Frame;
  StoreCombination(cases, combination, combined);
  DrawnResults drawn;
  drawn.States = CombinationMemberStates(cases, combination);

  for (const FrameView view : {FrameView::Loads, FrameView::Deformed, FrameView::Moment,
                               FrameView::Shear, FrameView::Axial}) {
    SCOPED_TRACE(static_cast<int>(view));
    const Scene a = Draw(combined, view, drawn);
    const Scene b = Draw(single, view);
    ASSERT_EQ(a.Shapes.size(), b.Shapes.size());
    for (std::size_t i = 0; i < a.Shapes.size(); ++i) {
      EXPECT_EQ(a.Shapes[i].Of, b.Shapes[i].Of) << i;
      ASSERT_EQ(a.Shapes[i].Points.size(), b.Shapes[i].Points.size()) << i;
      for (std::size_t k = 0; k < a.Shapes[i].Points.size(); ++k) {
        EXPECT_NEAR(a.Shapes[i].Points[k].X, b.Shapes[i].Points[k].X, 1e-3) << i << " " << k;
        EXPECT_NEAR(a.Shapes[i].Points[k].Y, b.Shapes[i].Points[k].Y, 1e-3) << i << " " << k;
      }
    }
    for (const Part part : {Part::Note, Part::JointLoad, Part::MemberLoad}) {
      EXPECT_EQ(LabelsOf(a, part), LabelsOf(b, part));
    }
    // Values of four digits that agree to rounding may differ in their last.
    for (const Part part : {Part::Diagram, Part::Deflected}) {
      const std::vector<double> x = ValuesOf(a, part), y = ValuesOf(b, part);
      ASSERT_EQ(x.size(), y.size());
      for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(x[i], y[i], 1e-3 * std::fabs(y[i]));
    }
  }
  // The loads view draws the combination's loads, not those of the first case.
  EXPECT_EQ(ShapesOf(Draw(combined, FrameView::Loads, drawn), Part::MemberLoad).size(),
            ShapesOf(Draw(single, FrameView::Loads), Part::MemberLoad).size());
  EXPECT_NE(ShapesOf(Draw(combined, FrameView::Loads, drawn), Part::MemberLoad).size(),
            ShapesOf(Draw(g, FrameView::Loads), Part::MemberLoad).size());

  drawn.Caption = "ULS = 1.35*G + 1.5*Q - 0.9*W";
  EXPECT_EQ(LabelsOf(Draw(combined, FrameView::Moment, drawn), Part::Note),
            std::vector<std::string>{
                "ULS = 1.35*G + 1.5*Q - 0.9*W: Bending moments (drawn on the tension side)"});
}

// The curves of an envelope: its solid line of the largest moments and its
// dashed line of the smallest, in the order of the members.
std::vector<const Shape*> Curves(const Scene& scene, bool dashed) {
  std::vector<const Shape*> curves;
  for (const Shape* s : ShapesOf(scene, Part::Diagram)) {
    if (!s->Filled && s->Dashed == dashed) curves.push_back(s);
  }
  return curves;
}

// A beam of two spans of 10 on a pin and two rollers: dead load D on both
// spans (uniform, 20 a span), live load of 30 on the left span (L1) or the
// right (L2). By the three-moment equation the support moment is
// -(w1 + w2) * L^2 / 16: -62.5 with both spans loaded, -43.75 with one.
// Span 1 under SPAN1 (w = 5, R1 = 20.625) peaks at 20.625^2 / 10 = 42.54;
// under SPAN2 (w = 2, R1 = 10 - 4.375 = 5.625) at 5.625^2 / 4 = 7.91, at
// x = 2.8125: the smallest curve's largest value, sagging like the largest.
TEST(CombinationViews, TheMomentEnvelopeDrawsBothCurvesNamingTheirCombinations) {
  std::vector<LoadCase> cases = {CaseOf("D", TwoSpanBeam({{1, -20}, {2, -20}})),
                                 CaseOf("L1", TwoSpanBeam({{1, -30}})),
                                 CaseOf("L2", TwoSpanBeam({{2, -30}}))};
  ASSERT_EQ(AnalyseLoadCases(cases).Status, LoadCasesStatus::Solved);
  const std::vector<Combination> combinations = {
      {"BOTH", {{0, 1}, {1, 1}, {2, 1}}}, {"SPAN1", {{0, 1}, {1, 1}}}, {"SPAN2", {{0, 1}, {2, 1}}}};
  DrawnResults drawn;
  for (const Combination& c : combinations) {
    drawn.EnvelopeNames.push_back(c.Name);
    drawn.EnvelopeStates.push_back(CombinationMemberStates(cases, c));
  }
  drawn.EnvelopeCaption = "3 combinations";
  drawn.Caption = "not this one";
  const Scene scene = Draw(cases[0].Frame, FrameView::MomentEnvelope, drawn);
  EXPECT_EQ(LabelsOf(scene, Part::Note),
            std::vector<std::string>{
                "3 combinations: Moment envelope, largest and smallest (drawn on the tension "
                "side)"});
  const std::vector<std::string> labels = LabelsOf(scene, Part::Diagram);
  // Each curve's largest and smallest, signed (+ sagging), with its combination.
  EXPECT_EQ(labels,
            (std::vector<std::string>{"+42.54 SPAN1", "+42.54 SPAN2", "+7.91 SPAN1", "+7.91 SPAN2",
                                      "-43.75 SPAN1", "-43.75 SPAN1", "-62.5 BOTH", "-62.5 BOTH"}));
  // Two curves a member, a solid one of the largest moments and a dashed one
  // of the smallest, so that they read in black and white; both under the
  // beam where they sag (the tension side), the smallest over the support.
  const std::vector<const Shape*> solid = Curves(scene, false), dashed = Curves(scene, true);
  ASSERT_EQ(solid.size(), 2u);
  ASSERT_EQ(dashed.size(), 2u);
  EXPECT_NE(solid[0]->Line, dashed[0]->Line);
  const FrameTransform& page = scene.Panels.at(0).Frame;
  const double perValue = scene.Panels[0].PerValue;
  EXPECT_GT(perValue, 0);
  const Point left = page.Page(0, 0), middle = page.Page(10, 0);
  auto deepest = [](const Shape* s) {
    return *std::max_element(s->Points.begin(), s->Points.end(),
                             [](Point a, Point b) { return a.Y < b.Y; });
  };
  EXPECT_NEAR(deepest(solid[0]).Y - left.Y, 42.539 * perValue, 0.05);
  EXPECT_NEAR(deepest(solid[0]).X, page.Page(4.125, 0).X, 0.5 * page.Scale);
  EXPECT_NEAR(deepest(dashed[0]).Y - left.Y, 5.625 * 5.625 / 4 * perValue, 0.05);
  EXPECT_NEAR(deepest(dashed[0]).X, page.Page(2.8125, 0).X, 0.5 * page.Scale);
  const auto highest = std::min_element(dashed[0]->Points.begin(), dashed[0]->Points.end(),
                                        [](Point a, Point b) { return a.Y < b.Y; });
  EXPECT_NEAR(highest->Y, middle.Y - 62.5 * perValue, 1e-6);
  EXPECT_NEAR(highest->X, middle.X, 1e-6);
}

// The same beam under factored patterns, 1.35 D with 1.5 L on both spans or
// one: under SPAN2 the left span carries only 1.35 D, 2.7 a length, its
// support moment -(2.7 + 7.2) * 100 / 16 = -61.875, R1 = 13.5 - 6.1875 =
// 7.3125 and M(x) = 7.3125 x - 1.35 x^2: +9.225 at 2 (the others give far
// more there), the smallest curve's peak 7.3125^2 / 5.4 = 9.902 at 2.708. The
// smallest curve is still sagging there and reads so, not as 0.
TEST(CombinationViews, TheSmallestCurveOfFactoredPatternsStaysSagging) {
  std::vector<LoadCase> cases = {CaseOf("D", TwoSpanBeam({{1, -20}, {2, -20}})),
                                 CaseOf("L1", TwoSpanBeam({{1, -30}})),
                                 CaseOf("L2", TwoSpanBeam({{2, -30}}))};
  ASSERT_EQ(AnalyseLoadCases(cases).Status, LoadCasesStatus::Solved);
  const std::vector<Combination> combinations = {{"BOTH", {{0, 1.35}, {1, 1.5}, {2, 1.5}}},
                                                 {"SPAN1", {{0, 1.35}, {1, 1.5}}},
                                                 {"SPAN2", {{0, 1.35}, {2, 1.5}}}};
  DrawnResults drawn;
  for (const Combination& c : combinations) {
    drawn.EnvelopeNames.push_back(c.Name);
    drawn.EnvelopeStates.push_back(CombinationMemberStates(cases, c));
  }
  const Scene scene = Draw(cases[0].Frame, FrameView::MomentEnvelope, drawn);
  const std::vector<std::string> labels = LabelsOf(scene, Part::Diagram);
  EXPECT_NE(std::find(labels.begin(), labels.end(), "+9.902 SPAN2"), labels.end())
      << ::testing::PrintToString(labels);
  // The dashed curve of the left span at 2: +9.225, between its neighbouring
  // sections to the chord of the parabola.
  const std::vector<const Shape*> dashed = Curves(scene, true);
  ASSERT_EQ(dashed.size(), 2u);
  const FrameTransform& page = scene.Panels.at(0).Frame;
  const double x = page.Page(2, 0).X, beam = page.Page(2, 0).Y;
  const std::vector<Point>& p = dashed[0]->Points;
  bool found = false;
  for (std::size_t i = 0; i + 1 < p.size() && !found; ++i) {
    if (p[i].X <= x && p[i + 1].X > x) {
      const double y = p[i].Y + (p[i + 1].Y - p[i].Y) * (x - p[i].X) / (p[i + 1].X - p[i].X);
      EXPECT_NEAR((y - beam) / scene.Panels[0].PerValue, 9.225, 0.05);
      found = true;
    }
  }
  EXPECT_TRUE(found);
}

// The peak under a point load lies between evenly spaced sections; the
// envelope takes it where it is. Without combinations the curves are those
// of the cases: A (10 at 3.3, peak 22.11) and B (10 at 6.1, peak 23.79).
TEST(CombinationViews, TheEnvelopeKeepsThePeaksUnderPointLoads) {
  FrameModel beam = NewFrame(2, 1, 2.0E+8);
  SetJoint(beam, 1, 0, 0, Pinned);
  SetJoint(beam, 2, 10, 0, Roller);
  SetMember(beam, 1, 1, 2, 1.0E-4f, 1.0E-2f);
  std::vector<LoadCase> cases = {CaseOf("A", beam), CaseOf("B", beam)};
  AddLoad(cases[0].Frame, 1, PointLoad, -10, 3.3f);
  AddLoad(cases[1].Frame, 1, PointLoad, -10, 6.1f);
  ASSERT_EQ(AnalyseLoadCases(cases).Status, LoadCasesStatus::Solved);
  DrawnResults drawn;
  for (const Combination& c : CasesAsCombinations(cases)) {
    drawn.EnvelopeNames.push_back(c.Name);
    drawn.EnvelopeStates.push_back(CombinationMemberStates(cases, c));
  }
  const Scene scene = Draw(cases[0].Frame, FrameView::MomentEnvelope, drawn);
  // The largest curve's peak, and the smallest curve's, where the two
  // diagrams cross: 3.3 * (10 - x) = 3.9 * x at x = 4.583, 17.875 (either
  // combination gives it).
  const std::vector<std::string> labels = LabelsOf(scene, Part::Diagram);
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_NEAR(std::stod(labels[0]), 17.875, 0.006) << labels[0];
  EXPECT_EQ(labels[1], "+23.79 B");
  // Where A governs, the largest curve passes through A's own peak.
  const FrameTransform& page = scene.Panels.at(0).Frame;
  const Point peakA =
      page.Page(3.3, 0) + Point{0, 10 * 3.3f * 6.7f / 10 * scene.Panels[0].PerValue};
  const std::vector<const Shape*> curves = Curves(scene, false);
  ASSERT_EQ(curves.size(), 1u);
  const bool through = std::any_of(
      curves[0]->Points.begin(), curves[0]->Points.end(),
      [&](Point p) { return std::fabs(p.X - peakA.X) < 1e-3 && std::fabs(p.Y - peakA.Y) < 0.01; });
  EXPECT_TRUE(through);
}

}  // namespace
}  // namespace kestrel
