/*
 * Runs the results command on queued keystrokes and compares the 25 by 80 character screen it
 * leaves with the expected text, colours and bell count. A test sizes a frame with FrameOf, writes
 * values into its one-based tables, queues keys with TypeKeys and then calls Run. The keys must be
 * queued first, because Run lasts until the command returns or asks for a key that is not there;
 * in the second case the open view or menu is still on screen to be read. The choice of joints for
 * the reactions view is also tested directly, without a screen.
 */
#include "views/results_views.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "format/masks.h"
#include "format/text.h"
#include "platform/console.h"
#include "shell/screen_helpers.h"
#include "support/test_support.h"

namespace kestrel {
namespace {

using testing::RowSlice;
using testing::RunsOutOfKeys;
using testing::ScreenTest;
using testing::TypeKeys;

// What a view shows on a row past its last item: a dot and 79 blanks, filling the 80 columns.
const std::string DotRow = "." + std::string(79, ' ');

// The counts go in before ResetFrameStorage, which sizes the tables from them. A joint has three
// degrees of freedom, so 5 joints give a DofCount of 15. Tests write their values afterwards, into
// cleared tables.
FrameModel FrameOf(int joints, int members) {
  FrameModel frame;
  frame.JointCount = static_cast<float>(joints);
  frame.MemberCount = static_cast<float>(members);
  frame.DofCount = static_cast<float>(3 * joints);
  ResetFrameStorage(frame);
  return frame;
}

// Item numbers are the first three columns of a row; 0 for a "." row.
int ItemOnRow(int row) {
  const std::string text = RowText(row);
  if (text == DotRow) return 0;
  // stoi skips the leading blanks, so "  5" gives 5. A row that starts with neither a number nor
  // the dot pattern, such as a heading, makes it throw and fails the test instead of passing as
  // item 0.
  return std::stoi(text.substr(0, 3));
}

class ResultsViewsTest : public ScreenTest {
 protected:
  Progress progress;

