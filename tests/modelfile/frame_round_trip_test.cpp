// Frames through a model file and back: every frame the suite verifies, and
// every example frame, written as a model, read back and given its frame
// again, is the same frame file with the same results; load cases of one
// structure with their combinations give the same combinations and envelope.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/combination_text.h"
#include "analysis/envelope.h"
#include "analysis/frame_builders.h"
#include "analysis/load_cases.h"
#include "core/errors.h"
#include "modelfile/model_file.h"
#include "persistence/frame_file.h"
#include "persistence/sample_frames.h"
#include "platform/cp437.h"
#include "report/report_fixtures.h"
#include "support/picture_frames.h"
#include "support/test_files.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using namespace kestrel::frames;

const fs::path ExamplesDir = fs::path(KESTREL_SOURCE_DIR) / "data" / "examples";

struct NamedFrame {
  std::string Name;
  FrameModel Frame;
};

FrameModel ReadExample(const fs::path& path) {
  FrameModel frame;
  const std::string bytes = testing::FileContents(path.string());
  (IsEarlierLayout(bytes) ? ReadEarlierFrameFile : ReadFrameFile)(bytes, frame, false);
  return frame;
}

// The frames the suite verifies by hand or against other frames, and the
// example frames of data/examples.
std::vector<NamedFrame> VerificationFrames() {
  std::vector<NamedFrame> frames = {
      {"small frame", SmallFrame()},
      {"report portal", testing::PortalFrame()},
      {"picture portal", testing::PicturePortal()},
      {"generated frame",
       [] {
         FrameModel frame = testing::GeneratedFrame(8, {0, 1, 3, 7, 10, 2, 0}, {2, 5});
         frame.ElasticModulus = 29000;  // the report's frame has none, nor its geometry
         ComputeMemberGeometry(frame);
         return frame;
       }()},
      {"two-span beam", TwoSpanBeam({{1, -10}, {2, -4.5f}})},
      {"building", BuildingFrame(3, 4)},
      {"mixed building", MixedFrame(4, 3, 11)},
      {"renumbered building", RenumberJoints(MixedFrame(2, 3, 5), RandomNumbering(12, 9))},
  };
  for (const auto& entry : fs::directory_iterator(ExamplesDir)) {
    if (entry.path().extension() == ".FRM") {
      frames.push_back({entry.path().filename().string(), ReadExample(entry.path())});
    }
  }
  return frames;
}

// The model of the cases as convert writes it, read back as the reader reads
// it: texts from code page 437 to UTF-8 and back.
std::vector<LoadCase> ThroughAModel(const std::vector<LoadCase>& cases,
                                    std::span<const Combination> combinations,
                                    Model* read = nullptr) {
  Model model = ModelOfCases(cases, combinations);
  ForEachModelText(model,
                   [](std::string& text, const std::string&) { text = Utf8FromCp437(text); });
  Model again = ReadModelText(ModelText(model));
  if (read != nullptr) *read = again;
  ForEachModelText(again, [](std::string& text, const std::string&) { text = Cp(text); });
  return LoadCasesOf(again);
}

TEST(FrameRoundTrip, EveryVerificationFrameComesBackAsTheSameFrameFileAndResults) {
  const std::vector<NamedFrame> frames = VerificationFrames();
  ASSERT_GT(frames.size(), 10u);
  for (const NamedFrame& f : frames) {
    SCOPED_TRACE(f.Name);
    const std::vector<LoadCase> cases = {{"CASE", f.Frame, {}, {}, {}}};
    ASSERT_EQ(ModelMisfit(cases), "");
    const std::vector<LoadCase> back = ThroughAModel(cases, {});
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(FrameFileText(back[0].Frame), FrameFileText(f.Frame));

    FrameModel original = f.Frame;
    FrameModel again = back[0].Frame;
    const AnalysisOutcome a = AnalyseFrame(original);
    const AnalysisOutcome b = AnalyseFrame(again);
    ASSERT_EQ(a.Status, b.Status);
    EXPECT_EQ(testing::TablesThatDiffer(original, again, TableRole::Result),
              std::vector<std::string>{});
    EXPECT_EQ(a.Diagnostics.RelativeResidual, b.Diagnostics.RelativeResidual);
  }
}

