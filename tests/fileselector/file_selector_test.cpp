/*
 * Checks the selector's screen, the moves of its bar, the listing and the pick, and then the
 * helpers for sorting, wildcards and long paths on their own. The selector tests make files in the
 * test directory, queue keys and call Run, which reports Waiting when the keys run out before the
 * selector returns. Files are shown in rows 3 to 23, a window of 21 rows, and most expected rows
 * follow from that. The helper tests need neither files nor a screen, since they pass rows, names
 * and paths straight to the functions.
 */
#include "fileselector/file_selector.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "core/errors.h"
#include "fileselector/selector_fixture.h"
#include "fileselector/selector_state.h"
#include "format/text.h"
#include "platform/cp437.h"
#include "shell/screen_helpers.h"

namespace kestrel::testing {
namespace {

// The zeros in front make the order of the names the order of the numbers up to 999, so the file
// expected in a row can be computed from its number.
std::string Numbered(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "f%03d.frm", i);
  return name;
}

void MakeNumberedFiles(int count) {
  for (int i = 1; i <= count; ++i) SelectorTest::WriteFile(Numbered(i), "x");
}

}  // namespace

TEST_F(SelectorTest, DrawsTheFixedScreenAndTheCurrentPath) {
  WriteFile("a.frm", "x");
  // No keys are queued, so the run stops at the first request for one, with the opening screen
  // complete.
  std::string selected;
  ASSERT_TRUE(Run(selected).Waiting);
  EXPECT_EQ(RowText(1), PadRight(std::string(28, ' ') + "FILE COMMAND SELECTOR", 79) + " ");
  EXPECT_EQ(CellAttr(1, 29), Attr(Black, LightGrey));
  EXPECT_EQ(RowSlice(2, 1, 79),
            "╓─┤File Name├──┤Size├────┤Date├────┤Time├──╥───────────┤FUNCTIONS├────────────╖");
  EXPECT_EQ(RowSlice(4, 1, 79),
            "║                                          ║ F1/ENT Select     F2 Copy File   ║");
  EXPECT_EQ(RowSlice(10, 44, 36), "╟──────────┤YOUR ACTION├───────────╢");
  EXPECT_EQ(RowSlice(13, 44, 36), "╟─────────┤FILE SELECTION├─────────╢");
  EXPECT_EQ(RowSlice(23, 44, 36), "║ End      - Goes to Last File     ║");
  EXPECT_EQ(RowSlice(24, 1, 79),
            "╙──────────────────────────────────────────╨──────────────────────────────────╜");
  EXPECT_EQ(CellAttr(24, 1), Attr(Brown, Black));
  EXPECT_EQ(RowSlice(25, 1, 79), PadRight("Current Path: " + dir_.string(), 79));
  EXPECT_EQ(CellAttr(25, 1), Attr(Black, LightGrey));
}

TEST_F(SelectorTest, OneFileIsHighlightedAndEveryMoveBeeps) {
  WriteFile("only.frm", "x");
  // With one file there is nowhere to go, so all six keys have to beep and leave the bar in row 3.
  TypeKeys(Keys::Up, Keys::Down, Keys::Home, Keys::End, Keys::PgUp, Keys::PgDn);
  std::string selected;
  ASSERT_TRUE(Run(selected).Waiting);
  EXPECT_EQ(ListedAt(3), "only.frm");
  EXPECT_TRUE(Highlighted(3));
  EXPECT_EQ(ListedAt(4), "");
  EXPECT_EQ(BellCount(), 6);
}

