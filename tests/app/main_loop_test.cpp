/*
 * Plays the interactive program against a simulated screen and keyboard: a test queues keys, runs
 * the title screen, the whole program or the main loop, then reads back screen cells, the cursor,
 * the bell count and the ProgramState. Keys have to be queued before the run, because the call
 * does not come back until the program ends or finds no key to read. Runs that end by refusal or
 * exit return by themselves; the others are wrapped in RunsOutOfKeys, which leaves the screen as
 * it stood at the last wait. The failure tests hand MainLoop a callback that raises an error, and
 * so enter recovery without needing a real fault.
 */
#include "app/main_loop.h"

#include "core/errors.h"
#include "platform/console.h"
#include "shell/menu.h"
#include "shell/recovery.h"
#include "support/test_support.h"

namespace kestrel {
namespace {

using testing::RowSlice;
using testing::RunsOutOfKeys;
using testing::ScreenTest;
using testing::TypeKeys;

class MainLoopTest : public ScreenTest {
 protected:
  ProgramState state;

  // Column 24 is where the menu items' text begins, so one cell there tells whether the bar lies
  // on that row.
  bool Highlighted(int row) { return CellAttr(row, 24) == Attr(Black, LightGrey); }
};

TEST_F(MainLoopTest, TitleScreenAndDisclaimer) {
  TypeKeys("q", Keys::F1, "y");
  EXPECT_TRUE(ShowTitleScreen());
  EXPECT_EQ(BellCount(), 3);  // q once, the extended key twice
  EXPECT_EQ(RowSlice(3, 15, 3), "╔══");
  EXPECT_EQ(RowSlice(3, 66, 1), "╗");
  // Slices count screen columns, not UTF-8 bytes: 52 columns from 15 end at 66, where the corner
  // was checked above.
  EXPECT_EQ(RowSlice(4, 15, 52), "║              KESTREL      Ver 3.03               ║");
  EXPECT_EQ(RowSlice(6, 15, 1), "╚");
  EXPECT_EQ(CellAttr(4, 20), Attr(Brown, Black));
  EXPECT_EQ(RowSlice(9, 15, 52), "┌──────────────────┤ DISCLAIMER ├──────────────────┐");
  EXPECT_EQ(RowSlice(15, 15, 52), "│ reliability and suitibility of the results cannot│");
  // The lower-case y is echoed as a capital; counted from column 15, it stands in column 61, the
  // cell whose colour is checked below.
  EXPECT_EQ(RowSlice(20, 15, 52), "│ Do you agree to these conditions (y or n): [Y]   │");
  EXPECT_EQ(RowSlice(22, 15, 52), "└──────────────────────────────────────────────────┘");
  EXPECT_EQ(CellAttr(12, 20), Attr(LightRed, Black));
  EXPECT_EQ(CellAttr(20, 61), Attr(LightGrey, Black));  // the answer
}

TEST_F(MainLoopTest, RefusingTheDisclaimerShowsTheExitScreen) {
  TypeKeys("N");
  // Called without RunsOutOfKeys, because a refusal must end the program without asking for
  // another key.
  RunProgram(state);
  EXPECT_EQ(RowSlice(11, 15, 52), "║     Thank you for using KESTREL!                 ║");
  EXPECT_EQ(RowSlice(10, 15, 1), "╔");
  EXPECT_EQ(RowSlice(13, 66, 1), "╝");
  EXPECT_EQ(CursorRow(), 23);
  EXPECT_EQ(CursorColumn(), 1);
}

TEST_F(MainLoopTest, MainMenuItemsAndPrompt) {
  TypeKeys("y");
  EXPECT_TRUE(RunsOutOfKeys([&] { RunProgram(state); }));
  EXPECT_EQ(RowSlice(5, 24, 29), "[1] Enter Project Information");
  EXPECT_EQ(RowSlice(10, 24, 20), "[R] Run Calculations");
  EXPECT_EQ(RowSlice(18, 24, 18), "[X] Exit to System");
  EXPECT_EQ(RowSlice(23, 24, 21), "[ KESTREL MAIN MENU ]");
  EXPECT_EQ(RowSlice(20, 28, 14), "What next: [ ]");
  EXPECT_EQ(RowSlice(25, 13, 56), " Use cursor keys, Home, End, or use number shown in box ");
  EXPECT_EQ(CellAttr(25, 13), Attr(Black, LightGrey));
  EXPECT_TRUE(Highlighted(5));
  EXPECT_FALSE(Highlighted(6));
  EXPECT_EQ(CursorRow(), 20);
  // The prompt starts in column 28 and the blank between its brackets is its 13th character, so
  // the cursor waits at 28 + 12 = 40.
  EXPECT_EQ(CursorColumn(), 40);
}

TEST_F(MainLoopTest, MenuMovesWrapAndHotKeys) {
  struct Case {
    std::vector<Key> keys;
    int highlightedRow;
  };
  // Items 1 to 4 are on rows 5 to 8, 5 to 7 on rows 10 to 12 and 8 to 12 on rows 14 to 18. Four
  // Downs from item 1 therefore reach item 5 on row 10, stepping over the empty row 9.
  const Case cases[] = {
      {{Keys::Up}, 18},              // item 1 up to item 12
      {{Keys::Up, Keys::Down}, 5},   // and back
      {{Keys::End, Keys::Down}, 5},  // item 12 down to item 1
      {{Keys::PgDn}, 18},            // last item
      {{Keys::Down, Keys::Down, Keys::Home}, 5},
      {{Keys::Down, Keys::Down, Keys::Down, Keys::Down}, 10},
      {{Keys::End, Keys::PgUp}, 5},
  };
  for (const Case& c : cases) {
    ResetScreenState();
    ProgramState fresh;
    TypeKeys("y");
    for (Key k : c.keys) TypeKeys(k);
    EXPECT_TRUE(RunsOutOfKeys([&] { RunProgram(fresh); }));
    // Looking at every item row also catches a bar left behind on the row it moved from.
    for (int row : {5, 6, 7, 8, 10, 11, 12, 14, 15, 16, 17, 18}) {
      EXPECT_EQ(Highlighted(row), row == c.highlightedRow) << "row " << row;
    }
  }
}

TEST_F(MainLoopTest, ZeroAndZBeepAndAnUnknownExtendedKeyToo) {
  TypeKeys("y", "0", "Z", Keys::F3);
  EXPECT_TRUE(RunsOutOfKeys([&] { RunProgram(state); }));
  // Three wrong keys give three bells in all; at the disclaimer an extended key alone gave two.
  EXPECT_EQ(BellCount(), 3);
}

TEST_F(MainLoopTest, CommandsThreeToSevenAreRefusedAtStartUp) {
  for (const char* key : {"3", "4", "r", "V", "p"}) {
    ResetScreenState();
    ProgramState fresh;
    TypeKeys("y", key);
    EXPECT_TRUE(RunsOutOfKeys([&] { RunProgram(fresh); })) << key;
    EXPECT_EQ(RowSlice(13, 4, 39), "PANIC: You have skipped necessary steps") << key;
  }
}

TEST_F(MainLoopTest, TheChosenCommandIsHighlightedNextTime) {
  state.Progress.JointsDescribed = true;
  state.Progress.MembersDescribed = true;
  // Project information (a placeholder or a screen) returns; the menu opens on it.
  TypeKeys("y", Keys::Down, Keys::Down, Keys::Down, Keys::Down, Keys::Down, Keys::Down, Keys::Down,
           Keys::Down, Keys::Down, Keys::Down, Keys::Enter);
  EXPECT_TRUE(RunsOutOfKeys([&] { RunProgram(state); }));
  // Ten Downs from item 1 arrive at item 11.
  EXPECT_EQ(state.Progress.MainChoice, 11);
}

TEST_F(MainLoopTest, ExitFromTheMenu) {
  TypeKeys("y", "x");
  RunProgram(state);
  EXPECT_EQ(PendingKeys(), 0u);
  EXPECT_EQ(RowSlice(11, 21, 28), "Thank you for using KESTREL!");
}

TEST_F(MainLoopTest, AFailureShowsTheErrorScreenAndRestartsWithTheFrameIntact) {
  // These values differ from those a restart sets, so the checks below can tell what was kept from
  // what was reset.
  state.Frame.JointCount = 2;
  state.Frame.Project.ProjectName = "Kept";
  state.Progress.ProgressStep = 4;
  state.Progress.MainChoice = 9;
  TypeKeys(Keys::Enter);
  EXPECT_TRUE(RunsOutOfKeys([&] {
    MainLoop(state, [](ProgramState& s) {
      // Set again just before the error, so that the 1 found afterwards must come from the
      // recovery.
      s.Progress.MainChoice = 9;
      RaiseError(ErrDiskFull, 907);
    });
  }));
  // A single bell also shows that the callback is not run again after the restart, since it would
  // raise the same error.
  EXPECT_EQ(BellCount(), 1);  // the error screen's
  // The main menu is shown over the error screen after Enter: item 1 highlighted.
  EXPECT_TRUE(Highlighted(5));
  EXPECT_EQ(state.Progress.MainChoice, 1);
  EXPECT_EQ(state.Progress.ProgressStep, 1);
  EXPECT_TRUE(state.Progress.FrameIncomplete);
  EXPECT_EQ(state.Frame.JointCount, 2);
  EXPECT_EQ(state.Frame.Project.ProjectName, "Kept");
}

TEST_F(MainLoopTest, LoaderRoutesShowTheirMessagesAndReArmTheGeneralRoute) {
  EXPECT_TRUE(RunsOutOfKeys([&] {
    MainLoop(state, [](ProgramState&) {
      // The failing code picks the route and the file name before it raises; the recovery builds
      // its message from them.
      RouteInForce = RecoveryRoute::CorruptFile;
      RouteFileName = "BAD.FRM";
      RaiseError(ErrTypeMismatch, 801);
    });
  }));
  EXPECT_EQ(RowSlice(13, 4, 46), "PANIC: File: BAD.FRM is corrupt.  Cannot load.");
  EXPECT_EQ(RouteInForce, RecoveryRoute::General);
  ResetScreenState();
  EXPECT_TRUE(RunsOutOfKeys([&] {
    MainLoop(state, [](ProgramState&) {
      RouteInForce = RecoveryRoute::FileNotFound;
      RouteFileName = "GONE.FRM";
      RaiseError(ErrFileNotFound, 802);
    });
  }));
  EXPECT_EQ(RowSlice(13, 4, 35), "PANIC: Cannot locate file: GONE.FRM");
}

TEST_F(MainLoopTest, AfterARecoveryTheRequiredOrderAppliesAgain) {
  // A complete, described cantilever.
  FrameModel& frame = state.Frame;
  frame.JointCount = 2;
  frame.MemberCount = 1;
  frame.SupportedJointCount = 1;
  frame.DofCount = 6;
  frame.FreeDofCount = 6;
  frame.ElasticModulus = 1000;
  ResetFrameStorage(frame);
  frame.JointX[2] = 10;
  for (int d = 1; d <= 3; ++d) frame.DofRestrained[d] = 1;
  // Each joint has three degrees of freedom, so number 5 is the vertical one of joint 2, the free
  // end.
  frame.DofLoad[5] = -3;
  frame.MemberEnd1[1] = 1;
  frame.MemberEnd2[1] = 2;
  frame.MemberInertia[1] = 10;
  frame.MemberArea[1] = 10;
  ComputeMemberGeometry(frame);
  state.Progress.JointsDescribed = true;
  state.Progress.MembersDescribed = true;

  // The failure and Enter on the error screen; R is then refused as a skipped
  // step (the second bell); after command 1 has been run and left, R calculates.
  TypeKeys(Keys::Enter, "r");
  EXPECT_TRUE(
      RunsOutOfKeys([&] { MainLoop(state, [](ProgramState&) { RaiseError(ErrDiskFull, 907); }); }));
  EXPECT_EQ(RowSlice(13, 4, 39), "PANIC: You have skipped necessary steps");

  ResetScreenState();
  TypeKeys(Keys::Enter, "r", Keys::Enter, "1", Keys::F10, "r");
  EXPECT_TRUE(
      RunsOutOfKeys([&] { MainLoop(state, [](ProgramState&) { RaiseError(ErrDiskFull, 907); }); }));
  EXPECT_EQ(BellCount(), 2);  // the error screen's and the refusal's
  // Recovery puts the step back to 1, so 5 shows that the second R went through.
  EXPECT_EQ(state.Progress.ProgressStep, 5);
  // The tip deflection is P L^3 / (3 E I) = -3 * 1000 / (3 * 1000 * 10) = -0.1, which also proves
  // that the frame's data outlived both failures.
  EXPECT_FLOAT_EQ(state.Frame.JointDisplacement[5], -0.1f);
}

}  // namespace
}  // namespace kestrel
