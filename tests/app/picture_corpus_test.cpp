// The PDF pictures of the corpus frames read back as an engineer checking a
// calculation file would: every load, every member end value, every span
// extreme and every reaction that "kestrel solve --json" gives is on the page
// of its view (moments by their size, shear and axial forces with the signs
// the legend states), at 7 points or more, and every label lies nearer its
// own member or joint than any other.
#include "support/picture_corpus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "disk/frame_disk.h"
#include "drawing/sheets.h"
#include "persistence/frame_file.h"
#include "shell/progress.h"
#include "support/picture_checks.h"
#include "support/test_files.h"

namespace kestrel {
namespace {

using nlohmann::json;
using testing::PdfWord;

// A value a view must show, and what it is.
struct Expected {
  FrameView View;
  double Value;
  std::string What;
};

// A word's value: "25.2", "+7.91", "-3,", "[3]" none.
bool WordValue(std::string text, double& value) {
  while (!text.empty() && (text.back() == ',' || text.back() == ':')) text.pop_back();
  if (text.empty() || text.front() == '[') return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return end != nullptr && *end == 0 && std::isfinite(value);
}

// The values of the solution that each view shows: moments by size at both
// ends and the span's extremes, shear (clockwise positive, as V along the
// member) and axial forces (tension positive) with their signs, reactions and
// loads by size. Values below a millionth of the largest of their kind are
// rounding and not shown.
std::vector<Expected> ExpectedValues(const json& solution, const FrameModel& frame) {
  std::vector<Expected> out;
  struct Kind {
    FrameView View;
    std::vector<std::pair<double, std::string>> Values;
  };
  Kind moment{FrameView::Moment, {}}, shear{FrameView::Shear, {}}, axial{FrameView::Axial, {}},
      loads{FrameView::Loads, {}};
  for (const json& m : solution["member_forces"]) {
    const std::string name = "member " + std::to_string(m["member"].get<int>());
    moment.Values.push_back({std::fabs(m["moment_end1"].get<double>()), name + " moment end 1"});
    moment.Values.push_back({std::fabs(m["moment_end2"].get<double>()), name + " moment end 2"});
    shear.Values.push_back({m["shear_end1"].get<double>(), name + " shear end 1"});
    shear.Values.push_back({-m["shear_end2"].get<double>(), name + " shear end 2"});
    axial.Values.push_back({-m["axial_end1"].get<double>(), name + " axial end 1"});
    axial.Values.push_back({m["axial_end2"].get<double>(), name + " axial end 2"});
    const json& e = m["extremes"];
    for (const char* key : {"max_moment", "min_moment"}) {
      moment.Values.push_back({std::fabs(e[key]["value"].get<double>()), name + " " + key});
    }
    for (const char* key : {"max_shear", "min_shear"}) {
      shear.Values.push_back({e[key]["value"].get<double>(), name + " " + key});
    }
  }
  for (const json& r : solution["reactions"]) {
    const int j = r["joint"].get<int>();
    const JointDofs d = DofsOf(j);
    const std::pair<const char*, int> parts[] = {{"x", d.X}, {"y", d.Y}, {"moment", d.Rotation}};
    for (const auto& [key, dof] : parts) {
      if (frame.DofRestrained[dof] == 0) continue;
      loads.Values.push_back({std::fabs(r[key].get<double>()),
                              "reaction " + std::string(key) + " at joint " + std::to_string(j)});
    }
  }
  for (int j = 1; j <= JointTotal(frame); ++j) {
    const JointDofs d = DofsOf(j);
    for (const int dof : {d.X, d.Y, d.Rotation}) {
      if (frame.DofLoad[dof] != 0) {
        loads.Values.push_back(
            {std::fabs(frame.DofLoad[dof]), "joint load " + std::to_string(dof)});
      }
    }
  }
  for (int m = 1; m <= MemberTotal(frame); ++m) {
    for (int n = 1; n <= LoadTotal(frame, m); ++n) {
      loads.Values.push_back({std::fabs(frame.MemberLoads[m][n].LoadWeight),
                              "member " + std::to_string(m) + " load " + std::to_string(n)});
    }
  }
  for (Kind* kind : {&moment, &shear, &axial, &loads}) {
    double largest = 0;
    for (const auto& v : kind->Values) largest = std::max(largest, std::fabs(v.first));
    for (const auto& [value, what] : kind->Values) {
      if (std::fabs(value) > 1.0E-6 * largest) out.push_back({kind->View, value, what});
    }
  }
  return out;
}

const std::vector<FrameView> AllViews = {FrameView::Loads, FrameView::Deformed, FrameView::Moment,
                                         FrameView::Shear, FrameView::Axial};

class PictureCorpusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"pdftotext", "pdfinfo"}) {
      ASSERT_TRUE(testing::ToolExists(tool)) << tool << " is missing: run scripts/deps";
    }
  }
  std::string Path(const std::string& name) const { return (dir_.Path() / name).string(); }
  testing::ToolRun Kestrel(std::vector<std::string> args) const {
    args.insert(args.begin(), KESTREL_BINARY);
    return testing::RunTool(args);
  }
  testing::TempDirectory dir_{"kestrel-corpus-"};
};

