/*
 * Runs loading, saving and picking of frame files against real files in a temporary current
 * directory, with the keyboard scripted and the screen read back. Answers are queued with TypeKeys
 * before the call that consumes them; a script that stops short lets a test look at a prompt or
 * message still open. Outcomes are read from the frame, the Progress flags, screen rows and the
 * directory listing. RouteInForce and RouteFileName are shared state that outlives a call, so they
 * still tell after a throw which recovery was armed and for which file. The last test covers the
 * clean-up of typed names without touching the disk.
 */
#include "disk/frame_disk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/errors.h"
#include "persistence/frame_file.h"
#include "persistence/sample_frames.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "shell/recovery.h"
#include "support/script_keyboard.h"
#include "support/test_support.h"

namespace kestrel {
namespace {

using testing::FileContents;
using testing::RowSlice;
using testing::TypeKeys;
namespace fs = std::filesystem;

// A fresh screen and an empty temporary directory as the current directory.
class FrameDiskTest : public testing::ScreenTest {
 protected:
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // the next call reads it. Binary mode keeps the \r\n line ends as given.
  static void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  // Lists folders as well as files, at any depth and relative to the temporary directory, so a
  // stray temporary file shows up wherever it was left.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
      names.push_back(fs::relative(entry.path(), dir_).string());
    }
    // Directory iteration has no defined order; sorting makes two listings comparable.
    std::sort(names.begin(), names.end());
    return names;
  }

  // A frame in memory that differs from the small frame in every record.
  static FrameModel FrameOnScreen() {
    // The counts are set before ResetFrameStorage and the array values after it: index 3 needs
    // room for three joints, and the tests find JointX.Count() equal to 3 here.
    FrameModel frame = SmallFrame();
    frame.JointCount = 3;
    frame.DofCount = 9;
    frame.MemberCount = 2;
    ResetFrameStorage(frame);
    frame.JointX[3] = 7;
    frame.MemberEnd1[2] = 2;
    frame.MemberEnd2[2] = 3;
    frame.Project.ProjectName = "unsaved work";
    frame.FrameFileName = "work.frm";
    frame.HeaderSpare = 5;
    return frame;
  }

  // temp_ must stay declared ahead of dir_, which is bound to its path: members are initialised in
  // order of declaration.
  testing::TempDirectory temp_{"kestrel-disk-", true};
  const fs::path& dir_ = temp_.Path();
};

// The frame starts with three joints and ends with two, so the load must resize the arrays as well
// as fill them. ProgressStep stays at 2 although the described flags are set, and a load that
// succeeds leaves the General route in force.
TEST_F(FrameDiskTest, LoadingReplacesTheFrameAndLiftsTheStepOrder) {
  WriteFile("portal01.frm", Joined(SmallFileLines));
  FrameModel frame = FrameOnScreen();
  Progress progress;
  progress.ProgressStep = 2;
  LoadFrameFile(frame, progress, "portal01.frm");
  FrameModel expected = SmallFrame();
  expected.FrameFileName = "portal01.frm";
  EXPECT_EQ(FrameFileText(frame), FrameFileText(expected));
  EXPECT_EQ(frame.FrameFileName, "portal01.frm");
  EXPECT_EQ(frame.JointX.Count(), 2u);
  EXPECT_EQ(frame.MemberLength[1], 12.5f);
  EXPECT_TRUE(progress.JointsDescribed);
  EXPECT_TRUE(progress.MembersDescribed);
  EXPECT_FALSE(progress.FrameIncomplete);
  EXPECT_EQ(progress.ProgressStep, 2);
  EXPECT_EQ(RouteInForce, RecoveryRoute::General);
}

// The file is read whole up to the readers' bound; what lies past its last
// value, however long, is not looked at.
TEST_F(FrameDiskTest, AFileLongerThanTheBoundLoadsWhenItsValuesEndWithin) {
  // The tail alone is longer than FrameFileLimit, but it starts after the last value. The huge.frm
  // case below is the opposite: there the filler pushes values past the bound and the load fails.
  WriteFile("long.frm", Joined(SmallFileLines) + std::string(FrameFileLimit + 4096, 'x'));
  FrameModel frame;
  Progress progress;
  LoadFrameFile(frame, progress, "long.frm");
  FrameModel expected = SmallFrame();
  expected.FrameFileName = "long.frm";
  EXPECT_EQ(FrameFileText(frame), FrameFileText(expected));
}

