// The faults an engineer found in the pictures, each on the smallest frame
// that shows it, and what a calculation drawing must carry: reactions,
// dimensions, a legend, load intensities and units.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "drawing/frame_picture.h"
#include "support/picture_corpus.h"

namespace kestrel {
namespace {

using namespace kestrel::frames;

constexpr Box Panel{0, 0, 640, 480};

Scene Draw(const FrameModel& frame, FrameView view, DrawnResults drawn = {}) {
  Scene scene;
  DrawFramePanel(frame, view, Panel, scene, drawn);
  return scene;
}

FrameModel Solved(FrameModel frame) {
  const AnalysisOutcome outcome = AnalyseFrame(frame);
  EXPECT_EQ(outcome.Status, AnalysisStatus::Solved) << outcome.Message;
  return frame;
}

DrawnResults WithReactions() {
  DrawnResults drawn;
  drawn.Solved = true;
  return drawn;
}

std::vector<std::string> TextsOf(const Scene& scene, Part part) {
  std::vector<std::string> texts;
  for (const Label& l : scene.Labels) {
    if (l.Of == part) texts.push_back(l.Text);
  }
  std::sort(texts.begin(), texts.end());
  return texts;
}

std::vector<const Shape*> ShapesOf(const Scene& scene, Part part) {
  std::vector<const Shape*> found;
  for (const Shape& s : scene.Shapes) {
    if (s.Of == part) found.push_back(&s);
  }
  return found;
}

bool Has(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// A propped cantilever of 8 under 80 in all (w = 10): clamped at one end,
// on a roller at the other. The clamp's moment w L^2 / 8 = 80, the span's
// 9 w L^2 / 128 = 45 at 3 from the roller; the shears 5 w L / 8 = 50 at the
// clamp and -3 w L / 8 = -30 at the roller, turning the member clockwise
// positive.
FrameModel ProppedCantilever(bool fromTheRoller) {
  FrameModel frame = NewFrame(2, 1, 2.0E+8);
  SetJoint(frame, 1, 0, 0, Fixed);
  SetJoint(frame, 2, 8, 0, Roller);
  if (fromTheRoller) {
    SetMember(frame, 1, 2, 1, 1.0E-4f, 1.0E-2f);
  } else {
    SetMember(frame, 1, 1, 2, 1.0E-4f, 1.0E-2f);
  }
  AddLoad(frame, 1, UniformLoad, fromTheRoller ? 80 : -80, 0, 8);
  return Solved(frame);
}

TEST(PictureFaults, AMemberStoredFromEitherEndDrawsTheSameDiagramsAndLabels) {
  const FrameModel a = ProppedCantilever(false), b = ProppedCantilever(true);
  const struct {
    FrameView View;
    std::vector<std::string> Labels;
  } views[] = {{FrameView::Moment, {"45", "80"}}, {FrameView::Shear, {"-30", "50"}}};
  for (const auto& v : views) {
    SCOPED_TRACE(ViewFileWord(v.View));
    const Scene sa = Draw(a, v.View), sb = Draw(b, v.View);
    EXPECT_EQ(TextsOf(sa, Part::Diagram), v.Labels);
    EXPECT_EQ(TextsOf(sb, Part::Diagram), v.Labels);
    // The same outline, point for point, not upside down.
    const std::vector<const Shape*> da = ShapesOf(sa, Part::Diagram),
                                    db = ShapesOf(sb, Part::Diagram);
    ASSERT_EQ(da.size(), 1u);
    ASSERT_EQ(db.size(), 1u);
    ASSERT_EQ(da[0]->Points.size(), db[0]->Points.size());
    for (std::size_t i = 0; i < da[0]->Points.size(); ++i) {
      EXPECT_NEAR(da[0]->Points[i].X, db[0]->Points[i].X, 1e-3);
      EXPECT_NEAR(da[0]->Points[i].Y, db[0]->Points[i].Y, 1e-3);
    }
  }
  // The clamp's moment is hogging: drawn and labelled over the beam.
  const Scene moments = Draw(b, FrameView::Moment);
  const Point clamp = moments.Panels.at(0).Frame.Page(0, 0);
  for (const Label& l : moments.Labels) {
    if (l.Text == "80") {
      EXPECT_LT(LabelBox(l).Y1, clamp.Y);
    }
    if (l.Text == "45") {
      EXPECT_GT(LabelBox(l).Y0, clamp.Y);
    }
  }
}

// A symmetric portal under a uniform load on its beam, its right column
// stored from its foot like the left one: the two columns bend as mirror
// images (outer faces in tension at their heads, inner at their feet) and read
// the same, each label the mirror image of the other's.
TEST(PictureFaults, TheColumnsOfASymmetricPortalReadTheSame) {
  FrameModel frame = NewFrame(4, 3, 2.0E+8);
  SetJoint(frame, 1, 0, 0, Fixed);
  SetJoint(frame, 2, 0, 5);
  SetJoint(frame, 3, 8, 5);
  SetJoint(frame, 4, 8, 0, Fixed);
  SetMember(frame, 1, 1, 2, 2E-4f, 1E-2f);
  SetMember(frame, 2, 2, 3, 2E-4f, 1E-2f);
  SetMember(frame, 3, 4, 3, 2E-4f, 1E-2f);
  AddLoad(frame, 2, UniformLoad, -80, 0, 8);
  frame = Solved(frame);
  const Scene scene = Draw(frame, FrameView::Moment);
  const double axis = scene.Panels.at(0).Frame.Page(4, 0).X;
  std::vector<const Label*> left, right;
  for (const Label& l : scene.Labels) {
    if (l.Of != Part::Diagram || l.Owner.Number == 2) continue;
    (l.Owner.Number == 1 ? left : right).push_back(&l);
  }
  ASSERT_EQ(left.size(), 2u);
  ASSERT_EQ(right.size(), left.size());
  for (const Label* l : left) {
    const Point c = LabelBox(*l).Centre();
    const bool mirrored = std::any_of(right.begin(), right.end(), [&](const Label* r) {
      const Point d = LabelBox(*r).Centre();
      return r->Text == l->Text && std::fabs(d.X - (2 * axis - c.X)) < 0.5 &&
             std::fabs(d.Y - c.Y) < 0.5;
    });
    EXPECT_TRUE(mirrored) << l->Text;
  }
  // Outer face at the head: the left column's top label left of it.
  const Point head = scene.Panels[0].Frame.Page(0, 5);
  const Label* top = *std::min_element(
      left.begin(), left.end(), [](const Label* a, const Label* b) { return a->At.Y < b->At.Y; });
  EXPECT_LT(LabelBox(*top).X1, head.X);
}

// A beam clamped at both ends under a uniform load: its end moments w L^2 / 12
// are not its largest (the span's w L^2 / 24 is, sagging), and both are
// labelled, as is a column's base shear.
TEST(PictureFaults, EndValuesThatAreNotTheExtremesAreLabelledToo) {
  FrameModel beam = NewFrame(2, 1, 2.0E+8);
  SetJoint(beam, 1, 0, 0, Fixed);
  SetJoint(beam, 2, 6, 0, Fixed);
  SetMember(beam, 1, 1, 2, 1E-4f, 1E-2f);
  AddLoad(beam, 1, UniformLoad, -60, 0, 6);
  beam = Solved(beam);
  // 60 * 6 / 12 = 30 at each end, 60 * 6 / 24 = 15 at midspan.
  const std::vector<std::string> labels = TextsOf(Draw(beam, FrameView::Moment), Part::Diagram);
  EXPECT_EQ(labels, (std::vector<std::string>{"15", "30", "30"}));

  // The portal's columns: a shear at each end, each its own label.
  const Scene shear = Draw(Solved(testing::PicturePortal()), FrameView::Shear);
  int column1 = 0;
  for (const Label& l : shear.Labels) column1 += l.Of == Part::Diagram && l.Owner.Number == 1;
  EXPECT_GE(column1, 2) << ::testing::PrintToString(TextsOf(shear, Part::Diagram));
}

// A uniform load over each half of a beam: side by side, both rest on the
// member. A third over the whole of it lies beyond them, its base line tied
// to the member at both its ends.
TEST(PictureFaults, DistributedLoadsStackOnlyWhereTheyOverlap) {
  FrameModel frame = NewFrame(2, 1, 1);
  SetJoint(frame, 1, 0, 0, Pinned);
  SetJoint(frame, 2, 10, 0, Roller);
  SetMember(frame, 1, 1, 2, 1, 1);
  AddLoad(frame, 1, UniformLoad, -10, 0, 5);
  AddLoad(frame, 1, UniformLoad, -20, 5, 5);
  const Scene apart = Draw(frame, FrameView::Loads);
  const double beamY = apart.Panels.at(0).Frame.Page(0, 0).Y;
  int arrows = 0;
  for (const Shape* s : ShapesOf(apart, Part::MemberLoad)) {
    if (!s->Filled) continue;  // the heads: each tip on the member
    ++arrows;
    EXPECT_NEAR(s->Points[0].Y, beamY, 1e-6);
  }
  EXPECT_GT(arrows, 4);

  AddLoad(frame, 1, UniformLoad, -30, 0, 10);
  const Scene stacked = Draw(frame, FrameView::Loads);
  const FrameTransform& page = stacked.Panels.at(0).Frame;
  const Point start = page.Page(0, 0), end = page.Page(10, 0);
  bool tiedAtStart = false, tiedAtEnd = false;
  for (const Shape* s : ShapesOf(stacked, Part::MemberLoad)) {
    if (s->Filled || s->Points.size() != 2) continue;
    const Point a = s->Points[0], b = s->Points[1];
    // A line from the member straight out to the upper tier's base.
    if (std::hypot(a.X - start.X, a.Y - start.Y) < 1e-6 && b.Y < a.Y - 5) tiedAtStart = true;
    if (std::hypot(a.X - end.X, a.Y - end.Y) < 1e-6 && b.Y < a.Y - 5) tiedAtEnd = true;
  }
  EXPECT_TRUE(tiedAtStart);
  EXPECT_TRUE(tiedAtEnd);
}

// A joint load where a distributed load ends: heavier and longer than the
// distributed load's arrows, none of which ends at the joint.
TEST(PictureFaults, AJointLoadIsNotTakenForTheLastArrowOfADistributedLoad) {
  FrameModel frame = NewFrame(3, 2, 1);
  SetJoint(frame, 1, 0, 0, Fixed);
  SetJoint(frame, 2, 0, 4);
  SetJoint(frame, 3, 6, 4, Free, {0, -10, 0});
  SetMember(frame, 1, 1, 2, 1, 1);
  SetMember(frame, 2, 2, 3, 1, 1);
  AddLoad(frame, 2, UniformLoad, -30, 0, 6);
  const Scene scene = Draw(frame, FrameView::Loads);
  const Point joint = scene.Panels.at(0).Frame.Page(6, 4);
  double jointWidth = 0, memberWidth = HUGE_VAL;
  for (const Shape* s : ShapesOf(scene, Part::JointLoad)) {
    if (!s->Filled) jointWidth = std::max(jointWidth, s->Width);
  }
  for (const Shape* s : ShapesOf(scene, Part::MemberLoad)) {
    if (s->Filled) {
      EXPECT_GT(std::hypot(s->Points[0].X - joint.X, s->Points[0].Y - joint.Y), 2)
          << "an arrow of the distributed load ends at the joint";
    } else if (s->Points.size() == 2 && std::fabs(s->Points[0].X - s->Points[1].X) < 1e-9) {
      memberWidth = std::min(memberWidth, s->Width);
    }
  }
  EXPECT_GT(jointWidth, 2 * memberWidth);
  EXPECT_NE(ShapesOf(scene, Part::JointLoad)[0]->Line, ShapesOf(scene, Part::MemberLoad)[0]->Line);
}

// A load that lies beyond its member: drawn in a warning colour, and a note
// says so and that the calculation refuses it.
TEST(PictureFaults, ALoadOutsideItsMemberIsDrawnAndNamed) {
  FrameModel frame = NewFrame(2, 1, 1);
  SetJoint(frame, 1, 0, 0, Pinned);
  SetJoint(frame, 2, 10, 0, Roller);
  SetMember(frame, 1, 1, 2, 1, 1);
  AddLoad(frame, 1, UniformLoad, -12, 5, 8);
  const Scene scene = Draw(frame, FrameView::Loads);
  EXPECT_FALSE(ShapesOf(scene, Part::MemberLoad).empty());
  const std::vector<std::string> notes = TextsOf(scene, Part::Table);
  std::string all;
  for (const std::string& n : notes) all += n + " ";
  EXPECT_NE(all.find("Member 1, load 1: uniform -12 from 5 over 8 lies outside the member of"),
            std::string::npos)
      << all;
}

// Every load of the 26-member frame is labelled (or written in a note with a
// mark where it stands): none is left out.
TEST(PictureFaults, NoLoadValueIsDropped) {
  const FrameModel frame = testing::ThreeFloorFrame();
  const Scene scene = Draw(frame, FrameView::Loads);
  std::string shown;
  for (const Label& l : scene.Labels) {
    if (l.Of == Part::MemberLoad || l.Of == Part::JointLoad || l.Of == Part::Table) {
      shown += l.Text + "|";
    }
  }
  for (int m = 1; m <= MemberTotal(frame); ++m) {
    for (int n = 1; n <= LoadTotal(frame, m); ++n) {
      const std::string value = ValueText(std::fabs(frame.MemberLoads[m][n].LoadWeight));
      EXPECT_NE(shown.find(value), std::string::npos) << "member " << m << " load " << n;
    }
  }
  EXPECT_NE(shown.find("8"), std::string::npos);  // the wind
}

// The reactions of a solved frame: an arrow at each restrained direction,
// pointing the way the support pushes, labelled with its size; a moment as a
// curved arrow. The portal's: X 6.292 and 1.208 to the left, Y 29.6 and 28.9
// up, the clamp's moment 94.06.
TEST(PictureFaults, ReactionsStandAtTheSupportsWithTheirSizes) {
  const FrameModel frame = Solved(testing::PicturePortal());
  const Scene scene = Draw(frame, FrameView::Loads, WithReactions());
  std::vector<std::string> expected;
  for (const int j : {1, 4}) {
    const JointDofs d = DofsOf(j);
    for (const int dof : {d.X, d.Y, d.Rotation}) {
      if (frame.DofRestrained[dof] != 0) {
        expected.push_back(ValueText(std::fabs(frame.SupportReaction[dof])));
      }
    }
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(TextsOf(scene, Part::Reaction), expected);
  const FrameTransform& page = scene.Panels.at(0).Frame;
  const Point foot = page.Page(20, 0);
  int up = 0, left = 0;
  for (const Shape* s : ShapesOf(scene, Part::Reaction)) {
    if (!s->Filled || s->Points.size() != 3) continue;
    const Point tip = s->Points[0], base = 0.5 * (s->Points[1] + s->Points[2]);
    if (std::hypot(tip.X - foot.X, tip.Y - foot.Y) > 60) continue;  // joint 4's
    up += tip.Y < base.Y - 0.5;
    left += tip.X < base.X - 0.5;
  }
  EXPECT_EQ(up, 1);
  EXPECT_EQ(left, 1);
  // Not solved: none.
  EXPECT_TRUE(TextsOf(Draw(frame, FrameView::Loads), Part::Reaction).empty());
}

// Dimension lines: the spans below the frame, the heights beside it, each
// part and the whole; equal parts too short to label one by one as one run.
TEST(PictureFaults, DimensionLinesGiveTheSpansAndHeights) {
  EXPECT_EQ(TextsOf(Draw(testing::PicturePortal(), FrameView::Loads), Part::Dimension),
            (std::vector<std::string>{"12", "20"}));
  EXPECT_EQ(TextsOf(Draw(testing::GableFrame(), FrameView::Loads), Part::Dimension),
            (std::vector<std::string>{"10", "2", "4", "5", "5", "6"}));
  const std::vector<std::string> tall =
      TextsOf(Draw(BuildingFrame(1, 60), FrameView::Loads), Part::Dimension);
  EXPECT_TRUE(Has(tall, "60 × 3.5 = 210")) << ::testing::PrintToString(tall);
}

// The legend names the support kinds drawn, what the view's signs mean and,
// with units, the units; every value then carries its unit.
TEST(PictureFaults, TheLegendSaysWhatTheSymbolsSignsAndUnitsAre) {
  const FrameModel frame = Solved(testing::PicturePortal());
  DrawnResults drawn = WithReactions();
  drawn.Style.UnitNames = {"kN", "m"};
  std::string legend;
  for (const Label& l : Draw(frame, FrameView::Shear, drawn).Labels) {
    if (l.Of == Part::Legend) legend += l.Text + " ";
  }
  for (const char* said : {"fixed support", "pinned support", "pinned member end",
                           "+ where it turns the member clockwise", "units: kN, m"}) {
    EXPECT_NE(legend.find(said), std::string::npos) << said << " in " << legend;
  }
  const Scene moments = Draw(frame, FrameView::Moment, drawn);
  for (const Label& l : moments.Labels) {
    if (l.Of == Part::Diagram) {
      EXPECT_TRUE(l.Text.ends_with(" kN\xC2\xB7m")) << l.Text;
    }
  }
  const Scene loads = Draw(frame, FrameView::Loads, drawn);
  EXPECT_TRUE(Has(TextsOf(loads, Part::MemberLoad), "40 kN total, w = 2 kN/m"));
  EXPECT_TRUE(Has(TextsOf(loads, Part::Dimension), "20 m"));
  EXPECT_TRUE(Has(TextsOf(loads, Part::Reaction), "94.06 kN\xC2\xB7m"));
  // Without units, none.
  for (const Label& l : Draw(frame, FrameView::Moment).Labels) {
    EXPECT_EQ(l.Text.find("kN"), std::string::npos) << l.Text;
  }
}

}  // namespace
}  // namespace kestrel