TEST_F(PictureCorpusTest, EveryValueOfTheSolutionIsOnThePageOfItsView) {
  for (const testing::CorpusFrame& c : testing::PictureCorpus()) {
    SCOPED_TRACE(c.Name);
    const std::string file = Path(std::string(c.Name) + ".FRM");
    const std::string pdf = Path(std::string(c.Name) + ".pdf");
    std::ofstream(file, std::ios::binary) << FrameFileText(c.Frame);
    const testing::ToolRun solve = Kestrel({"solve", file, "--json"});
    ASSERT_EQ(solve.Status, 0) << solve.Err;
    const testing::ToolRun plot =
        Kestrel({"plot", file, "--deformed", "--moment", "--shear", "--axial", "-o", pdf});
    ASSERT_EQ(plot.Status, 0) << plot.Err;
    const std::vector<PdfWord> words = testing::PdfWords(pdf);

    // The frame as the program reads it, and where its views go on the paper.
    FrameModel frame;
    Progress progress;
    LoadFrameFile(frame, progress, file);
    ASSERT_EQ(AnalyseFrame(frame).Status, AnalysisStatus::Solved);
    DrawnResults drawn;
    drawn.Solved = true;
    const std::vector<Sheet> sheets = PaperSheets(frame, AllViews, A4Paper, drawn);
    EXPECT_EQ(testing::PdfPageCount(pdf), static_cast<int>(sheets.size()));
    auto placeOf = [&](FrameView view, int& page, Box& area) {
      for (std::size_t p = 0; p < sheets.size(); ++p) {
        for (const SheetPanel& panel : sheets[p].Panels) {
          if (panel.View == view) {
            page = static_cast<int>(p) + 1;
            area = panel.Area;
          }
        }
      }
    };

    for (const Expected& e : ExpectedValues(json::parse(solve.Out), frame)) {
      int page = 0;
      Box area;
      placeOf(e.View, page, area);
      const bool shown = std::any_of(words.begin(), words.end(), [&](const PdfWord& w) {
        double v = 0;
        return w.Page == page && w.X0 >= area.X0 - 1 && w.X1 <= area.X1 + 1 &&
               w.Y0 >= area.Y0 - 1 && w.Y1 <= area.Y1 + 1 && WordValue(w.Text, v) &&
               std::fabs(v - e.Value) <= 6.0E-4 * std::fabs(e.Value);
      });
      EXPECT_TRUE(shown) << e.What << " = " << e.Value << " on page " << page << " of "
                         << ViewFileWord(e.View);
    }
    // Nothing under 7 points: a word's box is about 1.16 ems high.
    for (const PdfWord& w : words) EXPECT_GE(w.Y1 - w.Y0, 7 * 1.15) << w.Text;

    // Each label of each panel, drawn as the PDF was, belongs near its owner,
    // and stands in the PDF where the picture put it.
    for (std::size_t p = 0; p < sheets.size(); ++p) {
      for (std::size_t i = 0; i < sheets[p].Panels.size(); ++i) {
        Scene scene;
        DrawSheetPanel(frame, sheets[p], i, scene, drawn);
        const std::vector<std::string> faults = testing::LabelFaults(frame, scene);
        EXPECT_TRUE(faults.empty())
            << ViewFileWord(sheets[p].Panels[i].View) << ": " << ::testing::PrintToString(faults);
        for (const Label& l : scene.Labels) {
          if (l.Owner.Kind == OwnerKind::None) continue;
          const std::string first = l.Text.substr(0, l.Text.find(' '));
          const bool there = std::any_of(words.begin(), words.end(), [&](const PdfWord& w) {
            return w.Page == static_cast<int>(p) + 1 && w.Text == first &&
                   std::fabs(w.X0 - l.At.X) < 1.5 && std::fabs(w.Y1 - l.At.Y) < 4;
          });
          EXPECT_TRUE(there) << l.Text << " at " << l.At.X << ", " << l.At.Y;
        }
      }
    }
  }
}

}  // namespace
}  // namespace kestrel