TEST_F(SelectorTest, PagingAndScrollingFiftyFiles) {
  MakeNumberedFiles(50);
  std::string selected;

  // PgDn moves the bar by 20 files, from 1 to 21. That is still the last row of the first window,
  // so nothing scrolls.
  TypeKeys(Keys::PgDn);
  ASSERT_TRUE(Run(selected).Waiting);
  EXPECT_EQ(ListedAt(3), Numbered(1)) << "the first PgDn does not scroll";
  EXPECT_EQ(ListedAt(23), Numbered(21));
  EXPECT_TRUE(Highlighted(23));
  EXPECT_FALSE(Highlighted(3));

  ResetScreenState();
  // The second PgDn goes from 21 to 41, outside the window. The window moves by the same 20 files
  // and now runs from 21 to 41, with the bar still in row 23.
  TypeKeys(Keys::PgDn, Keys::PgDn);
  ASSERT_TRUE(Run(selected).Waiting);
  EXPECT_EQ(ListedAt(3), Numbered(21));
  EXPECT_EQ(ListedAt(23), Numbered(41));
  EXPECT_TRUE(Highlighted(23));

  ResetScreenState();
  // Two steps up from 41 give 39, which in a window starting at 21 is row 3 + 18 = 21.
  TypeKeys(Keys::PgDn, Keys::PgDn, Keys::Up, Keys::Up);
  ASSERT_TRUE(Run(selected).Waiting);
  EXPECT_EQ(ListedAt(21), Numbered(39)) << "moving inside the window does not scroll";
  EXPECT_TRUE(Highlighted(21));

  ResetScreenState();
  // The bar goes 49 files down and the window goes with it, so it starts at file 50. The rows
  // below have no files and must be cleared of the old ones.
  TypeKeys(Keys::End);
  ASSERT_TRUE(Run(selected).Waiting);
  EXPECT_EQ(ListedAt(3), Numbered(50)) << "End scrolls by the whole step";
  EXPECT_TRUE(Highlighted(3));
  EXPECT_EQ(RowSlice(4, 3, 40), std::string(40, ' '));
  EXPECT_EQ(RowSlice(23, 3, 40), std::string(40, ' '));

  ResetScreenState();
  // Up from file 50 leaves the window by its upper edge. Home then goes to file 1, and two steps
  // down make the pick file 3.
  TypeKeys(Keys::End, Keys::Up, Keys::Home, Keys::Down, Keys::Down, Keys::Enter);
  const Outcome picked = Run(selected);
  ASSERT_FALSE(picked.Waiting);
  EXPECT_EQ(picked.Result, 0);
  EXPECT_EQ(selected, Numbered(3));
  EXPECT_EQ(ListedAt(3), Numbered(1)) << "Up above the window scrolls back to the top";
}

TEST_F(SelectorTest, LeavingWithoutAPickKeepsTheName) {
  WriteFile("a.frm", "x");
  for (const Key key : {Keys::Esc, Keys::F10}) {
    ResetScreenState();
    // The name is set beforehand so that the test can tell a variable left alone from one emptied
    // on leaving.
    std::string selected = "kept";
    TypeKeys(Keys::Down, key);
    const Outcome outcome = Run(selected);
    EXPECT_FALSE(outcome.Waiting);
    EXPECT_EQ(outcome.Result, 1);
    EXPECT_EQ(selected, "kept");
  }
}

TEST_F(SelectorTest, OtherKeysBeep) {
  WriteFile("a.frm", "x");
  TypeKeys("x", Keys::F9, Keys::Left, Keys::Ins);
  std::string selected;
  ASSERT_TRUE(Run(selected).Waiting);
  EXPECT_EQ(BellCount(), 4);
  EXPECT_TRUE(Highlighted(3));
}

// A folder without a matching file is said so, and the selector opens on the
// empty list: the keys that act on a file beep, the path and drive can be
// changed, and Esc leaves.
TEST_F(SelectorTest, NoMatchingFileIsSaidSoAndTheSelectorOpensOnTheEmptyList) {
  WriteFile("a.txt", "x");
  // The folder's name matches the pattern, but only files count, so the list is still empty.
  std::filesystem::create_directory("dir.frm");
  const std::string folder = dir_.string();
  ASSERT_LE(folder.size(), 41u) << "the box shows the whole name";
  std::string selected = "kept";
  ASSERT_TRUE(Run(selected).Waiting);
  EXPECT_EQ(RowSlice(13, 4, 24 + static_cast<int>(folder.size())),
            "PANIC: No *.FRM file in " + folder);

  ResetScreenState();
  // The first Enter closes the message box. The eight keys after it each need a file and beep.
  TypeKeys(Keys::Enter, Keys::Enter, Keys::F1, Keys::Down, Keys::End, Keys::F2, Keys::F3, Keys::F4,
           Keys::F8);
  ASSERT_TRUE(Run(selected).Waiting);
  EXPECT_EQ(BellCount(), 1 + 8);  // the message box's, then every key
  EXPECT_EQ(RowSlice(1, 29, 21), "FILE COMMAND SELECTOR");
  EXPECT_EQ(RowSlice(3, 1, 44), "║ No *.FRM files in this folder            ║");
  EXPECT_FALSE(Highlighted(3));
  for (int row = 4; row <= 23; ++row) EXPECT_EQ(RowSlice(row, 3, 40), std::string(40, ' '));
  EXPECT_EQ(RowSlice(25, 1, 79), PadRight("Current Path: " + folder, 79));
  // F2, F3 and F4 beeped without opening their prompts, so the action box is still empty.
  EXPECT_EQ(RowSlice(11, 46, 32), std::string(32, ' '));

  ResetScreenState();
  TypeKeys(Keys::Enter, Keys::F7, Keys::Esc);
  const Outcome outcome = Run(selected);
  EXPECT_FALSE(outcome.Waiting);
  EXPECT_EQ(outcome.Result, SelectorLeft);
  EXPECT_EQ(selected, "kept");
}

