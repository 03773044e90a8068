/*
 * Drives the real program through a tmux session by sending keys and then waiting for text of the
 * screen they lead to, so that no keys go to a screen that is not yet up. The steps share no state
 * but the screen the session is on, so each must start where the one before ended. The describe
 * steps open a table from the main menu and hand its items to DescribeEach, which fills each
 * item's screen through FillFields.
 */
#include "e2e/e2e_steps.h"

#include <gtest/gtest.h>

namespace kestrel::testing {
namespace {

const std::string MainMenu = "[ KESTREL MAIN MENU ]";

// The keys between two typed texts go to tmux in one send-keys.
void FillFields(TmuxSession& session, const FieldTexts& texts) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (!texts[i].empty()) {
      // Pending moves go out before the text so that it lands in its own field: for "", "", "1"
      // two Enters are sent together, then 1 is typed, then F10 closes the screen.
      if (!keys.empty()) session.Keys(keys);
      keys.clear();
      session.Type(texts[i]);
    }
    keys.push_back(i + 1 < texts.size() ? "Enter" : "F10");
  }
  // Sends at least the closing F10; with no texts at all nothing is sent.
  if (!keys.empty()) session.Keys(keys);
}

// From a table whose highlight is on the first row, or on the row above the
// item: Enter (Down and Enter) and the item's screen, filled in, and back.
void DescribeEach(TmuxSession& session, const std::vector<FieldTexts>& items,
                  const std::string& table, const std::string& screen) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i == 0) {
      session.Keys({"Enter"});
    } else {
      session.Keys({"Down", "Enter"});
    }
    ASSERT_TRUE(session.WaitForText(screen + std::to_string(i + 1)));
    FillFields(session, items[i]);
    // The next Down must reach the table, not the item's screen.
    ASSERT_TRUE(session.WaitForText(table));
  }
}

}  // namespace

void ReachMainMenu(TmuxSession& session, const std::string& prompt) {
  ASSERT_TRUE(session.WaitForText(prompt));
  session.Keys({"y"});
  ASSERT_TRUE(session.WaitForText(MainMenu));
}

void BackToMainMenu(TmuxSession& session, const std::string& key) {
  session.Keys({key});
  ASSERT_TRUE(session.WaitForText(MainMenu));
}

void ExitFromMainMenu(TmuxSession& session) {
  session.Keys({"x"});
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.ExitStatus(), 0);
}

void CreateFrame(TmuxSession& session, int members, int joints, int supported,
                 const std::string& modulusText) {
  session.Keys({"2"});
  ASSERT_TRUE(session.WaitForText("STRUCTURE INFORMATION"));
  FillFields(session, {std::to_string(members), std::to_string(joints), std::to_string(supported),
                       modulusText});
  ASSERT_TRUE(session.WaitForText(MainMenu));
}

void DescribeJoints(TmuxSession& session, const std::vector<FieldTexts>& joints) {
  session.Keys({"3"});
  ASSERT_TRUE(session.WaitForText("Describe Joints and Loads"));
  // A fatal failure only leaves the function it occurs in, so without this check F10 would still
  // be sent from the wrong screen.
  ASSERT_NO_FATAL_FAILURE(
      DescribeEach(session, joints, "Describe Joints and Loads", "DESCRIBE JOINT NUMBER: "));
  BackToMainMenu(session, "F10");
}

void DescribeMembers(TmuxSession& session, const std::vector<FieldTexts>& members) {
  session.Keys({"4"});
  ASSERT_TRUE(session.WaitForText("Describe Members"));
  DescribeEach(session, members, "Describe Members", "DESCRIBE MEMBER NUMBER: ");
}

}  // namespace kestrel::testing
