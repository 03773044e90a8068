/*
 * Reads the error screen back from the test console, row by row with some of its colours, and
 * checks separately how SpacedNumber sets blanks around a number.
 */
#include "shell/error_screen.h"

#include "platform/console.h"
#include "support/test_support.h"

namespace kestrel {
namespace {

using testing::RowSlice;

class ErrorScreenTest : public testing::ScreenTest {};

TEST_F(ErrorScreenTest, RowsAndNumbersFramedByBlanks) {
  // Queued before the call, because the screen waits for ENTER while it is up. The empty queue
  // afterwards shows that both keys were taken.
  testing::TypeKeys("x", Keys::Enter);
  ErrorScreen(53, 1101);
  EXPECT_EQ(PendingKeys(), 0u);
  EXPECT_EQ(BellCount(), 1);
  EXPECT_EQ(RowSlice(1, 30, 21), "AN ERROR HAS OCCURRED");
  EXPECT_EQ(CellAttr(1, 30), Attr(LightRed + Blinking, Black));
  EXPECT_EQ(RowSlice(3, 13, 54), "An internal program error has occurred.  If Error code");
  EXPECT_EQ(CellAttr(3, 13), Attr(Magenta, Black));
  EXPECT_EQ(RowSlice(8, 18, 25), "1) Program name:      KST");
  EXPECT_EQ(RowSlice(9, 18, 26), "2) Version no:        3.03");
  EXPECT_EQ(RowSlice(10, 18, 26), "3) Error code:        53  ");
  EXPECT_EQ(RowSlice(11, 18, 28), "4) Error address:     1101  ");
  EXPECT_EQ(RowSlice(12, 18, 22), "5) Available memory:  ");
  EXPECT_EQ(RowSlice(16, 13, 39), "data will appear as the default values.");
  EXPECT_EQ(RowSlice(18, 13, 20), "Report the error to:");
  EXPECT_EQ(RowSlice(25, 1, 24), "Push ENTER to continue  ");
}

// A number that is not negative gets a blank in the place of its sign, and a blank follows in
// either case, so 7 takes three columns and -12 takes four.
TEST(ErrorScreen, SpacedNumbers) {
  EXPECT_EQ(SpacedNumber(7), " 7 ");
  EXPECT_EQ(SpacedNumber(-12), "-12 ");
  EXPECT_EQ(SpacedNumber(0), " 0 ");
}

}  // namespace
}  // namespace kestrel
