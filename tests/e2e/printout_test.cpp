// Printing from the main menu: a failing printer taken by the recovery route,
// and the report of a frame loaded from disk printed by the real program.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "app/main_loop.h"
#include "e2e/e2e_steps.h"
#include "e2e/tmux_session.h"
#include "persistence/frame_file.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/printer.h"
#include "report/report_fixtures.h"
#include "report/report_pages.h"
#include "support/script_keyboard.h"
#include "support/test_support.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using testing::FileContents;
using testing::PortalFrame;
using testing::ReportPages;
using testing::RunsOutOfKeys;
using testing::TypeKeys;

bool ScreenShows(const std::string& text) {
  for (int row = 1; row <= ScreenRows; ++row) {
    if (RowText(row).find(text) != std::string::npos) return true;
  }
  return false;
}

class PrintoutRecoveryTest : public testing::ScreenTest {
 protected:
  void TearDown() override { ::unsetenv("KESTREL_PRINTER"); }
  testing::TempDirectory temp_{"kst-print-e2e-"};
  const std::string dir_ = temp_.Path().string();
};

TEST_F(PrintoutRecoveryTest, FailingPrinterShowsTheErrorScreenAndReturnsToTheMenu) {
  ::setenv("KESTREL_PRINTER", (dir_ + "/no-such-dir/printer.txt").c_str(), 1);
  ProgramState state;
  state.Frame = PortalFrame();
  const auto loaded = [](ProgramState& s) {  // as "Get Description from Disk" leaves it
    s.Progress.FrameIncomplete = false;
    s.Progress.JointsDescribed = true;
    s.Progress.MembersDescribed = true;
  };
  ReportState fresh;
  const std::string reportBefore = BuildReport(state.Frame, fresh, "Frame A");
  const std::string fileBefore = FrameFileText(state.Frame);

  // P, Ready for Printout, page 1, the designation; then Enter on the error
  // screen. The screen is kept as it stands when the error screen waits.
  const Key keys[] = {CharKey('P'), CharKey('1'), Keys::Enter, Keys::Enter, Keys::Enter};
  std::size_t next = 0;
  std::vector<std::string> errorScreen;
  SetKeySource([&]() -> Key {
    if (next == 4) {
      for (int row = 1; row <= ScreenRows; ++row) errorScreen.push_back(RowText(row));
    }
    if (next == std::size(keys)) throw ScriptExhausted{};
    return keys[next++];
  });
  ASSERT_TRUE(RunsOutOfKeys([&] { MainLoop(state, loaded); }));
  ASSERT_EQ(next, std::size(keys));
  const auto shows = [&errorScreen](const std::string& text) {
    for (const std::string& row : errorScreen) {
      if (row.find(text) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(shows("AN ERROR HAS OCCURRED"));
  EXPECT_TRUE(shows("3) Error code:        57 "));
  EXPECT_TRUE(shows("4) Error address:     701 "));

  // After Enter the main menu waits, item 1 highlighted after the restart.
  EXPECT_TRUE(ScreenShows("[ KESTREL MAIN MENU ]"));
  EXPECT_EQ(CellAttr(5, 24), Attr(Black, LightGrey));

  EXPECT_EQ(FrameFileText(state.Frame), fileBefore);
  ReportState again;
  EXPECT_EQ(BuildReport(state.Frame, again, "Frame A"), reportBefore);
  EXPECT_EQ(state.Report.PageNumber, 1);
  EXPECT_FALSE(fs::exists(dir_ + "/KESTREL.PRN"));
}

TEST(PrintoutEndToEnd, PrintsTheReportOfAnAnalysedFrameToKestrelPrn) {
  const testing::TempDirectory temp("kst-print-e2e-");
  const std::string work = temp.Path().string();
  const FrameModel portal = PortalFrame();
  {
    std::ofstream out(work + "/PORTAL.FRM", std::ios::binary);
    out << FrameFileText(portal);
  }
  // The same file read back and calculated, as the program holds it after
  // "Get Description from Disk" and "Run Calculations".
  FrameModel analysed;
  ReadFrameFile(FileContents(work + "/PORTAL.FRM"), analysed);
  const FrameModel unanalysed = analysed;
  ASSERT_EQ(AnalyseFrame(analysed).Status, AnalysisStatus::Solved);

  {
    TmuxSession session({}, work, {"KESTREL_PRINTER="});
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu(session));
    session.Keys({"g"});
    ASSERT_TRUE(session.WaitForText("portal.frm"));
    ASSERT_NO_FATAL_FAILURE(BackToMainMenu(session, "Enter"));
    session.Keys({"r"});  // the calculation returns to the menu by itself
    session.Keys({"p"});
    ASSERT_TRUE(session.WaitForText("PRINTOUT MENU"));
    session.Keys({"1"});
    session.Keys({"Enter"});  // starting page 1
    session.Keys({"Enter"});  // the designation from the file
    session.Keys({"2"});      // read once the report is printed
    ASSERT_TRUE(session.WaitForText("[ KESTREL MAIN MENU ]"));
    ASSERT_NO_FATAL_FAILURE(ExitFromMainMenu(session));
    const std::string printed = FileContents(fs::path(work) / "KESTREL.PRN");

    ReportState state;
    EXPECT_EQ(printed, BuildReport(analysed, state, "Frame A"));
    ReportState other;
    EXPECT_NE(printed, BuildReport(unanalysed, other, "Frame A"));  // results, not zeros
    const auto pages = ReportPages(printed);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0][3], "    Project: Warehouse portal frame           Designer: J. Smith    ");
    EXPECT_EQ(pages[0][6], "                      DESIGN OF PLANE FRAME: Frame A");
    EXPECT_EQ(pages[0][28],
              "      2   2   3  N Y       250.50     12.25 [1] 2   -40.00     0.00    20.00");
    EXPECT_TRUE(pages[1][pages[1].size() - 2].ends_with("Page   2"));
  }
}

}  // namespace
}  // namespace kestrel