// Whatever makes the load fail, the frame's text, storage size and file name must come through
// unchanged. The route tells the two kinds of failure apart: contents that cannot be used give
// CorruptFile, while an empty file, a folder or a pipe counts as FileNotFound, just like a missing
// name.
TEST_F(FrameDiskTest, AFailedLoadLosesNothing) {
  const std::string valid = Joined(SmallFileLines);
  std::string inf = valid;
  // The longer search text finds the right record; just its first four characters are replaced, so
  // 12.5,0,0,1 becomes inf,0,0,1.
  inf.replace(inf.find("12.5,0,0,1"), 4, "inf");
  const struct {
    const char* Name;
    const char* Content;  // nullptr: no file of that name
    RecoveryRoute Route;
  } cases[] = {
      {"header.frm", "101,303,\"FRAME A\",0,1,2,1,\"\",\"\",0,0,0,0,0\r\n",
       RecoveryRoute::CorruptFile},
      {"short.frm", nullptr, RecoveryRoute::CorruptFile},  // cut in the last record
      {"inf.frm", nullptr, RecoveryRoute::CorruptFile},
      {"joints.frm", nullptr, RecoveryRoute::CorruptFile},  // 32001 joints
      {"earlier.frm", "\"A\",\"B\"", RecoveryRoute::CorruptFile},
      {"huge.frm", nullptr, RecoveryRoute::CorruptFile},  // values beyond FrameFileLimit
      {"empty.frm", "", RecoveryRoute::FileNotFound},
      {"missing.frm", nullptr, RecoveryRoute::FileNotFound},
      {"folder.frm", nullptr, RecoveryRoute::FileNotFound},
      {"pipe.frm", nullptr, RecoveryRoute::FileNotFound},  // must not wait for a writer
  };
  WriteFile("short.frm", valid.substr(0, valid.size() - 5));
  WriteFile("inf.frm", inf);
  std::string joints = valid;
  // Only the count in the header changes, from 2 to 32001; the records after it stay those of the
  // small frame.
  WriteFile("joints.frm", joints.replace(joints.find(",1,2,1,"), 7, ",1,32001,1,"));
  std::string huge = valid;
  // The blanks go in right after the first line end (+2 steps over \r\n), so the header is still
  // within the bound and the records after it are not.
  WriteFile("huge.frm", huge.insert(huge.find("\r\n") + 2, std::string(FrameFileLimit, ' ')));
  fs::create_directory("folder.frm");
  // Opening a pipe for reading normally blocks until a writer appears, so a load that simply
  // opened it would hang here instead of failing.
  ASSERT_EQ(::mkfifo("pipe.frm", 0600), 0);
  for (const auto& c : cases) {
    // A null Content means the file was made above or is meant to be missing; "" is not null and
    // does create an empty file.
    if (c.Content != nullptr) WriteFile(c.Name, c.Content);
  }
  const auto before = Names();

  for (const auto& c : cases) {
    FrameModel frame = FrameOnScreen();
    const std::string text = FrameFileText(frame);
    Progress progress{.MainChoice = 8, .ProgressStep = 2};
    // Reset for each case, or the route armed by the case before could satisfy the check.
    RouteInForce = RecoveryRoute::General;
    EXPECT_THROW(LoadFrameFile(frame, progress, c.Name), RunTimeError) << c.Name;
    EXPECT_EQ(RouteInForce, c.Route) << c.Name;
    EXPECT_EQ(RouteFileName, c.Name);
    EXPECT_EQ(FrameFileText(frame), text) << c.Name;
    EXPECT_EQ(frame.JointX.Count(), 3u) << c.Name;
    EXPECT_EQ(frame.FrameFileName, "work.frm") << c.Name;
    EXPECT_TRUE(progress.FrameIncomplete) << c.Name;
    EXPECT_FALSE(progress.JointsDescribed || progress.MembersDescribed) << c.Name;
    EXPECT_EQ(progress.ProgressStep, 2) << c.Name;
  }
  EXPECT_EQ(Names(), before);  // no missing file was created
}

