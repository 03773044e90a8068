// The joint and member entry screens and the member's load table.
#include <cstdlib>
#include <string>

#include "entry/joint_screen.h"
#include "entry/member_screen.h"
#include "entry_test_support.h"

namespace kestrel {
namespace {

using testing::Cursor;
using testing::CursorSpot;
using testing::MakeFrame;
using testing::RowSlice;
using testing::RunsOutOfKeys;
using testing::TextAt;
using testing::Trimmed;
using testing::TypeKeys;

// Frames have four joints, and the tests work on joint 3 so that it has neighbours on both sides
// whose values must stay put.
class JointScreenTest : public testing::ScreenTest {
 protected:
  FrameModel frame = MakeFrame(4, 3);
};

TEST_F(JointScreenTest, Layout) {
  constexpr std::string_view Header =
      "Coordinates     Is Joint Restrained?          Loads and Moments";
  constexpr std::string_view RowX = "X:  -2.5        In X (0=no, 1=yes):    0      X - Load: 0";
  constexpr std::string_view RowY = "Y:  0           In Y (0=no, 1=yes):    1      Y - Load: 0";
  constexpr std::string_view RowMoment = "  Moments (0=no, 1=yes): 0      Moment:   1500";
  frame.JointX[3] = -2.5f;
  // Each joint has three consecutive numbers in the DOF arrays, in the order X, Y, rotation. Joint
  // 3 starts at 3 * (3 - 1) + 1 = 7, so 8 is its Y restraint and 9 its moment.
  frame.DofRestrained[8] = 1;
  frame.DofLoad[9] = 1500;
  // No key is queued, so the form draws itself and stops at its first read; the checks below look
  // at the screen it left.
  RunsOutOfKeys([&] { JointScreen(frame, 3); });
  // The title has 24 characters, which leaves (78 - 24) / 2 = 27 blanks before it, and 2 + 27 =
  // 29.
  EXPECT_EQ(RowSlice(5, 29, 24), "DESCRIBE JOINT NUMBER: 3");  // centred in 78 from column 2
  EXPECT_EQ(TextAt(7, 4, Header), Header);
  EXPECT_EQ(TextAt(8, 6, RowX), RowX);
  EXPECT_EQ(TextAt(9, 6, RowY), RowY);
  EXPECT_EQ(TextAt(10, 20, RowMoment), RowMoment);
  EXPECT_EQ(RowSlice(12, 1, 3), "╞══");
  EXPECT_EQ(RowSlice(12, 23, 33), "═ Joint Description Information ═");
  EXPECT_EQ(RowSlice(12, 80, 1), "╡");
  EXPECT_EQ(CellAttr(12, 2), Attr(Brown, Black));
  EXPECT_EQ(CellAttr(12, 30), Attr(Black, LightGrey));
  EXPECT_EQ(RowSlice(13, 3, 33), "X is positive from start to right");
  constexpr std::string_view Last =
      "Is the moment restrained?               Positive moment = counter clockwise";
  EXPECT_EQ(TextAt(18, 3, Last), Last);
  EXPECT_EQ(CellAttr(16, 3), Attr(Cyan, Black));
  EXPECT_EQ(RowSlice(19, 32, 19), "╡Line editing Help╞");
  EXPECT_EQ(CellAttr(20, 3), Attr(Black, Brown));
  // The cursor waits on the first character of the X value: the row text starts in column 6 and
  // the value four characters later, in column 10.
  EXPECT_EQ(Cursor(), (CursorSpot{8, 10}));
}

TEST_F(JointScreenTest, EditsItsCoordinatesAndItsThreeDegreesOfFreedom) {
  // One entry for each of the eight fields in cursor order: X, Y, the three restraints, then the
  // three loads. The last is ended by F10 instead of Enter, so this also shows that F10 stores the
  // entry it finds before it leaves.
  TypeKeys("-3", Keys::Enter, "4.5", Keys::Enter, "1", Keys::Enter, "0", Keys::Enter, "1",
           Keys::Enter, "10", Keys::Enter, "-20", Keys::Enter, "30", Keys::F10);
  JointScreen(frame, 3);
  EXPECT_EQ(frame.JointX[3], -3);
  EXPECT_EQ(frame.JointY[3], 4.5f);
  EXPECT_EQ(frame.DofRestrained[7], 1);
  EXPECT_EQ(frame.DofRestrained[8], 0);
  EXPECT_EQ(frame.DofRestrained[9], 1);
  EXPECT_EQ(frame.DofLoad[7], 10);
  EXPECT_EQ(frame.DofLoad[8], -20);
  EXPECT_EQ(frame.DofLoad[9], 30);
  // Nothing of the neighbouring joints is touched.
  EXPECT_EQ(frame.JointX[2], 0);
  // 6 is the rotation of joint 2 and 10 the X direction of joint 4, the entries just outside 7 to
  // 9; a wrong offset into the arrays would show up here.
  EXPECT_EQ(frame.DofRestrained[6], 0);
  EXPECT_EQ(frame.DofLoad[10], 0);
}

class MemberScreenTest : public testing::ScreenTest {
 protected:
  // Eight joints, so that 7 is a valid end joint in the swap test below.
  FrameModel frame = MakeFrame(8, 2);

