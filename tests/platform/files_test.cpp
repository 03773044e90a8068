#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/interrupt.h"
#include "support/test_files.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using testing::FileContents;

class FilesTest : public ::testing::Test {
 protected:
  ~FilesTest() override { SetFileFaultHook({}); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  static void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  static int CodeOf(const std::function<void()>& body) {
    try {
      body();
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.Location, 4242);
      return e.Code;
    }
    return 0;
  }

  testing::TempDirectory temp_{"kestrel-files-"};
  const fs::path& dir_ = temp_.Path();
};

TEST_F(FilesTest, ReplaceCreatesOrReplacesAndLeavesNothingElse) {
  const std::string path = Path("P.FRM");
  ReplaceFileContents(path, "first\r\n", 4242);
  EXPECT_EQ(FileContents(path), "first\r\n");
  ::chmod(path.c_str(), 0640);
  ReplaceFileContents(path, std::string("a\0b", 3), 4242);
  EXPECT_EQ(FileContents(path), std::string("a\0b", 3));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Names(), std::vector<std::string>{"P.FRM"});
}

TEST_F(FilesTest, FailedReplaceKeepsTheOldFileAndRemovesTheTemporary) {
  // A directory of the name cannot be replaced by a file: the rename fails
  // after the temporary file was written.
  fs::create_directory(dir_ / "P.FRM");
  Write(Path("P.FRM/inside"), "old");
  EXPECT_EQ(CodeOf([&] { ReplaceFileContents(Path("P.FRM"), "new", 4242); }), ErrBadFileName);
  EXPECT_EQ(Names(), std::vector<std::string>{"P.FRM"});
  EXPECT_EQ(FileContents(Path("P.FRM/inside")), "old");
}

// Contents written piece by piece take the name only when all are written: a
// failure while they are made leaves the old file and no temporary file.
TEST_F(FilesTest, ContentsWrittenPieceByPieceReplaceOnlyWhenComplete) {
  const std::string path = Path("P.svg");
  ReplaceFileContentsBy(
      path,
      [](const ByteSink& sink) {
        for (const char* piece : {"<svg", ">", "</svg>"}) sink(piece);
      },
      4242);
  EXPECT_EQ(FileContents(path), "<svg></svg>");
  EXPECT_EQ(CodeOf([&] {
              ReplaceFileContentsBy(
                  path,
                  [](const ByteSink& sink) {
                    sink("half a picture");
                    RaiseError(ErrOutOfMemory, 4242);
                  },
                  4242);
            }),
            ErrOutOfMemory);
  EXPECT_EQ(FileContents(path), "<svg></svg>");
  EXPECT_EQ(Names(), std::vector<std::string>{"P.svg"});
}

TEST_F(FilesTest, ReplaceInAMissingDirectoryIsPathNotFound) {
  EXPECT_EQ(CodeOf([&] { ReplaceFileContents(Path("none/P.FRM"), "x", 4242); }), ErrPathNotFound);
  EXPECT_EQ(CodeOf([&] { ReplaceFileContents(Path("none/deeper/P.FRM"), "x", 4242); }),
            ErrPathNotFound);
  EXPECT_EQ(CodeOf([&] { ReplaceFileContents("", "x", 4242); }), ErrBadFileName);
  EXPECT_TRUE(Names().empty());
}

