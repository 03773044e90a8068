// Every label of the pictures of the corpus frames belongs to its member or
// joint and lies nearer to it than to any other, covers nothing, and the same
// frames numbered the other way round, their members stored from the other
// end, draw the same labels at the same places.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/analysis.h"
#include "drawing/sheets.h"
#include "support/picture_corpus.h"

namespace kestrel {
namespace {

using testing::LabelFaults;
using testing::PictureCorpus;

const std::vector<FrameView> AllViews = {FrameView::Loads, FrameView::Deformed, FrameView::Moment,
                                         FrameView::Shear, FrameView::Axial};

DrawnResults SolvedFrame(FrameModel& frame) {
  const AnalysisOutcome outcome = AnalyseFrame(frame);
  EXPECT_EQ(outcome.Status, AnalysisStatus::Solved) << outcome.Message;
  DrawnResults drawn;
  drawn.Solved = true;
  return drawn;
}

Scene Panel(const FrameModel& frame, FrameView view, const DrawnResults& drawn) {
  const Sheet sheet = CanvasSheet(frame, {view}, drawn);
  Scene scene;
  DrawSheetPanel(frame, sheet, 0, scene, drawn);
  return scene;
}

TEST(LabelCorpus, EveryLabelBelongsNearItsOwnerAndCoversNothing) {
  for (testing::CorpusFrame& c : PictureCorpus()) {
    const DrawnResults drawn = SolvedFrame(c.Frame);
    for (const FrameView view : AllViews) {
      SCOPED_TRACE(std::string(c.Name) + " " + ViewFileWord(view));
      const Scene scene = Panel(c.Frame, view, drawn);
      ASSERT_EQ(scene.Panels.size(), 1u);
      EXPECT_FALSE(scene.Panels[0].Crowded);
      const std::vector<std::string> faults = LabelFaults(c.Frame, scene);
      EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
      for (const Label& l : scene.Labels) EXPECT_GE(l.Size, 7) << l.Text;
    }
  }
}

// The values a picture shows, where: the text and the centre of its box
// (its marks and notes, its numbers and titles left out: those name members).
using Placed = std::tuple<std::string, double, double>;
std::vector<Placed> ValuesOf(const Scene& scene) {
  std::vector<Placed> values;
  for (const Label& l : scene.Labels) {
    switch (l.Of) {
      case Part::Diagram:
      case Part::Deflected:
      case Part::MemberLoad:
      case Part::JointLoad:
      case Part::Reaction:
      case Part::Dimension: {
        const Point c = LabelBox(l).Centre();
        // Sorted to half a point, so that the same places come in the same order.
        values.push_back({l.Text, std::round(c.X * 2) / 2, std::round(c.Y * 2) / 2});
        break;
      }
      default:
        break;
    }
  }
  std::sort(values.begin(), values.end());
  return values;
}

TEST(LabelCorpus, AFrameNumberedTheOtherWayDrawsTheSameValuesInTheSamePlaces) {
  for (testing::CorpusFrame& c : PictureCorpus()) {
    FrameModel other = testing::Renumbered(c.Frame);
    const DrawnResults drawn = SolvedFrame(c.Frame), drawnOther = SolvedFrame(other);
    for (const FrameView view : AllViews) {
      SCOPED_TRACE(std::string(c.Name) + " " + ViewFileWord(view));
      const Scene a = Panel(c.Frame, view, drawn), b = Panel(other, view, drawnOther);
      const std::vector<Placed> va = ValuesOf(a), vb = ValuesOf(b);
      EXPECT_FALSE(va.empty());
      ASSERT_EQ(va.size(), vb.size());
      for (std::size_t i = 0; i < va.size(); ++i) {
        EXPECT_EQ(std::get<0>(va[i]), std::get<0>(vb[i]));
        EXPECT_NEAR(std::get<1>(va[i]), std::get<1>(vb[i]), 0.5) << std::get<0>(va[i]);
        EXPECT_NEAR(std::get<2>(va[i]), std::get<2>(vb[i]), 0.5) << std::get<0>(va[i]);
      }
    }
  }
}

}  // namespace
}  // namespace kestrel
