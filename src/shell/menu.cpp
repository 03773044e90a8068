/*
 * Draws a menu from a table and runs a key loop until an item is chosen. An item's place in its
 * table, counted from 1, is its number throughout: for the highlight, for the key lookup and for
 * the result. menuChoice carries the starting item in and the chosen one out, so a caller that
 * passes it back starts on the previous choice.
 */
#include "shell/menu.h"

#include <cctype>
#include <string>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "shell/screen_helpers.h"
#include "shell/sketch_key.h"

namespace kestrel {

// The order must match MainCommand, because the place in the list is the number returned: R is
// fifth and so means CmdRunCalculations, 5. Gaps between rows do not affect it.
const MenuDefinition MainMenu{23,
                              24,
                              "[ KESTREL MAIN MENU ]",
                              {
                                  {5, 24, '1', "Enter Project Information"},
                                  {6, 24, '2', "Design New Plane Frame"},
                                  {7, 24, '3', "Enter Joints and Restraints"},
                                  {8, 24, '4', "Enter Members and Loading"},
                                  {10, 24, 'R', "Run Calculations"},
                                  {11, 24, 'V', "View Results on Screen"},
                                  {12, 24, 'P', "Send Results to Printer"},
                                  {14, 24, 'G', "Get Description from Disk"},
                                  {15, 24, 'S', "Save Input Data to Disk"},
                                  {16, 24, 'A', "Adjust Structure Information"},
                                  {17, 24, 'I', "Display Instructions"},
                                  {18, 24, 'X', "Exit to System"},
                              },
                              20,
                              28};

const MenuDefinition ResultsMenu{23,
                                 30,
                                 "[ VIEW THE RESULTS ]",
                                 {
                                     {8, 26, '1', "View Joint Displacements"},
                                     {9, 26, '2', "View Member Axial and Shear Forces"},
                                     {10, 26, '3', "View Member Moment Forces"},
                                     {11, 26, '4', "View Support Reactions"},
                                     {13, 26, 'R', "Return to Main Menu"},
                                 },
                                 15,
                                 30};

// The title is empty, so its row and column have no visible effect.
const MenuDefinition PrintoutMenu{1,
                                  1,
                                  "",
                                  {
                                      {8, 28, '1', "Ready for Printout"},
                                      {9, 28, '2', "Return to Main Menu"},
                                  },
                                  11,
                                  32};

namespace {

std::string ItemText(const MenuItem& item) {
  return std::string("[") + item.KeyText + "] " + std::string(item.Text);
}

// Rewrites the item in place, so moving the highlight needs no erasing. It ends in light grey on
// black, the colours the note and the prompt are then written in.
void DrawItem(const MenuItem& item, bool highlighted) {
  if (highlighted) {
    SetColor(Black, LightGrey);
  } else {
    SetColor(LightGrey, Black);
  }
  PrintAt(item.Row, item.Column, ItemText(item));
  SetColor(LightGrey, Black);
}

}  // namespace

void RunMenu(const MenuDefinition& menu, int& menuChoice, const MenuNote& note) {
  const int n = static_cast<int>(menu.Items.size());
  PrintAt(menu.TitleRow, menu.TitleColumn, menu.Title);
  // The key of item k stands at position k - 1, so a match converts directly to an item number.
  // Keys must differ within a menu, as the search stops at the first match.
  std::string hotKeys;
  for (const MenuItem& item : menu.Items) {
    DrawItem(item, false);
    hotKeys += static_cast<char>(std::toupper(static_cast<unsigned char>(item.KeyText)));
  }
  PrintAt(menu.PromptRow, menu.PromptColumn, "What next: [ ]");
  SetColor(Black, LightGrey);
  PrintAt(25, 13, " Use cursor keys, Home, End, or use number shown in box ");
  SetColor(LightGrey, Black);

  // Brings a choice outside 1..n into range: with 12 items, 0 starts on the last and 13 on the
  // first. The menu needs at least one item, since WrapIndex divides by n.
  int i = WrapIndex(menuChoice, n);
  DrawItem(menu.Items[static_cast<std::size_t>(i - 1)], true);
  bool noteShown = !note.Text.empty();
  if (noteShown) PrintAt(note.Row, note.Column, note.Text);
  for (;;) {
    // Offset 12 is the blank between the brackets of "What next: [ ]". The cursor is set on each
    // pass because drawing items and notes moves it.
    Locate(menu.PromptRow, menu.PromptColumn + 12);
    const Key key = ReadKey();
    // The sketch comes back to the menu as it was, note and all.
    if (key == Keys::F9 && OpenSketch()) continue;
    // Even a key that is refused below takes the note away.
    if (noteShown) {
      PrintAt(note.Row, note.Column, std::string(note.Text.size(), ' '));
      Locate(menu.PromptRow, menu.PromptColumn + 12);
      noteShown = false;
    }
    int chosen = 0;
    if (key.Extended) {
      int next = i;
      if (key == Keys::Home || key == Keys::PgUp) {
        next = 1;
      } else if (key == Keys::End || key == Keys::PgDn) {
        next = n;
      } else if (key == Keys::Up) {
        next = WrapIndex(i - 1, n);
      } else if (key == Keys::Down) {
        next = WrapIndex(i + 1, n);
      } else {
        Beep();
        continue;
      }
      // The old item is drawn plain before the new one is highlighted. When both are the same, as
      // with Home on the first item, the reverse order would lose the highlight.
      DrawItem(menu.Items[static_cast<std::size_t>(i - 1)], false);
      i = next;
      DrawItem(menu.Items[static_cast<std::size_t>(i - 1)], true);
      continue;
    }
    if (key == Keys::Enter) {
      chosen = i;
    } else {
      const auto upper = static_cast<char>(std::toupper(key.Code & 0xFF));
      // The range is tested on the full code, because the mask above drops high bits: 305 & 0xFF
      // is 49, the code of '1', and would otherwise choose an item.
      const auto at = key.Code > 0 && key.Code < 128 ? hotKeys.find(upper) : std::string::npos;
      if (at == std::string::npos) {
        Beep();
        continue;
      }
      chosen = static_cast<int>(at) + 1;
    }
    // Echoes the chosen key between the brackets. A hot key chooses at once, without moving the
    // highlight.
    Locate(menu.PromptRow, menu.PromptColumn + 12);
    Print(std::string(1, menu.Items[static_cast<std::size_t>(chosen - 1)].KeyText));
    menuChoice = chosen;
    return;
  }
}

}  // namespace kestrel
