// What a picture of a frame holds, read back from its scene: the frame to
// scale with Y up, a support symbol that says what each support holds, hinges
// at pinned ends, load arrows that point the way the loads act, and labels
// that do not pile up on a large frame.
#include "drawing/frame_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "bench/frame_builders.h"
#include "drawing/frame_layout.h"
#include "drawing/sheets.h"

namespace kestrel {
namespace {

using namespace kestrel::frames;

std::vector<const Shape*> ShapesOf(const Scene& scene, Part part) {
  std::vector<const Shape*> found;
  for (const Shape& s : scene.Shapes) {
    if (s.Of == part) found.push_back(&s);
  }
  return found;
}

bool HasLabel(const Scene& scene, const std::string& text) {
  return std::any_of(scene.Labels.begin(), scene.Labels.end(),
                     [&](const Label& l) { return l.Text == text; });
}

Scene Draw(const FrameModel& frame, FrameView view = FrameView::Loads) {
  Scene scene;
  scene.Width = 600;
  scene.Height = 400;
  DrawFramePanel(frame, view, {0, 0, scene.Width, scene.Height}, scene);
  return scene;
}

// Where the loads view of a 600 x 400 panel draws the joint.
Point PageOf(const FrameModel& frame, int joint) {
  const Scene scene = Draw(frame);
  return scene.Panels.at(0).Frame.Page(frame.JointX[joint], frame.JointY[joint]);
}

// An arrowhead is a filled triangle whose first point is the tip: the page
// direction it points in.
struct Head {
  Point Tip;
  Point Direction;
};
std::vector<Head> HeadsOf(const Scene& scene, Part part) {
  std::vector<Head> heads;
  for (const Shape* s : ShapesOf(scene, part)) {
    if (!s->Filled || s->Radius > 0 || s->Points.size() != 3) continue;
    const Point base = 0.5 * (s->Points[1] + s->Points[2]);
    const Point d = s->Points[0] - base;
    const double length = std::hypot(d.X, d.Y);
    heads.push_back({s->Points[0], (1 / length) * d});
  }
  return heads;
}

TEST(SupportKindOf, NamesWhatTheNonZeroFlagsHold) {
  const struct {
    float X, Y, R;
    SupportKind Kind;
  } cases[] = {
      {0, 0, 0, SupportKind::None},         {1, 1, 1, SupportKind::Fixed},
      {1, 1, 0, SupportKind::Pinned},       {0, 1, 0, SupportKind::RollerInX},
      {1, 0, 0, SupportKind::RollerInY},    {0, 0, 1, SupportKind::RotationOnly},
      {0, 1, 1, SupportKind::SlidingInX},   {1, 0, 1, SupportKind::SlidingInY},
      {0.5f, 0.5f, 0, SupportKind::Pinned},
  };
  for (const auto& c : cases) {
    FrameModel frame = NewFrame(2, 0, 1);
    const JointDofs d = DofsOf(2);
    frame.DofRestrained[d.X] = c.X;
    frame.DofRestrained[d.Y] = c.Y;
    frame.DofRestrained[d.Rotation] = c.R;
    EXPECT_EQ(SupportKindOf(frame, 2), c.Kind) << c.X << c.Y << c.R;
  }
}

// Seven columns side by side, each standing on a support of another kind.
TEST(FramePicture, EachSupportShowsWhatItHolds) {
  const struct {
    Restraints Held;
    bool Rollers;  // drawn on rollers: it moves along them
    bool Below;    // under the base (it holds Y)
    bool Beside;   // to one side of it (it holds X only)
  } kinds[] = {
      {Fixed, false, true, false},
      {Pinned, false, true, false},
      {Roller, true, true, false},
      {{false, true, true}, true, true, false},   // sliding in X
      {{true, false, false}, true, false, true},  // roller moving in Y
      {{true, false, true}, true, false, true},   // sliding in Y
      {{false, false, true}, false, false, false},
  };
  const int n = static_cast<int>(std::size(kinds));
  FrameModel frame = NewFrame(2 * n, n, 1);
  for (int i = 0; i < n; ++i) {
    SetJoint(frame, 2 * i + 1, 10.0f * static_cast<float>(i), 0, kinds[i].Held);
    SetJoint(frame, 2 * i + 2, 10.0f * static_cast<float>(i), 10);
    SetMember(frame, i + 1, 2 * i + 1, 2 * i + 2, 1, 1);
  }
  const Scene scene = Draw(frame);
  const std::vector<const Shape*> supports = ShapesOf(scene, Part::Support);
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE("support " + std::to_string(i + 1));
    const Point base = PageOf(frame, 2 * i + 1);
    const Point top = PageOf(frame, 2 * i + 2);
    const double reach = 0.4 * std::fabs(PageOf(frame, 3).X - PageOf(frame, 1).X);
    bool any = false, rollers = false, above = false, below = false, left = false, right = false;
    for (const Shape* s : supports) {
      for (const Point& p : s->Points) {
        if (std::hypot(p.X - top.X, p.Y - top.Y) < reach) ADD_FAILURE() << "at a free joint";
        if (std::hypot(p.X - base.X, p.Y - base.Y) > reach) continue;
        any = true;
        rollers = rollers || s->Radius > 0;
        above = above || p.Y < base.Y - 1;
        below = below || p.Y > base.Y + 1;
        left = left || p.X < base.X - 1;
        right = right || p.X > base.X + 1;
      }
    }
    EXPECT_TRUE(any);
    EXPECT_EQ(rollers, kinds[i].Rollers);
    if (kinds[i].Below) {
      EXPECT_TRUE(below && !above);
    } else if (kinds[i].Beside) {
      EXPECT_TRUE(left != right);
    } else {
      EXPECT_TRUE(above && below && left && right);
    }
  }
}

TEST(FramePicture, IsToScaleWithYUpAndHingesAtThePinnedEnds) {
  FrameModel frame = NewFrame(4, 3, 1);
  SetJoint(frame, 1, 0, 0, Fixed);
  SetJoint(frame, 2, 0, 10);
  SetJoint(frame, 3, 20, 10);
  SetJoint(frame, 4, 20, 0, Pinned);
  SetMember(frame, 1, 1, 2, 1, 1, true, false);
  SetMember(frame, 2, 2, 3, 1, 1, false, true);
  SetMember(frame, 3, 3, 4, 1, 1);
  const Point p1 = PageOf(frame, 1), p2 = PageOf(frame, 2), p3 = PageOf(frame, 3);
  EXPECT_LT(p2.Y, p1.Y);  // joint 2 is above joint 1
  EXPECT_GT(p3.X, p2.X);
  EXPECT_NEAR(std::hypot(p3.X - p2.X, p3.Y - p2.Y), 2 * std::hypot(p2.X - p1.X, p2.Y - p1.Y), 1e-6);

  const Scene scene = Draw(frame);
  const std::vector<const Shape*> hinges = ShapesOf(scene, Part::Hinge);
  ASSERT_EQ(hinges.size(), 2u);
  const Point h1 = hinges[0]->Points[0], h2 = hinges[1]->Points[0];
  EXPECT_NEAR(h1.X, p1.X, 1e-9);  // on member 1, next to joint 1
  EXPECT_LT(std::hypot(h1.X - p1.X, h1.Y - p1.Y), 3 * hinges[0]->Radius);
  EXPECT_NEAR(h2.Y, p3.Y, 1e-9);  // on member 2, next to joint 3
  EXPECT_LT(std::hypot(h2.X - p3.X, h2.Y - p3.Y), 3 * hinges[1]->Radius);
  for (const char* number : {"1", "2", "3", "4"}) EXPECT_TRUE(HasLabel(scene, number));
  EXPECT_EQ(ShapesOf(scene, Part::Member).size(), 3u);
}

// A member from (0, 0) to (dx, dy) on two pinned supports with one load: the
// page direction its arrowheads point in and the label it carries.
struct LoadCase {
  const char* Name;
  float Dx, Dy;
  MemberLoad Load;
  Point Direction;  // on the page, y downward
  const char* Text;
};

TEST(FramePicture, MemberLoadsPointTheWayTheyActInMemberAxes) {
  const LoadCase cases[] = {
      {"point down on a beam drawn left to right", 10, 0, {PointLoad, -10, 5, 0}, {0, 1}, "10"},
      {"point up on a beam drawn left to right", 10, 0, {PointLoad, 4, 5, 0}, {0, -1}, "4"},
      {"negative point load on a beam drawn right to left",
       -10,
       0,
       {PointLoad, -10, 5, 0},
       {0, -1},
       "10"},
      {"uniform on a column drawn upward acts to the left",
       0,
       10,
       {UniformLoad, 6, 0, 10},
       {-1, 0},
       "6 total, w = 0.6"},
      {"triangular on part of a beam",
       10,
       0,
       {IncreasingToEnd2, -3, 2, 6},
       {0, 1},
       "3 total, w = 0 to 1"},
      {"triangular the other way",
       10,
       0,
       {IncreasingToEnd1, -3, 2, 6},
       {0, 1},
       "3 total, w = 0 to 1"},
      {"axial along the member", 10, 0, {AxialLoad, 2.5f, 5, 0}, {1, 0}, "2.5"},
      {"axial against it", 0, 10, {AxialLoad, -2, 5, 0}, {0, 1}, "2"},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.Name);
    FrameModel frame = NewFrame(2, 1, 1);
    SetJoint(frame, 1, 0, 0, Pinned);
    SetJoint(frame, 2, c.Dx, c.Dy, Pinned);
    SetMember(frame, 1, 1, 2, 1, 1);
    frame.MemberLoadCount[1] = 1;
    frame.MemberLoads[1][1] = c.Load;
    const Scene scene = Draw(frame);
    const std::vector<Head> heads = HeadsOf(scene, Part::MemberLoad);
    ASSERT_FALSE(heads.empty());
    for (const Head& h : heads) {
      EXPECT_NEAR(h.Direction.X, c.Direction.X, 1e-9);
      EXPECT_NEAR(h.Direction.Y, c.Direction.Y, 1e-9);
    }
    EXPECT_TRUE(HasLabel(scene, c.Text));
    if (WholeNumber(c.Load.LoadType) == PointLoad) {
      // Its tip touches the member at the load's place.
      ASSERT_EQ(heads.size(), 1u);
      const Point mid = 0.5 * (PageOf(frame, 1) + PageOf(frame, 2));
      EXPECT_LT(std::hypot(heads[0].Tip.X - mid.X, heads[0].Tip.Y - mid.Y), 1e-6);
    }
  }
}