TEST_F(SelectorTest, ListsRegularVisibleMatchingFilesLowerCasedAndPicksTheStoredName) {
  // The names cover the rules of the listing one by one: capitals in any place match, while a
  // hidden file, another extension, a name without the full stop and a folder are left out. A link
  // counts if it leads to a regular file, and a link to nothing doesn't.
  WriteFile("Portal.FRM", "x");
  WriteFile("beam.frm", "x");
  WriteFile("Mixed.Frm", "x");
  WriteFile(".hidden.frm", "x");
  WriteFile("notes.txt", "x");
  WriteFile("frm", "x");
  std::filesystem::create_directory("sub.frm");
  std::filesystem::create_symlink("beam.frm", "link.frm");
  std::filesystem::create_symlink("missing", "dangling.frm");
  WriteFile(Utf8FromCp437("\x8E") + "RGER.FRM", "x");  // ÄRGER.FRM

  // Three steps down from row 3 reach row 6, shown as portal.frm. The pick has to be the name as
  // stored, since on a file system that tells case apart the shown one wouldn't open the file.
  TypeKeys(Keys::Down, Keys::Down, Keys::Down, Keys::Enter);
  std::string selected;
  const Outcome outcome = Run(selected);
  ASSERT_FALSE(outcome.Waiting);
  EXPECT_EQ(outcome.Result, 0);
  EXPECT_EQ(ListedAt(3), "beam.frm");
  EXPECT_EQ(ListedAt(4), "link.frm");
  EXPECT_EQ(ListedAt(5), "mixed.frm");
  EXPECT_EQ(ListedAt(6), "portal.frm");
  EXPECT_EQ(ListedAt(7), "ärger.frm") << "accented capitals are lowered, and sort above ASCII";
  EXPECT_EQ(ListedAt(8), "");
  EXPECT_EQ(selected, "Portal.FRM");
}

TEST_F(SelectorTest, SizeDateAndTimeColumns) {
  WriteFile("big.frm", "");
  // Truncate sets a size of eight digits without writing the data. The column has seven places and
  // keeps the last seven digits, so 12345678 shows as 2345678.
  ASSERT_EQ(truncate("big.frm", 12345678), 0);
  // The time is set after the size, because changing the size sets the time of modification anew.
  SetModified("big.frm", 1995, 1, 5, 9, 5, 58);
  WriteFile("small.frm", std::string(42, 'x'));
  SetModified("small.frm", 2024, 12, 31, 23, 59, 7);
  WriteFile("exact.frm", std::string(1234567, 'x'));
  SetModified("exact.frm", 2003, 7, 14, 0, 0, 1);
  std::string selected;
  ASSERT_TRUE(Run(selected).Waiting);
  // name 12, size 7, date 10, time 8, one blank between.
  EXPECT_EQ(RowSlice(3, 3, 40), "big.frm      2345678 05-Jan-95  09:05:58");
  // The date has nine characters in a field of ten, which is why two blanks stand before the time.
  EXPECT_EQ(RowSlice(4, 3, 40), "exact.frm    1234567 14-Jul-03  00:00:01");
  EXPECT_EQ(RowSlice(5, 3, 40), "small.frm         42 31-Dec-24  23:59:07");
}

TEST_F(SelectorTest, SortsByNameTextAFullStopBeforeDigits) {
  // The order is that of the text and not of the numbers: frame10 comes before frame2 because "1"
  // is less than "2", and frame.frm before frame1.frm because the full stop is less than any
  // digit.
  for (const char* name : {"frame2.frm", "frame.frm", "frame10.frm", "frame1.frm", "a.frm"}) {
    WriteFile(name, "x");
  }
  std::string selected;
  ASSERT_TRUE(Run(selected).Waiting);
  EXPECT_EQ(ListedAt(3), "a.frm");
  EXPECT_EQ(ListedAt(4), "frame.frm");
  EXPECT_EQ(ListedAt(5), "frame1.frm");
  EXPECT_EQ(ListedAt(6), "frame10.frm");
  EXPECT_EQ(ListedAt(7), "frame2.frm");
}

TEST_F(SelectorTest, MoreFilesThanTheOldTableHeldAreAllListed) {
  MakeNumberedFiles(300);
  // End goes to file 300 and Up to 299, so the pick shows that rows this far down are both listed
  // and reachable.
  TypeKeys(Keys::End, Keys::Up, Keys::Enter);
  std::string selected;
  const Outcome outcome = Run(selected);
  ASSERT_FALSE(outcome.Waiting);
  EXPECT_EQ(selected, Numbered(299));
}

