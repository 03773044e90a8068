// The table-driven menu with its "What next: [ ]" prompt, and the three menus.
#pragma once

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

// Shows the menu on the screen present with item menuChoice highlighted, reads
// keys until an item is chosen and returns it in menuChoice (1..n).
void RunMenu(const MenuDefinition& menu, int& menuChoice);

}  // namespace kestrel