// A device or FIFO is written as it is and stays what it is: replacing it by a
// file would lose the device for everyone.
TEST_F(FilesTest, DevicesAndFifosAreWrittenInPlace) {
  // The system's own devices, as a user writes them (a fault here as root
  // would replace them).
  const testing::ChildResult user = testing::RunUnprivileged([] {
    try {
      ReplaceFileContents("/dev/null", "report", 4242);
      ReplaceFileContents("/dev/full", "report", 4242);
    } catch (const RunTimeError& e) {
      return e.Code == ErrDiskFull ? 0 : 1;
    }
    return 2;
  });
  ASSERT_TRUE(user.Ran) << user.Reason;
  EXPECT_EQ(user.Status, 0) << "/dev/null written, /dev/full full";
  // As root, as CI runs: device nodes of the test's own of the same kinds.
  const std::string null = Path("null"), full = Path("full");
  if (::geteuid() == 0 && ::mknod(null.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0 &&
      ::mknod(full.c_str(), S_IFCHR | 0666, ::makedev(1, 7)) == 0) {
    ReplaceFileContents(null, "report", 4242);
    EXPECT_EQ(CodeOf([&] { ReplaceFileContents(full, "report", 4242); }), ErrDiskFull);
    for (const std::string& device : {null, full}) {
      struct stat st {};
      ASSERT_EQ(::stat(device.c_str(), &st), 0);
      EXPECT_TRUE(S_ISCHR(st.st_mode)) << device;
    }
    fs::remove(null);
    fs::remove(full);
  }

  const std::string fifo = Path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Nobody reads: refused at once, not waited for.
  EXPECT_EQ(CodeOf([&] { ReplaceFileContents(fifo, "lost", 4242); }), ErrDeviceUnavailable);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ReplaceFileContents(fifo, "through the fifo", 4242);
  char buffer[64] = {};
  EXPECT_EQ(::read(reader, buffer, sizeof buffer), 16);
  EXPECT_EQ(std::string(buffer), "through the fifo");
  ::close(reader);
  struct stat st {};
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(Names(), std::vector<std::string>{"pipe"});
}

// What /dev/stdout and a shell's >(command) name: /dev/fd/N, a link to the
// open file. A pipe is written; a regular file is replaced; a file that was
// deleted while open has no name to replace and is written as it is.
TEST_F(FilesTest, AnOpenDescriptorsNameWritesWhatItIsOpenOn) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ReplaceFileContents("/dev/fd/" + std::to_string(fds[1]), "piped", 4242);
  ::close(fds[1]);
  char buffer[64] = {};
  EXPECT_EQ(::read(fds[0], buffer, sizeof buffer), 5);
  EXPECT_EQ(std::string(buffer), "piped");
  ::close(fds[0]);

  const std::string out = Path("out.prn");
  Write(out, "an older and longer report");
  const int fd = ::open(out.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ReplaceFileContents("/dev/fd/" + std::to_string(fd), "new", 4242);
  EXPECT_EQ(FileContents(out), "new");
  ::unlink(out.c_str());
  ReplaceFileContents("/dev/fd/" + std::to_string(fd), "unnamed", 4242);
  const int again = ::open(("/dev/fd/" + std::to_string(fd)).c_str(), O_RDONLY);
  char back[64] = {};
  EXPECT_EQ(::pread(again, back, sizeof back, 0), 7);
  EXPECT_EQ(std::string(back), "unnamed");
  ::close(again);
  ::close(fd);
  EXPECT_TRUE(Names().empty());
}

// Saving through a link replaces the file it names, keeping that file's
// permissions, and leaves the link a link; a link to a name not there yet
// creates that file.
TEST_F(FilesTest, LinksAreFollowedAndTheFileTheyNameIsReplaced) {
  fs::create_directory(dir_ / "frames");
  struct Case {
    std::string Link;    // in dir_
    std::string Target;  // the link's text
    std::string File;    // the file that must hold the contents, in dir_
  };
  const Case cases[] = {
      {"REL.FRM", "frames/A.FRM", "frames/A.FRM"},
      {"ABS.FRM", Path("frames/B.FRM"), "frames/B.FRM"},
      {"CHAIN.FRM", "REL.FRM", "frames/A.FRM"},
      {"NEW.FRM", "frames/NEW.FRM", "frames/NEW.FRM"},  // dangling: created
  };
  Write(Path("frames/A.FRM"), "old a");
  Write(Path("frames/B.FRM"), "old b");
  ::chmod(Path("frames/A.FRM").c_str(), 0640);
  for (const Case& c : cases) fs::create_symlink(c.Target, dir_ / c.Link);
  for (const Case& c : cases) {
    ReplaceFileContents(Path(c.Link), "through " + c.Link, 4242);
    EXPECT_EQ(FileContents(Path(c.File)), "through " + c.Link);
    EXPECT_TRUE(fs::is_symlink(dir_ / c.Link)) << c.Link;
    EXPECT_EQ(fs::read_symlink(dir_ / c.Link), c.Target);
  }
  struct stat st {};
  ASSERT_EQ(::stat(Path("frames/A.FRM").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Names(),
            (std::vector<std::string>{"ABS.FRM", "CHAIN.FRM", "NEW.FRM", "REL.FRM", "frames"}));

  fs::create_symlink("LOOP2", dir_ / "LOOP1");
  fs::create_symlink("LOOP1", dir_ / "LOOP2");
  EXPECT_EQ(CodeOf([&] { ReplaceFileContents(Path("LOOP1"), "x", 4242); }), ErrPathNotFound);
  EXPECT_TRUE(fs::is_symlink(dir_ / "LOOP1"));
}

// A child process that saves path and is stopped for good in the middle of
// writing it, when the temporary file holds half the new contents; with
// named, the file layer is made to work as on a file system without unnamed
// temporary files. Returns the child's pid once it is there.
pid_t StartSaveThatHangs(const std::string& path, bool named) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ready[0]);
    int writes = 0;
    SetFileFaultHook([&](FileOperation operation, const std::string&) {
      if (operation == FileOperation::OpenUnnamed && named) return EOPNOTSUPP;
      if (operation == FileOperation::Write && ++writes == 2) {
        (void)!::write(ready[1], "w", 1);
        for (;;) ::pause();
      }
      return 0;
    });
    try {
      CopyFileContents(path + ".source", path, 4242, 4243);
    } catch (...) {
    }
    ::_exit(1);
  }
  ::close(ready[1]);
  char byte = 0;
  const bool there = ::read(ready[0], &byte, 1) == 1;
  ::close(ready[0]);
  return there ? pid : -1;
}