// The sort on tables of many shapes, against the standard library's order.
TEST(SortDirectoryTest, MatchesTheOrderOfNamesForManyShapes) {
  // The seed is fixed, so each run sorts the same tables and a failure can be repeated.
  std::mt19937 random(7);
  // MakeFileRow lowers the names for showing. These are in lower case already, so the sorted rows
  // can be compared with the plain strings.
  auto rowsFrom = [](const std::vector<std::string>& names) {
    std::vector<FileRow> rows;
    for (const std::string& name : names) rows.push_back(MakeFileRow({.Name = name}));
    return rows;
  };
  for (const int count : {0, 1, 2, 3, 21, 256, 257, 5000}) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
      names.push_back(std::string("n").append(std::to_string(random() % 100000)));
    std::vector<std::string> expected = names;
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> reversed(expected.rbegin(), expected.rend());
    // Equal names give no split at all; a directory never holds such a table.
    std::vector<std::string> same(static_cast<std::size_t>(std::min(count, 257)), "same.frm");
    // Tables already sorted, reversed or all equal are the hard cases for a sort that splits
    // around a chosen row, so they are tried at each size beside the random one.
    for (const auto* input : {&names, &expected, &reversed, &same}) {
      std::vector<FileRow> rows = rowsFrom(*input);
      SortDirectory(rows);
      std::vector<std::string> got;
      for (const FileRow& row : rows) got.push_back(row.Name);
      // The expected order is made from the input itself, since the table of equal names has other
      // contents than the rest and at most 257 rows.
      std::vector<std::string> want = *input;
      std::sort(want.begin(), want.end());
      EXPECT_EQ(got, want) << "count " << count;
    }
  }
}

TEST(SortDirectoryTest, EqualShownNamesAreOrderedByStoredName) {
  // All three show as a.frm, so only the stored names can order them. Capitals come before small
  // letters in ASCII, which puts A.FRM before A.frm and both before a.frm.
  std::vector<FileRow> rows = {MakeFileRow({.Name = "a.frm"}), MakeFileRow({.Name = "A.FRM"}),
                               MakeFileRow({.Name = "A.frm"})};
  SortDirectory(rows);
  EXPECT_EQ(rows[0].StoredName, "A.FRM");
  EXPECT_EQ(rows[1].StoredName, "A.frm");
  EXPECT_EQ(rows[2].StoredName, "a.frm");
  // Whole rows move with their names.
  EXPECT_EQ(rows[2].Name, "a.frm");
}

TEST(WildcardMatchTest, StarsQuestionMarksAndCase) {
  struct Case {
    const char* Pattern;
    const char* Name;
    bool Match;
  };
  // The pattern has to cover the whole name, so portal.frmx fails on its last letter. A question
  // mark stands for exactly one character, so prtal.frm fails, while a star may stand for none, so
  // "*" matches the empty name. For "*a*b" on xxaxxab the second star has to take "xxa" to reach
  // the final "b".
  for (const Case& c : std::initializer_list<Case>{{"*.FRM", "portal.frm", true},
                                                   {"*.FRM", "PORTAL.Frm", true},
                                                   {"*.FRM", "portal.frm.bak", false},
                                                   {"*.FRM", "portal.frmx", false},
                                                   {"*.FRM", "frm", false},
                                                   {"*.FRM", "a.b.frm", true},
                                                   {"P?RTAL.*", "portal.frm", true},
                                                   {"P?RTAL.*", "prtal.frm", false},
                                                   {"*a*b", "xxaxxab", true},
                                                   {"*a*b", "xxaxxa", false},
                                                   {"*", "", true},
                                                   {"", "a", false}}) {
    EXPECT_EQ(WildcardMatch(c.Pattern, c.Name), c.Match) << c.Pattern << " " << c.Name;
  }
}

TEST(ShownPathTest, KeepsTheEndOfALongPath) {
  EXPECT_EQ(ShownPath("/home/eng", 33), "/home/eng");
  // The three dots count towards the width, so 16 columns leave 13 for the end of the path:
  // "s/2024/frames". The cut goes by characters and not by whole folder names.
  EXPECT_EQ(ShownPath("/home/eng/projects/2024/frames", 16), "...s/2024/frames");
  EXPECT_EQ(ShownPath("/home/eng/projects/2024/frames", 16).size(), 16u);
  // The width counts characters of the screen and not bytes of UTF-8. The é is two bytes in the
  // path but one on the screen, so the nine characters of the last name and the three dots fill
  // the 12 columns exactly.
  EXPECT_EQ(ShownPath("/home/ing\xC3\xA9nieur", 12), "...ing\x82nieur");  // the screen's é
}

}  // namespace kestrel::testing
