/*
 * Shows the joints or the members of a frame as a scrolling table with a cursor, from which an
 * item can be edited, tagged and copied. JointTable and MemberTable each fill a GridState and hand
 * it to RunGrid, which draws the grid and carries out the requests ReadGridKey makes of the keys
 * until one of them is to leave. The drawing functions read the frame afresh through GridState, so
 * a change shows as soon as its row is redrawn. The progress state is written only after the grid
 * has closed.
 */
#include "entry/tables.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>
#include <string_view>

#include "core/startup.h"
#include "entry/joint_screen.h"
#include "entry/member_screen.h"
#include "format/masks.h"
#include "format/text.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "shell/screen_helpers.h"
#include "shell/sketch_key.h"

namespace kestrel {
namespace {

enum class GridKind { Joints, Members };

// What one open table keeps between keys. ItemCount is fixed when the table opens. While there are
// items, CurrentItem stays within 1 to ItemCount and inside the window; with none it stays 1 but
// names nothing, so code using it must check ItemCount first.
struct GridState {
  GridKind Kind;
  FrameModel& Frame;
  int ItemCount = 0;
  int CurrentItem = 1;
  int ScrollTop = 0;   // items above the window
  int TaggedItem = 0;  // 0: none
  // The two answers are given when a joint is tagged and hold for each copy until a joint is
  // tagged again; the member table does not use them.
  bool CopyIncludeX = false;
  bool CopyIncludeY = false;
};

constexpr std::string_view JointTitle = "Describe Joints and Loads";
constexpr std::string_view MemberTitle = "Describe Members";

constexpr std::string_view JointHeader[] = {
    "│ J │   Coordinates       │Restrained?│          Loads          │   Moment    │",
    "│ N ├──────────┬──────────┼───┬───┬───┼────────────┬────────────┤             │",
    "│ T │ X        │ Y        │ X │ Y │Mnt│ X          │ Y          │             │",
    "╞═══╪══════════╪══════════╪═══╪═══╪═══╪════════════╪════════════╪═════════════╡",
};
// Printed before the values of a row, it wipes what stood there; on its own it forms the rows
// below the last item.
constexpr std::string_view JointTemplate =
    "│   │          │          │   │   │   │            │            │             │";

constexpr std::string_view MemberHeader[] = {
    "│ N │    Member     │     Pinned?   │     Moment      │     Cross-    │  Qty  │",
    "│ u ├───────┬───────┼───────┬───────┤       of        │    Sectional  │   of  │",
    "│ m │ End 1 │ End 2 │ End 1 │ End 2 │     Inertia     │     Area      │ Loads │",
    "╞═══╪═══════╪═══════╪═══════╪═══════╪═════════════════╪═══════════════╪═══════╡",
};
constexpr std::string_view MemberTemplate =
    "│   │       │       │       │       │                 │               │       │";

constexpr std::string_view FooterRows[] = {
    "┌───Select a Member────┬───────────Function───────────┬─Tagged?─┬─Qty Entries─┐",
    "│ Home PgUp  Cursor Up │ F1/ENTER- Edit      F3- Tag  │         │             │",
    "│ End  PgDn  Cursor Dn │ F10/ESC- Main Menu  F4- Copy │   NO    │             │",
};

// The number of items the grid shows: the count, which the storage holds.
int JointItems(const FrameModel& frame) {
  assert(StorageFitsCounts(frame));
  return JointTotal(frame);
}

int MemberItems(const FrameModel& frame) {
  assert(StorageFitsCounts(frame));
  return MemberTotal(frame);
}

// Any value but 0 counts as yes. Both texts are three characters long, so the highlight has the
// same width for either.
std::string YesNo(float flag) { return flag != 0 ? "Yes" : "No "; }

// The item number in its three-column cell; a longer number starts at the
// row's left edge so that the columns after it stay whole.
void PrintItemNumber(int row, int item) {
  if (item <= 999) {
    PrintAt(row, 2, FormatMask("###", {item}));
  } else {
    PrintAt(row, 1, NumberText(static_cast<float>(item)));
  }
}

void PrintJointValues(const FrameModel& frame, int row, int joint) {
  const JointDofs dofs = DofsOf(joint);
  PrintItemNumber(row, joint);
  PrintAt(row, 7, FittedNumber(frame.JointX[joint], 8));
  PrintAt(row, 18, FittedNumber(frame.JointY[joint], 8));
  PrintAt(row, 28, YesNo(frame.DofRestrained[dofs.X]));
  PrintAt(row, 32, YesNo(frame.DofRestrained[dofs.Y]));
  PrintAt(row, 36, YesNo(frame.DofRestrained[dofs.Rotation]));
  PrintAt(row, 41, FittedNumber(frame.DofLoad[dofs.X], 10));
  PrintAt(row, 54, FittedNumber(frame.DofLoad[dofs.Y], 10));
  PrintAt(row, 67, FittedNumber(frame.DofLoad[dofs.Rotation], 11));
}

// An end joint in its three-column cell; joint numbers go to 32000, so a
// larger one takes five columns ending where the three-column cell ends.
void PrintEndJoint(int row, int column, float joint) {
  // The mask has room for whole numbers of up to three digits, so negative and fractional values
  // take the wider form too. For column 8 that form fills columns 6 to 10.
  if (joint >= 0 && joint <= 999 && joint == std::trunc(joint)) {
    PrintAt(row, column, FormatMask("###", {joint}));
  } else {
    PrintAt(row, column - 2, FittedNumber(joint, 5));
  }
}

void PrintMemberValues(const FrameModel& frame, int row, int member) {
  PrintItemNumber(row, member);
  PrintEndJoint(row, 8, frame.MemberEnd1[member]);
  PrintEndJoint(row, 16, frame.MemberEnd2[member]);
  PrintAt(row, 24, YesNo(frame.MemberPinned[member].End1));
  PrintAt(row, 32, YesNo(frame.MemberPinned[member].End2));
  PrintAt(row, 39, FittedNumber(frame.MemberInertia[member], 15));
  PrintAt(row, 57, FittedNumber(frame.MemberArea[member], 13));
  PrintAt(row, 74, FittedNumber(frame.MemberLoadCount[member], 3));
}

// The inverse of the item calculation in DrawRow; the two must change together. With ScrollTop 10,
// item 11 gives GridFirstRow + 11 - 10 - 1, the first row of the window.
int RowOf(const GridState& grid, int item) { return GridFirstRow + item - grid.ScrollTop - 1; }

// One screen row: the empty template, and the item's values over it when the
// row holds an item (highlighted for the current one).
void DrawRow(const GridState& grid, int row, bool highlighted) {
  SetColor(Brown, Black);
  PrintAt(row, 1, Cp(grid.Kind == GridKind::Joints ? JointTemplate : MemberTemplate));
  const int item = grid.ScrollTop + row - GridFirstRow + 1;
  if (item > grid.ItemCount) return;
  SetColor(highlighted ? Black : LightGrey, highlighted ? LightGrey : Black);
  if (grid.Kind == GridKind::Joints) {
    PrintJointValues(grid.Frame, row, item);
  } else {
    PrintMemberValues(grid.Frame, row, item);
  }
  SetColor(LightGrey, Black);
}

void DrawCurrentRow(const GridState& grid, bool highlighted) {
  if (grid.ItemCount > 0) DrawRow(grid, RowOf(grid, grid.CurrentItem), highlighted);
}

// Draws each row plain first, then the current one again highlighted.
void DrawAllRows(const GridState& grid) {
  for (int row = GridFirstRow; row <= GridLastRow; ++row) DrawRow(grid, row, false);
  DrawCurrentRow(grid, true);
}

void DrawGrid(const GridState& grid) {
  const bool joints = grid.Kind == GridKind::Joints;
  SetColor(LightGrey, Black);
  ClearScreen();
  SetColor(Black, Brown);
  PrintAt(1, 1,
          joints ? PadRight(std::string(27, ' ') + std::string(JointTitle), 79)
                 : PadRight(std::string(31, ' ') + std::string(MemberTitle), 79));
  SetColor(Brown, Black);
  int row = 2;
  for (std::string_view line : joints ? JointHeader : MemberHeader) PrintAt(row++, 1, Cp(line));
  DrawAllRows(grid);
  TableFooter(grid.ItemCount, grid.TaggedItem);
}

// Puts a box over the three footer rows, asks both questions in it and restores the footer. The
// tag itself is still the old one here; ToggleTag changes it afterwards. Any result of AskYesNo
// other than 1 counts as no.
void AskCopyQuestions(GridState& grid) {
  SetColor(LightGrey, Black);
  std::string top = Cp("╔"), bottom = Cp("╚");
  for (int i = 0; i < 77; ++i) {
    top += Cp("═");
    bottom += Cp("═");
  }
  PrintAt(23, 1, top + Cp("╗"));
  PrintAt(24, 1, Cp("║") + std::string(77, ' ') + Cp("║"));
  PrintAt(25, 1, bottom + Cp("╝"));
  Locate(24, 5);
  ShowCursor();
  grid.CopyIncludeX = AskYesNo("Do you wish to include X coordinate (y/n): ") == 1;
  // Blanks the first question between the side borders, columns 2 to 78, before the second is
  // asked.
  PrintAt(24, 2, std::string(77, ' '));
  Locate(24, 5);
  grid.CopyIncludeY = AskYesNo("Do you wish to include Y coordinate (y/n): ") == 1;
  TableFooter(grid.ItemCount, grid.TaggedItem);
}

// At most one item is tagged. With 5 tagged, the key clears the tag on item 5 but moves it to 7 on
// item 7.
void ToggleTag(GridState& grid) {
  grid.TaggedItem = grid.CurrentItem == grid.TaggedItem ? 0 : grid.CurrentItem;
  TableFooter(grid.ItemCount, grid.TaggedItem);
}

// Copies from the tagged joint to the current one: restraints and loads in any case, each
// coordinate only if it was asked for. The tag stays, so the same joint can be copied to several
// others.
void CopyJoint(FrameModel& frame, const GridState& grid) {
  const int from = grid.TaggedItem;
  const int to = grid.CurrentItem;
  if (grid.CopyIncludeX) frame.JointX[to] = frame.JointX[from];
  if (grid.CopyIncludeY) frame.JointY[to] = frame.JointY[from];
  const JointDofs source = DofsOf(from);
  const JointDofs target = DofsOf(to);
  for (const auto dof : {&JointDofs::X, &JointDofs::Y, &JointDofs::Rotation}) {
    frame.DofRestrained[target.*dof] = frame.DofRestrained[source.*dof];
    frame.DofLoad[target.*dof] = frame.DofLoad[source.*dof];
  }
}

// The end joints are not copied, so the target keeps its place in the frame and takes over only
// pins, properties and loads.
void CopyMember(FrameModel& frame, const GridState& grid) {
  const int from = grid.TaggedItem;
  const int to = grid.CurrentItem;
  frame.MemberPinned[to] = frame.MemberPinned[from];
  frame.MemberInertia[to] = frame.MemberInertia[from];
  frame.MemberArea[to] = frame.MemberArea[from];
  frame.MemberLoadCount[to] = frame.MemberLoadCount[from];
  // Loads count from 1. Entries of the target above the source's total are not overwritten.
  const int loads = LoadTotal(frame, from);
  for (int k = 1; k <= loads; ++k) {
    frame.MemberLoads[to][static_cast<std::size_t>(k)] =
        frame.MemberLoads[from][static_cast<std::size_t>(k)];
  }
}

// The window scrolls only when the cursor would leave it, and then by the whole move.
void MoveBy(GridState& grid, int amount) {
  if (grid.ItemCount == 0) return;
  // Must run before CurrentItem and ScrollTop change, as it finds the old row from them.
  DrawCurrentRow(grid, false);
  // Cuts the move to the items there are: from item 28 of 30, at most 2 down or 27 up.
  const int d =
      static_cast<int>(Clamp(amount, 1 - grid.CurrentItem, grid.ItemCount - grid.CurrentItem));
  // The cursor's place in the window after the move if nothing scrolls, 1 being the top row.
  // Outside 1 to GridRows the window moves by d as well, which keeps the cursor on its screen row.
  const int p = grid.CurrentItem - grid.ScrollTop + d;
  int s = p > GridRows || p < 1 ? d : 0;
  // Keeps ScrollTop from going below 0. With ScrollTop 5 and item 8 current, Home gives d = -7 and
  // p = -4; s is cut from -7 to -5, so the window starts at item 1 with the cursor on its top row.
  s = static_cast<int>(Clamp(s, -grid.ScrollTop, grid.ItemCount - grid.ScrollTop + 1));
  grid.CurrentItem += d;
  grid.ScrollTop += s;
  if (s != 0) {
    DrawAllRows(grid);
  } else {
    DrawCurrentRow(grid, true);
  }
}

enum class Request { Edit, Tag, Copy, Move, Leave };

// Move is a signed number of items and counts only for Request::Move. It may reach past either end
// of the table, as MoveBy limits it.
struct GridKey {
  Request Kind;
  int Move = 0;
};

// Waits for a key the grid knows; any other key beeps.
GridKey ReadGridKey(const GridState& grid) {
  for (;;) {
    const Key key = ReadKey();
    // The switch below compares the code alone, so plain keys are dealt with first and do not
    // reach it.
    if (!key.Extended) {
      if (key == Keys::Enter) return {Request::Edit};
      if (key == Keys::Esc) return {Request::Leave};
    } else {
      switch (key.Code) {
        case Keys::F1.Code:
          return {Request::Edit};
        case Keys::F3.Code:
          return {Request::Tag};
        case Keys::F4.Code:
          return {Request::Copy};
        case Keys::F10.Code:
          return {Request::Leave};
        case Keys::Home.Code:
          return {Request::Move, 1 - grid.CurrentItem};
        case Keys::Up.Code:
          return {Request::Move, -1};
        case Keys::PgUp.Code:
          // One less than PgDn moves: from the bottom row of the window this reaches the top row
          // without scrolling, whereas a full PgDn leaves the window from any row.
          return {Request::Move, 1 - GridRows};
        case Keys::End.Code:
          return {Request::Move, grid.ItemCount - grid.CurrentItem};
        case Keys::Down.Code:
          return {Request::Move, 1};
        case Keys::PgDn.Code:
          return {Request::Move, GridRows};
        case Keys::F9.Code:
          // Here continue goes back to wait for the next key, while break leads to the beep.
          if (OpenSketch()) continue;
          break;
        default:
          break;
      }
    }
    Beep();
  }
}

// The sketch shows the table's current item highlighted.
SketchFocus FocusOf(const GridState& grid) {
  if (grid.ItemCount == 0) return {};
  return grid.Kind == GridKind::Joints ? JointFocus(grid.CurrentItem)
                                       : MemberFocus(grid.CurrentItem);
}

void RunGrid(GridState& grid) {
  SketchOffer offer;
  DrawGrid(grid);
  for (;;) {
    // Set again before each key, since the last request may have moved the cursor.
    offer.Focus(FocusOf(grid));
    const GridKey key = ReadGridKey(grid);
    switch (key.Kind) {
      case Request::Leave:
        return;
      case Request::Edit:
        if (grid.ItemCount == 0) {
          Beep();
          break;
        }
        if (grid.Kind == GridKind::Joints) {
          JointScreen(grid.Frame, grid.CurrentItem);
        } else {
          MemberScreen(grid.Frame, grid.CurrentItem);
        }
        DrawGrid(grid);
        break;
      case Request::Tag:
        if (grid.ItemCount == 0) {
          Beep();
          break;
        }
        // Taking a tag off needs no answers, and members have no coordinates to ask about. The
        // test needs the old tag, so it comes before ToggleTag.
        if (grid.Kind == GridKind::Joints && grid.CurrentItem != grid.TaggedItem) {
          AskCopyQuestions(grid);
        }
        ToggleTag(grid);
        break;
      case Request::Copy:
        // This also covers an empty table, where nothing can be tagged.
        if (grid.TaggedItem == 0) {
          Beep();
          break;
        }
        if (grid.Kind == GridKind::Joints) {
          CopyJoint(grid.Frame, grid);
        } else {
          CopyMember(grid.Frame, grid);
        }
        DrawCurrentRow(grid, true);
        break;
      case Request::Move:
        if (key.Move != 0) MoveBy(grid, key.Move);
        break;
    }
  }
}

}  // namespace

void TableFooter(int itemCount, int taggedItem) {
  SetColor(Black, Brown);
  // Also turns off the cursor that AskCopyQuestions shows for its answers.
  HideCursor();
  int row = 23;
  for (std::string_view line : FooterRows) PrintAt(row++, 1, Cp(line));
  // Eight characters from column 56, which cover the NO of the footer text.
  if (taggedItem != 0) PrintAt(25, 56, FormatMask("Num: ###", {taggedItem}));
  PrintAt(25, 70, FormatMask("####", {itemCount}));
  SetColor(LightGrey, Black);
}

void JointTable(FrameModel& frame, Progress& progress) {
  // The other members keep their defaults, so each opening starts at item 1 with no tag.
  GridState grid{.Kind = GridKind::Joints, .Frame = frame, .ItemCount = JointItems(frame)};
  RunGrid(grid);
  progress.ProgressStep = 3;
  progress.JointsDescribed = true;
}

void MemberTable(FrameModel& frame, Progress& progress) {
  GridState grid{.Kind = GridKind::Members, .Frame = frame, .ItemCount = MemberItems(frame)};
  RunGrid(grid);
  // Runs once, after the last edit, so that it works from the final end joints.
  ComputeMemberGeometry(frame);
  progress.ProgressStep = 4;
  progress.MembersDescribed = true;
}

}  // namespace kestrel
