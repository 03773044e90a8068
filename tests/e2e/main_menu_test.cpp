// The real program in an 80x25 tmux pane: disclaimer, main menu, exit screen,
// and the terminal left behind by a normal end and by SIGTERM.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_steps.h"
#include "e2e/tmux_session.h"

namespace kestrel {
namespace {

std::string Repeat(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

// The SGR parameters in force where text starts on a row captured with -e:
// those of the escape sequences written right before it.
std::set<int> AttributesBefore(const std::string& escapedRow, const std::string& text) {
  std::set<int> params;
  std::size_t at = escapedRow.find(text);
  if (at == std::string::npos) return params;
  // Walk back over the "\033[...m" sequences that end where the text starts.
  while (at > 0 && escapedRow[at - 1] == 'm') {
    const std::size_t start = escapedRow.rfind("\033[", at - 1);
    if (start == std::string::npos) break;
    std::istringstream fields(escapedRow.substr(start + 2, at - 1 - (start + 2)));
    std::string field;
    while (std::getline(fields, field, ';')) params.insert(field.empty() ? 0 : std::stoi(field));
    at = start;
  }
  return params;
}

std::vector<std::string> EscapedScreen(TmuxSession& session) {
  std::istringstream text(session.Tmux({"capture-pane", "-p", "-e"}));
  std::vector<std::string> rows;
  std::string line;
  while (std::getline(text, line)) rows.push_back(line);
  rows.resize(25);
  return rows;
}

// The main-menu items as they stand on rows 5 to 18.
const std::vector<std::pair<int, std::string>> MenuItems = {
    {5, "[1] Enter Project Information"},   {6, "[2] Design New Plane Frame"},
    {7, "[3] Enter Joints and Restraints"}, {8, "[4] Enter Members and Loading"},
    {10, "[R] Run Calculations"},           {11, "[V] View Results on Screen"},
    {12, "[P] Send Results to Printer"},    {14, "[G] Get Description from Disk"},
    {15, "[S] Save Input Data to Disk"},    {16, "[A] Adjust Structure Information"},
    {17, "[I] Display Instructions"},       {18, "[X] Exit to System"}};

// The rows of the items drawn black on light grey.
std::vector<int> HighlightedRows(TmuxSession& session) {
  const std::vector<std::string> rows = EscapedScreen(session);
  std::vector<int> highlighted;
  for (const auto& [row, text] : MenuItems) {
    const std::set<int> attrs = AttributesBefore(rows[static_cast<std::size_t>(row - 1)], text);
    if (attrs.count(30) && attrs.count(47)) highlighted.push_back(row);
  }
  return highlighted;
}

bool WaitForHighlight(TmuxSession& session, int row) {
  if (PollUntil(5000, [&] { return HighlightedRows(session) == std::vector<int>{row}; })) {
    return true;
  }
  ADD_FAILURE() << "highlighted rows: " << ::testing::PrintToString(HighlightedRows(session));
  return false;
}

std::string PaneFlag(TmuxSession& session, const std::string& flag) {
  return session.Tmux({"display-message", "-p", "#{" + flag + "}"});
}

// The disclaimer's whole prompt line, with its empty answer field.
const std::string DisclaimerPrompt = "Do you agree to these conditions (y or n): [ ]";

TEST(MainMenuEndToEnd, MenuHighlightHotKeyAndExitScreen) {
  TmuxSession session;
  ASSERT_NO_FATAL_FAILURE(ReachMainMenu(session, DisclaimerPrompt));

  EXPECT_EQ(session.Row(1), "╒" + Repeat("═", 78) + "╕");
  EXPECT_EQ(session.Row(4), "╞" + Repeat("═", 78) + "╡");
  EXPECT_EQ(session.Row(25), "╘" + Repeat("═", 11) +
                                 " Use cursor keys, Home, End, or use number shown in box " +
                                 Repeat("═", 11) + "╛");
  const std::vector<std::string> menu = session.Screen();
  for (const auto& [row, text] : MenuItems) {
    // Column 24 is byte 25: the frame's "│" takes three bytes, then 22 blanks.
    EXPECT_EQ(menu[static_cast<std::size_t>(row - 1)].substr(25, text.size()), text)
        << "row " << row;
  }
  EXPECT_EQ(menu[19].substr(3 + 26, 14), "What next: [ ]");
  EXPECT_EQ(menu[22].substr(0, 3), "│");
  EXPECT_NE(menu[22].find("[ KESTREL MAIN MENU ]"), std::string::npos);
  // The frame is brown (dark yellow) and the first item is highlighted.
  EXPECT_TRUE(AttributesBefore(EscapedScreen(session)[0], "╒").count(33));
  WaitForHighlight(session, 5);

  // Down twice reaches item 3, and Enter chooses it: at start-up it is refused.
  session.Keys({"Down", "Down"});
  WaitForHighlight(session, 7);
  session.Keys({"Enter"});
  ASSERT_TRUE(session.WaitForText("PANIC: You have skipped necessary steps"));
  session.Keys({"Enter"});
  ASSERT_TRUE(session.WaitForText("[ KESTREL MAIN MENU ]"));
  WaitForHighlight(session, 7);  // the last choice stays the default

  // Up from item 1 wraps to item 12.
  session.Keys({"Up", "Up", "Up"});
  WaitForHighlight(session, 18);

  session.Type("x");
  ASSERT_TRUE(session.WaitForText("Thank you for using KESTREL!"));
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.ExitStatus(), 0);
  // The exit screen stays on the terminal, which is back in its normal state
  // with the cursor on row 23 below the box.
  EXPECT_EQ(session.Row(10).substr(0, 14 + 3), std::string(14, ' ') + "╔");
  EXPECT_EQ(session.Row(11), std::string(14, ' ') + "║     Thank you for using KESTREL!" +
                                 std::string(17, ' ') + "║" + std::string(14, ' '));
  EXPECT_EQ(session.Row(13).substr(0, 14 + 3), std::string(14, ' ') + "╚");
  EXPECT_EQ(PaneFlag(session, "alternate_on"), "0");
  EXPECT_EQ(PaneFlag(session, "cursor_flag"), "1");
  EXPECT_EQ(PaneFlag(session, "cursor_y"), "22");
}

TEST(MainMenuEndToEnd, KeysTheProgramDoesNotKnowAreRefusedWithTheBell) {
  TmuxSession session;
  ASSERT_NO_FATAL_FAILURE(ReachMainMenu(session, DisclaimerPrompt));
  WaitForHighlight(session, 5);
  // tmux marks a bell in the window of a session that nobody watches.
  ASSERT_EQ(PaneFlag(session, "window_bell_flag"), "0");
  session.Keys({"F11"});
  EXPECT_TRUE(PollUntil(5000, [&] { return PaneFlag(session, "window_bell_flag") == "1"; }))
      << "F11 was dropped without the bell";
  // The key after it is read as usual.
  session.Keys({"F12", "Down"});
  WaitForHighlight(session, 6);
  ExitFromMainMenu(session);
}

TEST(MainMenuEndToEnd, SigtermRestoresTheTerminal) {
  TmuxSession session;
  ASSERT_NO_FATAL_FAILURE(ReachMainMenu(session, DisclaimerPrompt));
  // The refusal box hides the cursor and blinks its text in light red.
  session.Keys({"Down", "Down", "Enter"});
  ASSERT_TRUE(session.WaitForText("PANIC: You have skipped necessary steps"));
  const std::set<int> panic = AttributesBefore(EscapedScreen(session)[12], "PANIC:");
  EXPECT_TRUE(panic.count(5)) << "blinking";
  EXPECT_TRUE(panic.count(91) || (panic.count(1) && panic.count(31))) << "bright red";
  EXPECT_EQ(PaneFlag(session, "cursor_flag"), "0");
  const std::string tty = PaneFlag(session, "pane_tty");

  session.Signal(SIGTERM);
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.ExitStatus(), 128 + SIGTERM);
  EXPECT_EQ(PaneFlag(session, "cursor_flag"), "1");
  EXPECT_EQ(PaneFlag(session, "alternate_on"), "0");
  // The last screen stays, moved up a line so that the shell starts on a line
  // of its own below it.
  EXPECT_NE(session.Row(12).find("PANIC: You have skipped necessary steps"), std::string::npos);
  EXPECT_EQ(PaneFlag(session, "cursor_y"), "24");
  EXPECT_EQ(PaneFlag(session, "cursor_x"), "0");
  EXPECT_EQ(session.Row(25), std::string(80, ' '));
  // Line editing and echo are back for the shell.
  std::ostringstream command;
  command << "stty -a -F " << tty;
  std::string modes;
  if (FILE* pipe = popen(command.str().c_str(), "r")) {
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) modes += buffer;
    pclose(pipe);
  }
  std::set<std::string> flags;
  std::istringstream words(modes);
  for (std::string word; words >> word;) flags.insert(word);
  for (const char* flag : {"icanon", "echo", "isig", "icrnl", "opost"}) {
    EXPECT_TRUE(flags.count(flag)) << flag << " in " << modes;
  }
}

TEST(MainMenuEndToEnd, SmallWindowAsksForMoreRoomAndTheMenuReturns) {
  TmuxSession session;
  ASSERT_NO_FATAL_FAILURE(ReachMainMenu(session, DisclaimerPrompt));
  session.Tmux({"resize-window", "-x", "60", "-y", "20"});
  ASSERT_TRUE(session.WaitForText("Please enlarge the window."));
  session.Tmux({"resize-window", "-x", "80", "-y", "25"});
  ASSERT_TRUE(session.WaitForText("[ KESTREL MAIN MENU ]"));
  EXPECT_NE(session.Row(5).find("[1] Enter Project Information"), std::string::npos);
  session.Type("x");
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.ExitStatus(), 0);
}

}  // namespace
}  // namespace kestrel