void Kill(pid_t pid) {
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
}

// SIGKILL half-way through a save: the old file stays whole and no temporary
// file is left, with unnamed temporary files; without them the hidden file
// left is removed by the next save of that name, while another process's save
// in progress keeps its own.
TEST_F(FilesTest, ASaveKilledHalfWayLeavesTheOldFileAndNoTemporaryFile) {
  const std::string path = Path("P.FRM");
  Write(path, "old");
  Write(path + ".source", std::string(300000, 'n'));
  const pid_t unnamed = StartSaveThatHangs(path, false);
  ASSERT_GT(unnamed, 0);
  Kill(unnamed);
  EXPECT_EQ(FileContents(path), "old");
  EXPECT_EQ(Names(), (std::vector<std::string>{"P.FRM", "P.FRM.source"}));

  const pid_t named = StartSaveThatHangs(path, true);
  ASSERT_GT(named, 0);
  Kill(named);
  const std::string stale = ".P.FRM." + std::to_string(named) + "-0.tmp";
  EXPECT_EQ(Names(), (std::vector<std::string>{stale, "P.FRM", "P.FRM.source"}));
  EXPECT_EQ(FileContents(path), "old");
  const std::string alive = ".P.FRM." + std::to_string(::getppid()) + "-0.tmp";
  Write(Path(alive), "a save in progress");
  Write(Path(".Q.FRM.999999999-0.tmp"), "another file's");
  ReplaceFileContents(path, "new", 4242);
  EXPECT_EQ(FileContents(path), "new");
  EXPECT_EQ(Names(),
            (std::vector<std::string>{alive, ".Q.FRM.999999999-0.tmp", "P.FRM", "P.FRM.source"}));
}

// Only what the program itself would have left is taken for a stale
// temporary file: its name pattern with a process number and an attempt's
// number in digits, a regular file of this user, its process gone.
TEST_F(FilesTest, OnlyTheProgramsOwnStaleTemporariesAreRemoved) {
  const std::string gone = "999999999";  // beyond any process number: gone
  struct Case {
    std::string Name;
    bool Removed;
  };
  const std::vector<Case> files = {
      {".out.svg." + gone + "-0.tmp", true},       {".out.svg." + gone + "-17.tmp", true},
      {".out.svg.4000000-notes.tmp", false},       {".out.svg." + gone + "-.tmp", false},
      {".out.svg." + gone + "-1x.tmp", false},     {".out.svg.+" + gone + "-0.tmp", false},
      {".out.svg. 99999999-0.tmp", false},         {".out.svg.-" + gone + "-0.tmp", false},
      {".out.svg.9999999999-0.tmp", false},  // more digits than a process number
      {".out.svg." + gone + "-0.tmp.keep", false},
  };
  for (const Case& c : files) Write(Path(c.Name), "user data");
  // Of the right name, but not a regular file of this user's.
  const std::string directory = ".out.svg." + gone + "-1.tmp";
  const std::string link = ".out.svg." + gone + "-2.tmp";
  const std::string others = ".out.svg." + gone + "-3.tmp";
  fs::create_directory(dir_ / directory);
  Write(Path("target"), "the link's target");
  fs::create_symlink("target", dir_ / link);
  Write(Path(others), "another user's");
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(Path(others).c_str(), 65534, 65534), 0);
  }

  ReplaceFileContents(Path("out.svg"), "picture", 4242);
  for (const Case& c : files) EXPECT_EQ(!fs::exists(dir_ / c.Name), c.Removed) << c.Name;
  EXPECT_TRUE(fs::is_directory(dir_ / directory));
  EXPECT_TRUE(fs::is_symlink(dir_ / link));
  EXPECT_EQ(FileContents(Path("target")), "the link's target");
  if (root) {
    EXPECT_TRUE(fs::exists(dir_ / others));
  }
}