// An answer equal to the frame's file name is kept as it is, even beyond eight characters. Any
// other answer has its name part stripped of blanks and extension, upper-cased and given .FRM,
// while the folder before it stays as typed. The length is counted after stripping: "abcdefgh.txt"
// leaves eight and passes, "abcd efgh i" leaves nine and is refused. "bridge_north.fr" differs
// from the stored name by one letter, so it is a new name and too long.
TEST_F(FrameDiskTest, TheNameToSaveUnder) {
  const struct {
    const char* Answer;
    const char* FrameFileName;
    const char* Saved;  // nullptr: refused, the name part is too long
  } cases[] = {
      {"bridge_north.frm", "bridge_north.frm", "bridge_north.frm"},  // unchanged
      {"portal01", "portal01.frm", "PORTAL01.FRM"},
      {"p.frm", "p.frm", "p.frm"},
      {"frames/p", "frames/p.frm", "frames/P.FRM"},
      {"other", "p.frm", "OTHER.FRM"},
      {"bridge_s", "bridge_north.frm", "BRIDGE_S.FRM"},
      {"bridge_north.fr", "bridge_north.frm", nullptr},
      {"ab c.txt", "", "ABC.FRM"},
      {"abcdefgh.txt", "", "ABCDEFGH.FRM"},
      {"abcdefghi", "", nullptr},
      {"abcd efgh i", "", nullptr},  // nine once the blanks are left out
      {"/data/portal/g", "", "/data/portal/G.FRM"},
      {"/data/portal/gable", "/data/portal/g.frm", "/data/portal/GABLE.FRM"},
      {"../work/g", "", "../work/G.FRM"},
      {"My.Dir/sub dir/a b.c", "", "My.Dir/sub dir/AB.FRM"},
      {"../p", "x.frm", "../P.FRM"},
      {"", "", ""},
      {"   ", "x.frm", ""},
      {".x", "x.frm", ""},
      {"frames/", "x.frm", ""},
  };
  for (const auto& c : cases) {
    const SaveTarget target = SaveTargetFor(c.Answer, c.FrameFileName);
    // An empty Name has two meanings: with TooLong the answer was refused, without it there was no
    // name part at all.
    EXPECT_EQ(target.TooLong, c.Saved == nullptr) << c.Answer << " / " << c.FrameFileName;
    EXPECT_EQ(target.Name, c.Saved == nullptr ? "" : c.Saved)
        << c.Answer << " / " << c.FrameFileName;
  }
}

// The screen shows a stored name in its own character set: a folder left as
// shown stays the stored folder, even where the screen could not show it.
TEST_F(FrameDiskTest, AFolderLeftAsShownIsTheStoredOne) {
  const std::string stored = "Entwürfe/東京/halle.frm";  // 東京 has no screen form
  const std::string shown = Cp(stored);
  ASSERT_EQ(shown, "Entw\x81rfe/?\?/halle.frm");
  EXPECT_EQ(SaveTargetFor(shown, stored).Name, stored);
  // The folder still reads as it was shown, so its two question marks turn back into the stored
  // characters although the name part is new.
  EXPECT_EQ(SaveTargetFor(Cp("Entwürfe/東京/") + "halle2", stored).Name,
            "Entwürfe/東京/HALLE2.FRM");
  // This folder is not the one shown, so it is converted from the screen's character set instead;
  // \x84 is ä there and is upper-cased to Ä.
  EXPECT_EQ(SaveTargetFor(Cp("Entwürfe/") + "g\x84", stored).Name, "Entwürfe/GÄ.FRM");
}

