/*
 * Drives the text-mode screen helpers and checks what they leave behind: glyphs, colours, cursor
 * and bell count. A test whose helper waits for keys queues them with TypeKeys first, because the
 * call reads them from that queue. Rows and columns count from 1 on a screen of 25 by 80.
 * Centring, wrapping and clamping are checked by their results alone, so that test goes without
 * the fixture.
 */
#include "shell/screen_helpers.h"

#include "format/text.h"
#include "platform/console.h"
#include "support/test_support.h"

namespace kestrel {
namespace {

using testing::ScreenTest;
using testing::TypeKeys;

class ScreenHelpersTest : public ScreenTest {};

std::string Repeat(const std::string& glyph, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += glyph;
  return out;
}

TEST_F(ScreenHelpersTest, StandardFrameBordersBandsAndVersion) {
  DrawScreenFrame();
  EXPECT_EQ(RowText(1), "╒" + Repeat("═", 78) + "╕");
  EXPECT_EQ(RowText(4), "╞" + Repeat("═", 78) + "╡");
  EXPECT_EQ(RowText(21), "╞" + Repeat("═", 78) + "╡");
  EXPECT_EQ(RowText(25), "╘" + Repeat("═", 78) + "╛");
  EXPECT_EQ(testing::RowSlice(2, 20, 13), "K E S T R E L");
  EXPECT_EQ(testing::RowSlice(3, 32, 16), "Version: 3.03   ");
  EXPECT_EQ(CellAttr(2, 2), Attr(Black, Brown));
  EXPECT_EQ(CellAttr(3, 79), Attr(Black, Brown));
  EXPECT_EQ(CellAttr(1, 1), Attr(Brown, Black));
  EXPECT_EQ(testing::RowSlice(22, 1, 3), "│░░");
  EXPECT_EQ(testing::RowSlice(12, 80, 1), "│");
  EXPECT_EQ(Screen().CurrentAttr, Attr(LightGrey, Black));
}

TEST_F(ScreenHelpersTest, PanicCutsTheCombinedTextAt72AndWaitsForEnter) {
  // Long enough to be cut: "PANIC: " takes 7 of the 72 places, which leaves 65 of the 80 x's, and
  // the blank in the 73rd cell proves the cut.
  const std::string text(80, 'x');
  TypeKeys("a", Keys::Esc, Keys::Enter);
  ShowPanic(text);
  EXPECT_EQ(PendingKeys(), 0u);
  EXPECT_EQ(BellCount(), 1);  // the box's own bell; other keys are ignored silently
  EXPECT_EQ(testing::RowSlice(13, 4, 73), "PANIC: " + std::string(65, 'x') + " ");
  EXPECT_EQ(CellAttr(13, 4), Attr(LightRed + Blinking, Black));
  EXPECT_EQ(testing::RowSlice(11, 33, 15), "╡ERROR MESSAGE╞");
  EXPECT_EQ(testing::RowSlice(15, 28, 24), "╡Push ENTER to Continue╞");
  EXPECT_FALSE(Screen().CursorVisible);
}

TEST_F(ScreenHelpersTest, AskYesNoBeepsTwiceForAnExtendedKey) {
  Locate(5, 10);
  // Up rings twice and the x once, which makes the 3 bells expected; the Y then answers and is
  // echoed after the prompt.
  TypeKeys(Keys::Up, "x", "Y");
  EXPECT_EQ(AskYesNo("Go? "), 1);
  EXPECT_EQ(BellCount(), 3);
  EXPECT_EQ(testing::RowSlice(5, 10, 5), "Go? Y");
  TypeKeys("n");
  EXPECT_EQ(AskYesNo(""), 0);
}

TEST_F(ScreenHelpersTest, LineEditHelpKeepsTheCursor) {
  Locate(9, 50);
  ShowLineEditHelp();
  EXPECT_EQ(CursorRow(), 9);
  EXPECT_EQ(CursorColumn(), 50);
  EXPECT_EQ(testing::RowSlice(19, 32, 19), "╡Line editing Help╞");
  EXPECT_EQ(testing::RowSlice(20, 1, 16), "║   ←  Char Left");
  EXPECT_EQ(RowText(24),
            "║   ↑  Prev Entry    ↓      Next Entry              F10  Exit Menu             ║");
  EXPECT_EQ(RowText(25), "╚" + Repeat("═", 78) + "╝");
}

TEST(ScreenHelpers, CenterWrapAndClamp) {
  // An odd remainder is rounded down: (80 - 21) / 2 gives 29 blanks and (5 - 2) / 2 gives 1.
  // Nothing is padded on the right.
  EXPECT_EQ(CenterText(std::string(21, 'a'), 80), std::string(29, ' ') + std::string(21, 'a'));
  EXPECT_EQ(CenterText("ab", 5), " ab");
  EXPECT_EQ(WrapIndex(0, 12), 12);
  EXPECT_EQ(WrapIndex(13, 12), 1);
  EXPECT_EQ(WrapIndex(5, 12), 5);
  EXPECT_EQ(Clamp(-3, 1, 10), 1);
  EXPECT_EQ(Clamp(30, 1, 10), 10);
}

TEST_F(ScreenHelpersTest, WaitForEnterShowsItsPromptOnRow25) {
  TypeKeys("q", Keys::Enter);
  WaitForEnter();
  EXPECT_EQ(testing::RowSlice(25, 1, 24), "Push ENTER to continue  ");
  EXPECT_EQ(BellCount(), 0);
}

}  // namespace
}  // namespace kestrel
