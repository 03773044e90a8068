// Help without a help file: the main loop shows the error screen with the
// missing file's code and returns to the main menu with the frame intact.
#include <stdlib.h>

#include <string>

#include "app/main_loop.h"
#include "platform/console.h"
#include "shell/help_viewer.h"
#include "support/test_support.h"

namespace kestrel {
namespace {

using testing::RowSlice;
using testing::RunsOutOfKeys;
using testing::TypeKeys;

class HelpRecoveryTest : public testing::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    setenv("ENG", (temp_.Path().string() + "/").c_str(), 1);  // a directory without kst.hlp
  }
  void TearDown() override { unsetenv("ENG"); }
  testing::TempDirectory temp_{"kst-help-app-"};
  ProgramState state;
};

TEST_F(HelpRecoveryTest, MissingHelpFileShowsCode53ThenTheMainMenuOnItemOne) {
  // Item 11 by moving the highlight, so the menu afterwards shows the restart.
  TypeKeys("y", Keys::Up, Keys::Up, Keys::Enter);
  EXPECT_TRUE(RunsOutOfKeys([&] { RunProgram(state); }));
  EXPECT_EQ(RowSlice(1, 30, 21), "AN ERROR HAS OCCURRED");
  EXPECT_EQ(RowSlice(10, 18, 25), "3) Error code:        53 ");
  EXPECT_EQ(RowSlice(11, 18, 27), "4) Error address:     " + std::to_string(LocHelpOpen) + " ");

  ResetScreenState();
  ProgramState again;
  again.Frame.JointCount = 3;
  TypeKeys("y", "i", Keys::Enter);
  EXPECT_TRUE(RunsOutOfKeys([&] { RunProgram(again); }));
  EXPECT_EQ(RowSlice(23, 24, 21), "[ KESTREL MAIN MENU ]");
  EXPECT_EQ(CellAttr(5, 24), Attr(Black, LightGrey));
  EXPECT_EQ(CellAttr(17, 24), Attr(LightGrey, Black));
  EXPECT_EQ(again.Progress.MainChoice, 1);
  EXPECT_EQ(again.Progress.ProgressStep, 1);
  EXPECT_EQ(again.Frame.JointCount, 3);
}

TEST_F(HelpRecoveryTest, WithTheHelpFileTheMenuReturnsOnHelp) {
  setenv("ENG", (std::string(KESTREL_SOURCE_DIR) + "/data/").c_str(), 1);
  TypeKeys("y", "i", Keys::PgDn, Keys::Esc);
  EXPECT_TRUE(RunsOutOfKeys([&] { RunProgram(state); }));
  EXPECT_EQ(BellCount(), 0);
  EXPECT_EQ(CellAttr(17, 24), Attr(Black, LightGrey));
  EXPECT_EQ(state.Progress.MainChoice, 11);
}

}  // namespace
}  // namespace kestrel