TEST_F(FrameDiskTest, SavingAsksForANameAndADesignation) {
  FrameModel frame = SmallFrame();
  TypeKeys("ab c.txt", Keys::Enter, Keys::CtrlEnd, "Bent \"1\"", Keys::Enter);
  SaveFrameToDisk(frame);
  EXPECT_EQ(RowSlice(22, 1, 80), "│" + std::string(78, ' ') + "│");
  // The row keeps the answer as typed; the cleaned name goes to the frame and the disk.
  EXPECT_EQ(RowSlice(23, 25, 30), "Name of File to Save: ab c.txt");
  EXPECT_EQ(RowSlice(24, 25, 30), "Frame Designation:    Bent 1  ");
  EXPECT_EQ(frame.Project.FrameDesignation, "Bent 1");  // the quotes were refused
  EXPECT_EQ(frame.FrameFileName, "ABC.FRM");
  EXPECT_EQ(Names(), std::vector<std::string>{"ABC.FRM"});
  EXPECT_EQ(FileContents("ABC.FRM"), FrameFileText(frame));
}

// The name field holds a long path and scrolls within the columns up to the
// frame's right border.
TEST_F(FrameDiskTest, TheNameFieldScrollsWithinItsRow) {
  const std::string path = "projects/2024/warehouse-portal/frames/g";  // 39 characters
  FrameModel frame = SmallFrame();
  TypeKeys(path);
  // No Enter is queued, so the call runs out of keys inside the field and the screen shows it in
  // mid-edit.
  EXPECT_TRUE(testing::RunsOutOfKeys([&] { SaveFrameToDisk(frame); }));
  EXPECT_EQ(RowSlice(23, 80, 1), "│");
  EXPECT_LE(CursorColumn(), 79);
  // The field covers columns 47 to 79, 33 in all: the last 32 of the 39 characters, then a blank
  // at the end of the text.
  EXPECT_EQ(RowSlice(23, 47, 33), path.substr(path.size() - 32) + " ");

  ResetScreenState();
  frame = SmallFrame();
  TypeKeys(path, Keys::Enter, Keys::Enter);
  EXPECT_THROW(SaveFrameToDisk(frame), RunTimeError);  // the folders do not exist: code 76
  // Once the answer is entered, the field shows the path from its start again.
  EXPECT_EQ(RowSlice(23, 47, 33), path.substr(0, 33));
  fs::create_directories("projects/2024/warehouse-portal/frames");
  TypeKeys(path, Keys::Enter, Keys::Enter);
  SaveFrameToDisk(frame);
  EXPECT_EQ(frame.FrameFileName, "projects/2024/warehouse-portal/frames/G.FRM");
  EXPECT_EQ(FileContents("projects/2024/warehouse-portal/frames/G.FRM"), FrameFileText(frame));
}

// A name part longer than eight characters is refused with a message, never
// cut: nothing is asked or written, and the frame keeps its name.
TEST_F(FrameDiskTest, ANamePartLongerThanEightIsRefused) {
  FrameModel frame = SmallFrame();
  frame.FrameFileName = "p.frm";
  TypeKeys(Keys::CtrlEnd, "portal/frame_one", Keys::Enter);
  // The one Enter ends the name field; the message then waits for a key that is not there, which
  // leaves it on the screen to be read.
  EXPECT_TRUE(testing::RunsOutOfKeys([&] { SaveFrameToDisk(frame); }));
  EXPECT_EQ(RowSlice(13, 4, 57), "PANIC: File name longer than 8 characters - nothing saved");
  ResetScreenState();
  TypeKeys(Keys::CtrlEnd, "portal/frame_one", Keys::Enter, Keys::Enter);
  SaveFrameToDisk(frame);
  // The second Enter dismisses the message. Had a designation been asked as well, the script would
  // have run out of keys.
  EXPECT_EQ(PendingKeys(), 0u);
  EXPECT_EQ(frame.FrameFileName, "p.frm");
  EXPECT_TRUE(Names().empty());
}

TEST_F(FrameDiskTest, SavingWithTheNameUnchangedWritesTheLoadedFile) {
  WriteFile("bridge_north.frm", Joined(SmallFileLines));
  FrameModel frame;
  Progress progress;
  LoadFrameFile(frame, progress, "bridge_north.frm");
  // Changes the frame after loading, so that the last check can tell a rewritten file from one
  // left alone.
  frame.JointX[2] = 15;
  TypeKeys(Keys::Enter, Keys::Enter);
  SaveFrameToDisk(frame);
  EXPECT_EQ(RowSlice(23, 47, 17), "bridge_north.frm ");
  EXPECT_EQ(Names(), std::vector<std::string>{"bridge_north.frm"});
  EXPECT_EQ(frame.FrameFileName, "bridge_north.frm");
  EXPECT_EQ(FileContents("bridge_north.frm"), FrameFileText(frame));
  EXPECT_NE(FileContents("bridge_north.frm"), Joined(SmallFileLines));
}