  void SetUp() override {
    ScreenTest::SetUp();
    // The end fields refuse joint 0, so member 1 gets real ends; tests that do not type any can
    // then pass over these fields.
    frame.MemberEnd1[1] = 1;
    frame.MemberEnd2[1] = 2;
  }
  // Sets the count but fills every slot from 1 up, whatever the count, so that a test can raise
  // the count later and know which loads must appear. Load k has type 1 + k % 5 and weight 10 * k:
  // load 2 is type 3 with weight 20, load 5 is type 1 with weight 50.
  void GiveLoads(int count) {
    frame.MemberLoadCount[1] = static_cast<float>(count);
    for (int k = 1; k <= MemberLoadSlots; ++k) {
      frame.MemberLoads[1][static_cast<std::size_t>(k)] =
          MemberLoad{static_cast<float>(1 + k % 5), 10.0f * static_cast<float>(k), 0.5f, 0};
    }
  }
};

TEST_F(MemberScreenTest, Layout) {
  frame.MemberInertia[1] = 833.3f;
  frame.MemberArea[1] = 12;
  RunsOutOfKeys([&] { MemberScreen(frame, 1); });
  EXPECT_EQ(RowSlice(5, 4, 25), "DESCRIBE MEMBER NUMBER: 1");
  EXPECT_EQ(RowSlice(5, 40, 36), "No  Type  Weight    Start     Length");
  EXPECT_EQ(CellAttr(5, 40), Attr(Black, LightGrey));
  EXPECT_EQ(RowSlice(6, 25, 12), "End 1  End 2");
  EXPECT_EQ(RowSlice(7, 4, 31), "Joint Number:          1      2");
  EXPECT_EQ(RowSlice(8, 4, 31), "Pinned (0=no/1=yes):   0      0");
  EXPECT_EQ(RowSlice(10, 4, 34), "Moment of Inertia:           833.3");
  EXPECT_EQ(RowSlice(11, 4, 31), "Cross Sectional Area:        12");
  EXPECT_EQ(RowSlice(12, 4, 30), "Number of Loads on Member:   0");
  EXPECT_EQ(RowSlice(13, 25, 33), " Member Description Information ═");
  EXPECT_EQ(CellAttr(13, 25), Attr(Black, LightGrey));
  EXPECT_EQ(CellAttr(13, 10), Attr(Brown, Black));
  constexpr std::string_view Notes =
      " Jt num at ea end of mbr│    TYPES OF LOADS       │ Weight = magnitud of the";
  EXPECT_EQ(TextAt(14, 2, Notes), Notes);
  EXPECT_EQ(RowSlice(16, 2, 25), " ───────────────────────┤");
  EXPECT_EQ(RowSlice(18, 2, 64),
            " properties of member.  │ 5) Axial - along member │ point loads.");
  EXPECT_EQ(CellAttr(17, 5), Attr(Cyan, Black));
  EXPECT_EQ(Cursor(), (CursorSpot{7, 27}));
}

TEST_F(MemberScreenTest, ReversedEndsAreSwappedWithTheirPinnedFlags) {
  // The ends are typed as 7 and 3 with only the first pinned. After the swap joint 7 is end 2 and
  // its pin has moved with it, hence the pair 0, 1.
  TypeKeys("7", Keys::Enter, "3", Keys::Enter, "1", Keys::Enter, "0", Keys::Enter, "100",
           Keys::Enter, "5", Keys::F10);
  MemberScreen(frame, 1);
  EXPECT_EQ(frame.MemberEnd1[1], 3);
  EXPECT_EQ(frame.MemberEnd2[1], 7);
  EXPECT_EQ(frame.MemberPinned[1], (EndPair{0, 1}));
  EXPECT_EQ(frame.MemberInertia[1], 100);
  EXPECT_EQ(frame.MemberArea[1], 5);
}

TEST_F(MemberScreenTest, EndJointsOfFourDigitsCanBeTyped) {
  frame = MakeFrame(1200, 1);
  // CtrlEnd erases the value shown before the new one is typed. 1000 is below 1200, so the ends
  // are not swapped, and 1200 is the highest joint of this frame.
  TypeKeys(Keys::CtrlEnd, "1000", Keys::Enter, Keys::CtrlEnd, "1200", Keys::F10);
  MemberScreen(frame, 1);
  EXPECT_EQ(frame.MemberEnd1[1], 1000);
  EXPECT_EQ(frame.MemberEnd2[1], 1200);
  EXPECT_EQ(BellCount(), 0);
}

TEST_F(MemberScreenTest, EnterOnTheLoadCountOpensTheLoadTable) {
  GiveLoads(0);
  // Up on the first field wraps to the last, the load count. The other tests of the load table
  // reach it in the same way.
  TypeKeys(Keys::Up, "2", Keys::Enter);
  ASSERT_TRUE(RunsOutOfKeys([&] { MemberScreen(frame, 1); }));
  // Load k stands on row 5 + k. The two loads come from the slots GiveLoads filled while the count
  // was 0; row 8 stays blank because the third is not counted.
  EXPECT_EQ(RowSlice(6, 40, 16), " 1   2      10  ");
  EXPECT_EQ(RowSlice(6, 60, 4), ".5  ");
  EXPECT_EQ(RowSlice(6, 71, 2), "0 ");
  EXPECT_EQ(RowSlice(7, 40, 16), " 2   3      20  ");
  EXPECT_EQ(RowSlice(8, 40, 2), "  ");
  EXPECT_EQ(Cursor(), (CursorSpot{6, 45}));
}

TEST_F(MemberScreenTest, LoadTableMovement) {
  struct Case {
    const char* Name;
    std::vector<Key> Keys;
    // Where the cursor waits once the keys are used up. Column 45 is the type and 60 the start;
    // row 7 is load 2 inside the table, but column 27 of that row is the first member field.
    CursorSpot Expected;
  };
  const Case cases[] = {
      {"Enter through a load comes back to its type",
       {Keys::Enter, Keys::Enter, Keys::Enter, Keys::Enter},
       {6, 45}},
      {"Enter moves from field to field", {Keys::Enter, Keys::Enter}, {6, 60}},
      {"Down on load 2 of 2 goes to load 1",
       {Keys::Down, Keys::Enter, Keys::Enter, Keys::Down},
       {6, 45}},
      {"Down on the type goes to the next load", {Keys::Down}, {7, 45}},
      {"Up on load 1 goes to load 2", {Keys::Enter, Keys::Up}, {7, 45}},
      {"F10 goes to the first member field", {Keys::Enter, Keys::F10}, {7, 27}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ResetScreenState();
    GiveLoads(2);
    TypeKeys(Keys::Up, Keys::Enter);
    for (const Key& key : c.Keys) PushKey(key);
    ASSERT_TRUE(RunsOutOfKeys([&] { MemberScreen(frame, 1); }));
    EXPECT_EQ(Cursor(), c.Expected);
  }
  // A second F10 leaves the screen.
  ResetScreenState();
  // The first F10 only closes the table and returns to the member fields, so leaving from the
  // table takes two.
  TypeKeys(Keys::Up, Keys::Enter, Keys::F10, Keys::F10);
  EXPECT_FALSE(RunsOutOfKeys([&] { MemberScreen(frame, 1); }));
}

TEST_F(MemberScreenTest, LeavingTheLoadCountOtherwiseDoesNotOpenTheTable) {
  GiveLoads(2);
  TypeKeys(Keys::Up, Keys::Down);
  ASSERT_TRUE(RunsOutOfKeys([&] { MemberScreen(frame, 1); }));
  EXPECT_EQ(Cursor(), (CursorSpot{7, 27}));
  // The table's place is still blank, which tells that the cursor went past the count without
  // opening it.
  EXPECT_EQ(RowSlice(6, 40, 2), "  ");
  // Enter on a count of 0 moves on as well.
  ResetScreenState();
  GiveLoads(0);
  TypeKeys(Keys::Up, Keys::Enter);
  ASSERT_TRUE(RunsOutOfKeys([&] { MemberScreen(frame, 1); }));
  EXPECT_EQ(Cursor(), (CursorSpot{7, 27}));
}

TEST_F(MemberScreenTest, LoadsAreStoredAndLoweredCountsKeepTheRest) {
  GiveLoads(3);
  // Down stores the count without opening the table, so loads 2 and 3 are out of the count but
  // stay in their slots for the second half.
  TypeKeys(Keys::Up, "1", Keys::Down, Keys::F10);
  MemberScreen(frame, 1);
  EXPECT_EQ(frame.MemberLoadCount[1], 1);
  ResetScreenState();
  // Raises the count again and goes down to load 3 to type all four of its values. The single F10
  // stores the length and closes the table, but the form still waits for keys.
  TypeKeys(Keys::Up, "3", Keys::Enter, Keys::Down, Keys::Down, "2", Keys::Enter, "-7.5",
           Keys::Enter, "1.25", Keys::Enter, "4", Keys::F10);
  ASSERT_TRUE(RunsOutOfKeys([&] { MemberScreen(frame, 1); }));
  EXPECT_EQ(RowSlice(7, 40, 16), " 2   3      20  ");  // load 2 as it was
  EXPECT_EQ(frame.MemberLoadCount[1], 3);
  EXPECT_EQ(frame.MemberLoads[1][3], (MemberLoad{2, -7.5f, 1.25f, 4}));
  EXPECT_EQ(frame.MemberLoads[1][2], (MemberLoad{3, 20, 0.5f, 0}));
  EXPECT_EQ(Cursor(), (CursorSpot{7, 27}));
}

// A member read from a file with 8 to 10 loads: its count is shown whole and
// accepted as it is, so the screen can be left without losing loads, and it
// may be lowered; the count still cannot be raised above what it came with.
TEST_F(MemberScreenTest, AMemberReadWithMoreThanSevenLoadsCanBeLeftWithThem) {
  for (const int count : {8, 10}) {
    SCOPED_TRACE(count);
    ResetScreenState();
    GiveLoads(count);
    const MemberLoadSet before = frame.MemberLoads[1];
    TypeKeys(Keys::F10);
    MemberScreen(frame, 1);
    EXPECT_EQ(frame.MemberLoadCount[1], static_cast<float>(count));
    ResetScreenState();
    // Passes over the count with Down, then with Enter, which opens the table; the two F10 close
    // the table and the form. Neither way out of the field may refuse or cut a count above seven.
    TypeKeys(Keys::Up, Keys::Down, Keys::Up, Keys::Enter, Keys::F10, Keys::F10);
    MemberScreen(frame, 1);
    // Three columns are compared, so a count of 8 needs two blanks after it and 10 needs one.
    EXPECT_EQ(RowSlice(12, 33, 3), std::to_string(count) + (count < 10 ? "  " : " "));
    EXPECT_EQ(frame.MemberLoadCount[1], static_cast<float>(count));
    EXPECT_EQ(frame.MemberLoads[1], before);
    EXPECT_EQ(BellCount(), 0);
  }
  // The load table edits the first seven on rows 6 to 12 and leaves the rule.
  ResetScreenState();
  // The frame still has ten loads from the last pass. Up on load 1 wraps to load 7, the last one
  // the table shows, and changes its type from 3 to 4.
  TypeKeys(Keys::Up, Keys::Enter, Keys::Up, "4", Keys::F10);
  ASSERT_TRUE(RunsOutOfKeys([&] { MemberScreen(frame, 1); }));
  EXPECT_EQ(Cursor(), (CursorSpot{7, 27}));
  EXPECT_EQ(frame.MemberLoads[1][7].LoadType, 4);
  EXPECT_EQ(RowSlice(12, 40, 2), " 7");
  // Row 13 is where an eighth load would be drawn, over the rule.
  EXPECT_EQ(RowSlice(13, 60, 2), "══");
  // Lowered, raised to what it came with, and refused above it.
  ResetScreenState();
  // 9 is stored, 11 is refused with the one beep and the cursor stays on the field, then 10 is
  // accepted. The limit is therefore the count the form was opened with, not the lowered one.
  TypeKeys(Keys::Up, Keys::CtrlEnd, "9", Keys::Down, Keys::Up, Keys::CtrlEnd, "11", Keys::Enter,
           Keys::CtrlEnd, "10", Keys::Down, Keys::F10);
  MemberScreen(frame, 1);
  EXPECT_EQ(frame.MemberLoadCount[1], 10);
  EXPECT_EQ(BellCount(), 1);
  // Without such loads the count stays at most 7, in one character.
  ResetScreenState();
  GiveLoads(7);
  TypeKeys(Keys::Up, Keys::CtrlEnd, "8", Keys::Down, Keys::F10);
  RunsOutOfKeys([&] { MemberScreen(frame, 1); });
  EXPECT_EQ(frame.MemberLoadCount[1], 7);
  EXPECT_GE(BellCount(), 1);
}

TEST_F(MemberScreenTest, ALongLoadLengthStaysOnItsRow) {
  GiveLoads(1);
  frame.MemberLoads[1][1].LoadLength = 0.01234567f;
  TypeKeys(Keys::Up, Keys::Enter);
  ASSERT_TRUE(RunsOutOfKeys([&] { MemberScreen(frame, 1); }));
  // The length field starts in column 71 and the frame's border is in column 80, which leaves nine
  // columns. Text running over would overwrite this border or the one at the start of row 7.
  EXPECT_EQ(RowSlice(6, 80, 1), "│");
  EXPECT_EQ(RowSlice(7, 1, 1), "│");
  const std::string shown = Trimmed(6, 71, 9);
  // The value may be shortened to fit, but not by much: .01234 is about 0.000006 off and would
  // pass, .0123 is about 0.00005 off and would not.
  EXPECT_NEAR(std::strtod(shown.c_str(), nullptr), 0.01234567, 0.00001) << shown;
}

}  // namespace
}  // namespace kestrel
