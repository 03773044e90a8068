// The table-driven menu with its "What next: [ ]" prompt, and the three menus.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

struct MenuItem {
  int Row;
  int Column;
  char KeyText;  // one character
  std::string_view Text;
};

struct MenuDefinition {
  int TitleRow;
  int TitleColumn;
  std::string_view Title;
  std::vector<MenuItem> Items;  // at most 20; the last item leaves the menu
  int PromptRow;
  int PromptColumn;
};

extern const MenuDefinition MainMenu;
extern const MenuDefinition ResultsMenu;
extern const MenuDefinition PrintoutMenu;

// Main-menu command numbers.
enum MainCommand : int {
  CmdProjectInfo = 1,
  CmdNewFrame = 2,
  CmdJoints = 3,
  CmdMembers = 4,
  CmdRunCalculations = 5,
  CmdViewResults = 6,
  CmdPrint = 7,
  CmdGetFromDisk = 8,
  CmdSaveToDisk = 9,
  CmdAdjust = 10,
  CmdInstructions = 11,
  CmdExit = 12,
};

// A line a menu shows, in its normal colours, until the first key is read:
// what the last command came to.
struct MenuNote {
  int Row = 0;
  int Column = 0;
  std::string Text;  // empty: no note
};

// Shows the menu on the screen present with item menuChoice highlighted, and
// the note, reads keys until an item is chosen and returns it in menuChoice
// (1..n). The first key read takes the note away, but for F9 where the sketch
// is offered (shell/sketch_key.h), which comes back to the menu as it was.
void RunMenu(const MenuDefinition& menu, int& menuChoice, const MenuNote& note = {});

}  // namespace kestrel
