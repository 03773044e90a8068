// Failures of the file system and the printer as the user meets them in the
// dialogue, made on demand through the file layer's hook and, for permission
// denied, through the permissions of a user who is not root: the error screen
// shows the failure's code, the previous file stays whole, and the frame in
// memory and its name are kept.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "fileselector/selector_state.h"
#include "persistence/frame_file.h"
#include "persistence/sample_frames.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "shell/error_screen.h"
#include "support/test_support.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using testing::FileContents;
using testing::RowSlice;
using testing::RunsOutOfKeys;
using testing::TypeKeys;

// One injected failure: the file layer's operation to break, the errno value the hook returns for
// it, and the code the dialogue should then show. The load cases leave Code at 0, since they end
// in the loader's message and not on the error screen.
struct Fault {
  FileOperation Operation;
  int Error;
  int Code;  // shown on the error screen
};

class FileFaultsTest : public testing::ScreenTest {
 protected:
  // The text put in OLD.FRM is not a frame, so a save that got through would be noticed at once.
  // The snapshot in frameText_ is taken last, when the frame is complete, and is what FrameKept
  // compares with.
  void SetUp() override {
    ScreenTest::SetUp();
    state.Frame = SmallFrame();
    state.Frame.FrameFileName = "OLD.FRM";
    std::ofstream("OLD.FRM", std::ios::binary) << "the previous file";
    frameText_ = FrameFileText(state.Frame);
  }
  // The hook and the environment variable belong to the whole process and would otherwise reach
  // the tests that follow. This also runs when an ASSERT has left the test early.
  void TearDown() override {
    SetFileFaultHook({});
    unsetenv("KESTREL_PRINTER");
  }
  // Every call of the chosen operation fails, whatever its path; 0 lets the other operations
  // through. The fault is captured by value because callers also pass temporaries, which are gone
  // before the dialogue runs.
  static void FailOn(const Fault& fault) {
    SetFileFaultHook([fault](FileOperation operation, const std::string&) {
      return operation == fault.Operation ? fault.Error : 0;
    });
  }
  // The main menu with the frame described and calculated, until the keys run out.
  bool RunsFromTheMenu() {
    // True means the program was still asking for keys when the queue was empty, so it survived
    // the failure; false means that it ended by itself.
    return RunsOutOfKeys([&] {
      MainLoop(state, [](ProgramState& s) {
        s.Progress.JointsDescribed = true;
        s.Progress.MembersDescribed = true;
        s.Progress.FrameIncomplete = false;
        s.Progress.ProgressStep = 5;
      });
    });
  }
  static bool ErrorScreenShows(int code, int location) {
    // The expected rows also give the width of the slices, so a code or location of any number of
    // digits is compared whole.
    const std::string codeRow = "3) Error code:       " + SpacedNumber(code);
    const std::string addressRow = "4) Error address:    " + SpacedNumber(location);
    return RowSlice(1, 30, 21) == "AN ERROR HAS OCCURRED" &&
           RowSlice(10, 18, static_cast<int>(codeRow.size())) == codeRow &&
           RowSlice(11, 18, static_cast<int>(addressRow.size())) == addressRow;
  }
  bool FrameKept() const {
    // Comparing the frame as file text catches a load that replaced only some of its values. This
    // holds only while the test itself has not changed the frame since SetUp.
    return FrameFileText(state.Frame) == frameText_ && state.Frame.FrameFileName == "OLD.FRM";
  }
  static std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) {
      names.push_back(entry.path().filename().string());
    }
    // A directory iterator gives its entries in no fixed order, so the names are sorted before
    // they are compared with a list.
    std::sort(names.begin(), names.end());
    return names;
  }

  testing::TempDirectory temp_{"kst-faults-", true};
  ProgramState state;
  std::string frameText_;
};

// Shared by the save and the copy tests. Different errors may lead to one code: a full disk
// (ENOSPC) and an exhausted quota (EDQUOT) both show ErrDiskFull.
const Fault WriteFaults[] = {
    {FileOperation::Write, ENOSPC, ErrDiskFull},
    {FileOperation::Write, EIO, ErrDeviceIo},
    {FileOperation::Sync, EIO, ErrDeviceIo},
    {FileOperation::Rename, EXDEV, ErrRenameAcrossDisks},
    {FileOperation::Close, EDQUOT, ErrDiskFull},
    {FileOperation::OpenUnnamed, EMFILE, ErrTooManyFiles},
};

