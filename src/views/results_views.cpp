/*
 * Shows calculated results as scrolling text tables. Each view function packs its headings, item
 * count and a row formatter into a ViewLayout, which OpenView draws and then scrolls by
 * alternating ReadViewKey and DrawRows until a key sets ViewDone. The formatters read the frame by
 * reference at every redraw, so nothing is copied and the frame must outlive the open view. Index
 * checks in the small helpers let the tables open even when result storage is shorter than the
 * joint or member count.
 */
#include "views/results_views.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>

#include "analysis/analysis.h"
#include "format/masks.h"
#include "format/text.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "shell/menu.h"
#include "shell/screen_helpers.h"
#include "shell/sketch_key.h"

namespace kestrel {
namespace {

// Element i of a table, or 0 when the table has no element i.
float ValueAt(const OneBased<float>& table, long long i) {
  // The lower bound matters because tables start at 1: index 0 would otherwise pass the Count
  // test.
  return i >= 1 && static_cast<std::size_t>(i) <= table.Count() ? table[static_cast<std::size_t>(i)]
                                                                : 0.0f;
}

// Only the member number is checked; i must be an end-force index 1..6. The views use 1 and 4 for
// axial force, 2 and 5 for shear, 3 and 6 for moment.
float EndForce(const FrameModel& frame, int member, int i) {
  if (member < 1 || static_cast<std::size_t>(member) > frame.MemberEndForce.Count()) return 0.0f;
  return frame.MemberEndForce[static_cast<std::size_t>(member)][static_cast<std::size_t>(i)];
}

// Any non-zero flag counts, so 0.5 restrains as 1 does; a flag beyond the stored table reads as 0,
// meaning free.
bool HasRestraint(const FrameModel& frame, int joint) {
  const JointDofs dofs = DofsOf(joint);
  return ValueAt(frame.DofRestrained, dofs.X) != 0 || ValueAt(frame.DofRestrained, dofs.Y) != 0 ||
         ValueAt(frame.DofRestrained, dofs.Rotation) != 0;
}

// The list of supported joints left by the last calculation, when it belongs
// to the storage the frame holds now.
bool SupportListIsCurrent(const FrameModel& frame, int joints) {
  const float count = frame.RestrainedJointCount;
  // The count is stored as a float, so NaN, infinity, negatives and fractions are rejected before
  // it is converted to an int.
  if (!std::isfinite(count) || count < 0 || count != std::nearbyint(count)) return false;
  if (count > static_cast<float>(std::min<std::size_t>(frame.SupportJointList.Count(),
                                                       static_cast<std::size_t>(joints)))) {
    return false;
  }
  const int n = ItemTotal(count);
  float previous = 0;
  for (int k = 1; k <= n; ++k) {
    const float joint = frame.SupportJointList[k];
    // Entries must be whole and strictly ascending from above 0, which also rules out zeros and
    // duplicates: 2, 5, 5 fails at the third entry. NaN fails the first comparison, since it is
    // unequal even to itself.
    if (joint != std::nearbyint(joint) || joint <= previous || joint > static_cast<float>(joints)) {
      return false;
    }
    previous = joint;
  }
  // A count of 0 gets here without reading an entry, so an empty list is accepted as current.
  return true;
}

struct ViewLayout {
  std::vector<std::string_view> Heading;
  // Must lie below the last heading line: two headings leave row 3 free, the three of ForceView
  // push the data to row 4.
  int FirstDataRow;
  int ItemCount;
  std::function<std::string(int)> Row;  // the formatted row of item n, 1..ItemCount
};

struct ViewState {
  // Number of items scrolled off above the window, kept within 0..ItemCount. At ItemCount the
  // window holds only "." rows.
  int ScrollTop = 0;
  bool ViewDone = false;
};

ViewLayout DisplacementView(const FrameModel& frame) {
  return {{"=============== Joint Displacements ================",
           "Joint    ---- X ----     ---- Y ----  -- Rotation --"},
          ViewFirstRow,
          JointTotal(frame),
          [&frame](int n) {
            const JointDofs dofs = DofsOf(n);
            return FormatRowMask(DisplacementMask,
                                 {n, ValueAt(frame.JointDisplacement, dofs.X),
                                  ValueAt(frame.JointDisplacement, dofs.Y),
                                  ValueAt(frame.JointDisplacement, dofs.Rotation)});
          }};
}

ViewLayout ForceView(const FrameModel& frame) {
  return {{"============================== Axial and Shear End Forces "
           "=============================",
           "     ------------- Axial ------------  ------------ Shear -------------",
           "Mbr             End1             End2             End1             End2"},
          ViewFirstRow + 1,
          MemberTotal(frame),
          [&frame](int n) {
            return FormatRowMask(ForceMask, {n, EndForce(frame, n, 1), EndForce(frame, n, 4),
                                             EndForce(frame, n, 2), EndForce(frame, n, 5)});
          }};
}

ViewLayout MomentView(const FrameModel& frame) {
  return {{"========== Member Moments============", "Mbr             End1             End2"},
          ViewFirstRow,
          MemberTotal(frame),
          [&frame](int n) {
            return FormatRowMask(MomentMask, {n, EndForce(frame, n, 3), EndForce(frame, n, 6)});
          }};
}

// Here n is a position in the joint list, not a joint number: with joints {2, 5}, item 2 shows
// joint 5. The list is captured by reference and must outlive the layout.
ViewLayout ReactionView(const FrameModel& frame, const std::vector<int>& joints) {
  return {{"================ Support Reactions =================",
           "Joint    ---- X ----   ----- Y -----   -- Moment ---"},
          ViewFirstRow,
          static_cast<int>(joints.size()),
          [&frame, &joints](int n) {
            const int joint = joints[static_cast<std::size_t>(n - 1)];
            const JointDofs dofs = DofsOf(joint);
            return FormatRowMask(DisplacementMask, {joint, ValueAt(frame.SupportReaction, dofs.X),
                                                    ValueAt(frame.SupportReaction, dofs.Y),
                                                    ValueAt(frame.SupportReaction, dofs.Rotation)});
          }};
}

// Runs once per view; scrolling repaints only the data rows, so headings and footer must stay
// outside FirstDataRow..ViewLastRow.
void DrawHeading(const ViewLayout& view) {
  ClearScreen();
  SetColor(Black, Brown);
  int row = 1;
  for (std::string_view text : view.Heading) PrintAt(row++, 1, PadRight(text, 80));
  // "\x18\x19" are the up and down arrows of code page 437.
  PrintAt(
      25, 1,
      PadRight(CenterText("Use \x18\x19PgUp PgDn Home End to view, F10 or ESC for View Menu", 80),
               80));
  // DrawRows sets no colours itself and relies on these.
  SetColor(LightGrey, Black);
}

// Every row is written across the whole screen width: a row lengthened by a
// "%" overflow field leaves nothing behind when the window scrolls, and never
// runs on into the next row or the footer.
void DrawRows(const ViewLayout& view, const ViewState& state) {
  // OpenView calls this once more after the leaving key; returning here avoids a needless repaint.
  if (state.ViewDone) return;
  for (int row = view.FirstDataRow; row <= ViewLastRow; ++row) {
    Locate(row, 1);
    HideCursor();
    // With ScrollTop 5 and data from row 3, row 3 shows item 6 and row 24 shows item 27. The sum
    // is widened so that a large ScrollTop cannot overflow an int.
    const long long n = static_cast<long long>(state.ScrollTop) + (row - view.FirstDataRow) + 1;
    const std::string text = n <= view.ItemCount ? view.Row(static_cast<int>(n)) : ".";
    Print(PadRight(text, 80));
  }
}

// Waits for an accepted key and applies it; refused keys beep.
void ReadViewKey(const ViewLayout& view, ViewState& state) {
  const int count = view.ItemCount;
  for (;;) {
    const Key key = ReadKey();
    if (!key.Extended) {
      if (key == Keys::Esc) {
        state.ViewDone = true;
        return;
      }
      Beep();
      continue;
    }
    switch (key.Code) {
      case Keys::Up.Code:
        state.ScrollTop = std::max(0, state.ScrollTop - 1);
        return;
      case Keys::Down.Code:
        state.ScrollTop = std::min(count, state.ScrollTop + 1);
        return;
      case Keys::PgUp.Code:
        // A page is 21 rows. Windows starting at row 3 hold 22, so one row stays visible across a
        // page; the force view holds exactly 21 and keeps none.
        state.ScrollTop = std::max(0, state.ScrollTop - ViewPage);
        return;
      case Keys::PgDn.Code:
        // With 30 items, PgDn from 21 gives min(30, 42) = 30. The addition is done in long long
        // before clamping.
        state.ScrollTop = static_cast<int>(
            std::min<long long>(count, static_cast<long long>(state.ScrollTop) + ViewPage));
        return;
      case Keys::Home.Code:
        state.ScrollTop = 0;
        return;
      case Keys::End.Code:
        state.ScrollTop = count;
        return;
      case Keys::F10.Code:
        state.ViewDone = true;
        return;
      case Keys::F9.Code:
        // The break leaves the switch, not the loop, so the wait for a key goes on without a
        // redraw by DrawRows.
        if (!OpenSketch()) Beep();
        break;
      default:
        Beep();
        break;
    }
  }
}

void ShowStaleNotice() {
  // A 40-character notice starts at (80 - 40) / 2 + 1 = 21 and ends at column 60. The notice must
  // not exceed 80 characters, because the subtraction is unsigned.
  const auto column = static_cast<int>((80 - StaleResultsNotice.size()) / 2) + 1;
  SetColor(Black, LightGrey);
  PrintAt(StaleNoticeRow, column, StaleResultsNotice);
  SetColor(LightGrey, Black);
}

// The state is local, so each opening starts at the first item.
void OpenView(const ViewLayout& view) {
  ViewState state;
  DrawHeading(view);
  DrawRows(view, state);
  while (!state.ViewDone) {
    ReadViewKey(view, state);
    DrawRows(view, state);
  }
}

}  // namespace

std::vector<int> ReactionJoints(const FrameModel& frame) {
  const int joints = JointTotal(frame);
  std::vector<int> list;
  if (SupportListIsCurrent(frame, joints)) {
    const int n = ItemTotal(frame.RestrainedJointCount);
    for (int k = 1; k <= n; ++k) list.push_back(static_cast<int>(frame.SupportJointList[k]));
    return list;
  }
  // Each joint owns three restraint flags, so only joints with all three stored are scanned: 5
  // joints with 12 flags give min(5, 4) = 4.
  const int stored = static_cast<int>(
      std::min<std::size_t>(static_cast<std::size_t>(joints), frame.DofRestrained.Count() / 3));
  for (int joint = 1; joint <= stored; ++joint) {
    if (HasRestraint(frame, joint)) list.push_back(joint);
  }
  return list;
}

void ViewResults(const FrameModel& frame, Progress& progress) {
  const SketchOffer offer;
  progress.ProgressStep = 6;
  // Kept outside the loop so that the menu is handed the previous choice again after a view
  // closes.
  int resultsChoice = 1;
  // The last menu item is the way out. The case numbers below follow the item order, so a new view
  // needs its case and its item at the same position.
  const int leave = static_cast<int>(ResultsMenu.Items.size());
  for (;;) {
    DrawScreenFrame();
    // Repeated each round, because DrawScreenFrame and the views draw over the screen.
    if (!progress.ResultsCurrent) ShowStaleNotice();
    RunMenu(ResultsMenu, resultsChoice);
    if (resultsChoice == leave) return;
    switch (resultsChoice) {
      case 1:
        OpenView(DisplacementView(frame));
        break;
      case 2:
        OpenView(ForceView(frame));
        break;
      case 3:
        OpenView(MomentView(frame));
        break;
      case 4: {
        // Needs a named variable: ReactionView keeps a reference to it, and a temporary passed
        // there would be gone before OpenView formats a row.
        const std::vector<int> joints = ReactionJoints(frame);
        OpenView(ReactionView(frame, joints));
        break;
      }
      default:
        break;
    }
  }
}

}  // namespace kestrel
