// The text and JSON of the analyses beyond the first order, from the engine's
// results: what each says, in the report's width, and the document's values.
#include "output/stability_output.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "analysis/frame_builders.h"
#include "format/masks.h"
#include "report/report_pages.h"

namespace kestrel {
namespace {

using testing::Fixed;
using testing::Free;
using testing::SetJoint;
using testing::SetMember;

// Two storeys of a portal on fixed bases, floor masses at the joints.
FrameModel TwoStoreys() {
  FrameModel frame = testing::NewFrame(6, 6, 2.0E+8);
  for (int storey = 0; storey <= 2; ++storey) {
    for (int side = 0; side < 2; ++side) {
      // Joints are numbered from the ground up, the one at X = 0 first: storey 0 gives joints 1
      // and 2, storey 2 gives 5 and 6 at a height of 6. The tests below rely on these numbers.
      SetJoint(frame, storey * 2 + side + 1, 5.0f * static_cast<float>(side),
               3.0f * static_cast<float>(storey), storey == 0 ? Fixed : Free,
               {0, storey == 0 ? 0.0f : -200.0f, 0});
    }
  }
  int m = 0;
  for (int storey = 1; storey <= 2; ++storey) {
    // Storey 1 gets columns 1 (joints 1 to 3) and 2 (2 to 4) and beam 3 (3 to 4); storey 2 repeats
    // the pattern as members 4 to 6.
    SetMember(frame, ++m, (storey - 1) * 2 + 1, storey * 2 + 1, 1.0E-4f, 1.0E-2f);
    SetMember(frame, ++m, (storey - 1) * 2 + 2, storey * 2 + 2, 1.0E-4f, 1.0E-2f);
    SetMember(frame, ++m, storey * 2 + 1, storey * 2 + 2, 2.0E-4f, 1.0E-2f);
  }
  // EXPECT rather than ASSERT, since a fatal assertion can't stand in a function that returns a
  // value; a failed solve is recorded and the frame still goes back.
  EXPECT_EQ(AnalyseFrame(frame).Status, AnalysisStatus::Solved);
  return frame;
}

std::string Document(const std::function<void(JsonWriter&)>& write) {
  std::string text;
  JsonWriter json([&text](std::string_view piece) { text += piece; });
  write(json);
  // The writer holds text back until a piece is full, so Finish must come before the text is
  // returned.
  json.Finish();
  return text;
}

void ExpectReportWidth(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    // The margin counts columns from 1, so a margin of 10 would put 9 blanks before the text, and
    // a width of 60 would then allow 69 characters.
    EXPECT_LE(line.size(), static_cast<std::size_t>(ReportLeftMargin - 1 + ReportWidth)) << line;
  }
}

TEST(StabilityOutput, FrequenciesParticipationAndShapes) {
  const FrameModel frame = TwoStoreys();
  FrameMasses masses;
  // Joints 3 to 6 are the free ones; 1 and 2 are the fixed bases.
  for (int j = 3; j <= 6; ++j) masses.Joints.push_back({j, 10, 10, 0});
  // Six members take seven entries because members are numbered from 1, which leaves entry 0
  // unused.
  masses.Members.assign(7, MemberMass{7.85, 0});
  const VibrationResult v = NaturalFrequencies(FactoriseStructure(frame), masses, {3});
  ASSERT_EQ(v.Status, VibrationStatus::Found);
  const std::vector<std::string> lines = VibrationLines(frame, v, 3);
  ExpectReportWidth(lines);
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  EXPECT_NE(text.find("the mass matrix consistent"), std::string::npos);
  const VibrationMode& m = v.Modes[0];
  // The expected row is built with the same mask from the result's own values, so it must match
  // the report character by character, spacing included.
  EXPECT_NE(text.find(FormatRowMask("###   +########.####  +########.####  +########.####",
                                    {1, m.CircularFrequency, m.Frequency, m.Period})),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Vibration Mode 3"), std::string::npos);
  EXPECT_NE(text.find("Participation and Effective Mass in X"), std::string::npos);

  const nlohmann::json doc =
      nlohmann::json::parse(Document([&](JsonWriter& json) { WriteVibrationJson(json, v, 3, 2); }));
  EXPECT_EQ(doc["mass_matrix"], "consistent");
  ASSERT_EQ(doc["modes"].size(), 3u);
  const auto& first = doc["modes"][0];
  // The writer narrows a double to single precision before printing, which can shift it by about 6
  // parts in 100 million; hence a relative tolerance instead of equality.
  EXPECT_NEAR(first["frequency"].get<double>(), v.Modes[0].Frequency,
              1.0E-6 * v.Modes[0].Frequency);
  EXPECT_NEAR(first["period"].get<double>() * first["frequency"].get<double>(), 1, 1.0E-6);
  EXPECT_NEAR(first["effective_mass"]["x"].get<double>(), v.Modes[0].EffectiveMassX,
              1.0E-6 * v.Modes[0].EffectiveMassX);
  EXPECT_EQ(first["displacements"].size(), 6u);
  // The 2 passed to WriteVibrationJson divides a member into two parts, which have three stations
  // counting both ends.
  EXPECT_EQ(first["members"][0]["stations"].size(), 3u);
  EXPECT_NEAR(doc["total_mass"]["x"].get<double>(), v.TotalMassX, 1.0E-6 * v.TotalMassX);
}

TEST(StabilityOutput, BucklingAndSecondOrderInTheReportsWidth) {
  const FrameModel frame = TwoStoreys();
  FrameModel swaying = frame;
  // Frame and loads are symmetric until this sideways load at the top joint 5, which is the joint
  // the sway is later expected to name.
  swaying.DofLoad[DofsOf(5).X] = 10;
  // The copy still carries the results from before the side load, so it is solved again.
  ASSERT_EQ(AnalyseFrame(swaying).Status, AnalysisStatus::Solved);
  const FactorisedStructure structure = FactoriseStructure(swaying);
  const BucklingResult b = CriticalLoadFactors(structure, LoadingOfFrame(swaying), {2});
  ExpectReportWidth(BucklingLines(swaying, b, 2));
  const SecondOrderResult s = SecondOrderAnalysis(structure, LoadingOfFrame(swaying), {}, &b);
  ASSERT_EQ(s.Status, SecondOrderStatus::Converged);
  const std::vector<std::string> lines = SecondOrderLines(s, {});
  ExpectReportWidth(lines);
  // Exact equality holds because the factor is taken over from the buckling result passed in.
  EXPECT_EQ(s.CriticalFactor, b.Modes[0].Factor);
  const nlohmann::json doc =
      nlohmann::json::parse(Document([&](JsonWriter& json) { WriteSecondOrderJson(json, s, {}); }));
  EXPECT_EQ(doc["superposed"], false);
  EXPECT_EQ(doc["sway"]["joint"], 5);
  // The estimate is the usual amplification 1 / (1 - 1 / factor): a critical factor of 5 would
  // give 1.25.
  EXPECT_NEAR(doc["sway"]["estimate"].get<double>(), 1 / (1 - 1 / b.Modes[0].Factor), 1.0E-6);
  // An empty refusal means the result is accepted, whatever name is passed.
  EXPECT_TRUE(SecondOrderRefusal(s, {}, "Combination X").empty());
  EXPECT_TRUE(BucklingRefusal(b, "").empty());
}

TEST(StabilityOutput, AnInclinedSupportIsRefusedNamingIt) {
  // The results are filled in by hand, with just the status and the joint, so the wording is
  // tested without running an analysis.
  BucklingResult b;
  b.Status = BucklingStatus::InclinedSupport;
  b.InclinedJoint = 7;
  EXPECT_EQ(BucklingRefusal(b, "Combination ULS"),
            "Combination ULS: joint 7 has an inclined support, which the critical load factors "
            "do not take: they need the supports along X and Y (a restraint or a spring)");
  SecondOrderResult s;
  s.Status = SecondOrderStatus::InclinedSupport;
  s.InclinedJoint = 7;
  // With an empty name the message opens with "the loading" instead.
  EXPECT_EQ(SecondOrderRefusal(s, {}, ""),
            "the loading: joint 7 has an inclined support, which second-order analyses do not "
            "take: they need the supports along X and Y (a restraint or a spring)");
  VibrationResult v;
  v.Status = VibrationStatus::InclinedSupport;
  v.InclinedJoint = 7;
  EXPECT_NE(VibrationRefusal(v).find("joint 7 has an inclined support"), std::string::npos);
}

}  // namespace
}  // namespace kestrel
