// Whether the results are those of the frame as it stands, through the real
// main loop: the results menu and the printed report say so when they are not.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "analysis/analysis.h"
#include "app/main_loop.h"
#include "app/portal_run.h"
#include "report/report_pages.h"

namespace kestrel {
namespace {

using testing::FileContents;
using testing::RunsOutOfKeys;
using testing::TypeKeys;
namespace fs = std::filesystem;

// The whole screen row, borders included: ten spaces before the notice and eleven after it. A
// notice of another length needs other padding here, or the comparison with row 17 fails.
const std::string NoticeRow =
    "│" + std::string(10, ' ') + std::string(StaleResultsNotice) + std::string(11, ' ') + "│";
const std::string NoticeLine = "    " + std::string(StaleResultsNotice) + "\r\n";

// Joint 2's X load (5 in the portal) typed anew on its joint screen.
void EditJointTwoXLoad(const std::string& text) {
  // Must start where 3 opens the joints, and ends there again: one case calls this twice running,
  // others type r or v straight after it.
  TypeKeys("3", Keys::Down, Keys::Enter);
  // Five Enters, for field 1 to 5, step from the first field to the sixth, which holds the X load.
  for (int field = 1; field < 6; ++field) TypeKeys(Keys::Enter);
  TypeKeys(Keys::CtrlEnd, text, Keys::F10, Keys::Esc);
}

class ResultsCurrentTest : public testing::PortalRunTest {
 protected:
  // A new run: the keys, then one printout from the printout menu and X. The
  // printout; state is the run's.
  static std::string Printout(const std::function<void()>& keys, ProgramState& state) {
    // The cases of one test share a folder, so a printout left by the case before could otherwise
    // be read as this one's.
    fs::remove("printed.prn");
    ResetScreenState();
    state = ProgramState{};
    TypeKeys("y");
    keys();
    TypeKeys("p", "1", Keys::Enter, Keys::Enter, "2", "x");
    // The closing x makes RunProgram return by itself, so here running out of keys is a failure,
    // the reverse of RunUntilOutOfKeys.
    EXPECT_FALSE(RunsOutOfKeys([&] { RunProgram(state); }));
    return FileContents("printed.prn");
  }
};

TEST_F(ResultsCurrentTest, TheMenuAndTheReportSayWhenTheResultsAreNotTheFrames) {
  const struct {
    const char* Name;
    std::function<void()> Keys;
    bool Current;
  } cases[] = {
      {"loaded, not calculated", [] { TypeKeys("g", Keys::Enter); }, false},
      {"loaded and calculated", [] { TypeKeys("g", Keys::Enter, "r"); }, true},
      {"a joint load edited after the calculation",
       [] {
         TypeKeys("g", Keys::Enter, "r");
         EditJointTwoXLoad("40");
       },
       false},
      {"a joint load confirmed with the value it had",
       [] {
         TypeKeys("g", Keys::Enter, "r");
         EditJointTwoXLoad("5");
       },
       true},
      {"a joint load edited, then put back",
       [] {
         TypeKeys("g", Keys::Enter, "r");
         EditJointTwoXLoad("40");
         // 5.0 is other text than 5 but the same number: the frame is again as calculated, and its
         // results count as current without a new r.
         EditJointTwoXLoad("5.0");
       },
       true},
      {"the supported-joint count adjusted",
       [] { TypeKeys("g", Keys::Enter, "r", "a", Keys::CtrlEnd, "1", Keys::F10); }, false},
      {"the modulus adjusted",
       [] { TypeKeys("g", Keys::Enter, "r", "a", Keys::Down, Keys::CtrlEnd, "30000", Keys::F10); },
       false},
      {"the frame loaded again", [] { TypeKeys("g", Keys::Enter, "r", "g", Keys::Enter); }, false},
      {"another frame loaded, its calculation refused",
       [] { TypeKeys("g", Keys::Enter, "r", "g", Keys::Down, Keys::Enter, "r", Keys::Enter); },
       false},
      {"the frame calculated again after an edit",
       [] {
         TypeKeys("g", Keys::Enter, "r");
         EditJointTwoXLoad("40");
         TypeKeys("r");
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case is run twice from the start: first up to the results menu, where the keys run out
    // and leave it on the screen to be read, then through to a printout.
    ProgramState state = RunUntilOutOfKeys([&] {
      c.Keys();
      TypeKeys("v");
    });
    EXPECT_EQ(state.Progress.ResultsCurrent, c.Current);
    EXPECT_EQ(RowText(17) == NoticeRow, !c.Current) << RowText(17);

    const std::string printed = Printout(c.Keys, state);
    const std::size_t table = printed.find("    =============== Joint Displacements");
    ASSERT_NE(table, std::string::npos);
    if (c.Current) {
      EXPECT_EQ(printed.find(std::string(StaleResultsNotice)), std::string::npos);
      // The report of current results is the one printed before there was a notice.
      ReportState pages;
      EXPECT_EQ(printed, BuildReport(state.Frame, pages, state.Frame.Project.FrameDesignation));
    } else {
      // The subtraction below is unsigned: with a table nearer the start than the notice is long
      // it would wrap round, and substr would throw.
      ASSERT_GE(table, NoticeLine.size());
      // The notice has to stand directly before the joint displacements, not just somewhere in the
      // report.
      EXPECT_EQ(printed.substr(table - NoticeLine.size(), NoticeLine.size()), NoticeLine);
    }
  }
}

TEST_F(ResultsCurrentTest, ANewFrameHasNoResults) {
  // The r gives current results first, so the flag has to be cleared by the new frame.
  const ProgramState state =
      RunUntilOutOfKeys([] { TypeKeys("g", Keys::Enter, "r", "2", Keys::F10); });
  EXPECT_FALSE(state.Progress.ResultsCurrent);
}

TEST(RecordResults, TheResultsAreCurrentWhileTheFrameIsAsItsCompletedCalculationLeftIt) {
  using End = CalculationEnd;
  constexpr std::uint64_t Now = 7, Other = 8;
  const struct {
    const char* Name;
    CalculatedFrame Calculated;
    End Calculation;
    bool After;
  } cases[] = {
      {"a calculation completed", {}, End::Completed, true},
      {"the frame as calculated", {true, Now}, End::NotStarted, true},
      {"the frame changed since", {true, Other}, End::NotStarted, false},
      {"no calculation yet", {}, End::NotStarted, false},
      {"a calculation stopped on the frame as calculated", {true, Now}, End::Stopped, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Starts as the opposite of what is expected, so a call that leaves the flag alone fails.
    Progress progress{.ResultsCurrent = !c.After};
    CalculatedFrame calculated = c.Calculated;
    RecordResults(progress, calculated, c.Calculation, Now);
    EXPECT_EQ(progress.ResultsCurrent, c.After);
    // The next round, with nothing changed, finds the same.
    RecordResults(progress, calculated, End::NotStarted, Now);
    // This round gets no word of the calculation, so it rests on what the first left in
    // calculated. After Completed that must be a record matching 7, though the case began with
    // none; after Stopped the record {true, 7} must no longer count, or the flag would turn true
    // again.
    EXPECT_EQ(progress.ResultsCurrent, c.After);
  }
}

}  // namespace
}  // namespace kestrel
