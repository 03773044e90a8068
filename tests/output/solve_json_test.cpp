// The solve outputs of a frame with the supports only a model file gives.
#include "output/solve_json.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "analysis/analysis.h"
#include "bench/frame_builders.h"
#include "output/solve_text.h"

namespace kestrel {
namespace {

using namespace kestrel::frames;

// A beam on a pin, with a spring under its middle and an inclined roller at
// its far end.
FrameModel SupportedBeam() {
  FrameModel frame = NewFrame(3, 2, 2.0E+8);
  SetJoint(frame, 1, 0, 0, Pinned);
  SetJoint(frame, 2, 3, 0, Free, {0, -10, 0});
  SetJoint(frame, 3, 6, 0);
  SetMember(frame, 1, 1, 2, 1.0E-4f, 1.0E-2f);
  SetMember(frame, 2, 2, 3, 1.0E-4f, 1.0E-2f);
  frame.DofSpring[DofsOf(2).Y] = 1000;
  frame.JointSupportDirection[3] = {-0.6f, 0.8f};
  return frame;
}

// Every joint with a support of any kind has its reaction; an inclined one
// has its reaction along the direction it holds as "normal" too.
TEST(SolveOutput, ReactionsTakeSpringsAndInclinedSupports) {
  FrameModel frame = SupportedBeam();
  const AnalysisOutcome outcome = AnalyseFrame(frame);
  ASSERT_EQ(outcome.Status, AnalysisStatus::Solved) << outcome.Message;
  std::ostringstream out;
  SendSolveJson(out, ResultsOfFrame(frame, outcome.Diagnostics), 0);
  const nlohmann::json document = nlohmann::json::parse(out.str());
  const nlohmann::json& reactions = document.at("reactions");
  ASSERT_EQ(reactions.size(), 3u);
  EXPECT_EQ(reactions[0].at("joint"), 1);
  EXPECT_FALSE(reactions[0].contains("normal"));
  EXPECT_EQ(reactions[1].at("joint"), 2);
  EXPECT_FLOAT_EQ(reactions[1].at("y").get<float>(), frame.SupportReaction[DofsOf(2).Y]);
  EXPECT_EQ(reactions[2].at("joint"), 3);
  EXPECT_FLOAT_EQ(reactions[2].at("normal").get<float>(), frame.InclinedReaction[3]);
  EXPECT_GT(frame.InclinedReaction[3], 0);

  // The text's reaction table lists the same joints.
  std::ostringstream textOut;
  SendSolveText(textOut, ResultsOfFrame(frame, outcome.Diagnostics));
  const std::string text = textOut.str();
  const auto table = text.find("Support Reactions");
  ASSERT_NE(table, std::string::npos);
  EXPECT_NE(text.find("\n      2 ", table), std::string::npos);
  EXPECT_NE(text.find("Reactions of Inclined Supports", table), std::string::npos);
}

}  // namespace
}  // namespace kestrel