// Every kind of the member load table is drawn on a beam from left to right:
// arrows along the member axis or the global axis it acts on (up the page for
// +y and +Y, to the right for +x and +X), a concentrated moment as a turning
// arrow, and a label that starts with its weight (a load given per length
// with its total, and its intensity after "w = ").
TEST(FramePicture, EveryKindOfMemberLoadHasItsSymbol) {
  for (const LoadKindInfo& kind : LoadKinds()) {
    SCOPED_TRACE(kind.Name);
    FrameModel frame = NewFrame(2, 1, 1);
    SetJoint(frame, 1, 0, 0, Pinned);
    SetJoint(frame, 2, 10, 0, Pinned);
    SetMember(frame, 1, 1, 2, 1, 1);
    AddLoad(frame, 1, kind.Number, 4, 2, 6);
    const Scene scene = Draw(frame);
    const bool alongX =
        kind.Direction == LoadDirection::GlobalX ||
        (kind.Direction == LoadDirection::MemberAxes && kind.Axis == LoadAxis::Along);
    const Point direction = alongX ? Point{1, 0} : Point{0, -1};
    const std::vector<Head> heads = HeadsOf(scene, Part::MemberLoad);
    ASSERT_FALSE(heads.empty());
    if (kind.Axis == LoadAxis::About) {
      // One turning arrow, its arc around the load's place.
      EXPECT_EQ(heads.size(), 1u);
      const Point at = PageOf(frame, 1) + 0.2 * (PageOf(frame, 2) - PageOf(frame, 1));
      const double away = std::hypot(heads[0].Tip.X - at.X, heads[0].Tip.Y - at.Y);
      EXPECT_GT(away, 3);
      EXPECT_LT(away, 20);
    } else {
      for (const Head& h : heads) {
        EXPECT_NEAR(h.Direction.X, direction.X, 1e-9);
        EXPECT_NEAR(h.Direction.Y, direction.Y, 1e-9);
      }
    }
    const std::string intensity = "w = " + ValueText(4);
    const std::string intensityRising = "w = 0 to " + ValueText(4);
    EXPECT_TRUE(std::any_of(scene.Labels.begin(), scene.Labels.end(), [&](const Label& l) {
      if (l.Of != Part::MemberLoad) return false;
      if (kind.Measure == LoadMeasure::Total) return l.Text.starts_with(ValueText(4));
      return l.Text.find(intensity) != std::string::npos ||
             l.Text.find(intensityRising) != std::string::npos;
    }));
  }
}