  // Runs the command with the keys queued so far; true when it was still
  // waiting for a key (in a view or the menu) when they ran out.
  bool Run(const FrameModel& frame) {
    return RunsOutOfKeys([&] { ViewResults(frame, progress); });
  }
};

TEST_F(ResultsViewsTest, MenuSetsStepSixAndRReturns) {
  // Starts at 5 so that the 6 expected below has to come from the command.
  progress.ProgressStep = 5;
  TypeKeys("r");
  // False means that "r" ended the command. The menu is still on the screen afterwards, so its
  // text can be checked.
  EXPECT_FALSE(Run(FrameOf(2, 1)));
  EXPECT_EQ(progress.ProgressStep, 6);
  // RowSlice takes row, first column and length, counted in screen cells: the two box characters
  // of row 1 below count as 2, whatever their length in bytes.
  EXPECT_EQ(RowSlice(23, 30, 20), "[ VIEW THE RESULTS ]");
  EXPECT_EQ(RowSlice(8, 26, 28), "[1] View Joint Displacements");
  EXPECT_EQ(RowSlice(13, 26, 23), "[R] Return to Main Menu");
  EXPECT_EQ(RowSlice(15, 30, 14), "What next: [R]");
  EXPECT_EQ(RowSlice(1, 1, 2), "╒═");  // the standard frame
}

// Row 17 of the menu says so while the results are not current, centred in
// the highlight colours, and stays the frame's blank row while they are.
TEST_F(ResultsViewsTest, TheMenuSaysWhenTheResultsAreNotCurrent) {
  const std::string notice = "Results are not those of the frame as it stands - press R";
  for (const bool current : {false, true}) {
    SCOPED_TRACE(current);
    ResetScreenState();
    progress.ResultsCurrent = current;
    // Opening a view and leaving it makes the menu draw itself again over the view's rows, so the
    // notice is checked on a redrawn menu that is waiting for a key.
    TypeKeys("1", Keys::Esc);
    EXPECT_TRUE(Run(FrameOf(2, 1)));
    if (current) {
      EXPECT_EQ(RowText(17), "│" + std::string(78, ' ') + "│");
      continue;
    }
    // The notice has 57 characters, which leaves 21 of the 78 columns inside the frame: 10 go to
    // the left and 11 to the right. It therefore covers columns 12 to 68, and columns 11 and 69
    // must keep the frame's colours.
    EXPECT_EQ(RowText(17), "│" + std::string(10, ' ') + notice + std::string(11, ' ') + "│");
    EXPECT_EQ(CellAttr(17, 11), Attr(Brown, Black));
    for (int column : {12, 40, 68}) EXPECT_EQ(CellAttr(17, column), Attr(Black, LightGrey));
    EXPECT_EQ(CellAttr(17, 69), Attr(Brown, Black));
  }
}

TEST_F(ResultsViewsTest, MenuReopensOnTheViewJustLeft) {
  TypeKeys("3", Keys::Esc);
  EXPECT_TRUE(Run(FrameOf(2, 1)));
  // Choice 1 stands on row 8, so choice 3 is on row 10. The highlight must be there and no longer
  // on row 8.
  EXPECT_EQ(CellAttr(10, 26), Attr(Black, LightGrey));
  EXPECT_EQ(CellAttr(8, 26), Attr(LightGrey, Black));
  EXPECT_EQ(RowSlice(23, 30, 20), "[ VIEW THE RESULTS ]");
}

TEST_F(ResultsViewsTest, DisplacementHeadingRowsAndFooter) {
  FrameModel frame = FrameOf(5, 4);
  const JointDofs joint1 = DofsOf(1);
  frame.JointDisplacement[joint1.X] = 0.5f;
  frame.JointDisplacement[joint1.Y] = -0.25f;
  frame.JointDisplacement[joint1.Rotation] = 0.0015f;
  // Values in the first and last joint, with the joints between left at zero, show that a row
  // takes its numbers from its own joint.
  frame.JointDisplacement[DofsOf(5).Y] = -12.5f;
  TypeKeys("1");
  EXPECT_TRUE(Run(frame));

  EXPECT_EQ(RowText(1), PadRight("=============== Joint Displacements ================", 80));
  EXPECT_EQ(RowText(2), PadRight("Joint    ---- X ----     ---- Y ----  -- Rotation --", 80));
  EXPECT_EQ(CellAttr(1, 1), Attr(Black, Brown));
  EXPECT_EQ(CellAttr(2, 80), Attr(Black, Brown));
  EXPECT_EQ(RowText(25), std::string(11, ' ') +
                             "Use ↑↓PgUp PgDn Home End to view, F10 or ESC for View Menu" +
                             std::string(11, ' '));
  EXPECT_EQ(CellAttr(25, 1), Attr(Black, Brown));

  EXPECT_EQ(RowText(3), PadRight("  1          +0.5000         -0.2500         +0.0015", 80));
  EXPECT_EQ(CellAttr(3, 1), Attr(LightGrey, Black));
  EXPECT_EQ(RowText(7), PadRight("  5          +0.0000        -12.5000         +0.0000", 80));
  // Two heading rows put item 1 on row 3, so the item is the row less 2. Five joints end on row 7
  // and the rows down to 24 are filled with dots.
  for (int row = 3; row <= 7; ++row) EXPECT_EQ(ItemOnRow(row), row - 2) << row;
  for (int row = 8; row <= 24; ++row) EXPECT_EQ(RowText(row), DotRow) << row;
  EXPECT_FALSE(Screen().CursorVisible);
}

TEST_F(ResultsViewsTest, SmallValuesShowInExponentFormInTheirColumns) {
  FrameModel frame = FrameOf(2, 1);
  frame.JointDisplacement[DofsOf(2).X] = 0.0123f;
  frame.JointDisplacement[DofsOf(2).Y] = -4.2E-5f;
  frame.JointDisplacement[DofsOf(2).Rotation] = 3E-5f;
  // Entry 0 is a filler; the moments shown by view 3 are entries 3 and 6. Fitting in four decimals
  // does not keep a value in fixed form: -0.0004 comes out as -4E-04, while 0.0123 above stays as
  // it is.
  frame.MemberEndForce[1] = {0, 1.5f, 0, 6E-6f, -1.5f, 0, -0.0004f};
  TypeKeys("1");
  EXPECT_TRUE(Run(frame));
  EXPECT_EQ(RowText(4), PadRight("  2          +0.0123        -4.2E-05          +3E-05", 80));
  TypeKeys("3");
  EXPECT_TRUE(Run(frame));
  EXPECT_EQ(RowText(3), PadRight("  1           +6E-06           -4E-04", 80));
}

TEST_F(ResultsViewsTest, DownFourTimesPutsJointFiveOnTheFirstRow) {
  // Down moves the window by one item, so four of them bring item 5 to the top. The window may
  // scroll past a full page, leaving dot rows under the last item.
  TypeKeys("1", Keys::Down, Keys::Down, Keys::Down, Keys::Down);
  EXPECT_TRUE(Run(FrameOf(5, 0)));
  EXPECT_EQ(ItemOnRow(3), 5);
  EXPECT_EQ(RowText(4), DotRow);
  EXPECT_EQ(RowText(1).substr(0, 15), "===============");  // heading stays
}

// This view has three heading rows, so a page is rows 4 to 24, or 21 items. The top row shows item
// ScrollTop + 1: PgDn moves ScrollTop from 0 to 21 and shows item 22 first. A second PgDn would
// give 42 but stops at 30, the member count, where no item is left to show. From there PgUp gives
// 9, hence items 10 to 30.
TEST_F(ResultsViewsTest, ForceViewScrolling) {
  struct Case {
    std::vector<Key> keys;
    int firstItem;  // item on row 4, 0 for a "." row
    int lastItem;   // item on row 24
  };
  const Case cases[] = {
      {{}, 1, 21},
      {{Keys::PgDn}, 22, 0},
      {{Keys::PgDn, Keys::PgDn}, 0, 0},  // ScrollTop stops at 30
      {{Keys::PgDn, Keys::PgDn, Keys::Up}, 30, 0},
      {{Keys::PgDn, Keys::PgDn, Keys::Home}, 1, 21},
      {{Keys::End}, 0, 0},
      {{Keys::End, Keys::Up}, 30, 0},
      {{Keys::End, Keys::PgUp}, 10, 30},
      {{Keys::End, Keys::Down}, 0, 0},
      {{Keys::Up, Keys::PgUp}, 1, 21},
      {{Keys::Down, Keys::Down, Keys::Down}, 4, 24},
  };
  FrameModel frame = FrameOf(10, 30);
  for (const Case& c : cases) {
    ResetScreenState();
    TypeKeys("2");
    for (Key key : c.keys) TypeKeys(key);
    EXPECT_TRUE(Run(frame));
    EXPECT_EQ(ItemOnRow(4), c.firstItem) << c.keys.size();
    EXPECT_EQ(ItemOnRow(24), c.lastItem) << c.keys.size();
    // Running into either end of the list is not a refused key, so it does not beep.
    EXPECT_EQ(BellCount(), 0);
  }
  ResetScreenState();
  TypeKeys("2", Keys::PgDn);
  EXPECT_TRUE(Run(frame));
  // ScrollTop is 21 here, so row 4 holds member 22 and row 12 the last one, 30.
  for (int row = 4; row <= 12; ++row) EXPECT_EQ(ItemOnRow(row), row + 18) << row;
  EXPECT_EQ(RowText(13), DotRow);
}

TEST_F(ResultsViewsTest, ForceViewHeadingAndColumnOrder) {
  FrameModel frame = FrameOf(2, 1);
  // After the filler come axial, shear and moment at end 1, then the same three at end 2. The view
  // regroups them by kind, so its columns are entries 1, 4, 2 and 5; distinct values expose a
  // swapped pair.
  frame.MemberEndForce[1] = {0, 1.5f, -2, 3, 4, 5, 6};
  TypeKeys("2");
  EXPECT_TRUE(Run(frame));
  EXPECT_EQ(RowText(1),
            "============================== Axial and Shear End Forces "
            "======================");  // cut to 80
  EXPECT_EQ(
      RowText(2),
      PadRight("     ------------- Axial ------------  ------------ Shear -------------", 80));
  EXPECT_EQ(
      RowText(3),
      PadRight("Mbr             End1             End2             End1             End2", 80));
  // Axial end 1 and 2, then shear end 1 and 2.
  EXPECT_EQ(RowText(4), PadRight("  1          +1.5000          +4.0000          -2.0000          "
                                 "+5.0000",
                                 80));
  EXPECT_EQ(RowText(5), DotRow);
}

TEST_F(ResultsViewsTest, MomentViewStartsOnRowThree) {
  FrameModel frame = FrameOf(2, 2);
  frame.MemberEndForce[1] = {0, 1, 2, 3, 4, 5, 6};
  frame.MemberEndForce[2] = {0, 0, 0, -7.25f, 0, 0, 8};
  TypeKeys("3");
  EXPECT_TRUE(Run(frame));
  EXPECT_EQ(RowText(1), PadRight("========== Member Moments============", 80));
  EXPECT_EQ(RowText(2), PadRight("Mbr             End1             End2", 80));
  EXPECT_EQ(RowText(3), PadRight("  1          +3.0000          +6.0000", 80));
  EXPECT_EQ(RowText(4), PadRight("  2          -7.2500          +8.0000", 80));
  EXPECT_EQ(RowText(5), DotRow);
}

TEST_F(ResultsViewsTest, ReactionRowsShowAllThreeComponentsOfEachListedJoint) {
  FrameModel frame = FrameOf(4, 3);
  frame.DofRestrained[DofsOf(1).X] = 1;
  frame.DofRestrained[DofsOf(1).Y] = 1;
  frame.DofRestrained[DofsOf(1).Rotation] = 1;
  frame.DofRestrained[DofsOf(4).Y] = 1;
  // Count and list belong together: entries 1 to RestrainedJointCount name the joints to show, in
  // ascending order. Joint 4 is held in Y alone, yet its row still prints zeros for the other two
  // components.
  frame.RestrainedJointCount = 2;
  frame.SupportJointList[1] = 1;
  frame.SupportJointList[2] = 4;
  frame.SupportReaction[DofsOf(1).X] = -3;
  frame.SupportReaction[DofsOf(1).Y] = 10;
  frame.SupportReaction[DofsOf(1).Rotation] = 40;
  frame.SupportReaction[DofsOf(4).Y] = 2.5f;
  TypeKeys("4");
  EXPECT_TRUE(Run(frame));
  EXPECT_EQ(RowText(1), PadRight("================ Support Reactions =================", 80));
  EXPECT_EQ(RowText(2), PadRight("Joint    ---- X ----   ----- Y -----   -- Moment ---", 80));
  EXPECT_EQ(RowText(3), PadRight("  1          -3.0000        +10.0000        +40.0000", 80));
  EXPECT_EQ(RowText(4), PadRight("  4          +0.0000         +2.5000         +0.0000", 80));
  EXPECT_EQ(RowText(5), DotRow);
}

TEST_F(ResultsViewsTest, BeforeAnyCalculationZerosAndNoReactionRows) {
  FrameModel frame = FrameOf(3, 2);
  frame.DofRestrained[DofsOf(1).Y] = 1;  // described, never calculated
  TypeKeys("1");
  EXPECT_TRUE(Run(frame));
  EXPECT_EQ(RowText(5), PadRight("  3          +0.0000         +0.0000         +0.0000", 80));
  ResetScreenState();
  TypeKeys("4");
  EXPECT_TRUE(Run(frame));
  // A count of 0 is accepted as a valid, empty list, so the restrained joint 1 gets no row.
  for (int row = 3; row <= 24; ++row) EXPECT_EQ(RowText(row), DotRow) << row;
}

// A count left over from a calculation on a larger frame, after a new frame
// cleared the list: the view lists the joints restrained now, reads nothing
// outside the list, and shows the cleared reactions.
TEST_F(ResultsViewsTest, LeftOverRestrainedCountListsTheRestrainedJoints) {
  FrameModel frame = FrameOf(3, 2);
  frame.RestrainedJointCount = 8;
  frame.DofRestrained[DofsOf(2).Rotation] = 1;
  // A restraint is stored as a float, and a value other than 1, here 0.5, still marks the joint as
  // restrained.
  frame.DofRestrained[DofsOf(3).X] = 0.5f;
  TypeKeys("4");
  EXPECT_TRUE(Run(frame));
  EXPECT_EQ(RowText(3), PadRight("  2          +0.0000         +0.0000         +0.0000", 80));
  EXPECT_EQ(ItemOnRow(4), 3);
  EXPECT_EQ(RowText(5), DotRow);
}

// The listed joints 1 and 3 differ on purpose from the restrained joints 2 and 4, so the result
// tells which source was used. With count 3 and list 1, 3, 0 the third entry names no joint; the
// whole list is then dropped, not just that entry, and the restraints give 2 and 4.
TEST(ReactionJoints, UsesTheListOnlyWhileItFitsTheFrame) {
  struct Case {
    float count;
    std::vector<float> list;  // entries 1.. of SupportJointList
    std::vector<int> expected;
  };
  // Joints 2 and 4 of 4 are restrained now.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {2, {1, 3, 0, 0}, {1, 3}},     // the last calculation's list
      {0, {0, 0, 0, 0}, {}},         // no calculation, or no supports
      {3, {1, 3, 0, 0}, {2, 4}},     // a cleared entry names no joint
      {5, {1, 2, 3, 4}, {2, 4}},     // more than the list holds
      {2, {3, 1, 0, 0}, {2, 4}},     // not ascending
      {2, {1, 7, 0, 0}, {2, 4}},     // beyond JointCount
      {2, {1, 2.5f, 0, 0}, {2, 4}},  // not a joint number
      {1.5f, {1, 2, 0, 0}, {2, 4}},  // not a count
      {-1, {1, 2, 0, 0}, {2, 4}},   {nan, {1, 2, 0, 0}, {2, 4}},
  };
  for (const Case& c : cases) {
    FrameModel frame = FrameOf(4, 1);
    // Joint 2 is held in X and joint 4 in rotation, so a restraint in a single component must be
    // enough.
    frame.DofRestrained[DofsOf(2).X] = 1;
    frame.DofRestrained[DofsOf(4).Rotation] = 1;
    frame.RestrainedJointCount = c.count;
    for (std::size_t k = 0; k < c.list.size(); ++k) frame.SupportJointList[k + 1] = c.list[k];
    EXPECT_EQ(ReactionJoints(frame), c.expected) << c.count;
  }
}

// Counts that do not match the storage (a hand-edited frame file can hold
// them): rows beyond the tables show zeros and nothing outside is read.
TEST_F(ResultsViewsTest, CountsBeyondTheTablesShowZeros) {
  FrameModel frame = FrameOf(2, 1);
  frame.JointDisplacement[DofsOf(2).X] = 1;
  // Raised after FrameOf has sized the tables, which still hold 2 joints and 1 member. Set before
  // the sizing, the larger counts would have had matching storage.
  frame.JointCount = 4;
  frame.MemberCount = 3;
  TypeKeys("1");
  EXPECT_TRUE(Run(frame));
  EXPECT_EQ(RowText(4), PadRight("  2          +1.0000         +0.0000         +0.0000", 80));
  EXPECT_EQ(RowText(6), PadRight("  4          +0.0000         +0.0000         +0.0000", 80));
  ResetScreenState();
  TypeKeys("2");
  EXPECT_TRUE(Run(frame));
  EXPECT_EQ(ItemOnRow(6), 3);
  EXPECT_EQ(RowText(7), DotRow);
}

TEST_F(ResultsViewsTest, RefusedKeysBeepAndChangeNothing) {
  TypeKeys("1", Keys::Down, "a", Keys::Enter, Keys::F1, Keys::Left);
  EXPECT_TRUE(Run(FrameOf(5, 0)));
  // Down is accepted and moves joint 2 to the top; the other four keys beep once each and leave it
  // there.
  EXPECT_EQ(BellCount(), 4);
  EXPECT_EQ(ItemOnRow(3), 2);
}

TEST_F(ResultsViewsTest, EscAndF10ReturnToTheResultsMenu) {
  for (Key key : {Keys::Esc, Keys::F10}) {
    ResetScreenState();
    // Inside a view a letter is refused with a beep, so "r" ending the run without one shows that
    // the key before it had closed the view.
    TypeKeys("1", key, "r");
    EXPECT_FALSE(Run(FrameOf(2, 1)));
    EXPECT_EQ(BellCount(), 0);
  }
}

// A value too large for its field takes the "%" form and lengthens the row;
// the row stays on its line (the footer is intact) and leaves nothing behind
// when the window scrolls.
TEST_F(ResultsViewsTest, OverflowRowsStayOnTheirLine) {
  // 22 joints fill rows 3 to 24 exactly, which puts the second long row directly above the footer,
  // where a spill would show.
  FrameModel frame = FrameOf(22, 0);
  const float huge = 3.0e30f;
  for (int joint : {1, 22}) {
    const JointDofs dofs = DofsOf(joint);
    frame.JointDisplacement[dofs.X] = huge;
    frame.JointDisplacement[dofs.Y] = -huge;
    frame.JointDisplacement[dofs.Rotation] = huge;
  }
  TypeKeys("1");
  EXPECT_TRUE(Run(frame));
  const std::string overflow = FormatMask(DisplacementMask, {1, huge, -huge, huge});
  // Makes sure the chosen value really overflows the row; otherwise the comparison below would
  // prove nothing.
  ASSERT_GT(overflow.size(), 80u);
  EXPECT_EQ(RowText(3), overflow.substr(0, 80));
  EXPECT_EQ(ItemOnRow(4), 2);
  EXPECT_EQ(ItemOnRow(24), 22);
  EXPECT_EQ(RowSlice(25, 12, 10), "Use ↑↓PgUp");

  ResetScreenState();
  // Joint 2's short row now replaces the long row of joint 1, and must blank out what was there.
  TypeKeys("1", Keys::Down);
  EXPECT_TRUE(Run(frame));
  EXPECT_EQ(RowText(3), PadRight("  2          +0.0000         +0.0000         +0.0000", 80));
}

}  // namespace
}  // namespace kestrel
