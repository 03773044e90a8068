/*
 * Prints the tables of springs, settlements, inclined supports, temperatures, self weight and
 * model loads as text lines, handed one at a time to the caller's ReportLineOut. A table function
 * walks the joints or members from 1, picks the rows that hold something and passes them to
 * AddRow, which sends the headings ahead of the first one. EndTable then closes the table, or does
 * nothing when no row came. TableLines carries that state from call to call, so EndTable must come
 * after the last AddRow.
 */
#include "report/model_lines.h"

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/masks.h"
#include "format/text.h"

namespace kestrel {
namespace {

constexpr std::string_view JointValuesMask = "###   +########.####  +########.####  +########.####";
// InclinedTable uses the first 14 characters alone: 6 for the joint column and 8 for the angle. A
// change of widths here must be carried over to its substr.
constexpr std::string_view AngleMask = "###   +####.##   +#########.####";
constexpr std::string_view TemperatureMask =
    "###   +####.######  +####.####  +#####.###  +#####.###";
constexpr std::string_view WeightMask = "###   +#########.####  +#########.####";
constexpr std::string_view LoadKindMask =
    "### [##] \\                                  \\ +######.## #####.## #####.##";

// A direction of (0, 0) stands for no inclined support; a held direction has at least one cosine
// that is not 0.
bool Inclined(const FrameModel& frame, int joint) {
  const DirectionCosines& n = frame.JointSupportDirection[joint];
  return n.Cos != 0 || n.Sin != 0;
}

// The direction an inclined support holds, in degrees from +X (-180..180).
double HeldAngle(const FrameModel& frame, int joint) {
  // Call this only for a joint that Inclined accepts: atan2(0, 0) gives 0, which would read as a
  // support held along +X. Sin goes first, so Cos 0 and Sin 1 give 90, and Cos -1 and Sin 0 give
  // 180.
  const DirectionCosines& n = frame.JointSupportDirection[joint];
  return std::atan2(static_cast<double>(n.Sin), static_cast<double>(n.Cos)) * 180 /
         std::numbers::pi;
}

// Tests the three values one by one instead of their sum, so that +5 in X and -5 in Y do not
// cancel out.
bool AnyOf(const OneBased<float>& table, const JointDofs& d) {
  return table[d.X] != 0 || table[d.Y] != 0 || table[d.Rotation] != 0;
}

// A table whose headings are printed with its first row only, so that a frame
// without such rows prints none of it.
struct TableLines {
  // Out is kept as a reference and the headings as views, so both must outlive the table. That is
  // why SelfWeightTable builds its factor text in a named string before the table.
  TableLines(const ReportLineOut& out, std::initializer_list<std::string_view> headings)
      : Out(out), Headings(headings) {}
  const ReportLineOut& Out;
  std::vector<std::string_view> Headings;
  bool Headed = false;
  std::string Line;
};

void AddRow(TableLines& table, std::string_view mask, std::initializer_list<MaskValue> values) {
  if (!table.Headed) {
    // An empty heading goes out as an empty line, without passing through Margin;
    // InclinedReactionLines uses this for the gap above its title.
    for (std::string_view heading : table.Headings)
      table.Out(heading.empty() ? "" : Margin(heading));
    table.Headed = true;
  }
  // Starts the row over with ReportLeftMargin - 1 blanks, so that the mask begins in column
  // ReportLeftMargin. AppendRowMask adds to the line, so without this the previous row would still
  // be in it.
  table.Line.assign(ReportLeftMargin - 1, ' ');
  AppendRowMask(table.Line, mask, values);
  table.Out(table.Line);
}

// The notes under a table that has rows, and the empty line after it.
void EndTable(TableLines& table, std::initializer_list<std::string_view> notes) {
  // Without rows even the notes and the empty line are left out, so that an absent table leaves no
  // gap in the report.
  if (!table.Headed) return;
  for (std::string_view note : notes) table.Out(Margin(note));
  table.Out("");
}

// A table of the joints whose three values in values are not all 0.
void JointTable(const FrameModel& frame, const OneBased<float>& values, std::string_view title,
                const ReportLineOut& out) {
  TableLines table{out, {title, "Joint    ---- X ----     ---- Y ----  -- Rotation --"}};
  for (int j = 1; j <= JointTotal(frame); ++j) {
    const JointDofs d = DofsOf(j);
    // One value that is not 0 is enough for a row, and the row then shows all three, zeros
    // included.
    if (AnyOf(values, d))
      AddRow(table, JointValuesMask, {j, values[d.X], values[d.Y], values[d.Rotation]});
  }
  EndTable(table, {});
}

void InclinedTable(const FrameModel& frame, const ReportLineOut& out) {
  TableLines table{out, {"========= Inclined Supports ==========", "Joint   Held at deg"}};
  for (int j = 1; j <= JointTotal(frame); ++j) {
    if (Inclined(frame, j)) AddRow(table, AngleMask.substr(0, 14), {j, HeldAngle(frame, j)});
  }
  EndTable(table,
           {"Held along the direction given (from X, counter-clockwise);", "free across it."});
}

void TemperatureTable(const FrameModel& frame, const ReportLineOut& out) {
  TableLines table{out,
                   {"=================== Member Temperatures ====================",
                    "Mbr      Expansion        Depth      Change    Gradient"}};
  for (int m = 1; m <= MemberTotal(frame); ++m) {
    // A coefficient or a depth alone does not earn a row; the change or the gradient must be other
    // than 0.
    if (frame.MemberTempChange[m] == 0 && frame.MemberTempGradient[m] == 0) continue;
    AddRow(table, TemperatureMask,
           {m, frame.MemberThermalCoeff[m], frame.MemberDepth[m], frame.MemberTempChange[m],
            frame.MemberTempGradient[m]});
  }
  EndTable(table, {"Gradient: the +y face (left of end 1 to end 2) less the -y face."});
}

void SelfWeightTable(const FrameModel& frame, const ReportLineOut& out) {
  if (frame.SelfWeightFactor == 0) return;
  const std::string factor = "  Factor: " + NumberText(frame.SelfWeightFactor);
  TableLines table{
      out, {"========== Self Weight ===========", factor, "Mbr     Unit weight      Per length"}};
  for (int m = 1; m <= MemberTotal(frame); ++m) {
    const std::optional<MemberLoad> load = SelfWeightOf(frame, m);
    // A member for which SelfWeightOf gives no load is passed over. If that holds for all of them,
    // the factor line is not printed either, since it is one of the headings.
    if (load) AddRow(table, WeightMask, {m, frame.MemberUnitWeight[m], load->LoadWeight});
  }
  EndTable(table, {"Per length: in -Y, factor x unit weight x area."});
}

void ModelLoadTable(const FrameModel& frame, const ReportLineOut& out) {
  TableLines table{out,
                   {"======================= Member Loads of the Model =====================",
                    "Mbr  No  Kind                                     Weight    Start   Length"}};
  for (int m = 1; m <= MemberTotal(frame); ++m) {
    for (int n = 1; n <= LoadTotal(frame, m); ++n) {
      const MemberLoad& load = MemberLoadAt(frame, m, n);
      const LoadKindInfo* kind = FindLoadKind(load.LoadType);
      // The reverse of the test in MemberSection, so that a load appears in one of the two tables
      // and not in both. A type that FindLoadKind does not know is left to MemberSection. n still
      // counts the skipped loads: if only load 2 of three is of a model kind, it is listed here as
      // No 2, and the member table shows 1 and 3.
      if (kind == nullptr || kind->InFrameFiles) continue;
      AddRow(table, LoadKindMask,
             {m, n, kind->Name, load.LoadWeight, load.LoadStart, load.LoadLength});
    }
  }
  EndTable(table, {"Weight: a total; for a spread load in X or Y an intensity per length,",
                   "or per length of the projection where it says so."});
}

}  // namespace

bool HasSupportBeyondRestraints(const FrameModel& frame, int joint) {
  return Inclined(frame, joint) || AnyOf(frame.DofSpring, DofsOf(joint));
}

void ModelDescriptionLines(const FrameModel& frame, const ReportLineOut& out) {
  JointTable(frame, frame.DofSpring, "============= Springs ==============", out);
  JointTable(frame, frame.DofSettlement, "=========== Settlements ============", out);
  InclinedTable(frame, out);
  TemperatureTable(frame, out);
  SelfWeightTable(frame, out);
  ModelLoadTable(frame, out);
}

void InclinedReactionLines(const FrameModel& frame, const ReportLineOut& out) {
  // Opens with an empty line because ReactionSection ends without one, and skips EndTable, so no
  // empty line follows the last row.
  TableLines table{out,
                   {"", "====== Reactions of Inclined Supports ======",
                    "Joint   Held at deg    Along that direction"}};
  for (int j = 1; j <= JointTotal(frame); ++j) {
    if (Inclined(frame, j)) {
      AddRow(table, AngleMask, {j, HeldAngle(frame, j), frame.InclinedReaction[j]});
    }
  }
}

}  // namespace kestrel