TEST(FramePicture, JointForcesAndMomentsPointTheirWay) {
  FrameModel frame = NewFrame(3, 2, 1);
  SetJoint(frame, 1, 0, 0, Fixed);
  SetJoint(frame, 2, 0, 10, Free, {5, 0, 0});
  SetJoint(frame, 3, 10, 10, Free, {0, -2, 0});
  SetMember(frame, 1, 1, 2, 1, 1);
  SetMember(frame, 2, 2, 3, 1, 1);
  std::vector<Head> heads = HeadsOf(Draw(frame), Part::JointLoad);
  ASSERT_EQ(heads.size(), 2u);
  EXPECT_NEAR(heads[0].Direction.X, 1, 1e-9);  // 5 in +X: to the right, at joint 2
  EXPECT_LT(std::hypot(heads[0].Tip.X - PageOf(frame, 2).X, heads[0].Tip.Y - PageOf(frame, 2).Y),
            1e-6);
  EXPECT_NEAR(heads[1].Direction.Y, 1, 1e-9);  // -2 in Y: down the page

  // A moment turns as seen: counter-clockwise when positive.
  for (const float moment : {7.5f, -7.5f}) {
    frame.DofLoad[DofsOf(3).Rotation] = moment;
    frame.DofLoad[DofsOf(3).Y] = 0;
    frame.DofLoad[DofsOf(2).X] = 0;
    const Scene scene = Draw(frame);
    const Point c = PageOf(frame, 3);
    double turned = 0;
    for (const Shape* s : ShapesOf(scene, Part::JointLoad)) {
      for (std::size_t i = 1; i < s->Points.size() && !s->Filled; ++i) {
        const Point a = s->Points[i - 1] - c, b = s->Points[i] - c;
        turned += std::atan2(-(a.X * b.Y - a.Y * b.X), a.X * b.X + a.Y * b.Y);
      }
    }
    EXPECT_GT(turned * moment, 0) << "seen counter-clockwise is positive";
    EXPECT_GT(std::fabs(turned), 4.0);  // about three quarters of a turn
    EXPECT_TRUE(HasLabel(scene, ValueText(std::fabs(moment)))) << "labelled by its size";
  }
}