TEST_F(FrameDiskTest, ATypedNameInADirectoryKeepsTheDirectorysCase) {
  fs::create_directory("Frames");
  FrameModel frame = SmallFrame();
  TypeKeys("Frames/p", Keys::Enter, Keys::Enter);
  SaveFrameToDisk(frame);
  EXPECT_EQ(frame.FrameFileName, "Frames/P.FRM");
  // The inner parentheses keep the macro from splitting the braced list at its comma.
  EXPECT_EQ(Names(), (std::vector<std::string>{"Frames", "Frames/P.FRM"}));
}

TEST_F(FrameDiskTest, ABlankNameSavesNothing) {
  FrameModel frame = SmallFrame();
  frame.FrameFileName = "p.frm";
  // Ctrl-End clears the offered p.frm, so that the blanks are the whole answer.
  TypeKeys(Keys::CtrlEnd, "  ", Keys::Enter);
  SaveFrameToDisk(frame);
  EXPECT_EQ(PendingKeys(), 0u);
  EXPECT_EQ(RowSlice(24, 25, 20), std::string(20, ' '));  // no designation asked
  EXPECT_EQ(frame.FrameFileName, "p.frm");
  EXPECT_TRUE(Names().empty());
}

TEST_F(FrameDiskTest, AFailedSaveRaisesAndLeavesNoTemporaryFile) {
  FrameModel frame = SmallFrame();
  TypeKeys("none/p", Keys::Enter, Keys::Enter);
  // Caught by hand rather than with EXPECT_THROW, because the code and location of the error are
  // checked too.
  try {
    SaveFrameToDisk(frame);
    ADD_FAILURE() << "the save into a missing directory did not fail";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.Code, ErrPathNotFound);
    EXPECT_EQ(e.Location, LocSaveWrite);
    EXPECT_EQ(RouteInForce, RecoveryRoute::General);
  }
  fs::create_directory("P.FRM");  // a directory cannot be replaced by the file
  TypeKeys(Keys::CtrlEnd, "p", Keys::Enter, Keys::Enter);
  EXPECT_THROW(SaveFrameToDisk(frame), RunTimeError);
  // The listing holds just the folder, so the file written on the way to the failed replacement is
  // gone.
  EXPECT_EQ(Names(), std::vector<std::string>{"P.FRM"});
}

TEST_F(FrameDiskTest, GettingAFramePicksItInTheSelector) {
  WriteFile("PORTAL.FRM", Joined(SmallFileLines));
  FrameModel frame = FrameOnScreen();
  Progress progress;
  TypeKeys(Keys::Enter);
  GetFrameFromDisk(frame, progress);
  EXPECT_EQ(frame.FrameFileName, "PORTAL.FRM");
  EXPECT_EQ(frame.JointCount, 2);
  EXPECT_TRUE(progress.JointsDescribed && progress.MembersDescribed);
}

TEST_F(FrameDiskTest, ACancelledPickKeepsTheFrameAndItsName) {
  WriteFile("OTHER.FRM", Joined(SmallFileLines));
  FrameModel frame = FrameOnScreen();
  const std::string text = FrameFileText(frame);
  Progress progress;
  TypeKeys(Keys::Esc);
  GetFrameFromDisk(frame, progress);
  EXPECT_EQ(FrameFileText(frame), text);
  EXPECT_FALSE(progress.JointsDescribed);

  // The next save offers the frame's own name.
  TypeKeys(Keys::Enter, Keys::Enter);
  SaveFrameToDisk(frame);
  EXPECT_EQ(RowSlice(23, 47, 9), "work.frm ");
  // The text was taken before the cancelled pick, so this also shows that nothing of OTHER.FRM
  // reached the frame.
  EXPECT_EQ(FileContents("work.frm"), text);
}

