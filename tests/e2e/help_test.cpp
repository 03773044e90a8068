// Help from the main menu of the real program in an 80x25 terminal.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <string>
#include <vector>

#include "e2e/e2e_steps.h"
#include "e2e/tmux_session.h"
#include "support/test_support.h"

namespace kestrel {
namespace {

const std::string HelpDirectory = std::string(KESTREL_SOURCE_DIR) + "/data/";

// The shown lines of a help file in pages of 21, each line cut and padded to 71.
std::vector<std::vector<std::string>> PagesOf(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::vector<std::string>> pages(1);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.front() == '.') continue;
    if (pages.back().size() == 21) pages.emplace_back();
    line.resize(71, ' ');
    pages.back().push_back(line);
  }
  while (pages.back().size() < 21) pages.back().push_back(std::string(71, ' '));
  return pages;
}

// Polls until the text area of row 3 (columns 7 to 77) reads text.
bool WaitForFirstRow(TmuxSession& session, const std::string& text) {
  return PollUntil(5000, [&] { return session.Row(3).substr(6, 71) == text; });
}

TEST(HelpEndToEnd, PagesThroughTheWholeHelpTextAndReturnsToTheMenu) {
  const auto pages = PagesOf(HelpDirectory + "kst.hlp");
  ASSERT_GE(pages.size(), 5u);
  const testing::TempDirectory work("kst-help-e2e-");
  {
    TmuxSession session({}, work.Path().string(), {"ENG=" + HelpDirectory});
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu(session));
    session.Keys({"i"});
    ASSERT_TRUE(session.WaitForText("KESTREL HELP"));
    EXPECT_EQ(session.Row(25).find("Push PgDn to see more, F10/ESC for Main Menu"), 18u);
    for (std::size_t p = 0; p < pages.size(); ++p) {
      if (p > 0) session.Keys({"NPage"});
      ASSERT_TRUE(WaitForFirstRow(session, pages[p][0])) << "page " << p + 1;
      const std::vector<std::string> screen = session.Screen();
      for (int r = 0; r < 21; ++r) {
        EXPECT_EQ(screen[static_cast<std::size_t>(r + 2)].substr(6, 71), pages[p][r])
            << "page " << p + 1 << " row " << r + 3;
      }
    }
    session.Keys({"NPage"});
    ASSERT_TRUE(session.WaitForText("[ KESTREL MAIN MENU ]"));
    session.Keys({"x"});
    EXPECT_TRUE(session.WaitForExit());
    EXPECT_EQ(session.ExitStatus(), 0);
  }
}

// Without ENG the program looks in the directory it was started in, and then
// in its data directories (from a build tree: the source tree's data/).
TEST(HelpEndToEnd, WithoutEngTheStartDirectoryThenTheDataDirectory) {
  unsetenv("ENG");
  const testing::TempDirectory temp("kst-help-e2e-");
  const std::string work = temp.Path().string();
  {
    TmuxSession session({}, work);
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu(session));
    session.Keys({"i"});
    ASSERT_TRUE(session.WaitForText("KESTREL HELP"));
    EXPECT_TRUE(WaitForFirstRow(session, PagesOf(HelpDirectory + "kst.hlp")[0][0]));
    session.Keys({"Escape"});
    ASSERT_TRUE(session.WaitForText("[ KESTREL MAIN MENU ]"));
  }
  std::ofstream(work + "/kst.hlp") << ". local help\nHelp of this project directory\n";
  {
    TmuxSession session({}, work);
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu(session));
    session.Keys({"i"});
    ASSERT_TRUE(session.WaitForText("KESTREL HELP"));
    std::string expected = "Help of this project directory";
    expected.resize(71, ' ');
    EXPECT_TRUE(WaitForFirstRow(session, expected));
    session.Keys({"F10"});
    ASSERT_TRUE(session.WaitForText("[ KESTREL MAIN MENU ]"));
  }
}

}  // namespace
}  // namespace kestrel
