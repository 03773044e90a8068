#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "support/test_files.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using testing::FileContents;

class FilesTest : public ::testing::Test {
 protected:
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

TEST_F(FilesTest, ReplaceInAMissingDirectoryIsPathNotFound) {
  EXPECT_EQ(CodeOf([&] { ReplaceFileContents(Path("none/P.FRM"), "x", 4242); }), ErrPathNotFound);
  EXPECT_EQ(CodeOf([&] { ReplaceFileContents(Path("none/deeper/P.FRM"), "x", 4242); }),
            ErrPathNotFound);
  EXPECT_EQ(CodeOf([&] { ReplaceFileContents("", "x", 4242); }), ErrBadFileName);
  EXPECT_TRUE(Names().empty());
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