TEST(FramePicture, LoadsOffTheirMemberAndDegenerateFramesStayOnThePage) {
  FrameModel frame = NewFrame(3, 2, 1);
  SetJoint(frame, 1, 0, 0, Pinned);
  SetJoint(frame, 2, 10, 0, Roller);
  SetJoint(frame, 3, 10, 0);  // the same place as joint 2: member 2 has length 0
  SetMember(frame, 1, 1, 2, 1, 1);
  SetMember(frame, 2, 2, 3, 1, 1);
  AddLoad(frame, 1, PointLoad, -1, 1.0E30f);
  AddLoad(frame, 1, UniformLoad, -1, -5, 1.0E30f);
  AddLoad(frame, 2, UniformLoad, -1, 0, 3);
  for (const Scene& scene : {Draw(frame), Draw(NewFrame(2, 0, 1))}) {
    for (const Shape& s : scene.Shapes) {
      for (const Point& p : s.Points) {
        EXPECT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y));
        EXPECT_GT(p.X, -600);
        EXPECT_LT(p.X, 1200);
      }
    }
  }
}

// A frame too large for 7-point labels of every load: its structure, and its
// largest loads and reactions marked on it and listed beside it, nothing
// piled up and nothing smaller than 7 points.
TEST(FramePicture, ALargeFrameShowsItsStructureAndItsLargestValuesInATable) {
  FrameModel frame = MixedFrame(10, 60, 7);
  DrawnResults solved;
  solved.Solved = AnalyseFrame(frame).Status == AnalysisStatus::Solved;
  ASSERT_TRUE(solved.Solved);
  const Scene scene = FramePicture(frame, {FrameView::Loads}, solved);
  ASSERT_EQ(scene.Panels.size(), 1u);
  EXPECT_TRUE(scene.Panels[0].Crowded);
  std::vector<std::string> table;
  std::vector<Box> boxes;
  int marks = 0;
  for (const Label& l : scene.Labels) {
    EXPECT_GE(l.Size, 7);
    if (l.Of == Part::Table) table.push_back(l.Text);
    if (l.Of == Part::Marker) {
      ++marks;
      EXPECT_NE(l.Owner.Kind, OwnerKind::None);
    }
    if (l.Of != Part::Table && l.Of != Part::Legend && l.Of != Part::Note) {
      boxes.push_back(LabelBox(l));
    }
  }
  ASSERT_FALSE(table.empty());
  EXPECT_TRUE(table[0].starts_with("The 10 largest loads of ")) << table[0];
  EXPECT_TRUE(std::any_of(table.begin(), table.end(), [](const std::string& t) {
    return t.starts_with("The 10 largest reactions of ");
  }));
  EXPECT_EQ(marks, 20);
  std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.X0 < b.X0; });
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_GE(boxes[i].X0, 0);
    EXPECT_LE(boxes[i].X1, scene.Width);
    EXPECT_GE(boxes[i].Y0, 0);
    EXPECT_LE(boxes[i].Y1, scene.Height);
    for (std::size_t k = i + 1; k < boxes.size() && boxes[k].X0 < boxes[i].X1; ++k) {
      EXPECT_FALSE(Overlap(boxes[i], boxes[k])) << i << " " << k;
    }
  }
  for (const Label& l : scene.Labels) {
    if (l.Of != Part::Table) continue;
    EXPECT_LE(LabelBox(l).Y1, scene.Height);
  }
}