TEST_F(FileFaultsTest, AFailedSaveKeepsThePreviousFile) {
  for (const Fault& fault : WriteFaults) {
    // Clears the screen of the round before, whose error screen could otherwise pass for this
    // one's.
    ResetScreenState();
    FailOn(fault);
    TypeKeys("s", Keys::Enter, Keys::Enter);  // the frame's own name, its designation
    EXPECT_TRUE(RunsFromTheMenu());
    EXPECT_TRUE(ErrorScreenShows(fault.Code, LocSaveWrite)) << fault.Code << RowText(10);
    EXPECT_EQ(FileContents("OLD.FRM"), "the previous file");
    EXPECT_EQ(Names(), std::vector<std::string>{"OLD.FRM"}) << "no temporary file";
  }
  // Without the hook the failure is a real one: the folder "none" does not exist in the working
  // directory.
  SetFileFaultHook({});
  ResetScreenState();
  TypeKeys("s", Keys::CtrlEnd, "none/p", Keys::Enter, Keys::Enter);
  EXPECT_TRUE(RunsFromTheMenu());
  EXPECT_TRUE(ErrorScreenShows(ErrPathNotFound, LocSaveWrite)) << "a folder that is not there";
}

TEST_F(FileFaultsTest, AFailedCopyKeepsTheTarget) {
  std::ofstream("TARGET.FRM", std::ios::binary) << "the target";
  for (const Fault& fault : WriteFaults) {
    ResetScreenState();
    FailOn(fault);
    // In the selector: OLD.FRM is highlighted, copied onto TARGET.FRM.
    TypeKeys("g", Keys::F2, Keys::CtrlEnd, "TARGET.FRM", Keys::Enter);
    EXPECT_TRUE(RunsFromTheMenu());
    EXPECT_TRUE(ErrorScreenShows(fault.Code, LocCopyWrite)) << fault.Code << RowText(10);
    EXPECT_EQ(FileContents("TARGET.FRM"), "the target");
    EXPECT_EQ(Names(), (std::vector<std::string>{"OLD.FRM", "TARGET.FRM"}));
  }
  ResetScreenState();
  // Replaces the last write fault, so the copy now fails on its source and must report LocCopyRead
  // instead of LocCopyWrite.
  FailOn({FileOperation::Read, EIO, ErrDeviceIo});
  TypeKeys("g", Keys::F2, Keys::CtrlEnd, "TARGET.FRM", Keys::Enter);
  EXPECT_TRUE(RunsFromTheMenu());
  EXPECT_TRUE(ErrorScreenShows(ErrDeviceIo, LocCopyRead));
  EXPECT_EQ(FileContents("TARGET.FRM"), "the target");
}

// A load that fails takes the loader's route; the frame and its name stay.
TEST_F(FileFaultsTest, AFailedLoadKeepsTheFrameAndItsName) {
  // Leaves LOAD.FRM as the only frame file, so Enter in the selector picks it. The frame in memory
  // is still called OLD.FRM, which shows whether a failed load changed the name.
  fs::remove("OLD.FRM");
  std::ofstream("LOAD.FRM", std::ios::binary) << Joined(SmallFileLines);
  const struct {
    Fault Made;
    std::string Message;
  } cases[] = {
      {{FileOperation::Open, EACCES, 0}, "PANIC: Cannot locate file: LOAD.FRM"},
      {{FileOperation::Open, EIO, 0}, "PANIC: Cannot locate file: LOAD.FRM"},
      {{FileOperation::Read, EIO, 0}, "PANIC: Cannot locate file: LOAD.FRM"},  // the first byte
  };
  for (const auto& c : cases) {
    ResetScreenState();
    FailOn(c.Made);
    TypeKeys("g", Keys::Enter);
    EXPECT_TRUE(RunsFromTheMenu());
    EXPECT_EQ(RowSlice(13, 4, static_cast<int>(c.Message.size())), c.Message);
    EXPECT_TRUE(FrameKept());
  }

  // A read that fails further into a file of several blocks: corrupt.
  FrameModel large = SmallFrame();
  // The counts come before ResetFrameStorage, which makes the arrays to fit them: 3000 joints with
  // three degrees of freedom each give 9000. Values are filled in only afterwards.
  large.JointCount = 3000;
  large.DofCount = 9000;
  ResetFrameStorage(large);
  large.MemberEnd1[1] = 1;
  large.MemberEnd2[1] = 2;
  for (int j = 1; j <= 3000; ++j) large.JointX[j] = static_cast<float>(j);
  std::ofstream("LOAD.FRM", std::ios::binary | std::ios::trunc) << FrameFileText(large);
  // A file small enough for a single read would never meet the fault below, which strikes the
  // second one.
  ASSERT_GT(fs::file_size("LOAD.FRM"), 65536u);
  int reads = 0;
  // Only reads are counted, as the comparison stops at any other operation: read 1 returns 0, read
  // 2 EIO, read 3 would return 0 again. The counter is a local held by reference, so the hook must
  // not be called after this test.
  SetFileFaultHook([&](FileOperation operation, const std::string&) {
    return operation == FileOperation::Read && ++reads == 2 ? EIO : 0;
  });
  ResetScreenState();
  TypeKeys("g", Keys::Enter);
  EXPECT_TRUE(RunsFromTheMenu());
  EXPECT_EQ(RowSlice(13, 4, 47), "PANIC: File: LOAD.FRM is corrupt.  Cannot load.");
  EXPECT_TRUE(FrameKept());
  // This comes last because the load now succeeds and replaces the frame, after which FrameKept no
  // longer holds.
  SetFileFaultHook({});
  ResetScreenState();
  TypeKeys("g", Keys::Enter);
  EXPECT_TRUE(RunsFromTheMenu());
  EXPECT_EQ(state.Frame.JointCount, 3000) << "the same file loads without the fault";
}

