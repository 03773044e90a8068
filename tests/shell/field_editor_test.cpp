/*
 * Queues keys first, then calls the field functions, and judges them by the returned text or
 * number, the exit value, the bells, the cursor and the cells on the screen. The order matters
 * because a call reads the keys that are already waiting. A key list that ends in a leaving key
 * lets the call return, while one without it runs dry inside the field, which lets a test look at
 * the cursor and the visible text in the middle of an edit. One table of key cases drives both the
 * plain and the scrolling field, so the two must agree. The tables share one screen, which is
 * reset before each row.
 */
#include "shell/field_editor.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/errors.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "support/test_support.h"

namespace kestrel {
namespace {

using testing::RowSlice;
using testing::RunsOutOfKeys;
using testing::TypeKey;
using testing::TypeKeys;

using KeyList = std::vector<Key>;

// Turns each character of the string into one key. The cast to unsigned char keeps characters
// above 127 from becoming negative codes where char is signed.
void Add(KeyList& keys, const char* text) {
  for (const char* c = text; *c != '\0'; ++c)
    keys.push_back(CharKey(static_cast<unsigned char>(*c)));
}
void Add(KeyList& keys, Key key) { keys.push_back(key); }
// Builds one key list from strings and single keys; overload resolution picks the Add that fits
// each argument. The fold runs from left to right, so keys are queued in the order written:
// Seq(Keys::Right, "Z", Keys::Enter) gives three keys and Seq("xyz", Keys::Enter) gives four.
template <class... Args>
KeyList Seq(Args... args) {
  KeyList keys;
  (Add(keys, args), ...);
  return keys;
}

constexpr int Row = 5;
// Columns count from 1, so ten cells lie to the left of the field, at indexes 0 to 9 of the row
// text, and a field of width 3 takes columns 11 to 13.
constexpr int Start = 11;  // field start column

class FieldEditorTest : public testing::ScreenTest {
 protected:
  // Shows the default at the field start as the callers do, then edits it.
  static FieldEntry<std::string> Edit(const std::string& defaultText, int width,
                                      const KeyList& keys) {
    PrintAt(Row, Start, defaultText);
    // EditField is given no position: it edits where the cursor stands, so the cursor must go back
    // from the end of the printed default.
    Locate(Row, Start);
    for (const Key& key : keys) TypeKey(key);
    return EditField(defaultText, width);
  }
  // Edits until the keys run out, inside the field; returns p from the cursor.
  static int PositionAfter(const std::string& defaultText, int width, const KeyList& keys) {
    // The key lists used here hold no leaving key, so an edit that returned by itself would be a
    // failure.
    EXPECT_TRUE(RunsOutOfKeys([&] { Edit(defaultText, width, keys); }));
    EXPECT_EQ(CursorRow(), Row);
    // Position 1 is the field start. End on "abc" puts the cursor in column 14, which gives 14 -
    // 11 + 1 = 4, one past the last character.
    return CursorColumn() - Start + 1;
  }
};

// One edit and what it must leave behind. The row's name is added to each failure message, since
// all rows run inside one test.
struct EditCase {
  const char* Name;
  std::string Default;
  int Width;
  KeyList Keys;
  std::string Text;
  // Tells which key left the field: 0 for Enter, -1 for Up, 1 for Down and 3 for F10.
  int Exit;
  // One bell for each refused key: "cde" typed at the end of "ab" in a field of width 4 stores c
  // and d and rings once for e.
  int Bells;
  std::string Cells;  // the field's columns and one more, after the edit
};

// Every key of the editor's table, on fields of widths 3 to 6.
const std::vector<EditCase>& KeyTableCases() {
  // Built once and shared by two tests, so a new row must hold for the scrolling field as well.
  // Insert refuses a key when the text already fills the width, even in the middle: in "abc" of
  // width 3 the keys x, y and z are refused at the first, second and end positions, which makes
  // three bells. Removed characters must leave blanks behind, so Del on the b of "abcd" shows
  // "acd" and two blanks.
  static const std::vector<EditCase> cases = {
      {"Enter keeps the default", "abc", 5, Seq(Keys::Enter), "abc", 0, 0, "abc   "},
      {"Up", "abc", 5, Seq(Keys::Up), "abc", -1, 0, "abc   "},
      {"Down", "abc", 5, Seq(Keys::Down), "abc", 1, 0, "abc   "},
      {"F10", "abc", 5, Seq(Keys::F10), "abc", 3, 0, "abc   "},
      {"overtype a full field", "abc", 3, Seq("xyz", Keys::Enter), "xyz", 0, 0, "xyz "},
      {"overtype past a full field", "abc", 3, Seq("xyzw", Keys::Enter), "xyz", 0, 1, "xyz "},
      {"overtype inside", "abc", 3, Seq(Keys::Right, "Z", Keys::Enter), "aZc", 0, 0, "aZc "},
      {"overtype appends", "ab", 4, Seq(Keys::End, "cde", Keys::Enter), "abcd", 0, 1, "abcd "},
      {"insert", "abc", 5, Seq(Keys::Ins, "XY", Keys::Enter), "XYabc", 0, 0, "XYabc "},
      {"insert then full", "abc", 5, Seq(Keys::Ins, "XYZ", Keys::Enter), "XYabc", 0, 1, "XYabc "},
      {"insert in the middle", "ac", 5, Seq(Keys::Right, Keys::Ins, "b", Keys::Enter), "abc", 0, 0,
       "abc   "},
      {"insert into a full field", "abc", 3,
       Seq(Keys::Ins, "x", Keys::Right, "y", Keys::End, "z", Keys::Enter), "abc", 0, 3, "abc "},
      {"Ins toggles back", "abc", 5, Seq(Keys::Ins, Keys::Ins, "x", Keys::Enter), "xbc", 0, 0,
       "xbc   "},
      {"Del", "abcd", 4, Seq(Keys::Right, Keys::Del, Keys::Enter), "acd", 0, 0, "acd  "},
      {"Del at the end", "abcd", 4, Seq(Keys::End, Keys::Del, Keys::Enter), "abcd", 0, 0, "abcd "},
      {"Backspace", "abcd", 4, Seq(Keys::End, Keys::Backspace, Keys::Backspace, Keys::Enter), "ab",
       0, 0, "ab   "},
      {"Backspace inside", "abcd", 4, Seq(Keys::Right, Keys::Right, Keys::Backspace, Keys::Enter),
       "acd", 0, 0, "acd  "},
      {"Backspace at the start", "abcd", 4, Seq(Keys::Backspace, Keys::Enter), "abcd", 0, 0,
       "abcd "},
      {"Ctrl+End", "abcdef", 6, Seq(Keys::Right, Keys::Right, Keys::CtrlEnd, Keys::Enter), "ab", 0,
       0, "ab     "},
      {"Ctrl+End then type", "abcdef", 6, Seq(Keys::CtrlEnd, "12", Keys::Enter), "12", 0, 0,
       "12     "},
      {"Esc restores", "abc", 5, Seq(Keys::End, "de", Keys::Home, "X", Keys::Esc, Keys::Enter),
       "abc", 0, 0, "abc   "},
      {"Esc after cutting", "abc", 5, Seq(Keys::CtrlEnd, Keys::Esc, Keys::Down), "abc", 1, 0,
       "abc   "},
      {"Esc then type overtypes from the start", "abc", 5,
       Seq(Keys::End, Keys::Esc, "X", Keys::Enter), "Xbc", 0, 0, "Xbc   "},
      {"other extended keys", "abc", 5, Seq(Keys::F1, Keys::PgUp, Keys::F9, Keys::Enter), "abc", 0,
       3, "abc   "},
      {"control and high characters", "abc", 5,
       Seq(CharKey(9), CharKey(1), CharKey(127), CharKey(200), Keys::Enter), "abc", 0, 4, "abc   "},
      {"Left and Right stop at the ends", "ab", 5,
       Seq(Keys::Left, "X", Keys::Right, Keys::Right, Keys::Right, "Y", Keys::Enter), "XbY", 0, 0,
       "XbY   "},
      {"Home and End", "abc", 5, Seq(Keys::End, "d", Keys::Home, "X", Keys::Enter), "Xbcd", 0, 0,
       "Xbcd  "},
      {"empty default", "", 3, Seq("a b", Keys::Enter), "a b", 0, 0, "a b "},
  };
  return cases;
}

TEST_F(FieldEditorTest, EditsAndLeavesByTheKeyTable) {
  for (const auto& c : KeyTableCases()) {
    // Without the reset, the bells and cells of earlier rows would count against this one.
    testing::ScreenTest::ResetScreenState();
    const FieldEntry<std::string> entry = Edit(c.Default, c.Width, c.Keys);
    EXPECT_EQ(entry.Value, c.Text) << c.Name;
    EXPECT_EQ(entry.Exit, c.Exit) << c.Name;
    EXPECT_EQ(BellCount(), c.Bells) << c.Name;
    EXPECT_EQ(CursorRow(), Row) << c.Name;
    EXPECT_EQ(CursorColumn(), Start) << c.Name << ": the cursor returns to the field start";
    // The slice is as long as the expected cells, so it takes in the column after the field.
    EXPECT_EQ(RowSlice(Row, Start, static_cast<int>(c.Cells.size())), c.Cells) << c.Name;
  }
}

// The same keys on a field shown in two columns: the same text, exit and bells;
// the field shows its beginning at the end and nothing is written beside it.
TEST_F(FieldEditorTest, AScrollingFieldEditsAsTheWholeField) {
  for (const auto& c : KeyTableCases()) {
    testing::ScreenTest::ResetScreenState();
    // Dots fill the row so that a blank or a character written beside the field can be seen.
    PrintAt(Row, 1, std::string(80, '.'));
    Locate(Row, Start);
    for (const Key& key : c.Keys) TypeKey(key);
    // The prompt is empty, so the field starts at the cursor. Its text may grow to the case's
    // width while only two columns show it.
    const FieldEntry<std::string> entry = GetScrollingText("", c.Default, c.Width, 2);
    EXPECT_EQ(entry.Value, c.Text) << c.Name;
    EXPECT_EQ(entry.Exit, c.Exit) << c.Name;
    EXPECT_EQ(BellCount(), c.Bells) << c.Name;
    EXPECT_EQ(CursorColumn(), Start) << c.Name;
    // Four cells are compared: the dot on the left, two columns of text and the dot on the right,
    // so "abc" must read ".ab.". The two added blanks keep the middle part two cells long for a
    // shorter text.
    EXPECT_EQ(RowSlice(Row, Start - 1, 4),
              std::string(".").append((c.Text + "  ").substr(0, 2)) + ".")
        << c.Name;
  }
}

// Twenty characters in a field of eight columns: the window follows the cursor
// and the cells either side of it are never written.
TEST_F(FieldEditorTest, AScrollingFieldKeepsTheCursorInItsColumns) {
  const std::string digits = "0123456789abcdefghij";
  // The cursor needs a column of its own after the last character. Twenty typed characters put it
  // at index 20, so eight columns show indexes 13 to 20: "defghij" and a blank, with the cursor in
  // column 7. Ten steps left from there reach index 10, the a, which becomes the first column
  // shown. Two Backspaces at the end leave 18 characters, and the window moves back to indexes 11
  // to 18 instead of opening a gap.
  const struct {
    const char* Name;
    std::string Default;
    KeyList Keys;
    const char* Shown;  // the field and the cell on each side
    int Column;         // of the cursor, counted from the field start
  } cases[] = {
      {"typed into an empty field", "", Seq(digits.c_str()), ".defghij .", 7},
      {"Home", digits, Seq(Keys::End, Keys::Home), ".01234567.", 0},
      {"back past the window's left edge", digits,
       Seq(Keys::End, Keys::Left, Keys::Left, Keys::Left, Keys::Left, Keys::Left, Keys::Left,
           Keys::Left, Keys::Left, Keys::Left, Keys::Left),
       ".abcdefgh.", 0},
      {"Backspace at the end keeps the window full", digits,
       Seq(Keys::End, Keys::Backspace, Keys::Backspace), ".bcdefgh .", 7},
      {"Ctrl+End after a word move", "ab cdefghijklmnop",
       Seq(Keys::CtrlRight, Keys::Right, Keys::Right, Keys::CtrlEnd), ".ab cd   .", 5},
      {"insert at the start", digits, Seq(Keys::Ins, "xy"), ".xy012345.", 2},
      {"Esc shows the default's beginning", digits, Seq(Keys::End, Keys::Esc), ".01234567.", 0},
  };
  for (const auto& c : cases) {
    testing::ScreenTest::ResetScreenState();
    PrintAt(Row, 1, std::string(80, '.'));
    Locate(Row, Start);
    for (const Key& key : c.Keys) TypeKey(key);
    // The keys run out inside the field on purpose: a field that has been left shows its beginning
    // again, which would hide where the window stood.
    EXPECT_TRUE(RunsOutOfKeys([&] { GetScrollingText("", c.Default, 30, 8); })) << c.Name;
    EXPECT_EQ(RowSlice(Row, Start - 1, 10), c.Shown) << c.Name;
    EXPECT_EQ(CursorColumn(), Start + c.Column) << c.Name;
    EXPECT_EQ(RowText(Row).substr(0, static_cast<std::size_t>(Start) - 1),
              std::string(static_cast<std::size_t>(Start) - 1, '.'))
        << c.Name;
    // Index 19 is column 20. The field takes columns 11 to 18 and the slice above covers column
    // 19, so the remaining 61 cells are compared here.
    EXPECT_EQ(RowText(Row).substr(static_cast<std::size_t>(Start) + 8),
              std::string(80 - static_cast<std::size_t>(Start) - 8, '.'))
        << c.Name;
  }
  // Left with Enter: the whole text, and the field shows its beginning.
  testing::ScreenTest::ResetScreenState();
  Locate(Row, Start);
  // Ten more characters bring the twenty to exactly the width of 30, so none is refused.
  TypeKeys(Keys::End, "klmnopqrst", Keys::Enter);
  EXPECT_EQ(GetScrollingText("", digits, 30, 8).Value, digits + "klmnopqrst");
  EXPECT_EQ(RowSlice(Row, Start, 8), "01234567");
  EXPECT_EQ(CursorColumn(), Start);
}

// A cursor movement and where it must end. P counts from 1, and the place after the last character
// is allowed: in "abc def" the d is 5 and the end is 8.
struct CursorCase {
  const char* Name;
  std::string Default;
  KeyList Keys;
  int P;
};

TEST_F(FieldEditorTest, MovesByWordsAndCharacters) {
  // A word move lands just after a separator. Moving left skips the character next to the cursor:
  // from the end of "ab." the point is passed over and the cursor goes to 1, while from the end of
  // "a.b" the search meets the point at 2 and lands on 3. This is also why a second move left from
  // the d of "abc def" gets past the blank and reaches 1. With two blanks, each one separates, so
  // "ab  cd" stops at 4, on the second blank.
  const CursorCase cases[] = {
      {"word left from the f", "abc def", Seq(Keys::End, Keys::Left, Keys::CtrlLeft), 5},
      {"second word left", "abc def", Seq(Keys::End, Keys::Left, Keys::CtrlLeft, Keys::CtrlLeft),
       1},
      {"word right from the a", "abc def", Seq(Keys::CtrlRight), 5},
      {"second word right", "abc def", Seq(Keys::CtrlRight, Keys::CtrlRight), 8},
      {"word right at the end", "abc def", Seq(Keys::End, Keys::CtrlRight), 8},
      {"word left at the start", "abc def", Seq(Keys::CtrlLeft), 1},
      {"two blanks, right from the a", "ab  cd", Seq(Keys::CtrlRight), 4},
      {"two blanks, left from the c", "ab  cd", Seq(Keys::CtrlRight, Keys::Right, Keys::CtrlLeft),
       4},
      {"word left from the second character", "ab", Seq(Keys::Right, Keys::CtrlLeft), 1},
      {"lands after a separator", "a.b", Seq(Keys::End, Keys::CtrlLeft), 3},
      {"separator just left of the cursor is not looked at", "ab.", Seq(Keys::End, Keys::CtrlLeft),
       1},
      {"double quote separates", "x\"yz", Seq(Keys::CtrlRight), 3},
      {"apostrophe does not", "x'yz", Seq(Keys::CtrlRight), 5},
      {"backslash separates", "x\\y", Seq(Keys::CtrlRight), 3},
      {"Right stops after the end", "ab", Seq(Keys::Right, Keys::Right, Keys::Right), 3},
      {"Left stops at the start", "ab", Seq(Keys::Right, Keys::Left, Keys::Left), 1},
      {"End", "abc", Seq(Keys::End), 4},
      {"Home", "abc", Seq(Keys::End, Keys::Home), 1},
      {"Backspace moves left", "abc", Seq(Keys::End, Keys::Backspace), 3},
      {"Del keeps the cursor", "abc", Seq(Keys::Right, Keys::Del), 2},
      {"insert moves right", "abc", Seq(Keys::Ins, "x"), 2},
      {"refused key keeps the cursor", "abc", Seq(Keys::Right, CharKey(9), Keys::F1), 2},
  };
  for (const auto& c : cases) {
    testing::ScreenTest::ResetScreenState();
    // Ten columns leave room after each of these texts, so the width does not limit a move.
    EXPECT_EQ(PositionAfter(c.Default, 10, c.Keys), c.P) << c.Name;
  }
}

TEST_F(FieldEditorTest, EveryCallStartsInOvertype) {
  PrintAt(Row, Start, "abc");
  Locate(Row, Start);
  // Switches insert on and leaves the field in that state. If the mode outlived the call, the X
  // below would give "Xabc" instead of replacing the a.
  TypeKeys(Keys::Ins, Keys::Enter);
  EXPECT_EQ(EditField("abc", 5).Value, "abc");
  // No Locate is needed before the second edit, because the first one put the cursor back at the
  // field start.
  TypeKeys("X", Keys::Enter);
  EXPECT_EQ(EditField("abc", 5).Value, "Xbc");
}

TEST_F(FieldEditorTest, EscapeShowsTheDefaultAndStaysInTheField) {
  EXPECT_TRUE(RunsOutOfKeys([] { Edit("ab", 5, Seq(Keys::End, "cde", Keys::Esc)); }));
  // The sixth cell lies past the field. The typed c, d and e must be gone, not merely dropped from
  // the text.
  EXPECT_EQ(RowSlice(Row, Start, 6), "ab    ");
  EXPECT_EQ(CursorColumn(), Start);
  EXPECT_EQ(BellCount(), 0);
}

TEST_F(FieldEditorTest, WritesOnlyInsideTheField) {
  PrintAt(Row, 1, std::string(80, '.'));
  // Two presses of Ins return to overtype, so the x goes in where Backspace removed the c. Del at
  // the end has nothing to remove, and Esc brings the default back before Enter.
  const std::string text = Edit("abc", 3,
                                Seq(Keys::Ins, Keys::Ins, Keys::End, Keys::Backspace, "x",
                                    Keys::Del, Keys::Esc, Keys::Enter))
                               .Value;
  EXPECT_EQ(text, "abc");
  EXPECT_EQ(RowText(Row).substr(0, 10), std::string(10, '.'));
  // Index 13 is column 14, the first one after a field of three columns that starts at 11.
  EXPECT_EQ(RowText(Row).substr(13), std::string(67, '.'));
}

TEST_F(FieldEditorTest, FieldEndingAtColumn80StaysOnItsRow) {
  // Width 3 from column 77 takes columns 77 to 79, and the cursor after a full text stands in
  // column 80, the last of the row. A wrap at this edge would show on the next row or in the
  // cursor's row.
  PrintAt(Row, 77, "ab");
  Locate(Row, 77);
  TypeKeys(Keys::End, "cd", Keys::Enter);
  EXPECT_EQ(EditField("ab", 3).Value, "abc");
  EXPECT_EQ(BellCount(), 1);
  EXPECT_EQ(RowSlice(Row, 77, 4), "abc ");
  EXPECT_EQ(RowSlice(Row + 1, 1, 2), "  ");
  EXPECT_EQ(CursorRow(), Row);
  EXPECT_EQ(CursorColumn(), 77);
}

TEST_F(FieldEditorTest, CtrlCEndsTheProgram) {
  PrintAt(Row, Start, "abc");
  Locate(Row, Start);
  // The Enter after Ctrl+C lets the edit return if Ctrl+C is ignored, so the test reaches FAIL
  // instead of running out of keys.
  TypeKeys("x", Keys::CtrlC, Keys::Enter);
  try {
    EditField("abc", 5);
    FAIL() << "Ctrl+C did not end the program";
  } catch (const ExitRequested& exit) {
    // 130 is the usual shell status for a program ended by an interrupt: 128 plus signal number 2.
    EXPECT_EQ(exit.Status, 130);
  }
}

TEST_F(FieldEditorTest, GetTextShowsTheCutDefaultAfterThePrompt) {
  Locate(Row, 3);
  // The default is cut to five characters and fills the field, so the z typed at its end is
  // refused with one bell.
  TypeKeys(Keys::End, "z", Keys::Enter);
  EXPECT_EQ(GetText("Name: ", "abcdefgh", 5).Value, "abcde");
  EXPECT_EQ(BellCount(), 1);
  EXPECT_EQ(RowSlice(Row, 3, 13), "Name: abcde  ");
  // The prompt starts in column 3 and is six characters long, so the field begins at 3 + 6 = 9.
  EXPECT_EQ(CursorColumn(), 9);
  EXPECT_TRUE(Screen().CursorVisible);
}

TEST_F(FieldEditorTest, SavedTextRefusesTheDoubleQuote) {
  Locate(Row, 1);
  // The refused quote rings once and the b after it is still taken, which leaves "ab".
  TypeKeys("a\"b", Keys::Enter);
  EXPECT_EQ(GetText("", "", 5, TextField::Saved).Value, "ab");
  EXPECT_EQ(BellCount(), 1);
  Locate(Row + 1, 1);
  TypeKeys("a\"b", Keys::Enter);
  EXPECT_EQ(GetText("", "", 5).Value, "a\"b");
  // The count carries over from the first field, so it stays at 1 when the ordinary field accepts
  // the quote.
  EXPECT_EQ(BellCount(), 1);
}

// One number entry. A refused entry rings, shows the default again and keeps the user in the
// field, so rows that expect a refusal queue a second leaving key, which then accepts the default.
// Exit belongs to the key that was accepted: after "12x", Up is refused and Down leaves with 1.
struct NumberCase {
  const char* Name;
  float Value;
  float Low;
  float High;
  int Width;
  NumberField Kind;
  KeyList Keys;
  float Result;
  int Bells;
  int Exit;
};

// With -Big and Big as bounds each finite float is in range, so a refusal there comes from reading
// the text or from a value that is not finite.
constexpr float Big = FLT_MAX;
constexpr NumberField Any = NumberField::Any;
constexpr NumberField Whole = NumberField::Whole;

TEST_F(FieldEditorTest, GetNumberReadsChecksAndRefuses) {
  // Pressed at the field start it removes the whole default, so the keys that follow make up the
  // entire entry.
  const Key cut = Keys::CtrlEnd;
  const Key enter = Keys::Enter;
  // A sign, point or exponent in the wrong place ends the number quietly: "1.2.3" reads 1.2 and
  // "2e+" reads 2. A letter such as x or a leading blank refuses the entry. An empty entry counts
  // as 0 and must still pass the bounds, so it is refused when the low bound is 1. Whole looks at
  // the value, not at the spelling: 2.5e1 is 25 and passes, 25e-1 is 2.5 and does not. After the
  // refused "5x" the field holds 5 again, so End and 1 give 51.
  const NumberCase cases[] = {
      {"unchanged", 5, 0, 10, 5, Any, Seq(enter), 5, 0, 0},
      {"12x refused", 5, 0, 10, 5, Any, Seq("12x", enter, enter), 5, 1, 0},
      {"1-2 is 1", 5, 0, 10, 5, Any, Seq(cut, "1-2", enter), 1, 0, 0},
      {"empty is 0", 5, -1, 10, 5, Any, Seq(cut, enter), 0, 0, 0},
      {"empty refused below low", 5, 1, 10, 5, Any, Seq(cut, enter, enter), 5, 1, 0},
      {"1.5e3", 5, 0, 2000, 5, Any, Seq(cut, "1.5e3", enter), 1500, 0, 0},
      {"-.25E-1", 5, -1, 10, 8, Any, Seq(cut, "-.25E-1", enter), -0.025f, 0, 0},
      {"5.", 0, 0, 10, 5, Any, Seq(cut, "5.", enter), 5, 0, 0},
      {"+3", 0, 0, 10, 5, Any, Seq(cut, "+3", enter), 3, 0, 0},
      {"exponent without digits", 0, 0, 10, 5, Any, Seq(cut, "2e+", enter), 2, 0, 0},
      {"second point ends the number", 0, 0, 10, 5, Any, Seq(cut, "1.2.3", enter), 1.2f, 0, 0},
      {"second exponent ends it", 0, 0, 1e6f, 5, Any, Seq(cut, "1e5e3", enter), 1e5f, 0, 0},
      {"lone point is 0", 5, 0, 10, 5, Any, Seq(cut, ".", enter), 0, 0, 0},
      {"lone sign is 0", 5, 0, 10, 5, Any, Seq(cut, "-", enter), 0, 0, 0},
      {"minus zero is 0", 5, 0, 10, 5, Any, Seq(cut, "-0", enter), 0, 0, 0},
      {"above high", 5, 0, 10, 5, Any, Seq(cut, "11", enter, enter), 5, 1, 0},
      {"bounds are inside", 5, 0, 10, 5, Any, Seq(cut, "10", enter), 10, 0, 0},
      {"blank refused", 5, 0, 10, 5, Any, Seq(cut, " 1", enter, enter), 5, 1, 0},
      {"beyond float range", 5, -Big, Big, 6, Any, Seq(cut, "1e39", enter, enter), 5, 1, 0},
      {"beyond float range, negative", 5, -Big, Big, 6, Any, Seq(cut, "-4e38", enter, enter), 5, 1,
       0},
      {"beyond double range", 5, -Big, Big, 6, Any, Seq(cut, "1e999", enter, enter), 5, 1, 0},
      {"too small for a float", 5, -Big, Big, 6, Any, Seq(cut, "1e-50", enter, enter), 5, 1, 0},
      {"largest float", 5, -Big, Big, 10, Any, Seq(cut, "3.4e38", enter), 3.4e38f, 0, 0},
      {"whole refuses 2.5", 1, 1, 5, 3, Whole, Seq(cut, "2.5", enter, enter), 1, 1, 0},
      {"whole takes 2.0", 1, 1, 5, 3, Whole, Seq(cut, "2.0", enter), 2, 0, 0},
      {"whole refuses 25e-1", 1, 1, 5, 5, Whole, Seq(cut, "25e-1", enter, enter), 1, 1, 0},
      {"whole takes 2.5e1", 1, 1, 30, 5, Whole, Seq(cut, "2.5e1", enter), 25, 0, 0},
      {"any takes 2.5", 1, 1, 5, 3, Any, Seq(cut, "2.5", enter), 2.5f, 0, 0},
      {"last accepted exit counts", 5, 0, 10, 5, Any, Seq("12x", Keys::Up, Keys::Down), 5, 1, 1},
      {"Up checks too", 5, 0, 10, 5, Any, Seq(cut, "11", Keys::Up, cut, "7", Keys::F10), 7, 1, 3},
      {"Esc then Enter", 5, 0, 10, 5, Any, Seq(cut, "8", Keys::Esc, enter), 5, 0, 0},
      {"edit afresh after a refusal", 5, 0, 100, 5, Any, Seq("5x", enter, Keys::End, "1", enter),
       51, 1, 0},
  };
  for (const auto& c : cases) {
    testing::ScreenTest::ResetScreenState();
    Locate(Row, 1);
    for (const Key& key : c.Keys) TypeKey(key);
    const FieldEntry<float> entry = GetNumber("Value: ", c.Value, c.Low, c.High, c.Width, c.Kind);
    const float result = entry.Value;
    EXPECT_EQ(result, c.Result) << c.Name;
    // Minus zero compares equal to 0, so the check above cannot tell them apart; the sign bit can.
    EXPECT_FALSE(std::signbit(result) && result == 0) << c.Name << ": negative zero";
    EXPECT_EQ(BellCount(), c.Bells) << c.Name;
    EXPECT_EQ(entry.Exit, c.Exit) << c.Name;
    // The prompt is seven characters long and starts in column 1.
    EXPECT_EQ(CursorColumn(), 8) << c.Name;
  }
}

TEST_F(FieldEditorTest, GetNumberShowsTheDefaultAgainAfterABadEntry) {
  Locate(Row, 1);
  TypeKeys("12x", Keys::Enter);
  EXPECT_TRUE(RunsOutOfKeys([] { GetNumber("N: ", 5, 0, 10, 5); }));
  EXPECT_EQ(BellCount(), 1);
  // The default takes one cell, so the 2 and the x of the refused entry must have been blanked.
  EXPECT_EQ(RowSlice(Row, 1, 7), "N: 5   ");
  EXPECT_EQ(CursorColumn(), 4);
}

// A value and the text its field shows at the given width.
struct UnchangedCase {
  const char* Name;
  float Value;
  float Low;
  float High;
  int Width;
  NumberField Kind;
  std::string Shown;
};

// A field passed without a change keeps its value, though its text is cut or rounded.
TEST_F(FieldEditorTest, GetNumberKeepsAnUnchangedValueExactly) {
  // Reading the shown text back would change these values: "2.574296E+" reads as 2.574296 and
  // "123" replaces 1234. The given value must therefore be returned itself when the text was not
  // edited.
  const UnchangedCase cases[] = {
      {"modulus", 25742960.0f, 0, Big, 10, Any, "2.574296E+"},
      {"joint load", -123456789.0f, -Big, Big, 12, Any, "-1.234568E+0"},
      {"member end", 1234, 1, 2000, 3, Whole, "123"},
      {"more digits than shown", 1.23456789f, 0, 10, 10, Any, "1.234568"},
      {"smallest float", std::numeric_limits<float>::denorm_min(), 0, 1, 12, Any, "1.401298E-45"},
  };
  // All four keys that leave a field are tried, since each of them must keep the value.
  const Key leaving[] = {Keys::Enter, Keys::Up, Keys::Down, Keys::F10};
  for (const auto& c : cases) {
    for (const Key key : leaving) {
      testing::ScreenTest::ResetScreenState();
      Locate(Row, 1);
      TypeKeys(key);
      EXPECT_EQ(GetNumber("", c.Value, c.Low, c.High, c.Width, c.Kind).Value, c.Value) << c.Name;
      EXPECT_EQ(RowSlice(Row, 1, static_cast<int>(c.Shown.size()) + 1), c.Shown + " ") << c.Name;
      EXPECT_EQ(BellCount(), 0) << c.Name;
    }
  }
}

TEST_F(FieldEditorTest, GetNumberReadsAChangedCutText) {
  Locate(Row, 1);
  // The shown text "2.574296E+" fills all ten columns. Three steps left from the end reach its
  // eighth character, the 6, which the 7 replaces. The E+ has no digits after it, so the edited
  // text reads 2.574297.
  TypeKeys(Keys::End, Keys::Left, Keys::Left, Keys::Left, "7", Keys::Enter);
  EXPECT_EQ(GetNumber("", 25742960.0f, 0, Big, 10).Value, 2.574297f);
}

TEST_F(FieldEditorTest, GetNumberRefusesAGivenValueThatFailsTheChecks) {
  const UnchangedCase cases[] = {
      {"below low", 0, 1, 10, 5, Any, "0"},
      {"fraction in a whole field", 2.5f, 1, 5, 3, Whole, "2.5"},
      {"infinity", std::numeric_limits<float>::infinity(), -Big, Big, 10, Any, "Inf"},
      {"not a number", std::numeric_limits<float>::quiet_NaN(), -Big, Big, 10, Any, "NaN"},
  };
  for (const auto& c : cases) {
    testing::ScreenTest::ResetScreenState();
    Locate(Row, 1);
    // The first Enter leaves the text unchanged and is still refused, because a given value must
    // pass the checks too. The 3 typed next lies within the bounds of each row.
    TypeKeys(Keys::Enter, Keys::CtrlEnd, "3", Keys::Enter);
    EXPECT_EQ(GetNumber("", c.Value, c.Low, c.High, c.Width, c.Kind).Value, 3.0f) << c.Name;
    EXPECT_EQ(BellCount(), 1) << c.Name;
  }
}

TEST_F(FieldEditorTest, GetNumberEndsTheProgramOnCtrlC) {
  Locate(Row, 1);
  TypeKeys("1", Keys::CtrlC);
  // The exit request must pass through GetNumber and not be taken for a refused entry.
  EXPECT_THROW(GetNumber("", 5, 0, 10, 5), ExitRequested);
}

}  // namespace
}  // namespace kestrel
