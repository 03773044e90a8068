/*
 * Runs the joint and member grids on queued keys and reads the result back from the screen cells
 * and from the frame. The tests cover layout, scrolling, tagging and copying, opening an entry
 * screen from a grid, and what leaving a grid does to the progress and the geometry. Where a test
 * needs to see the grid, its keys run out while the grid is open; where it needs the effects of
 * leaving, the keys end with F10 or Esc. A tag lasts for one call of a grid, so the steps of
 * tagging and copying have to be queued for the same call.
 */
#include "entry/tables.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "entry_test_support.h"

namespace kestrel {
namespace {

using testing::MakeFrame;
using testing::RowSlice;
using testing::RunsOutOfKeys;
using testing::TextAt;
using testing::Trimmed;
using testing::TypeKeys;

// The helpers find the current and the top item from digits and colours on the screen, so the
// tests depend on what the user sees and not on the grid's own variables.
class TableTest : public testing::ScreenTest {
 protected:
  Progress progress;

  // The item shown on a grid row, 0 for an empty row.
  static int ItemOnRow(int row) {
    std::string digits;
    // One byte stands for one cell here. Five cells cover the left rule, the three-column number
    // and the rule after it, and also a four-digit number that begins in column 1. Bytes other
    // than digits are dropped, and atoi gives 0 for a row with none.
    for (const char c : RowBytes(row).substr(0, 5)) {
      if (c >= '0' && c <= '9') digits += c;
    }
    return std::atoi(digits.c_str());
  }
  // The highlighted grid row; 0 when there is none, -1 when more than one.
  static int HighlightedRow() {
    int found = 0;
    for (int row = GridFirstRow; row <= GridLastRow; ++row) {
      // Column 4 holds the last digit of the item number, so it takes the highlight whatever the
      // width of the number.
      if (CellAttr(row, 4) != Attr(Black, LightGrey)) continue;
      // The first match stores its row. A second turns it into -1, and further ones keep it there,
      // as -1 is not 0 either.
      found = found == 0 ? row : -1;
    }
    return found;
  }
  // Needs exactly one highlighted row, because the 0 and -1 of HighlightedRow are not rows of the
  // grid.
  static int CurrentItem() { return ItemOnRow(HighlightedRow()); }
  static int TopItem() { return ItemOnRow(GridFirstRow); }
};

TEST_F(TableTest, JointGridLayout) {
  FrameModel frame = MakeFrame(3, 1);
  frame.JointX[2] = 12.5f;
  frame.JointY[2] = -4;
  frame.DofRestrained[DofsOf(2).X] = 1;
  // Any nonzero restraint counts, not just 1: this 0.5 must also appear as "Yes".
  frame.DofRestrained[DofsOf(2).Rotation] = 0.5f;
  frame.DofLoad[DofsOf(2).Y] = -1500;
  frame.DofLoad[DofsOf(2).Rotation] = 250.25f;
  // Moves the highlight to joint 2, which is on row 7 because joint 1 is on row 6.
  TypeKeys(Keys::Down);
  RunsOutOfKeys([&] { JointTable(frame, progress); });
  EXPECT_EQ(RowSlice(1, 1, 80),
            std::string(27, ' ') + "Describe Joints and Loads" + std::string(28, ' '));
  EXPECT_EQ(CellAttr(1, 1), Attr(Black, Brown));
  EXPECT_EQ(CellAttr(1, 79), Attr(Black, Brown));
  constexpr std::string_view Header2 =
      "│ J │   Coordinates       │Restrained?│          Loads          │   Moment    │";
  // TextAt takes as many columns as the expected text has characters. Its byte length would be too
  // large, since each rule is several bytes long in UTF-8.
  EXPECT_EQ(TextAt(2, 1, Header2), Header2);
  EXPECT_EQ(RowSlice(5, 1, 6), "╞═══╪═");
  EXPECT_EQ(CellAttr(3, 10), Attr(Brown, Black));
  constexpr std::string_view Row2 =
      "│  2│     12.5 │       -4 │Yes│No │Yes│          0 │      -1500 │      250.25 │";
  EXPECT_EQ(TextAt(7, 1, Row2), Row2);
  EXPECT_EQ(CellAttr(7, 1), Attr(Brown, Black));  // the rules stay brown
  EXPECT_EQ(CellAttr(7, 10), Attr(Black, LightGrey));
  EXPECT_EQ(CellAttr(6, 10), Attr(LightGrey, Black));
  EXPECT_EQ(ItemOnRow(8), 3);
  EXPECT_EQ(ItemOnRow(9), 0);
  EXPECT_EQ(TextAt(9, 1, "│   │          │"), "│   │          │");
  EXPECT_EQ(CellAttr(9, 3), Attr(Brown, Black));
  constexpr std::string_view Footer23 =
      "┌───Select a Member────┬───────────Function───────────┬─Tagged?─┬─Qty Entries─┐";
  constexpr std::string_view Footer24 =
      "│ Home PgUp  Cursor Up │ F1/ENTER- Edit      F3- Tag  │         │             │";
  constexpr std::string_view Footer25 =
      "│ End  PgDn  Cursor Dn │ F10/ESC- Main Menu  F4- Copy │   NO    │       3     │";
  EXPECT_EQ(TextAt(23, 1, Footer23), Footer23);
  EXPECT_EQ(TextAt(24, 1, Footer24), Footer24);
  EXPECT_EQ(TextAt(25, 1, Footer25), Footer25);
  EXPECT_EQ(CellAttr(25, 70), Attr(Black, Brown));
  EXPECT_FALSE(Screen().CursorVisible);
}

TEST_F(TableTest, MemberGridLayout) {
  FrameModel frame = MakeFrame(3, 2);
  frame.MemberEnd1[1] = 1;
  frame.MemberEnd2[1] = 3;
  // Only the second end is pinned, so the row must read "No" and then "Yes"; swapped ends would
  // show.
  frame.MemberPinned[1] = EndPair{0, 1};
  frame.MemberInertia[1] = 833.3333f;
  frame.MemberArea[1] = 12;
  frame.MemberLoadCount[1] = 2;
  frame.MemberEnd2[2] = 31999;  // wider than its cell
  RunsOutOfKeys([&] { MemberTable(frame, progress); });
  EXPECT_EQ(RowSlice(1, 1, 80), std::string(31, ' ') + "Describe Members" + std::string(33, ' '));
  constexpr std::string_view Header4 =
      "│ m │ End 1 │ End 2 │ End 1 │ End 2 │     Inertia     │     Area      │ Loads │";
  EXPECT_EQ(TextAt(4, 1, Header4), Header4);
  constexpr std::string_view Row1 =
      "│  1│    1  │    3  │  No   │  Yes  │        833.3333 │            12 │    2  │";
  EXPECT_EQ(TextAt(6, 1, Row1), Row1);
  EXPECT_EQ(CellAttr(6, 20), Attr(Brown, Black));
  EXPECT_EQ(CellAttr(6, 10), Attr(Black, LightGrey));
  // The end joints fill only their three-column cells (8-10, 16-18): the
  // blanks before them keep the template's colours in the highlighted row.
  for (const int column : {6, 7, 14, 15}) {
    EXPECT_EQ(CellAttr(6, column), Attr(Brown, Black)) << column;
  }
  for (const int column : {8, 16, 18}) {
    EXPECT_EQ(CellAttr(6, column), Attr(Black, LightGrey)) << column;
  }
  EXPECT_EQ(ItemOnRow(7), 2);
  // The number keeps its right edge at column 18 and grows to the left, over the blanks in columns
  // 14 and 15. The rules at columns 13 and 21 stay where they are.
  EXPECT_EQ(RowSlice(7, 13, 9), "│31999  │");
  EXPECT_EQ(ItemOnRow(8), 0);
}

TEST_F(TableTest, MovingAndScrolling) {
  struct Case {
    const char* Name;
    int Items;
    std::vector<Key> Keys;
    int Current;
    int Top;
  };
  // 26 Downs reach item 27 and scroll item 11 to the top. The 7 Ups then go back to item 20 inside
  // the window, so the top stays at 11.
  std::vector<Key> toTwenty(26, Keys::Down);
  toTwenty.insert(toTwenty.end(), 7, Keys::Up);
  std::vector<Key> pgUpFromTwenty = toTwenty;
  // PgUp from there is expected on item 4, 16 items back, with the window at the start of the
  // list.
  pgUpFromTwenty.push_back(Keys::PgUp);
  // The window shows 17 items, on rows 6 to 22. With 30 items, 16 Downs reach item 17 without
  // scrolling and one more gives item 18 with item 2 on top. End brings the last item to the top
  // row of a list longer than the window, but a list of 10 does not scroll.
  const Case cases[] = {
      {"10 items: PgDn", 10, {Keys::PgDn}, 10, 1},
      {"10 items: End", 10, {Keys::End}, 10, 1},
      {"10 items: PgUp from the last", 10, {Keys::End, Keys::PgUp}, 1, 1},
      {"30 items: Down to the bottom row", 30, std::vector<Key>(16, Keys::Down), 17, 1},
      {"30 items: Down on item 17", 30, std::vector<Key>(17, Keys::Down), 18, 2},
      {"30 items: End", 30, {Keys::End}, 30, 30},
      {"30 items: PgDn", 30, {Keys::PgDn}, 18, 18},
      {"30 items: PgDn twice", 30, {Keys::PgDn, Keys::PgDn}, 30, 18},
      {"30 items: to item 20 with 10 above", 30, toTwenty, 20, 11},
      {"30 items: PgUp from item 20 with 10 above", 30, pgUpFromTwenty, 4, 1},
      {"30 items: Home from the last", 30, {Keys::End, Keys::Home}, 1, 1},
      {"30 items: Up on item 1", 30, {Keys::Up}, 1, 1},
      {"30 items: Down on the last", 30, {Keys::End, Keys::Down}, 30, 30},
  };
  // The screen of the last case is read again after the loop, so the list must end with a case
  // that leaves item 30 on the top row.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ResetScreenState();
    FrameModel frame = MakeFrame(c.Items, 1);
    for (const Key& key : c.Keys) PushKey(key);
    ASSERT_TRUE(RunsOutOfKeys([&] { JointTable(frame, progress); }));
    EXPECT_EQ(CurrentItem(), c.Current);
    EXPECT_EQ(TopItem(), c.Top);
    EXPECT_EQ(BellCount(), 0);
  }
  // End from item 1 of 30 leaves the rows below joint 30 empty.
  EXPECT_EQ(ItemOnRow(7), 0);
  EXPECT_EQ(CellAttr(7, 3), Attr(Brown, Black));
}

TEST_F(TableTest, NumbersThatDoNotFitTheirColumnsKeepSignAndSize) {
  FrameModel frame = MakeFrame(1200, 1);
  frame.JointX[1] = -3.464102f;
  frame.DofLoad[DofsOf(1).X] = -123456.7f;
  frame.JointY[1200] = 7;
  TypeKeys(Keys::Up);
  RunsOutOfKeys([&] { JointTable(frame, progress); });
  const std::string x = Trimmed(6, 7, 8);
  EXPECT_EQ(x.front(), '-');
  // -3.464102 needs nine characters and only eight columns are read. The text is therefore turned
  // back into a number: losing the last decimals passes, losing the sign or the leading digits
  // does not.
  EXPECT_NEAR(std::strtod(x.c_str(), nullptr), -3.464102, 0.0001) << x;
  const std::string load = Trimmed(6, 41, 10);
  EXPECT_NEAR(std::strtod(load.c_str(), nullptr), -123456.7, 0.5) << load;
  // Joint numbers above 999 are shown whole, and the columns after them stay.
  ResetScreenState();
  // End puts joint 1200 on row 6. Its four digits take columns 1 to 4, so the left rule gives way
  // and the rule in column 5 stays.
  TypeKeys(Keys::End);
  RunsOutOfKeys([&] { JointTable(frame, progress); });
  constexpr std::string_view Row1200 = "1200│        0 │        7 │";
  EXPECT_EQ(TextAt(6, 1, Row1200), Row1200);
}

// Joint 2 is the source of the copies and joint 5 the target. Joint 5 has other coordinates and a
// Y restraint that joint 2 lacks, so a copied zero can be told from a value that was never
// written.
class JointTagTest : public TableTest {
 protected:
  FrameModel frame = MakeFrame(6, 1);
  void SetUp() override {
    TableTest::SetUp();
    const JointDofs two = DofsOf(2);
    frame.JointX[2] = 2;
    frame.JointY[2] = 3;
    frame.DofRestrained[two.X] = 1;
    frame.DofRestrained[two.Rotation] = 1;
    frame.DofLoad[two.X] = 5;
    frame.DofLoad[two.Y] = -6;
    frame.DofLoad[two.Rotation] = 7;
    frame.JointX[5] = 50;
    frame.JointY[5] = 60;
    frame.DofRestrained[DofsOf(5).Y] = 1;
  }
};

TEST_F(JointTagTest, TaggingAsksWhichCoordinatesToCopy) {
  // The keys stop one answer further on in each of the three runs: at the X question, at the Y
  // question, and back at the normal footer with the tag in it. Each run opens the grid afresh, so
  // the keys start from joint 1 again.
  TypeKeys(Keys::Down, Keys::F3);
  ASSERT_TRUE(RunsOutOfKeys([&] { JointTable(frame, progress); }));
  EXPECT_EQ(RowSlice(23, 1, 3), "╔══");
  EXPECT_EQ(RowSlice(23, 79, 1), "╗");
  EXPECT_EQ(RowSlice(24, 1, 47), "║   Do you wish to include X coordinate (y/n): ");
  EXPECT_EQ(RowSlice(25, 79, 1), "╝");
  EXPECT_EQ(CellAttr(24, 10), Attr(LightGrey, Black));
  EXPECT_TRUE(Screen().CursorVisible);
  ResetScreenState();
  TypeKeys(Keys::Down, Keys::F3, "y");
  ASSERT_TRUE(RunsOutOfKeys([&] { JointTable(frame, progress); }));
  EXPECT_EQ(RowSlice(24, 1, 60),
            "║   Do you wish to include Y coordinate (y/n): " + std::string(13, ' '));
  ResetScreenState();
  TypeKeys(Keys::Down, Keys::F3, "y", "n");
  ASSERT_TRUE(RunsOutOfKeys([&] { JointTable(frame, progress); }));
  EXPECT_EQ(RowSlice(23, 1, 3), "┌──");
  EXPECT_EQ(RowSlice(25, 55, 11), "│Num:   2 │");
  EXPECT_EQ(CellAttr(25, 58), Attr(Black, Brown));
}

TEST_F(JointTagTest, CopyTakesTheChosenCoordinatesTheRestraintsAndTheLoads) {
  // Tags joint 2 with X but not Y, then copies onto joint 5, three rows further down.
  TypeKeys(Keys::Down, Keys::F3, "y", "n", Keys::Down, Keys::Down, Keys::Down, Keys::F4);
  ASSERT_TRUE(RunsOutOfKeys([&] { JointTable(frame, progress); }));
  const JointDofs five = DofsOf(5);
  EXPECT_EQ(frame.JointX[5], 2);
  // Y was answered with "n", so joint 5 keeps its own 60.
  EXPECT_EQ(frame.JointY[5], 60);
  EXPECT_EQ(frame.DofRestrained[five.X], 1);
  // Restraints are copied whatever the answers were, zeros included: joint 5 loses the Y restraint
  // it had.
  EXPECT_EQ(frame.DofRestrained[five.Y], 0);
  EXPECT_EQ(frame.DofRestrained[five.Rotation], 1);
  EXPECT_EQ(frame.DofLoad[five.X], 5);
  EXPECT_EQ(frame.DofLoad[five.Y], -6);
  EXPECT_EQ(frame.DofLoad[five.Rotation], 7);
  EXPECT_EQ(frame.JointX[2], 2);  // the tagged joint is unchanged
  constexpr std::string_view Row5 = "│  5│        2 │       60 │Yes│No │Yes│";
  EXPECT_EQ(TextAt(10, 1, Row5), Row5);
  EXPECT_EQ(HighlightedRow(), 10);
}

TEST_F(JointTagTest, F3OnTheTaggedJointUntagsWithoutAsking) {
  // Two "n" answers still tag the joint, since restraints and loads remain to be copied. If the
  // second F3 asked again, Down and F4 would be taken as answers and the one expected beep would
  // not come from F4.
  TypeKeys(Keys::Down, Keys::F3, "n", "n", Keys::F3, Keys::Down, Keys::F4, Keys::F10);
  JointTable(frame, progress);
  EXPECT_EQ(BellCount(), 1);  // F4 with nothing tagged
  EXPECT_EQ(RowSlice(25, 55, 11), "│   NO    │");
  EXPECT_EQ(frame.DofLoad[DofsOf(3).X], 0);
}

TEST_F(JointTagTest, TheTagSurvivesAnEditAndIsShownAgain) {
  // Tag joint 2 with both coordinates, edit joint 5, then copy onto it.
  TypeKeys(Keys::Down, Keys::F3, "y", "y", Keys::Down, Keys::Down, Keys::Down, Keys::Enter,
           Keys::CtrlEnd, "99", Keys::F10);
  // F10 closes the entry screen here, and the keys run out in the grid with joint 5 still current.
  ASSERT_TRUE(RunsOutOfKeys([&] { JointTable(frame, progress); }));
  EXPECT_EQ(frame.JointX[5], 99);
  EXPECT_EQ(HighlightedRow(), 10);
  EXPECT_EQ(TextAt(10, 1, "│  5│       99 │"), "│  5│       99 │");
  EXPECT_EQ(RowSlice(25, 55, 11), "│Num:   2 │");
  TypeKeys(Keys::F4, Keys::F10);
  JointTable(frame, progress);  // opens afresh: nothing tagged
  EXPECT_EQ(frame.JointX[5], 99);
  EXPECT_EQ(BellCount(), 1);
  ResetScreenState();
  // The same keys within one call: the first F10 returns from the entry screen to the grid, F4
  // copies from joint 2, and the second F10 leaves the grid. Both coordinates were chosen, so
  // joint 5 goes from (99, 60) to (2, 3).
  TypeKeys(Keys::Down, Keys::F3, "y", "y", Keys::Down, Keys::Down, Keys::Down, Keys::Enter,
           Keys::F10, Keys::F4, Keys::F10);
  JointTable(frame, progress);
  EXPECT_EQ(frame.JointX[5], 2);
  EXPECT_EQ(frame.JointY[5], 3);
}

TEST_F(TableTest, MemberCopyTakesPropertiesAndLoadsButNotTheEnds) {
  FrameModel frame = MakeFrame(6, 5);
  frame.MemberEnd1[1] = 1;
  frame.MemberEnd2[1] = 2;
  frame.MemberPinned[1] = EndPair{1, 0};
  frame.MemberInertia[1] = 100;
  frame.MemberArea[1] = 10;
  frame.MemberLoadCount[1] = 3;
  for (std::size_t k = 1; k <= 3; ++k) {
    frame.MemberLoads[1][k] = MemberLoad{static_cast<float>(k), 2.0f * static_cast<float>(k), 1, 0};
  }
  frame.MemberEnd1[4] = 3;
  frame.MemberEnd2[4] = 4;
  frame.MemberLoadCount[4] = 1;
  // This slot lies past the 3 loads that are copied, so it must come through unchanged.
  frame.MemberLoads[4][4] = MemberLoad{5, 9, 9, 9};
  // F3 tags member 1 at once. A question at this point would swallow the Downs, and the copy would
  // not reach member 4.
  TypeKeys(Keys::F3, Keys::Down, Keys::Down, Keys::Down, Keys::F4, Keys::F10);
  MemberTable(frame, progress);
  EXPECT_EQ(frame.MemberEnd1[4], 3);
  EXPECT_EQ(frame.MemberEnd2[4], 4);
  EXPECT_EQ(frame.MemberPinned[4], (EndPair{1, 0}));
  EXPECT_EQ(frame.MemberInertia[4], 100);
  EXPECT_EQ(frame.MemberArea[4], 10);
  EXPECT_EQ(frame.MemberLoadCount[4], 3);
  for (std::size_t k = 1; k <= 3; ++k) EXPECT_EQ(frame.MemberLoads[4][k], frame.MemberLoads[1][k]);
  EXPECT_EQ(frame.MemberLoads[4][4], (MemberLoad{5, 9, 9, 9}));
  EXPECT_EQ(BellCount(), 0);  // no questions for members
}

TEST_F(TableTest, UnknownKeysAndF4WithoutATagOnlyBeep) {
  FrameModel frame = MakeFrame(3, 2);
  frame.MemberInertia[1] = 5;
  // The five beeps come from "x", F2, both F4 and "D". Down moves to member 2 and Esc leaves, both
  // without a sound.
  TypeKeys("x", Keys::F2, Keys::F4, Keys::Down, Keys::F4, "D", Keys::Esc);
  MemberTable(frame, progress);
  EXPECT_EQ(BellCount(), 5);
  EXPECT_EQ(frame.MemberInertia[2], 0);
}

TEST_F(TableTest, EditOpensTheEntryScreenOfTheCurrentItem) {
  FrameModel frame = MakeFrame(3, 2);
  frame.MemberEnd1[2] = 1;
  frame.MemberEnd2[2] = 3;
  // Changes the ends of member 2 from 1 and 3 to 3 and 2, which are stored as 2 and 3.
  TypeKeys(Keys::Down, Keys::F1, Keys::CtrlEnd, "3", Keys::Enter, Keys::CtrlEnd, "2", Keys::F10);
  ASSERT_TRUE(RunsOutOfKeys([&] { MemberTable(frame, progress); }));
  EXPECT_EQ(frame.MemberEnd1[2], 2);  // put in order on leaving the screen
  EXPECT_EQ(frame.MemberEnd2[2], 3);
  EXPECT_EQ(RowSlice(1, 32, 16), "Describe Members");
  EXPECT_EQ(HighlightedRow(), 7);
  constexpr std::string_view Row2 = "│  2│    2  │    3  │";
  EXPECT_EQ(TextAt(7, 1, Row2), Row2);
}

TEST_F(TableTest, LeavingTheJointGridMarksTheJointsDescribed) {
  FrameModel frame = MakeFrame(3, 2);
  // The step falls from 5 back to 3 on leaving, even though no joint was edited.
  progress.ProgressStep = 5;
  TypeKeys(Keys::F10);
  JointTable(frame, progress);
  EXPECT_EQ(progress.ProgressStep, 3);
  EXPECT_TRUE(progress.JointsDescribed);
  EXPECT_FALSE(progress.MembersDescribed);
}

TEST_F(TableTest, LeavingTheMemberGridComputesTheGeometry) {
  FrameModel frame = MakeFrame(2, 1);
  // Joint 1 stays at the origin, so the member is a 3-4-5 triangle: length 5, cosine 3/5 and sine
  // 4/5. The length comes out exact, while 0.6 and 0.8 have no exact binary form and are compared
  // with a tolerance.
  frame.JointX[2] = 3;
  frame.JointY[2] = 4;
  frame.MemberEnd1[1] = 1;
  frame.MemberEnd2[1] = 2;
  progress.ProgressStep = 6;
  TypeKeys(Keys::Esc);
  MemberTable(frame, progress);
  EXPECT_EQ(frame.MemberLength[1], 5);
  EXPECT_FLOAT_EQ(frame.MemberDirCos[1].Cos, 0.6f);
  EXPECT_FLOAT_EQ(frame.MemberDirCos[1].Sin, 0.8f);
  EXPECT_EQ(progress.ProgressStep, 4);
  EXPECT_TRUE(progress.MembersDescribed);
}

TEST_F(TableTest, AGridWithoutItemsOffersNothingToEdit) {
  FrameModel frame = MakeFrame(2, 0);
  // Enter, F1, F3 and F4 need an item and beep. Down, End and PgUp have nowhere to go and stay
  // silent, as at the ends of a filled grid.
  TypeKeys(Keys::Enter, Keys::F1, Keys::F3, Keys::F4, Keys::Down, Keys::End, Keys::PgUp);
  ASSERT_TRUE(RunsOutOfKeys([&] { MemberTable(frame, progress); }));
  EXPECT_EQ(BellCount(), 4);
  EXPECT_EQ(HighlightedRow(), 0);
  EXPECT_EQ(ItemOnRow(6), 0);
  EXPECT_EQ(RowSlice(1, 32, 16), "Describe Members");  // no member screen was opened
  EXPECT_EQ(RowSlice(25, 55, 19), "│   NO    │       0");
  // Leaving must work without a member to compute, and it still marks the members described.
  TypeKeys(Keys::F10);
  MemberTable(frame, progress);
  EXPECT_TRUE(progress.MembersDescribed);
  EXPECT_EQ(progress.ProgressStep, 4);
}

TEST_F(TableTest, FooterAloneShowsTheTagAndTheCount) {
  // A tag of 0 means that nothing is tagged, which works because items are numbered from 1.
  TableFooter(30, 0);
  EXPECT_EQ(RowSlice(25, 55, 19), "│   NO    │      30");
  TableFooter(30, 17);
  EXPECT_EQ(RowSlice(25, 55, 19), "│Num:  17 │      30");
  // The footer is drawn in other colours, so it has to set the normal ones again for whatever is
  // written next.
  EXPECT_EQ(Screen().CurrentAttr, Attr(LightGrey, Black));
  EXPECT_FALSE(Screen().CursorVisible);
}

}  // namespace
}  // namespace kestrel
