/*
 * Drives the selector's file commands with scripted keys and checks what they leave on the screen,
 * in the bell count and on disk. Each scenario makes files, queues keys with TypeKeys and calls
 * Run: Waiting is true when the keys ran out with the selector still open, false when it returned
 * a Result and perhaps a pick. ResetScreenState comes before the next queue of keys in the same
 * test. The files and the current directory carry over from run to run, so a later scenario starts
 * from what the earlier ones left there.
 */
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/errors.h"
#include "fileselector/selector_fixture.h"
#include "fileselector/selector_state.h"
#include "format/text.h"
#include "platform/console.h"
#include "platform/directory.h"
#include "shell/screen_helpers.h"

namespace kestrel::testing {
namespace {

using Names = std::vector<std::string>;

// Covers columns 46 to 77 of the action box. Column 78 is the last inside the box and 79 its
// border, so a check of either takes a slice of 33 or 34 instead.
std::string Message(int row) { return RowSlice(row, 46, 32); }

// Run lets a run-time error pass through as an exception, so tests of a failing command go through
// the wrapper below and the others call Run directly.
class FileCommandTest : public SelectorTest {
 protected:
  // Runs the selector and expects the run-time error it raises.
  RunTimeError RunExpectingError() {
    std::string selected;
    try {
      Run(selected);
    } catch (const RunTimeError& e) {
      return e;
    }
    // ASSERT macros return void and can't be used in a function with a result, so the failure is
    // recorded here and a zero error handed back for the caller's own checks.
    ADD_FAILURE() << "no run-time error";
    return RunTimeError(0, 0);
  }
};

TEST_F(FileCommandTest, CopyOntoItselfIsRefusedWithoutTouchingTheFile) {
  WriteFile("a.frm", "alpha");
  // The copy prompt offers the highlighted file's own name, so Enter at once asks for a copy onto
  // itself.
  TypeKeys(Keys::F2, Keys::Enter);
  std::string selected;
  ASSERT_TRUE(Run(selected).Waiting);
  EXPECT_EQ(Message(11), PadRight("Cannot copy file to itself", 32));
  EXPECT_EQ(Message(12), PadRight("Push ENTER to continue", 32));
  EXPECT_EQ(BellCount(), 1);

  ResetScreenState();
  // The second Enter is the one the message waits for. The "x" before it is a plain key that must
  // neither end up in a name nor stop that Enter from clearing the box.
  TypeKeys(Keys::F2, Keys::Enter, "x", Keys::Enter);
  ASSERT_TRUE(Run(selected).Waiting);
  EXPECT_EQ(Message(11), std::string(32, ' ')) << "Enter clears the message";
  EXPECT_EQ(DirectoryNames(), Names({"a.frm"}));
  EXPECT_EQ(FileContents("a.frm"), "alpha");
}

// Another name of the same file, a path to it or a hard link, is the file
// itself too: the copy would replace the link by a file of its own.
TEST_F(FileCommandTest, CopyOntoAnotherNameOfTheSameFileIsRefused) {
  WriteFile("a.frm", "alpha");
  ASSERT_EQ(::link("a.frm", "b.frm"), 0);
  // The first target differs from a.frm only as text, the second is a directory entry of its own.
  // Comparing the names typed would catch neither; the files themselves have to be compared.
  for (const char* target : {"./a.frm", "b.frm"}) {
    ResetScreenState();
    // The cursor starts on the first character of the offered name, so Ctrl-End clears the whole
    // of it and the target is typed into an empty field. Without it the typing would only
    // overwrite the front of the old name.
    TypeKeys(Keys::F2, Keys::CtrlEnd, target, Keys::Enter);
    std::string selected;
    ASSERT_TRUE(Run(selected).Waiting);
    EXPECT_EQ(Message(11), PadRight("Cannot copy file to itself", 32)) << target;
  }
  EXPECT_EQ(DirectoryNames(), Names({"a.frm", "b.frm"}));
  // Two links mean b.frm still shares its data with a.frm. A copy put in its place would bring the
  // count down to 1 while the names and contents looked the same.
  EXPECT_EQ(std::filesystem::hard_link_count("b.frm"), 2u);
}

TEST_F(FileCommandTest, CopyToANewNameJoinsTheListInOrder) {
  // The CR LF is there to show that the copy takes the bytes as they are, without converting line
  // ends.
  WriteFile("a.frm", "alpha\r\n");
  WriteFile("c.frm", "gamma");
  TypeKeys(Keys::F2, Keys::CtrlEnd, "b.frm", Keys::Enter);
  std::string selected;
  ASSERT_TRUE(Run(selected).Waiting);
  EXPECT_EQ(ListedAt(3), "a.frm");
  EXPECT_EQ(ListedAt(4), "b.frm");
  EXPECT_EQ(ListedAt(5), "c.frm");
  EXPECT_TRUE(Highlighted(3)) << "the bar keeps its position";
  EXPECT_EQ(FileContents("b.frm"), "alpha\r\n");
  EXPECT_EQ(DirectoryNames(), Names({"a.frm", "b.frm", "c.frm"}));
}

TEST_F(FileCommandTest, CopyOntoALongerFileReplacesItWhole) {
  WriteFile("a.frm", "short");
  // The old file is 5000 bytes and the new one 5. Writing over it without cutting it would leave
  // 4995 of the old bytes behind "short".
  WriteFile("c.frm", std::string(5000, 'z'));
  TypeKeys(Keys::F2, Keys::CtrlEnd, "c.frm", Keys::Enter);
  std::string selected;
  ASSERT_TRUE(Run(selected).Waiting);
  EXPECT_EQ(FileContents("c.frm"), "short");
  EXPECT_EQ(DirectoryNames(), Names({"a.frm", "c.frm"})) << "no temporary file is left";
}

TEST_F(FileCommandTest, CopyThatCannotBeWrittenRaisesAndLeavesNothing) {
  WriteFile("a.frm", "alpha");
  // The folder nodir doesn't exist while the source is readable, so the failure has to come from
  // the writing side, which the location tells apart from LocCopyRead.
  TypeKeys(Keys::F2, Keys::CtrlEnd, "nodir/x.frm", Keys::Enter);
  const RunTimeError error = RunExpectingError();
  EXPECT_EQ(error.Code, ErrPathNotFound);
  EXPECT_EQ(error.Location, LocCopyWrite);
  EXPECT_EQ(DirectoryNames(), Names({"a.frm"}));
}

TEST_F(FileCommandTest, RenameMovesTheFileAndReloads) {
  WriteFile("a.frm", "alpha");
  WriteFile("b.frm", "beta");
  // The new name sorts behind b.frm, so the renamed file has to change its row: b.frm moves up to
  // row 3 and z.frm follows in row 4.
  TypeKeys(Keys::F3, Keys::CtrlEnd, "z.frm", Keys::Enter);
  std::string selected;
  ASSERT_TRUE(Run(selected).Waiting);
  EXPECT_EQ(ListedAt(3), "b.frm");
  EXPECT_EQ(ListedAt(4), "z.frm");
  EXPECT_EQ(FileContents("z.frm"), "alpha");
  EXPECT_EQ(DirectoryNames(), Names({"b.frm", "z.frm"}));
}

TEST_F(FileCommandTest, RenameOffersTheStoredNameAndUnchangedDoesNothing) {
  // The list shows names in lower case, so only a name stored with capitals can tell whether the
  // prompt offers the stored name or the shown one.
  WriteFile("Beam.FRM", "x");
  TypeKeys(Keys::F3);
  std::string selected;
  ASSERT_TRUE(Run(selected).Waiting);
  EXPECT_EQ(Message(11), PadRight("Change name to: Beam.FRM", 32));

  ResetScreenState();
  // An unchanged name has to be caught before the rename, because a rename onto an existing name
  // raises ErrFileExists.
  TypeKeys(Keys::F3, Keys::Enter);
  ASSERT_TRUE(Run(selected).Waiting);
  EXPECT_EQ(Message(11), std::string(32, ' '));
  EXPECT_EQ(DirectoryNames(), Names({"Beam.FRM"}));

  ResetScreenState();
  // Typing overwrites: "X" replaces the "B" and the rest stays, which gives Xeam.FRM. The first
  // Enter ends the edit, the second picks the file.
  TypeKeys(Keys::F3, "X", Keys::Enter, Keys::Enter);
  ASSERT_FALSE(Run(selected).Waiting);
  EXPECT_EQ(DirectoryNames(), Names({"Xeam.FRM"})) << "the edit starts from the stored name";
  EXPECT_EQ(selected, "Xeam.FRM");
}

TEST_F(FileCommandTest, RenameOntoAnExistingNameFailsAndReplacesNothing) {
  WriteFile("a.frm", "alpha");
  WriteFile("b.frm", "beta");
  // A plain POSIX rename replaces an existing target without a word, so the contents of both files
  // are checked as well as the error.
  TypeKeys(Keys::F3, Keys::CtrlEnd, "b.frm", Keys::Enter);
  const RunTimeError error = RunExpectingError();
  EXPECT_EQ(error.Code, ErrFileExists);
  EXPECT_EQ(error.Location, LocRename);
  EXPECT_EQ(FileContents("a.frm"), "alpha");
  EXPECT_EQ(FileContents("b.frm"), "beta");
}

TEST_F(FileCommandTest, RenameOutOfTheListKeepsTheBarOnAFile) {
  WriteFile("a.frm", "x");
  WriteFile("b.frm", "x");
  // End puts the bar on the second file, and the new name no longer matches *.FRM, so the list
  // shrinks to one row under it. The last Enter shows that the bar was brought back onto a.frm and
  // doesn't point past the end.
  TypeKeys(Keys::End, Keys::F3, Keys::CtrlEnd, "b.txt", Keys::Enter, Keys::Enter);
  std::string selected;
  const Outcome outcome = Run(selected);
  ASSERT_FALSE(outcome.Waiting);
  EXPECT_EQ(outcome.Result, 0);
  EXPECT_EQ(selected, "a.frm");
}

TEST_F(FileCommandTest, DeleteAsksAndKeepsTheBarsPosition) {
  for (const char* name : {"a.frm", "b.frm", "c.frm", "d.frm"}) WriteFile(name, "x");
  TypeKeys(Keys::Down, Keys::F4);
  std::string selected;
  ASSERT_TRUE(Run(selected).Waiting);
  EXPECT_EQ(Message(11), "Do you really want to delete the");
  EXPECT_EQ(Message(12), PadRight("file: b.frm (y/n): ", 32));

  ResetScreenState();
  // Each run opens the selector anew with the bar on the first file, so Down is repeated to reach
  // b.frm.
  TypeKeys(Keys::Down, Keys::F4, "n");
  ASSERT_TRUE(Run(selected).Waiting);
  EXPECT_EQ(Message(12), std::string(32, ' '));
  EXPECT_EQ(DirectoryNames(), Names({"a.frm", "b.frm", "c.frm", "d.frm"}));

  ResetScreenState();
  TypeKeys(Keys::Down, Keys::F4, "y");
  ASSERT_TRUE(Run(selected).Waiting);
  EXPECT_EQ(DirectoryNames(), Names({"a.frm", "c.frm", "d.frm"}));
  EXPECT_EQ(ListedAt(4), "c.frm");
  EXPECT_TRUE(Highlighted(4)) << "same position of the list";

  ResetScreenState();
  // The capital answer counts as yes too. End is on d.frm in row 5, and with two files left that
  // row is empty, so the bar has to go to row 4.
  TypeKeys(Keys::End, Keys::F4, "Y");
  ASSERT_TRUE(Run(selected).Waiting);
  EXPECT_EQ(DirectoryNames(), Names({"a.frm", "c.frm"}));
  EXPECT_EQ(ListedAt(5), "");
  EXPECT_TRUE(Highlighted(4)) << "the last file deleted: the bar moves up one";
}

TEST_F(FileCommandTest, DeletingAFileOfALongNameAsksInsideTheBox) {
  // The name is cut to 18 characters so that the question fits: 6 for "file: ", 18 for the name
  // and 8 for " (y/n): " make 32, columns 46 to 77, which leaves column 78 for the answer.
  WriteFile("a_frame_of_a_long_name.frm", "x");
  TypeKeys(Keys::F4);
  std::string selected;
  ASSERT_TRUE(Run(selected).Waiting);
  // The answer goes in column 78, the last before the border.
  EXPECT_EQ(RowSlice(12, 46, 34), PadRight("file: a_frame_of_a_long_ (y/n): ", 33) + "║");
  EXPECT_EQ(CursorColumn(), 78);
}

// Deleting the last file leaves the selector open on the empty list, from
// which a change of path reaches a folder with files to pick.
TEST_F(FileCommandTest, DeletingTheOnlyFileLeavesTheSelectorOpen) {
  WriteFile("only.frm", "x");
  std::filesystem::create_directory("more");
  WriteFile("more/next.frm", "x");
  TypeKeys(Keys::F4, "y", Keys::Enter);
  std::string selected = "kept";
  ASSERT_TRUE(Run(selected).Waiting);
  // DirectoryNames lists folders as well, so the subfolder is what remains once the only file is
  // gone.
  EXPECT_EQ(Names(DirectoryNames()), (Names{"more"}));
  EXPECT_EQ(RowSlice(3, 3, 29), "No *.FRM files in this folder");
  EXPECT_FALSE(Highlighted(3));
  EXPECT_EQ(Message(11), std::string(32, ' '));
  EXPECT_EQ(BellCount(), 1) << "Enter picks nothing";

  ResetScreenState();
  // The run above deleted the file, and it has to be there again for the list to open with
  // something to delete.
  WriteFile("only.frm", "x");
  // After the deletion F6 is answered with "y" and the field is refilled with the folder. The
  // first Enter changes to it and the second picks its only file.
  TypeKeys(Keys::F4, "y", Keys::F6, "y", Keys::CtrlEnd, "more", Keys::Enter, Keys::Enter);
  const Outcome outcome = Run(selected);
  EXPECT_FALSE(outcome.Waiting);
  EXPECT_EQ(outcome.Result, 0);
  EXPECT_EQ(selected, "next.frm");
  EXPECT_EQ(std::filesystem::current_path(), dir_ / "more");
}

TEST_F(FileCommandTest, ChangePathToAMissingDirectoryReturnsAndReloads) {
  WriteFile("a.frm", "x");
  TypeKeys(Keys::F6, "y", Keys::CtrlEnd, "nowhere", Keys::Enter);
  std::string selected;
  ASSERT_TRUE(Run(selected).Waiting);
  // The message has 33 characters, one more than Message reads, so it is compared with a slice
  // that reaches column 78.
  EXPECT_EQ(RowSlice(11, 46, 33), "Bad Path - Push ENTER to continue");
  EXPECT_EQ(BellCount(), 1);

  ResetScreenState();
  // The first Enter ends the path field and the second answers the message, after which the old
  // folder is listed again.
  TypeKeys(Keys::F6, "y", Keys::CtrlEnd, "nowhere", Keys::Enter, Keys::Enter);
  ASSERT_TRUE(Run(selected).Waiting);
  EXPECT_EQ(std::filesystem::current_path(), dir_);
  EXPECT_EQ(ListedAt(3), "a.frm");
  EXPECT_TRUE(Highlighted(3));
  EXPECT_EQ(Message(11), std::string(32, ' '));
}

TEST_F(FileCommandTest, ChangePathMovesTheListAndTheDirectoryOutlastsTheSelector) {
  WriteFile("a.frm", "x");
  std::filesystem::create_directory("sub");
  WriteFile("sub/s1.frm", "x");
  WriteFile("sub/s2.frm", "x");
  // With a single file the first Down can't move the bar. The last one is pressed in the new
  // folder, where the bar starts on s1.frm and so ends in row 4.
  TypeKeys(Keys::Down, Keys::F6, "y", Keys::CtrlEnd, "sub", Keys::Enter, Keys::Down);
  std::string selected;
  ASSERT_TRUE(Run(selected).Waiting);
  EXPECT_EQ(ListedAt(3), "s1.frm");
  EXPECT_TRUE(Highlighted(4));
  EXPECT_EQ(RowSlice(25, 1, 79), PadRight("Current Path: " + (dir_ / "sub").string(), 79));
  EXPECT_EQ(std::filesystem::current_path(), dir_ / "sub");
}

TEST_F(FileCommandTest, ChangePathDefaultIsTheWholeCurrentPathEvenWhenTheFieldCutsIt) {
  WriteFile("a.frm", "x");
  ASSERT_GT(dir_.string().size(), 24u) << "the field shows fewer characters than the path has";
  TypeKeys(Keys::F6, "y");
  std::string selected;
  ASSERT_TRUE(Run(selected).Waiting);
  EXPECT_EQ(RowSlice(11, 46, 10), "New Path: ");
  // The label takes columns 46 to 55, which leaves 23 columns, 56 to 78, for the start of the path
  // before the border.
  EXPECT_EQ(RowSlice(11, 56, 24), dir_.string().substr(0, 23) + "║");

  ResetScreenState();
  // Enter has to accept the whole path and not the 23 characters on the screen. A path cut there
  // would name another place and raise the bad path message.
  TypeKeys(Keys::F6, "y", Keys::Enter);
  ASSERT_TRUE(Run(selected).Waiting);
  EXPECT_EQ(BellCount(), 0) << "no bad path";
  EXPECT_EQ(std::filesystem::current_path(), dir_);
  EXPECT_TRUE(Highlighted(3));

  ResetScreenState();
  TypeKeys(Keys::F6, "n");
  ASSERT_TRUE(Run(selected).Waiting);
  EXPECT_EQ(Message(11), std::string(32, ' '));
}

TEST_F(FileCommandTest, AFolderWithoutMatchingFilesIsRefusedAndTheListStays) {
  WriteFile("a.frm", "x");
  WriteFile("b.frm", "x");
  std::filesystem::create_directory("e");
  WriteFile("e/notes.txt", "x");
  const std::string folder = (dir_ / "e").string();
  ASSERT_LE(folder.size(), 33u) << "the message shows the whole name";
  // Both commands lead to another folder, so the same refusal is expected of each.
  for (const Key command : {Keys::F6, Keys::F5}) {
    SCOPED_TRACE(command == Keys::F6 ? "F6" : "F5");
    ResetScreenState();
    TypeKeys(Keys::Down, command, "y", Keys::CtrlEnd, "e", Keys::Enter);
    std::string selected;
    ASSERT_TRUE(Run(selected).Waiting);
    EXPECT_EQ(RowSlice(11, 46, 34), PadRight(folder, 33) + "║");
    EXPECT_EQ(RowSlice(12, 46, 34), PadRight("has no *.FRM - Push ENTER", 33) + "║");
    EXPECT_EQ(BellCount(), 1);
    EXPECT_EQ(std::filesystem::current_path(), dir_) << "the folder of the list is current";

    ResetScreenState();
    // Three Enters follow the name: one ends the field, one answers the message and one picks the
    // file under the bar. The pick is a bare name, so it only fits if the folder of the list is
    // the current one again.
    TypeKeys(Keys::Down, command, "y", Keys::CtrlEnd, "e", Keys::Enter, Keys::Enter, Keys::Enter);
    const Outcome outcome = Run(selected);
    ASSERT_FALSE(outcome.Waiting);
    EXPECT_EQ(outcome.Result, 0);
    EXPECT_EQ(selected, "b.frm") << "the bar stayed where it was";
    EXPECT_EQ(std::filesystem::current_path(), dir_);
  }
}

TEST_F(FileCommandTest, APathOfSixtyCharactersIsTypedWholeWithinTheBox) {
  WriteFile("a.frm", "x");
  // 53 characters and the 7 of "/frames" make 60, far more than the 23 columns of the field.
  const std::string path = std::string(53, 'd') + "/frames";
  ASSERT_EQ(path.size(), 60u);
  std::filesystem::create_directories(path);
  WriteFile(path + "/deep.frm", "x");
  // While it is typed, the field shows its end and keeps off the border.
  TypeKeys(Keys::F6, "y", Keys::CtrlEnd, path);
  std::string selected;
  ASSERT_TRUE(Run(selected).Waiting);
  // The cursor stands behind the last character and needs a column of its own, so 22 of the 23
  // columns show text: characters 38 to 59 of the path, then a blank, then the border.
  EXPECT_EQ(RowSlice(11, 46, 34), "New Path: " + path.substr(38) + " ║");

  ResetScreenState();
  TypeKeys(Keys::F6, "y", Keys::CtrlEnd, path, Keys::Enter);
  ASSERT_TRUE(Run(selected).Waiting);
  EXPECT_EQ(std::filesystem::current_path(), dir_ / path);
  EXPECT_EQ(ListedAt(3), "deep.frm");
}

TEST_F(FileCommandTest, ALongBadPathLeavesTheBoxBorderAndNoStrayCharacter) {
  WriteFile("a.frm", "x");
  // The 40 characters typed overrun the field. The message must cover everything in row 11, and
  // nothing of the name may run on into row 12.
  TypeKeys(Keys::F6, "y", Keys::CtrlEnd, std::string(40, 'g'), Keys::Enter);
  std::string selected;
  ASSERT_TRUE(Run(selected).Waiting);
  EXPECT_EQ(RowSlice(11, 46, 34), "Bad Path - Push ENTER to continue║");
  EXPECT_EQ(RowSlice(12, 46, 34), std::string(33, ' ') + "║");
}

TEST_F(FileCommandTest, ChangeDrive) {
  WriteFile("a.frm", "x");
  std::filesystem::create_directory("sub");
  WriteFile("sub/s.frm", "x");
  // The mount point of the test directory stands in for the drive. Its length depends on the
  // machine, so the slice below is as long as the 18 characters of the label and the drive
  // together.
  const std::string drive = MountPointOf(dir_.string());
  std::string selected;

  TypeKeys(Keys::F5);
  ASSERT_TRUE(Run(selected).Waiting);
  EXPECT_EQ(RowSlice(11, 46, 18 + static_cast<int>(drive.size())), "Current Drive is: " + drive);
  EXPECT_EQ(Message(12), PadRight("Change this (y/n): ", 32));

  // The current drive: its current directory is listed again.
  ResetScreenState();
  // Accepting the offered drive must not lead to the root of the mount point; the selector stays
  // in the directory that is current there.
  TypeKeys(Keys::End, Keys::F5, "y", Keys::Enter);
  ASSERT_TRUE(Run(selected).Waiting);
  EXPECT_EQ(std::filesystem::current_path(), dir_);
  EXPECT_TRUE(Highlighted(3));

  ResetScreenState();
  TypeKeys(Keys::F5, "y", Keys::CtrlEnd, "Q:", Keys::Enter);
  ASSERT_TRUE(Run(selected).Waiting);
  EXPECT_EQ(Message(11), PadRight("    Invalid Drive", 32));
  EXPECT_EQ(Message(12), PadRight("Push ENTER to continue", 32));
  EXPECT_EQ(BellCount(), 1);

  ResetScreenState();
  TypeKeys(Keys::F5, "y", Keys::CtrlEnd, "Q:", Keys::Enter, Keys::Enter);
  ASSERT_TRUE(Run(selected).Waiting);
  EXPECT_EQ(Message(11), std::string(32, ' '));
  EXPECT_EQ(ListedAt(3), "a.frm") << "the list is kept";
  EXPECT_EQ(std::filesystem::current_path(), dir_);

  ResetScreenState();
  // The field takes the name of a directory as well as a drive, and the list then moves there as
  // it does with F6.
  TypeKeys(Keys::F5, "y", Keys::CtrlEnd, "sub", Keys::Enter);
  ASSERT_TRUE(Run(selected).Waiting);
  EXPECT_EQ(ListedAt(3), "s.frm");
  EXPECT_EQ(std::filesystem::current_path(), dir_ / "sub");
}

TEST_F(FileCommandTest, ViewShowsPagesOfTwentyOneLines) {
  std::string text;
  // Counting from 101 gives every line the same width, and the number on the screen tells which
  // line of the file a row holds.
  for (int i = 1; i <= 25; ++i) text += "line " + std::to_string(100 + i) + "\r\n";
  WriteFile("view.frm", text);
  TypeKeys(Keys::F8, "x", Keys::F2);
  std::string selected;
  ASSERT_TRUE(Run(selected).Waiting);
  EXPECT_EQ(RowText(1), PadRight(CenterText("Viewing File: view.frm", 80), 80));
  EXPECT_EQ(CellAttr(1, 1), Attr(Black, LightGrey));
  EXPECT_EQ(RowText(25), PadRight(CenterText("Push PgDn to see more, F10 when done", 80), 80));
  EXPECT_EQ(RowSlice(3, 1, 79), PadRight("line 101", 79));
  EXPECT_EQ(RowSlice(23, 1, 79), PadRight("line 121", 79));
  EXPECT_EQ(CellAttr(3, 1), Attr(Brown, Black));
  EXPECT_EQ(BellCount(), 2) << "plain keys and other extended keys beep";

  ResetScreenState();
  TypeKeys(Keys::F8, Keys::PgDn);
  ASSERT_TRUE(Run(selected).Waiting);
  EXPECT_EQ(RowSlice(3, 1, 79), PadRight("line 122", 79));
  EXPECT_EQ(RowSlice(6, 1, 79), PadRight("line 125", 79));
  EXPECT_EQ(RowSlice(7, 1, 79), std::string(79, ' '));
  EXPECT_EQ(RowSlice(23, 1, 79), std::string(79, ' '));

  // On the last page PgDn has nothing more to show and ends the view just as F10 does.
  for (const Key last : {Keys::PgDn, Keys::F10}) {
    ResetScreenState();
    TypeKeys(Keys::F8, Keys::PgDn, last);
    ASSERT_TRUE(Run(selected).Waiting);
    EXPECT_EQ(RowSlice(1, 29, 21), "FILE COMMAND SELECTOR");
    EXPECT_EQ(ListedAt(3), "view.frm");
    EXPECT_TRUE(Highlighted(3));
  }
}

TEST_F(FileCommandTest, ViewOfAFileThatFillsThePageShowsAnEmptyPageNext) {
  std::string text;
  // Exactly 21 lines fill the page, and the view doesn't yet treat that as the end of the file.
  // The first PgDn therefore gives a blank page and only the second goes back to the list.
  for (int i = 1; i <= 21; ++i) text += "line " + std::to_string(100 + i) + "\r\n";
  WriteFile("full.frm", text);
  TypeKeys(Keys::F8, Keys::PgDn);
  std::string selected;
  ASSERT_TRUE(Run(selected).Waiting);
  EXPECT_EQ(RowSlice(1, 1, 80), PadRight(CenterText("Viewing File: full.frm", 80), 80));
  for (const int row : {3, 23}) EXPECT_EQ(RowSlice(row, 1, 79), std::string(79, ' ')) << row;

  ResetScreenState();
  TypeKeys(Keys::F8, Keys::PgDn, Keys::PgDn);
  ASSERT_TRUE(Run(selected).Waiting);
  EXPECT_EQ(RowSlice(1, 29, 21), "FILE COMMAND SELECTOR");
  EXPECT_TRUE(Highlighted(3));
}

TEST_F(FileCommandTest, ViewReadsLinuxLineEndsAndCutsLongLines) {
  // The last line has no line end and must still be shown. The 100 characters are cut at 79 and
  // not wrapped, or "last" wouldn't be in row 6.
  WriteFile("v.frm", "first\nsecond\n" + std::string(100, 'w') + "\nlast");
  TypeKeys(Keys::F8);
  std::string selected;
  ASSERT_TRUE(Run(selected).Waiting);
  EXPECT_EQ(RowSlice(3, 1, 80), PadRight("first", 80));
  EXPECT_EQ(RowSlice(4, 1, 80), PadRight("second", 80));
  EXPECT_EQ(RowSlice(5, 1, 80), std::string(79, 'w') + " ");
  EXPECT_EQ(RowSlice(6, 1, 80), PadRight("last", 80));

  ResetScreenState();
  TypeKeys(Keys::F8, Keys::F10, Keys::Enter);
  const Outcome outcome = Run(selected);
  ASSERT_FALSE(outcome.Waiting) << "F10 on the first page ends the view";
  EXPECT_EQ(selected, "v.frm");
}

// Each step's text is shown to the user while the step runs, not only when
// the selector next waits for a key.
TEST_F(FileCommandTest, TheSelectorsStepsAreShownWhileTheyRun) {
  WriteFile("a.frm", "alpha");
  WriteFile("c.frm", "gamma");
  std::vector<std::string> shown;
  // The presenter records the screen each time it is shown, which catches texts that are
  // overwritten before the run ends.
  SetScreenPresenter([&] {
    // The loading box also covers row 12, so it is recognized first; otherwise part of its text
    // would be taken for a message of the action box.
    if (RowText(12).find("Loading and Sorting the Directory") != std::string::npos) {
      shown.push_back("(loading)");
      return;
    }
    for (const int row : {11, 12}) {
      std::string text = Message(row);
      // In a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole text
      // is erased and the row is skipped.
      text.erase(text.find_last_not_of(' ') + 1);
      if (!text.empty()) shown.push_back(text);
    }
  });
  // The bar stays on a.frm after the copy, so F4 deletes the source and not the new file. The
  // record is compared whole: a step missing, out of order or shown twice fails the test.
  TypeKeys(Keys::F2, Keys::CtrlEnd, "b.frm", Keys::Enter, Keys::F4, "y");
  std::string selected;
  ASSERT_TRUE(Run(selected).Waiting);
  // The presenter refers to the local vector, so it is taken off before that goes out of scope.
  SetScreenPresenter({});
  EXPECT_EQ(shown, (Names{"(loading)", "Copying to b.frm", "Reloading and Sorting Directory",
                          "Deleting a.frm", "Reloading and Sorting Directory"}));
}

// The file listed may be replaced by a FIFO or a device before its command
// runs: the view and the copy refuse it at once instead of waiting for a
// writer or reading forever.
TEST_F(FileCommandTest, ViewAndCopyRefuseWhatIsNoLongerARegularFile) {
  struct Case {
    std::vector<Key> Keys;
    int Location;
  };
  const Case cases[] = {{{Keys::F8}, LocViewOpen},
                        {{Keys::F2, Keys::CtrlEnd, CharKey('b'), Keys::Enter}, LocCopyRead}};
  for (const Case& c : cases) {
    for (const bool fifo : {true, false}) {
      // The last round left a FIFO or a link under this name. Writing without removing it would
      // wait on the FIFO or go through the link to the device.
      std::filesystem::remove("a.frm");
      WriteFile("a.frm", "alpha");
      ResetScreenState();
      std::size_t next = 0;
      SetKeySource([&]() -> Key {
        // The first key is asked for after the directory was read and before a command runs, so
        // the file is listed as a regular one and is something else by the time the command opens
        // it.
        if (next == 0) {
          std::filesystem::remove("a.frm");
          if (fifo) {
            // EXPECT and not ASSERT, since the lambda returns a key and ASSERT would return
            // nothing.
            EXPECT_EQ(::mkfifo("a.frm", 0600), 0);
          } else {
            std::filesystem::create_symlink("/dev/zero", "a.frm");
          }
        }
        // If the command raised no error, the selector would ask for another key; the exception
        // ends the run at that point.
        if (next == c.Keys.size()) throw ScriptExhausted{};
        return c.Keys[next++];
      });
      const RunTimeError error = RunExpectingError();
      EXPECT_EQ(error.Code, ErrBadFileName) << (fifo ? "FIFO" : "device");
      EXPECT_EQ(error.Location, c.Location);
      EXPECT_EQ(DirectoryNames(), Names({"a.frm"})) << "nothing is written";
    }
  }
}

}  // namespace
}  // namespace kestrel::testing