TEST(FramePicture, AFrameOfThirtyTwoThousandMembersDrawsThemAllWithItsLargestValues) {
  const FrameModel frame = BuildingFrame(20, 780);
  const Scene scene = FramePicture(frame, {FrameView::Loads});
  EXPECT_LE(std::max(scene.Width, scene.Height), 3000);
  EXPECT_EQ(ShapesOf(scene, Part::Member).size(), static_cast<std::size_t>(MemberTotal(frame)));
  EXPECT_TRUE(scene.Panels.at(0).Crowded);
  EXPECT_LT(scene.Labels.size(), 100u);
}

TEST(FramePicture, SizesFollowTheFrameFromAShortBeamToATallBuilding) {
  FrameModel beam = NewFrame(2, 1, 1);
  SetJoint(beam, 1, 0, 0, Pinned);
  SetJoint(beam, 2, 0.5f, 0, Roller);
  SetMember(beam, 1, 1, 2, 1, 1);
  const PanelSize small = PreferredPanelSize(beam);
  const PanelSize storeys20 = PreferredPanelSize(BuildingFrame(10, 20));
  const PanelSize storeys780 = PreferredPanelSize(BuildingFrame(20, 780));
  EXPECT_GE(small.Width, 400);
  EXPECT_GT(storeys20.Height, small.Height);
  EXPECT_GT(storeys20.Width, small.Width);
  EXPECT_LE(storeys780.Height, 3000);
  // An ordinary member of the 20-storey frame keeps the length it would have
  // on its own, and its texts their full size.
  const FrameLayout layout =
      FitFrame(BuildingFrame(10, 20), {0, 0, storeys20.Width, storeys20.Height});
  EXPECT_NEAR(layout.Member, 64, 8);
  EXPECT_GE(layout.Sizes.Text, 8);
  const FrameLayout beamLayout = FitFrame(beam, {0, 0, small.Width, small.Height});
  EXPECT_GT(beamLayout.Member, 250);  // the beam fills the panel
  EXPECT_LE(beamLayout.Sizes.Text, 10);
  EXPECT_LE(beamLayout.Sizes.Arrow, 34);
}

}  // namespace
}  // namespace kestrel
