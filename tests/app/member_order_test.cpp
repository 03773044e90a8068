// A member that a frame file stores from its higher joint is read as the member
// screen leaves it (ends and pinned flags in ascending order, loads measured
// from the lower joint): the command line and the dialogue, before and after
// the member's screen is opened, calculate one frame.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "persistence/frame_file.h"
#include "support/test_support.h"

namespace kestrel {
namespace {

using testing::TypeKeys;

// A beam 10 long from joint 1 (fixed) to joint 2 (on a roller), with 10
// downward at 2 from joint 1; the member stored from joint 2 when reversed.
std::string BeamFile(bool reversed, EndPair pinnedAtJoints) {
  FrameModel frame;
  frame.JointCount = 2;
  frame.MemberCount = 1;
  frame.DofCount = 6;
  ResetFrameStorage(frame);
  frame.SupportedJointCount = 2;
  frame.ElasticModulus = 29000;
  frame.JointX[2] = 10;
  for (int dof : {1, 2, 3, 5}) frame.DofRestrained[dof] = 1;
  frame.MemberEnd1[1] = reversed ? 2 : 1;
  frame.MemberEnd2[1] = reversed ? 1 : 2;
  frame.MemberPinned[1] =
      reversed ? EndPair{pinnedAtJoints.End2, pinnedAtJoints.End1} : pinnedAtJoints;
  frame.MemberInertia[1] = 100;
  frame.MemberArea[1] = 10;
  frame.MemberLoadCount[1] = 1;
  frame.MemberLoads[1][1] = {PointLoad, -10, 2, 0};
  return FrameFileText(frame);
}

struct Reactions {
  double Y1 = 0, M1 = 0, Y2 = 0;
};

class MemberOrderTest : public testing::ScreenTest {
 protected:
  static int CommandLine(std::vector<const char*> args, std::string& out,
                         const InteractiveStart& interactive = {}) {
    args.insert(args.begin(), "kestrel");
    std::ostringstream outText, errText;
    const int status =
        RunCommandLine(static_cast<int>(args.size()), args.data(), interactive, outText, errText);
    EXPECT_EQ(errText.str(), "");
    out = outText.str();
    return status;
  }
  // "kestrel FILE" with the keys typed after the disclaimer, then X; the
  // reactions the last calculation left.
  static Reactions Dialogue(const char* file, const std::function<void()>& keys) {
    ProgramState state;
    TypeKeys("y");
    keys();
    TypeKeys("x");
    std::string out;
    CommandLine({file}, out, [&](const AfterAccept& afterAccept) {
      RunProgram(state, afterAccept);
      return 0;
    });
    EXPECT_EQ(state.Frame.MemberEnd1[1], 1);
    const auto& r = state.Frame.SupportReaction;
    return {r[2], r[3], r[5]};
  }

  testing::TempDirectory temp_{"kestrel-member-order-", true};
};

TEST_F(MemberOrderTest, AMemberStoredFromItsHigherJointIsTheSameFrameEverywhere) {
  const struct {
    const char* Name;
    EndPair Pinned;  // at joint 1, at joint 2
    Reactions Expected;
  } cases[] = {
      // Propped cantilever: R2 = P a^2 (3L - a) / (2 L^3), M1 = P a b (L + b) / (2 L^2).
      {"rigid at both joints", {0, 0}, {9.44, 14.4, 0.56}},
      // Pinned to the fixed joint: a simply supported beam, R1 = P b / L.
      {"pinned at joint 1", {1, 0}, {8, 0, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::ofstream("REV.FRM", std::ios::binary) << BeamFile(true, c.Pinned);
    std::ofstream("ASC.FRM", std::ios::binary) << BeamFile(false, c.Pinned);

    std::string reversed, ascending, json;
    EXPECT_EQ(CommandLine({"solve", "REV.FRM"}, reversed), StatusSuccess);
    EXPECT_EQ(CommandLine({"solve", "ASC.FRM"}, ascending), StatusSuccess);
    EXPECT_EQ(reversed, ascending);
    EXPECT_EQ(CommandLine({"solve", "REV.FRM", "--json"}, json), StatusSuccess);
    const auto reactions = nlohmann::json::parse(json)["reactions"];
    EXPECT_NEAR(reactions[0]["y"].get<double>(), c.Expected.Y1, 1e-4);
    EXPECT_NEAR(reactions[0]["moment"].get<double>(), c.Expected.M1, 1e-4);
    EXPECT_NEAR(reactions[1]["y"].get<double>(), c.Expected.Y2, 1e-4);

    for (bool visit : {false, true}) {
      SCOPED_TRACE(visit ? "after the member screen" : "before the member screen");
      ResetScreenState();
      const Reactions r = Dialogue("REV.FRM", [&] {
        if (visit) TypeKeys("4", Keys::Enter, Keys::F10, Keys::Esc);
        TypeKeys("r");
      });
      EXPECT_NEAR(r.Y1, c.Expected.Y1, 1e-4);
      EXPECT_NEAR(r.M1, c.Expected.M1, 1e-4);
      EXPECT_NEAR(r.Y2, c.Expected.Y2, 1e-4);
    }
  }
}

}  // namespace
}  // namespace kestrel
