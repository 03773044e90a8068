// The largest frame the program takes, 32 000 joints and 32 000 members,
// through the dialogue: its storage made on the new-frame screen, the tables
// and the last joint's and member's screens, save, load, calculation, every
// results view and the printed report.
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "analysis/analysis.h"
#include "app/main_loop.h"
#include "bench/frame_builders.h"
#include "persistence/frame_file.h"
#include "platform/printer.h"
#include "support/test_support.h"

namespace kestrel {
namespace {

using namespace kestrel::frames;
using testing::FileContents;
using testing::RunsOutOfKeys;
using testing::TypeKeys;
namespace fs = std::filesystem;

constexpr int Joints = 32000;
constexpr int Members = 32000;
constexpr int SupportEvery = 10;  // every tenth joint of the beam is pinned

// A continuous beam over joints 1..32000 on a pin at every tenth joint
// (the first joint fixed), loaded at every joint and along every fifth span,
// with one brace from joint 1 to joint 3 as member 32000.
void DescribeBeam(FrameModel& frame) {
  for (int j = 1; j <= Joints; ++j) {
    const Restraints r =
        j == 1 ? Restraints{true, true, true} : ((j - 1) % SupportEvery == 0 ? Pinned : Free);
    SetJoint(frame, j, static_cast<float>(j - 1) * 2.0f, 0, r,
             {0, -1.0f - static_cast<float>(j % 7), 0});
  }
  for (int m = 1; m < Joints; ++m) {
    SetMember(frame, m, m, m + 1, 8.0e-5f, 5.0e-3f);
    if (m % 5 == 0) AddLoad(frame, m, UniformLoad, -2.5f, 0, 2);
  }
  SetMember(frame, Members, 1, 3, 1.0e-5f, 1.0e-3f, true, true);
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

class LargestFrameTest : public testing::ScreenTest {
 protected:
  void TearDown() override { unsetenv(std::string(PrinterVariable).c_str()); }
  // Runs the program on state with the keys queued, until it ends.
  static void Run(ProgramState& state, const char* what) {
    const auto start = std::chrono::steady_clock::now();
    TypeKeys("x");
    ASSERT_FALSE(RunsOutOfKeys([&] { RunProgram(state); })) << what << ": waited for more keys";
    std::printf("%s: %.2f s\n", what, Seconds(start));
    std::fflush(stdout);
  }
  testing::TempDirectory temp_{"kestrel-largest-", true};
};

TEST_F(LargestFrameTest, GoesThroughEveryStepOfTheDialogue) {
  setenv(std::string(PrinterVariable).c_str(), "REPORT.PRN", 1);
  ProgramState state;
  // The new-frame screen makes the storage for the largest frame.
  TypeKeys("y", "2");
  for (const char* value : {"32000", "32000", "3200"}) TypeKeys(Keys::CtrlEnd, value, Keys::Enter);
  TypeKeys(Keys::CtrlEnd, "2.1E+08", Keys::F10);
  ASSERT_NO_FATAL_FAILURE(Run(state, "new frame"));
  ASSERT_EQ(state.Frame.JointCount, Joints);
  ASSERT_EQ(state.Frame.MemberCount, Members);
  ASSERT_EQ(state.Frame.JointX.Count(), static_cast<std::size_t>(Joints));
  DescribeBeam(state.Frame);

  // Saved and loaded again, which opens the tables; the last joint's and the
  // last member's screens (a value changed on each); saved again.
  ResetScreenState();
  TypeKeys("y", "s", Keys::CtrlEnd, "largest", Keys::Enter, Keys::Enter, "g", Keys::Enter);
  TypeKeys("3", Keys::End, Keys::Enter, Keys::Enter, Keys::CtrlEnd, "-0.5", Keys::F10, Keys::Esc);
  TypeKeys("4", Keys::End, Keys::Enter);
  for (int field = 1; field < 5; ++field) TypeKeys(Keys::Enter);
  TypeKeys(Keys::CtrlEnd, "2E-05", Keys::F10, Keys::Esc);
  TypeKeys("s", Keys::Enter, Keys::Enter);
  ASSERT_NO_FATAL_FAILURE(Run(state, "save, load, tables, screens and save"));
  EXPECT_EQ(state.Frame.FrameFileName, "LARGEST.FRM");
  EXPECT_EQ(state.Frame.JointY[Joints], -0.5f);
  EXPECT_EQ(state.Frame.MemberInertia[Members], 2e-5f);
  const std::string saved = FileContents("LARGEST.FRM");
  ASSERT_FALSE(saved.empty());
  EXPECT_TRUE(saved == FrameFileText(state.Frame)) << "the file is not the frame in memory";

  // A later run loads it, calculates and pages through every view, ending on
  // the last support's reactions (joint 31991).
  ProgramState later;
  ResetScreenState();
  TypeKeys("y", "g", Keys::Enter, "r", "v");
  for (const char* view : {"1", "2", "3", "4"}) {
    TypeKeys(view);
    for (int page = 0; page < 20; ++page) TypeKeys(Keys::PgDn);
    // End shows only "." rows; Up brings the last item back.
    TypeKeys(Keys::End, Keys::PgUp, Keys::Up, Keys::Home, Keys::End, Keys::Up);
    if (view[0] != '4') TypeKeys(Keys::Esc);
  }
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(RunsOutOfKeys([&] { RunProgram(later); }));
  std::printf("load, calculation and views: %.2f s\n", Seconds(start));
  EXPECT_EQ(later.Frame.FrameFileName, "LARGEST.FRM");
  bool lastSupportShown = false;
  for (int row = 3; row <= 24; ++row) {
    lastSupportShown =
        lastSupportShown || testing::RowSlice(row, 1, 80).find("31991") != std::string::npos;
  }
  EXPECT_TRUE(lastSupportShown) << "the reactions of joint 31991 end the view";

  // And another prints the report.
  ProgramState printing;
  ResetScreenState();
  TypeKeys("y", "g", Keys::Enter, "r", "p", "1", Keys::Enter, Keys::Enter, "2");
  ASSERT_NO_FATAL_FAILURE(Run(printing, "load, calculation and report"));

  // The results are those of the analysis run on the saved frame directly.
  FrameModel direct;
  ReadFrameFile(saved, direct);
  ComputeMemberGeometry(direct);
  const AnalysisOutcome outcome = AnalyseFrame(direct, {}, 4LL << 30);
  ASSERT_EQ(outcome.Status, AnalysisStatus::Solved) << outcome.Message;
  EXPECT_TRUE(FrameFileText(later.Frame) == FrameFileText(direct)) << "the frame loaded differs";
  EXPECT_TRUE(later.Frame.JointDisplacement == direct.JointDisplacement);
  EXPECT_TRUE(later.Frame.MemberEndForce == direct.MemberEndForce);
  EXPECT_TRUE(later.Frame.SupportReaction == direct.SupportReaction);
  const float tip = later.Frame.JointDisplacement[DofsOf(Joints).Y];
  EXPECT_TRUE(std::isfinite(tip) && tip < 0) << tip;

  // The report holds every joint and member.
  const std::string report = FileContents("REPORT.PRN");
  EXPECT_NE(report.find("32000"), std::string::npos);
  EXPECT_GT(report.size(), 32000u * 4 * 60) << "a line for each joint and member in each table";
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("report %zu bytes; peak resident memory %ld MB\n", report.size(),
              usage.ru_maxrss / 1024);
}

}  // namespace
}  // namespace kestrel
