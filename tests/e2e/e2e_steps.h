// Steps through the screens of the real program that many end-to-end tests
// share. Each waits for the screen it leads to and stops at the first screen
// that does not come (a fatal failure): call them in ASSERT_NO_FATAL_FAILURE.
#pragma once

#include <string>
#include <vector>

#include "e2e/tmux_session.h"

namespace kestrel::testing {

// Accepts the disclaimer with "y" once prompt shows, and waits for the main menu.
void ReachMainMenu(TmuxSession& session,
                   const std::string& prompt = "Do you agree to these conditions");

// Sends key from a screen that returns to the main menu, and waits for the menu.
void BackToMainMenu(TmuxSession& session, const std::string& key);

// Exits with "x" from the main menu and expects the program to end with 0.
void ExitFromMainMenu(TmuxSession& session);

// "Design New Plane Frame" from the main menu: the four structure fields
// typed in turn, F10 and back on the main menu.
void CreateFrame(TmuxSession& session, int members, int joints, int supported,
                 const std::string& modulusText);

// The texts typed into the fields of one describe screen from its first field
// on. An empty text leaves its field as it shows; Enter moves on to the next
// field and F10 follows the last text.
using FieldTexts = std::vector<std::string>;

// "Enter Joints and Restraints" from the main menu: joints 1, 2, ... described
// in turn on their screens (fields X, Y, restrained in X, Y and rotation, load
// in X, Y and moment), then F10 back to the main menu.
void DescribeJoints(TmuxSession& session, const std::vector<FieldTexts>& joints);

// "Enter Members and Loading" from the main menu: members 1, 2, ... described
// in turn on their screens, leaving the member table open.
void DescribeMembers(TmuxSession& session, const std::vector<FieldTexts>& members);

}  // namespace kestrel::testing

namespace kestrel {
using testing::BackToMainMenu;
using testing::CreateFrame;
using testing::DescribeJoints;
using testing::DescribeMembers;
using testing::ExitFromMainMenu;
using testing::ReachMainMenu;
}  // namespace kestrel