// A folder without frame files is said so, then the selector opens on it: a
// change of path reaches the frames, and one of them loads.
TEST_F(FrameDiskTest, ADirectoryWithoutFrameFilesSaysSoAndTheSelectorFindsTheFrames) {
  fs::create_directory("frames");
  WriteFile("frames/PORTAL.FRM", Joined(SmallFileLines));
  FrameModel frame = FrameOnScreen();
  Progress progress;
  EXPECT_TRUE(testing::RunsOutOfKeys([&] { GetFrameFromDisk(frame, progress); }));
  // Taken before the second run, which changes the current directory.
  const std::string folder = fs::current_path().string();
  // The message text ahead of the folder takes 24 columns; a longer temporary path would make the
  // comparison below meaningless.
  ASSERT_LE(folder.size(), 41u) << "the box shows the whole name";
  EXPECT_EQ(RowSlice(13, 4, 24 + static_cast<int>(folder.size())),
            "PANIC: No *.FRM file in " + folder);

  ResetScreenState();
  // Enter dismisses the message, F6 and y start the change of path, the typed folder replaces the
  // old one, and the last Enter picks the file.
  TypeKeys(Keys::Enter, Keys::F6, "y", Keys::CtrlEnd, "frames", Keys::Enter, Keys::Enter);
  GetFrameFromDisk(frame, progress);
  EXPECT_EQ(frame.FrameFileName, "PORTAL.FRM");
  EXPECT_EQ(frame.JointCount, 2);
  EXPECT_TRUE(progress.JointsDescribed && progress.MembersDescribed);
  EXPECT_EQ(fs::current_path(), fs::path(folder) / "frames");
}

// Leaving the empty selector changes nothing.
TEST_F(FrameDiskTest, LeavingTheSelectorOfAnEmptyFolderChangesNothing) {
  FrameModel frame = FrameOnScreen();
  const std::string text = FrameFileText(frame);
  Progress progress;
  // Enter answers the message about the missing files, Esc then leaves the selector.
  TypeKeys(Keys::Enter, Keys::Esc);
  GetFrameFromDisk(frame, progress);
  EXPECT_EQ(FrameFileText(frame), text);
  EXPECT_EQ(frame.FrameFileName, "work.frm");
  EXPECT_FALSE(progress.JointsDescribed);
}

TEST_F(FrameDiskTest, ACorruptPickArmsTheCorruptFileRoute) {
  WriteFile("BAD.FRM", "101,303\r\n");
  FrameModel frame = FrameOnScreen();
  Progress progress;
  TypeKeys(Keys::Enter);
  EXPECT_THROW(GetFrameFromDisk(frame, progress), RunTimeError);
  EXPECT_EQ(RouteInForce, RecoveryRoute::CorruptFile);
  EXPECT_EQ(RouteFileName, "BAD.FRM");
  EXPECT_EQ(frame.FrameFileName, "work.frm");
}

// The result carries no extension, unlike the name SaveTargetFor gives. Only / separates folders:
// a backslash is part of the name, so c:\work\p is upper-cased as a whole. Without a name part the
// folder is dropped too, and "frames/" gives an empty string. Letters beyond ASCII are upper-cased
// as code page 437 bytes, for example \x84 (ä) to \x8e (Ä).
TEST(CleanFileName, KeepsTheNamePartUpperCasedAndTheFolderAsTyped) {
  const struct {
    const char* Typed;
    const char* Clean;
  } cases[] = {
      {"ab c.txt", "ABC"},
      {"   ", ""},
      {".frm", ""},
      {"", ""},
      {"portal01", "PORTAL01"},
      {"p\x84\x94\x81\x82\xa4\x86\x87", "P\x8e\x99\x9a\x90\xa5\x8f\x80"},
      {"c:\\work\\p", "C:\\WORK\\P"},
      {"frames/p", "frames/P"},
      {"../p.x", "../P"},
      {"My.Dir/sub dir/a.b", "My.Dir/sub dir/A"},
      {"frames/", ""},
      {"frames/.p", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CleanFileName(c.Typed), c.Clean) << c.Typed;
}

}  // namespace
}  // namespace kestrel