// The example portal's three load cases with their combinations: the same
// cases, combinations and envelope from the model as from the frame files.
TEST(FrameRoundTrip, LoadCasesAndCombinationsOfFrameFilesGiveTheSameResultsAsAModel) {
  std::vector<LoadCase> cases;
  std::vector<std::string> names;
  for (const char* name : {"G", "Q", "W"}) {
    cases.push_back({name, ReadExample(ExamplesDir / (std::string(name) + ".FRM")), {}, {}, {}});
    names.push_back(name);
  }
  std::vector<Combination> combinations;
  ASSERT_FALSE(ParseCombinationList(testing::FileContents((ExamplesDir / "COMBOS.TXT").string()),
                                    names, combinations));
  Model model;
  std::vector<LoadCase> fromModel = ThroughAModel(cases, combinations, &model);
  ASSERT_EQ(model.Combinations.size(), combinations.size());
  ASSERT_EQ(AnalyseLoadCases(cases).Status, LoadCasesStatus::Solved);
  ASSERT_EQ(AnalyseLoadCases(fromModel).Status, LoadCasesStatus::Solved);
  for (std::size_t c = 0; c < cases.size(); ++c) {
    EXPECT_EQ(fromModel[c].Name, cases[c].Name);
    EXPECT_EQ(testing::TablesThatDiffer(cases[c].Frame, fromModel[c].Frame, TableRole::Result),
              std::vector<std::string>{});
  }
  for (std::size_t k = 0; k < combinations.size(); ++k) {
    SCOPED_TRACE(combinations[k].Name);
    EXPECT_EQ(CombinationText(model.Combinations[k], names),
              CombinationText(combinations[k], names));
    FrameModel a = cases[0].Frame, b = fromModel[0].Frame;
    StoreCombination(cases, combinations[k], a);
    StoreCombination(fromModel, model.Combinations[k], b);
    EXPECT_EQ(testing::TablesThatDiffer(a, b, TableRole::Result), std::vector<std::string>{});
  }
  const Envelope a = EnvelopeOf(cases, combinations);
  const Envelope b = EnvelopeOf(fromModel, model.Combinations);
  for (std::size_t d = 1; d < a.Displacement.size(); ++d) {
    EXPECT_EQ(a.Displacement[d].Max, b.Displacement[d].Max);
    EXPECT_EQ(a.Displacement[d].MinOf, b.Displacement[d].MinOf);
  }
  for (std::size_t m = 1; m < a.Members.size(); ++m) {
    EXPECT_EQ(a.Members[m].Moment.Max, b.Members[m].Moment.Max);
    EXPECT_EQ(a.Members[m].Moment.MaxAt, b.Members[m].Moment.MaxAt);
  }
}

// What a model cannot hold of a frame is refused naming the member.
TEST(FrameRoundTrip, AFrameThatAModelCannotHoldIsRefusedNamingItsMember) {
  FrameModel incomplete = BuildingFrame(1, 1);
  incomplete.MemberEnd2[2] = 0;
  FrameModel zeroLength = BuildingFrame(1, 1);
  zeroLength.JointX[4] = zeroLength.JointX[3];
  zeroLength.JointY[4] = zeroLength.JointY[3];
  ComputeMemberGeometry(zeroLength);
  FrameModel offMember = BuildingFrame(1, 1);
  AddLoad(offMember, 3, UniformLoad, -1, 2, 5);
  FrameModel noModulus = BuildingFrame(1, 1);
  noModulus.ElasticModulus = 0;
  const struct {
    const char* Name;
    const FrameModel& Frame;
    std::string Misfit;
  } cases[] = {
      {"incomplete", incomplete,
       "member 2: end 2 is joint 0, not a joint 1..4 (the frame is incomplete)"},
      {"zero length", zeroLength, "member 3 has zero length"},
      {"load off its member", offMember, "member 3: load 1 lies outside the member"},
      {"no modulus", noModulus, "the modulus of elasticity is 0; a model's is more than 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<LoadCase> one = {{"G", c.Frame, {}, {}, {}}};
    EXPECT_EQ(ModelMisfit(one), c.Misfit);
    EXPECT_THROW(ModelOfCases(one, {}), RunTimeError);
  }
}

}  // namespace
}  // namespace kestrel
