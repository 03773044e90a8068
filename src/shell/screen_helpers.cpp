/*
 * Draws the fixed parts of the screens and handles the simple waits and questions. Drawing is by
 * absolute row and column on a screen of 25 rows and 80 columns, later prints overwriting earlier
 * ones, so the order of calls matters. Colours and cursor are shared console state: some routines
 * set them and leave them changed, others use what the caller has set.
 */
#include "shell/screen_helpers.h"

#include <algorithm>

#include "core/startup.h"
#include "format/text.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/keyboard.h"

namespace kestrel {

void WaitForEnterKey() {
  while (ReadKey() != Keys::Enter) {
  }
}

void DrawScreenFrame() {
  ClearScreen();
  SetColor(Brown, Black);
  // Each full line is 80 cells: two border glyphs with 78 cells between them.
  const std::string side = Cp("│") + std::string(78, ' ') + Cp("│");
  const std::string rule = Cp("╞") + RepeatGlyph("═", 78) + Cp("╡");
  PrintAt(1, 1, Cp("╒") + RepeatGlyph("═", 78) + Cp("╕"));
  PrintAt(2, 1, side);
  PrintAt(3, 1, side);
  PrintAt(4, 1, rule);
  for (int row = 5; row <= 20; ++row) PrintAt(row, 1, side);
  PrintAt(21, 1, rule);
  PrintAt(25, 1, Cp("╘") + RepeatGlyph("═", 78) + Cp("╛"));
  SetColor(Black, Brown);
  // Fills columns 2 to 79 only, which keeps the side borders. It has to precede the title and
  // version, which it would blank out.
  PrintAt(2, 2, std::string(78, ' '));
  PrintAt(3, 2, std::string(78, ' '));
  PrintAt(2, 20, "K E S T R E L");
  PrintAt(3, 32, "Version: " + PadRight(VersionText, 6));
  SetColor(Brown, Black);
  const std::string shade = Cp("│") + RepeatGlyph("░", 78) + Cp("│");
  for (int row = 22; row <= 24; ++row) PrintAt(row, 1, shade);
  SetColor(LightGrey, Black);
}

void ShowPanic(std::string_view panicText) {
  ClearScreen();
  Beep();
  SetColor(Red, Black);
  // Top, sides and bottom are all 79 columns wide, here 1 + 31 + 15 + 31 + 1. A longer caption
  // needs shorter rules.
  PrintAt(11, 1,
          Cp("╔") + RepeatGlyph("═", 31) + Cp("╡ERROR MESSAGE╞") + RepeatGlyph("═", 31) + Cp("╗"));
  const std::string side = Cp("║") + std::string(77, ' ') + Cp("║");
  for (int row = 12; row <= 14; ++row) PrintAt(row, 1, side);
  PrintAt(15, 1,
          Cp("╚") + RepeatGlyph("═", 26) + Cp("╡Push ENTER to Continue╞") + RepeatGlyph("═", 27) +
              Cp("╝"));
  Locate(13, 4);
  HideCursor();
  SetColor(LightRed + Blinking, Black);
  const std::string line = "PANIC: " + std::string(panicText);
  // "PANIC: " takes 7 of the 72 characters and leaves 65 for the text. From column 4 the line
  // reaches column 75 at most, inside the border at 79.
  Print(std::string_view(line).substr(0, 72));
  SetColor(LightGrey, Black);
  WaitForEnterKey();
}

int AskYesNo(std::string_view prompt) {
  Print(prompt);
  ShowCursor();
  static constexpr std::string_view Answers = "nNyY";
  for (;;) {
    const Key key = ReadKey();
    const auto at =
        key.Extended ? std::string_view::npos : Answers.find(static_cast<char>(key.Code));
    // The range matters because the cast to char drops high bits: 366 would pass for 'n', which is
    // 110.
    if (key.Code > 0 && key.Code < 256 && at != std::string_view::npos) {
      // Answers holds pairs, so positions 0 and 1 give 0 (no), 2 and 3 give 1 (yes).
      const int answer = static_cast<int>(at / 2);
      Print(answer == 1 ? "Y" : "N");
      return answer;
    }
    // An extended key arrives from the PC keyboard as two codes, each refused.
    Beep();
    if (key.Extended) Beep();
  }
}

void WaitForEnter() {
  PrintAt(25, 1, "Push ENTER to continue  ");
  WaitForEnterKey();
}

void ShowLineEditHelp() {
  // Only the cursor position is restored; what stood on rows 19 to 25 is overwritten.
  const int row = CursorRow();
  const int column = CursorColumn();
  const std::string left = Cp("←"), right = Cp("→"), up = Cp("↑"), down = Cp("↓");
  PrintAt(
      19, 1,
      Cp("╔") + RepeatGlyph("═", 30) + Cp("╡Line editing Help╞") + RepeatGlyph("═", 29) + Cp("╗"));
  PrintAt(20, 1,
          Cp("║   ") + left +
              "  Char Left     HOME   Goto Start of Line      DEL  Delete Char Right     " +
              Cp("║"));
  PrintAt(21, 1,
          Cp("║   ") + right +
              "  Char Right    END    Goto End of Line       ^END  Erase Rest of Line    " +
              Cp("║"));
  PrintAt(22, 1,
          Cp("║  ^") + left +
              "  Word Left     ESC    Restore Default Data    BS   Delete Char Left      " +
              Cp("║"));
  PrintAt(23, 1,
          Cp("║  ^") + right +
              "  Word Right    ENTER  Accept Input / Next     INS  Toggle insert/overtype" +
              Cp("║"));
  PrintAt(24, 1,
          Cp("║   ") + up + "  Prev Entry    " + down +
              "      Next Entry              F10  Exit Menu             " + Cp("║"));
  PrintAt(25, 1, Cp("╚") + RepeatGlyph("═", 78) + Cp("╝"));
  Locate(row, column);
}

// The second "+ n) % n" is for negative sums, whose remainder is negative in C++: i = -5 with n =
// 4 gives -2, then 2, and so 3. n must be above zero.
int WrapIndex(int i, int n) { return 1 + ((i + n - 1) % n + n) % n; }

// If low exceeds high, the result is high. A NaN x comes back as NaN, since comparisons with it
// are false.
double Clamp(double x, double low, double high) { return std::min(std::max(x, low), high); }

}  // namespace kestrel