TEST_F(FileFaultsTest, AFailedPrintoutKeepsTheFrame) {
  // Sends the printout to a file, so printing passes through the hooked file layer.
  setenv("KESTREL_PRINTER", "PRINTER.PRN", 1);
  // All three faults show the same code, even the EACCES on opening, so only the location tells
  // which stage failed.
  const struct {
    Fault Made;
    int Location;
  } cases[] = {
      {{FileOperation::Open, EACCES, ErrDeviceIo}, LocPrinterOpen},
      {{FileOperation::Write, EIO, ErrDeviceIo}, LocPrinterWrite},
      {{FileOperation::Close, EIO, ErrDeviceIo}, LocPrinterClose},
  };
  for (const auto& c : cases) {
    ResetScreenState();
    FailOn(c.Made);
    TypeKeys("p", "1", Keys::Enter, Keys::Enter);
    EXPECT_TRUE(RunsFromTheMenu());
    EXPECT_TRUE(ErrorScreenShows(c.Made.Code, c.Location)) << c.Location << RowText(11);
    EXPECT_TRUE(FrameKept());
  }
}

// Permission denied as a user meets it: when the suite runs as root, the
// dialogue runs in a child process as the user nobody.
TEST_F(FileFaultsTest, PermissionDeniedAsAUser) {
  ::chmod(temp_.Path().c_str(), 0777);
  // The folder receives its file before it loses write permission, since nothing can be created in
  // it afterwards by an ordinary user. At the end it becomes writable again.
  fs::create_directory("ro");
  std::ofstream("ro/OLD.FRM", std::ios::binary) << "read-only folder";
  std::ofstream("SECRET.FRM", std::ios::binary) << Joined(SmallFileLines);
  ::chmod("ro", 0555);
  ::chmod("SECRET.FRM", 0);
  ::chmod("OLD.FRM", 0644);
  // The keys are typed after changing to Directory, so the frame's own name OLD.FRM means
  // ro/OLD.FRM in the save case.
  struct Case {
    std::string Name;
    std::vector<Key> Keys;
    std::string Directory;
    int Location;  // of the error screen; 0: the loader's message
  };
  const Case cases[] = {
      {"save into a read-only folder",
       {CharKey('s'), Keys::Enter, Keys::Enter},
       "ro",
       LocSaveWrite},
      {"copy into a read-only folder",
       {CharKey('g'), Keys::F2, Keys::CtrlEnd, CharKey('r'), CharKey('o'), CharKey('/'),
        CharKey('N'), Keys::Enter},
       ".",
       LocCopyWrite},
      {"load a file that may not be read", {CharKey('g'), Keys::Down, Keys::Enter}, ".", 0},
  };
  for (const Case& c : cases) {
    // The checks report through the status, a different number for each: 10 the folder, 11 the
    // program ended, 12 the frame changed, 13 the loader's message, 14 the error screen, 15 an
    // empty or unreadable OLD.FRM. Zero means that all held.
    const testing::ChildResult run = testing::RunUnprivileged([&] {
      if (::chdir(c.Directory.c_str()) != 0) return 10;
      ResetScreenState();
      for (const Key key : c.Keys) TypeKeys(key);
      if (!RunsFromTheMenu()) return 11;
      if (!FrameKept()) return 12;
      if (c.Location == 0) {
        return RowSlice(13, 4, 37) == "PANIC: Cannot locate file: SECRET.FRM" ? 0 : 13;
      }
      if (!ErrorScreenShows(ErrPermissionDenied, c.Location)) return 14;
      return FileContents("OLD.FRM").empty() ? 15 : 0;
    });
    ASSERT_TRUE(run.Ran) << c.Name << ": " << run.Reason;
    EXPECT_EQ(run.Status, 0) << c.Name;
  }
  EXPECT_EQ(FileContents("ro/OLD.FRM"), "read-only folder");
  EXPECT_EQ(fs::directory_iterator("ro")->path().filename(), "OLD.FRM");
  ::chmod("ro", 0755);
}

}  // namespace
}  // namespace kestrel
