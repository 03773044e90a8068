#include "entry/member_screen.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "core/startup.h"
#include "entry/field_loop.h"
#include "format/masks.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "shell/screen_helpers.h"
#include "shell/sketch_key.h"

namespace kestrel {
namespace {

constexpr int End1Column = 27;
constexpr int End2Column = 34;
constexpr int PropertyColumn = 33;
// Joint numbers go to 32000, so the end fields take five characters.
constexpr int JointNumberWidth = 5;
constexpr int NumberWidth = 12;
// The length of a load starts at column 71: nine characters keep the field,
// and the position after it, on the screen.
constexpr int LoadLengthWidth = 9;

void DrawMemberScreen(const FrameModel& frame, int member) {
  DrawScreenFrame();
  ShowEntryHelp();
  PrintAt(5, 4, "DESCRIBE MEMBER NUMBER: " + NumberText(static_cast<float>(member)));
  SetColor(Black, LightGrey);
  PrintAt(5, 40, "No  Type  Weight    Start     Length");
  SetColor(LightGrey, Black);
  PrintAt(6, 4, "                     End 1  End 2");
  PrintAt(7, 4, "Joint Number:");
  PrintAt(7, End1Column, NumberText(frame.MemberEnd1[member]));
  PrintAt(7, End2Column, NumberText(frame.MemberEnd2[member]));
  PrintAt(8, 4, "Pinned (0=no/1=yes):");
  PrintAt(8, End1Column, NumberText(frame.MemberPinned[member].End1));
  PrintAt(8, End2Column, NumberText(frame.MemberPinned[member].End2));
  PrintAt(10, 4, "Moment of Inertia:");
  PrintAt(10, PropertyColumn, NumberText(frame.MemberInertia[member]));
  PrintAt(11, 4, "Cross Sectional Area:");
  PrintAt(11, PropertyColumn, NumberText(frame.MemberArea[member]));
  PrintAt(12, 4, "Number of Loads on Member:");
  PrintAt(12, PropertyColumn, NumberText(frame.MemberLoadCount[member]));
  SetColor(Brown, Black);
  DrawDoubleRule(13);
  SetColor(Black, LightGrey);
  PrintAt(13, 25, " Member Description Information ");
  SetColor(Cyan, Black);
  PrintAt(14, 2,
          Cp(" Jt num at ea end of mbr│    TYPES OF LOADS       │ Weight = magnitud of the"));
  PrintAt(15, 2,
          Cp(" Show if end is pinned. │ 1) Point    2) Uniform  │ load.  Start is distance"));
  PrintAt(16, 2, Cp(" ───────────────────────┤ 3) Increase from left   │ from lowest numbered"));
  PrintAt(17, 2, Cp(" Describe Engineering   │ 4) Increase from right  │ joint.  Length = 0 for"));
  PrintAt(18, 2, Cp(" properties of member.  │ 5) Axial - along member │ point loads."));
  SetColor(LightGrey, Black);
}

// The length is shown as its plain text when that fits before the frame's
// right edge, else with fewer digits, so it never runs off the row.
std::string LoadLengthText(float length) {
  const std::string text = NumberText(length);
  if (static_cast<int>(text.size()) <= LoadLengthWidth) return text;
  const std::string fitted = FittedNumber(length, LoadLengthWidth);
  return fitted.substr(std::min(fitted.find_first_not_of(' '), fitted.size()));
}

void ShowLoads(const FrameModel& frame, int member, int count) {
  for (int k = 1; k <= count; ++k) {
    const MemberLoad& load = frame.MemberLoads[member][static_cast<std::size_t>(k)];
    const int row = k + 5;
    PrintAt(row, 40, FormatMask("##", {k}));
    PrintAt(row, MemberLoadColumns[1], NumberText(load.LoadType));
    PrintAt(row, MemberLoadColumns[2], NumberText(load.LoadWeight));
    PrintAt(row, MemberLoadColumns[3], NumberText(load.LoadStart));
    PrintAt(row, MemberLoadColumns[4], LoadLengthText(load.LoadLength));
  }
}

// The type takes the kinds the dialogue takes, numbered from 1; the other
// values the bounds of the kind the type names.
int EditLoadField(MemberLoad& load, int row, int field) {
  const int column = MemberLoadColumns[static_cast<std::size_t>(field)];
  if (field == 1) {
    const int highest = HighestLoadType(LoadUse::Dialogue);
    const int width = static_cast<int>(std::to_string(highest).size());
    return EditNumberAt(row, column, load.LoadType, 1, static_cast<float>(highest), width,
                        NumberField::Whole);
  }
  const LoadBounds& bounds = LoadBoundsOf(load.LoadType);
  switch (field) {
    case 2:
      return EditNumberAt(row, column, load.LoadWeight, bounds.Weight.Lower, bounds.Weight.Upper,
                          NumberWidth);
    case 3:
      return EditNumberAt(row, column, load.LoadStart, bounds.Start.Lower, bounds.Start.Upper,
                          NumberWidth);
    default:
      return EditNumberAt(row, column, load.LoadLength, bounds.Length.Lower, bounds.Length.Upper,
                          LoadLengthWidth);
  }
}

}  // namespace

int LoadTable(FrameModel& frame, int member) {
  // Rows 6 to 12 hold seven loads; those above the seventh of a member read
  // with more stay as they are.
  const int count = std::clamp(LoadTotal(frame, member), 1, MaxMemberLoads);
  ShowLoads(frame, member, count);
  int k = 1;
  for (;;) {
    int exit = FieldEnter;
    MemberLoad& load = frame.MemberLoads[member][static_cast<std::size_t>(k)];
    for (int field = 1; field <= 4 && exit == FieldEnter; ++field) {
      exit = EditLoadField(load, k + 5, field);
    }
    if (exit == FieldF10) break;
    k = WrapIndex(k + exit, count);
  }
  return FieldDown;
}

void MemberScreen(FrameModel& frame, int member) {
  const SketchOffer offer(MemberFocus(member));
  DrawMemberScreen(frame, member);
  const NumberField whole = NumberField::Whole;
  // A frame file may give a member up to ten loads, more than the screen lets
  // the user enter: the count such a member came with stays acceptable (and
  // wide enough to be seen whole), so that leaving the field keeps its loads.
  const float countLimit =
      std::max(static_cast<float>(MaxMemberLoads), static_cast<float>(LoadTotal(frame, member)));
  const int countWidth = static_cast<int>(NumberText(countLimit).size());
  float& end1 = frame.MemberEnd1[member];
  float& end2 = frame.MemberEnd2[member];
  EndPair& pinned = frame.MemberPinned[member];
  RunFieldLoop(7, [&](int field) {
    switch (field) {
      case 1:
        return EditNumberAt(7, End1Column, end1, 1, frame.JointCount, JointNumberWidth, whole);
      case 2:
        return EditNumberAt(7, End2Column, end2, 1, frame.JointCount, JointNumberWidth, whole);
      case 3:
        return EditNumberAt(8, End1Column, pinned.End1, 0, 1, 1, whole);
      case 4:
        return EditNumberAt(8, End2Column, pinned.End2, 0, 1, 1, whole);
      case 5:
        return EditNumberAt(10, PropertyColumn, frame.MemberInertia[member], 0, HugeValue,
                            NumberWidth);
      case 6:
        return EditNumberAt(11, PropertyColumn, frame.MemberArea[member], 0, HugeValue,
                            NumberWidth);
      default: {
        float& loads = frame.MemberLoadCount[member];
        const int exit = EditNumberAt(12, PropertyColumn, loads, 0, countLimit, countWidth, whole);
        if (exit == FieldEnter && loads > 0) return LoadTable(frame, member);
        return exit;
      }
    }
  });
  // Load starts are measured from end 1, the lower-numbered joint.
  if (end2 < end1) {
    std::swap(end1, end2);
    std::swap(pinned.End1, pinned.End2);
  }
}

}  // namespace kestrel