// The replaced file keeps its owner and group where the process may set them
// (as root, as CI runs), with either kind of temporary file; its other hard
// links keep the old contents, and their number is returned.
TEST_F(FilesTest, AReplacedFileKeepsItsOwnerAndCountsItsOtherNames) {
  const bool root = ::geteuid() == 0;
  for (const bool named : {false, true}) {
    SetFileFaultHook([named](FileOperation operation, const std::string&) {
      return operation == FileOperation::OpenUnnamed && named ? EOPNOTSUPP : 0;
    });
    const std::string out = Path("out.prn"), other = Path("other_name");
    Write(out, "OLD");
    ::chmod(out.c_str(), 0640);
    if (root) {
      ASSERT_EQ(::chown(out.c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(::link(out.c_str(), other.c_str()), 0);
    EXPECT_EQ(ReplaceFileContents(out, "NEW", 4242), 1);
    EXPECT_EQ(FileContents(out), "NEW");
    EXPECT_EQ(FileContents(other), "OLD");
    struct stat st {};
    ASSERT_EQ(::stat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (root) {
      EXPECT_EQ(st.st_uid, 65534u) << (named ? "named" : "unnamed");
      EXPECT_EQ(st.st_gid, 65534u);
    }
    EXPECT_EQ(ReplaceFileContents(out, "AGAIN", 4242), 0);  // a name of its own now
    fs::remove(other);
    fs::remove(out);
  }
  // A user who may not give the new file another's owner still replaces it.
  if (!root) return;
  ::chmod(dir_.c_str(), 0755);
  fs::create_directory(dir_ / "shared");
  ::chmod((dir_ / "shared").c_str(), 0777);
  const std::string theirs = Path("shared/THEIRS.FRM");
  Write(theirs, "root's");
  ::chmod(theirs.c_str(), 0666);
  const testing::ChildResult user = testing::RunUnprivileged([&theirs] {
    try {
      ReplaceFileContents(theirs, "the user's", 4242);
    } catch (const RunTimeError& e) {
      return e.Code;
    }
    return 0;
  });
  ASSERT_TRUE(user.Ran) << user.Reason;
  EXPECT_EQ(user.Status, 0);
  EXPECT_EQ(FileContents(theirs), "the user's");
}

// A terminating signal noted while the new contents are on their way (the
// program's handlers note it) abandons the replacement: the old file stays
// and no temporary file is left, named or not, whether it came during the
// writing or after it, before the new file took the name.
TEST_F(FilesTest, ATerminatingSignalAbandonsAReplacement) {
  const std::string path = Path("t.prn");
  for (const bool named : {false, true}) {
    for (const FileOperation at : {FileOperation::Write, FileOperation::Sync}) {
      Write(path, "OLD");
      SetFileFaultHook([named, at](FileOperation operation, const std::string&) {
        if (operation == FileOperation::OpenUnnamed && named) return EOPNOTSUPP;
        if (operation == at) NoteInterrupt(SIGTERM);
        return 0;
      });
      int status = 0;
      try {
        ReplaceFileContents(path, "NEW", 4242);
      } catch (const ExitRequested& request) {
        status = request.Status;
      }
      ClearInterrupt();
      SetFileFaultHook({});
      EXPECT_EQ(status, 128 + SIGTERM) << (named ? "named" : "unnamed");
      EXPECT_EQ(FileContents(path), "OLD");
      EXPECT_EQ(Names(), std::vector<std::string>{"t.prn"});
    }
  }
}

TEST_F(FilesTest, TheSameFileIsKnownHoweverItIsNamed) {
  Write(Path("P.FRM"), "frame");
  Write(Path("Q.FRM"), "frame");
  fs::create_directory(dir_ / "sub");
  ASSERT_EQ(::link(Path("P.FRM").c_str(), Path("HARD.FRM").c_str()), 0);
  fs::create_symlink("../P.FRM", dir_ / "sub" / "SOFT.FRM");
  EXPECT_TRUE(IsSameFile(Path("P.FRM"), Path("P.FRM")));
  EXPECT_TRUE(IsSameFile(Path("P.FRM"), Path("sub/../P.FRM")));
  EXPECT_TRUE(IsSameFile(Path("P.FRM"), Path("HARD.FRM")));
  EXPECT_TRUE(IsSameFile(Path("sub/SOFT.FRM"), Path("P.FRM")));
  EXPECT_FALSE(IsSameFile(Path("P.FRM"), Path("Q.FRM")));
  EXPECT_FALSE(IsSameFile(Path("P.FRM"), Path("NONE.FRM")));
  EXPECT_FALSE(IsSameFile(Path("NONE.FRM"), Path("NONE.FRM")));
}

// A copy goes a block at a time; a read or write that fails half-way leaves
// the target as it was.
TEST_F(FilesTest, CopyStreamsAndAFailedCopyLeavesTheTargetAlone) {
  std::string big;
  for (int i = 0; i < 50000; ++i) big += std::to_string(i) + ",";
  Write(Path("A.FRM"), big);
  int writes = 0;
  SetFileFaultHook([&](FileOperation operation, const std::string&) {
    writes += operation == FileOperation::Write;
    return 0;
  });
  CopyFileContents(Path("A.FRM"), Path("B.FRM"), 4242, 4243);
  EXPECT_EQ(FileContents(Path("B.FRM")), big);
  EXPECT_GE(writes, static_cast<int>(big.size() / 65536)) << "written as it is read";

  struct Case {
    FileOperation Operation;
    int Nth;  // the call of that operation that fails
    int Error;
    int Code;
    int Location;
  };
  const Case cases[] = {{FileOperation::Read, 2, EIO, ErrDeviceIo, 4242},
                        {FileOperation::Write, 2, ENOSPC, ErrDiskFull, 4243},
                        {FileOperation::Sync, 1, EIO, ErrDeviceIo, 4243},
                        {FileOperation::Rename, 1, EACCES, ErrPermissionDenied, 4243}};
  for (const Case& c : cases) {
    Write(Path("C.FRM"), "old");
    int seen = 0;
    SetFileFaultHook([&](FileOperation operation, const std::string&) {
      return operation == c.Operation && ++seen == c.Nth ? c.Error : 0;
    });
    try {
      CopyFileContents(Path("A.FRM"), Path("C.FRM"), 4242, 4243);
      ADD_FAILURE() << "the copy did not fail";
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.Code, c.Code);
      EXPECT_EQ(e.Location, c.Location);
    }
    SetFileFaultHook({});
    EXPECT_EQ(FileContents(Path("C.FRM")), "old");
    EXPECT_EQ(Names(), (std::vector<std::string>{"A.FRM", "B.FRM", "C.FRM"}));
  }
}

// A terminating signal ends a copy between blocks; the target is untouched.
TEST_F(FilesTest, ATerminatingSignalEndsACopyAndLeavesTheTargetAlone) {
  Write(Path("A.FRM"), std::string(300000, 'a'));
  Write(Path("B.FRM"), "old");
  int reads = 0;
  SetFileFaultHook([&](FileOperation operation, const std::string&) {
    if (operation == FileOperation::Read && ++reads == 2) NoteInterrupt(SIGHUP);
    return 0;
  });
  int status = 0;
  try {
    CopyFileContents(Path("A.FRM"), Path("B.FRM"), 4242, 4243);
  } catch (const ExitRequested& request) {
    status = request.Status;
  }
  ClearInterrupt();
  EXPECT_EQ(status, 128 + SIGHUP);
  EXPECT_EQ(FileContents(Path("B.FRM")), "old");
  EXPECT_EQ(Names(), (std::vector<std::string>{"A.FRM", "B.FRM"}));
}

TEST_F(FilesTest, RenameNeverReplaces) {
  Write(Path("a.frm"), "A");
  Write(Path("b.frm"), "B");
  EXPECT_EQ(CodeOf([&] { RenameNoReplace(Path("a.frm"), Path("b.frm"), 4242); }), ErrFileExists);
  EXPECT_EQ(CodeOf([&] { RenameNoReplace(Path("a.frm"), Path("a.frm"), 4242); }), ErrFileExists);
  EXPECT_EQ(FileContents(Path("a.frm")), "A");
  EXPECT_EQ(FileContents(Path("b.frm")), "B");

  RenameNoReplace(Path("a.frm"), Path("c.frm"), 4242);
  EXPECT_EQ(Names(), (std::vector<std::string>{"b.frm", "c.frm"}));
  EXPECT_EQ(FileContents(Path("c.frm")), "A");
  EXPECT_EQ(CodeOf([&] { RenameNoReplace(Path("a.frm"), Path("d.frm"), 4242); }), ErrFileNotFound);
}

}  // namespace
}  // namespace kestrel
