// The README's Install section: cmake --install into a prefix puts there a
// working kestrel, the help file it finds from there, its man page, its bash
// completion and its documents.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/e2e_steps.h"
#include "e2e/tmux_session.h"
#include "support/test_files.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using testing::FileContents;

struct ShellRun {
  int Status = -1;
  std::string Output;  // standard output and standard error
};

ShellRun Shell(const std::string& command) {
  ShellRun run;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    run.Output.append(buffer, n);
  }
  const int status = pclose(pipe);
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string Quoted(const fs::path& path) {
  std::string quoted = "'";
  for (char c : path.string()) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

TEST(InstallEndToEnd, PutsAWorkingProgramItsHelpItsManPageAndItsCompletionUnderThePrefix) {
  const testing::TempDirectory prefix("kestrel-prefix-");
  const ShellRun install = Shell(Quoted(KESTREL_CMAKE_COMMAND) + " --install " +
                                 Quoted(KESTREL_BUILD_DIR) + " --prefix " + Quoted(prefix.Path()));
  ASSERT_EQ(install.Status, 0) << install.Output;

  const fs::path binary = prefix.Path() / "bin" / "kestrel";
  const ShellRun version = Shell(Quoted(binary) + " --version");
  EXPECT_EQ(version.Status, 0) << version.Output;
  EXPECT_NE(version.Output.find("3.03"), std::string::npos) << version.Output;

  // The page with the version filled in, compressed as Debian keeps pages.
  const fs::path page = prefix.Path() / "share" / "man" / "man1" / "kestrel.1.gz";
  const fs::path source = KESTREL_SOURCE_DIR;
  const ShellRun text = Shell("gzip -dc " + Quoted(page));
  EXPECT_EQ(text.Status, 0) << text.Output;
  EXPECT_EQ(text.Output,
            FileContents((fs::path(KESTREL_BUILD_DIR) / "man" / "kestrel.1").string()));
  // man-db looks for <dir>/../share/man of each directory on PATH.
  if (Shell("command -v man").Status == 0) {
    const ShellRun where =
        Shell("unset MANPATH; PATH=" + Quoted(prefix.Path() / "bin") + ":\"$PATH\" man -w kestrel");
    EXPECT_EQ(where.Output, page.string() + "\n");
  }

  const fs::path completion =
      prefix.Path() / "share" / "bash-completion" / "completions" / "kestrel";
  EXPECT_EQ(FileContents(completion.string()),
            FileContents((source / "data" / "completion" / "kestrel.bash").string()));
  const fs::path doc = prefix.Path() / "share" / "doc" / "kestrel";
  EXPECT_EQ(FileContents((doc / "README.md").string()),
            FileContents((source / "README.md").string()));
  EXPECT_TRUE(fs::is_regular_file(doc / "copyright"));

  const fs::path help = prefix.Path() / "share" / "kestrel" / "kst.hlp";
  EXPECT_EQ(FileContents(help.string()), FileContents((source / "data" / "kst.hlp").string()));
  // The installed program, started elsewhere without ENG, shows that file:
  // a line put into it appears on the help screen.
  std::ofstream(help, std::ios::trunc) << "THE HELP FILE UNDER THE PREFIX\n";
  const testing::TempDirectory work("kestrel-work-");
  TmuxSession session({}, work.Path().string(), {"ENG="}, binary.string());
  ASSERT_NO_FATAL_FAILURE(ReachMainMenu(session));
  session.Type("i");
  EXPECT_TRUE(session.WaitForText("THE HELP FILE UNDER THE PREFIX"));
  session.Keys({"Escape"});
  ASSERT_TRUE(session.WaitForText("[ KESTREL MAIN MENU ]"));
  ExitFromMainMenu(session);
}

}  // namespace
}  // namespace kestrel
