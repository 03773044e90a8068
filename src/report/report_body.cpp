/*
 * Builds the body of the report from a solved or unsolved frame: first its description, then the
 * result tables. A section function sends its headings and then one masked row per joint, member
 * or load to a ReportLineOut, so the same code serves the printer and a list of strings. Rows are
 * formatted into one buffer per section and are valid only until the next row, so a receiver that
 * keeps lines must copy them. Data that the fixed tables have no columns for is added by the
 * functions of model_lines.
 */
#include "report/report_body.h"

#include <cassert>

#include "analysis/analysis.h"
#include "format/masks.h"
#include "format/text.h"
#include "report/model_lines.h"

namespace kestrel {
namespace {

// The two columns differ so that the values end together: five places from 39 and nine places from
// 35 both end in column 43.
constexpr int CountColumn = 39;
constexpr int ModulusColumn = 35;

// The label, blanks up to (not including) column, then the value.
std::string LabelledValue(std::string_view label, int column, std::string_view mask,
                          MaskValue value) {
  // The margin is added before the padding, so column counts from the left edge of the line. For
  // column 39 the label is filled to 38 characters and the value starts in the 39th.
  return PadRight(Margin(label), static_cast<std::size_t>(column - 1)) + FormatMask(mask, {value});
}

const char* PinMark(float pinned) { return pinned != 0 ? "Y" : "N"; }

// A table row: the left margin, then the row mask with the values. The line
// is reused from row to row, so that a table of any length allocates once.
const std::string& MarginRow(std::string& line, std::string_view mask,
                             std::initializer_list<MaskValue> values) {
  // The returned reference is to the caller's line, so the next call overwrites what an earlier
  // one returned.
  line.assign(ReportLeftMargin - 1, ' ');
  AppendRowMask(line, mask, values);
  return line;
}

void CountSection(const FrameModel& frame, const ReportLineOut& out) {
  out(Margin("FRAME DESCRIPTION"));
  out(LabelledValue("  Number of Joints:", CountColumn, "#####", frame.JointCount));
  out(LabelledValue("  Number of members:", CountColumn, "#####", frame.MemberCount));
  out(LabelledValue("  Quan Supported Joints:", CountColumn, "#####", frame.SupportedJointCount));
  out(LabelledValue("  Quan Support Restraints:", CountColumn, "#####",
                    frame.SupportRestraintCount));
  out(LabelledValue("  Modulus of Elasticity:", ModulusColumn, "#########", frame.ElasticModulus));
  out("");
}

void JointSection(const FrameModel& frame, const ReportLineOut& out) {
  std::string line;
  out(Margin("======================== Describe Joints ======================="));
  out(Margin("           Coordinates    Restraints     --- Loads & Moments ---"));
  out(Margin("  No.      X         Y     X  Y  M       X         Y         M"));
  const auto& fixed = frame.DofRestrained;
  const auto& load = frame.DofLoad;
  for (int j = 1; j <= JointTotal(frame); ++j) {
    // Restraints and loads are stored by degree of freedom, not by joint, so the joint number is
    // first turned into its three indexes.
    const JointDofs d = DofsOf(j);
    out(MarginRow(line, JointRowMask,
                  {j, frame.JointX[j], frame.JointY[j], fixed[d.X], fixed[d.Y], fixed[d.Rotation],
                   load[d.X], load[d.Y], load[d.Rotation]}));
  }
  out("");
}

void MemberSection(const FrameModel& frame, const ReportLineOut& out) {
  std::string line;
  out(Margin("============================ Describe Members =========================="));
  out(Margin("       Ends Pin'd      Moment   Cross   ------------- loads ------------"));
  out(Margin(" No   1   2  1 2       Inert.   Section Mk Case Weight    Start   Length"));
  for (int m = 1; m <= MemberTotal(frame); ++m) {
    const char* pin1 = PinMark(frame.MemberPinned[m].End1);
    const char* pin2 = PinMark(frame.MemberPinned[m].End2);
    // The loads of the kinds frame files hold; the others have a table of
    // their own (ModelDescriptionLines).
    const int loads = LoadTotal(frame, m);
    // True until a load of this member has been printed. It cannot be replaced by k == 1: if load
    // 1 is of a model kind, load 2 is the one that must carry the member's own columns, and load 3
    // then gets the short row.
    bool first = true;
    for (int k = 1; k <= loads; ++k) {
      const MemberLoad& load = MemberLoadAt(frame, m, k);
      const LoadKindInfo* kind = FindLoadKind(load.LoadType);
      // A load whose type is unknown stays in this table, shown by its number, because
      // ModelLoadTable passes it over.
      if (kind != nullptr && !kind->InFrameFiles) continue;
      if (first) {
        out(MarginRow(line, MemberLoadRowMask,
                      {m, frame.MemberEnd1[m], frame.MemberEnd2[m], pin1, pin2,
                       frame.MemberInertia[m], frame.MemberArea[m], k, load.LoadType,
                       load.LoadWeight, load.LoadStart, load.LoadLength}));
      } else {
        out(MarginRow(line, ExtraLoadRowMask,
                      {k, load.LoadType, load.LoadWeight, load.LoadStart, load.LoadLength}));
      }
      first = false;
    }
    // Reached with first still true when the member has no loads or only loads of model kinds; it
    // then gets a row without load columns, so that no member is missing from the table.
    if (first) {
      out(MarginRow(line, MemberRowMask,
                    {m, frame.MemberEnd1[m], frame.MemberEnd2[m], pin1, pin2,
                     frame.MemberInertia[m], frame.MemberArea[m]}));
    }
  }
  out("");
}

void DisplacementSection(const FrameModel& frame, const ReportLineOut& out) {
  std::string line;
  out(Margin("=============== Joint Displacements ================"));
  out(Margin("Joint    ---- X ----     ---- Y ----  -- Rotation --"));
  const auto& shift = frame.JointDisplacement;
  for (int j = 1; j <= JointTotal(frame); ++j) {
    const JointDofs d = DofsOf(j);
    out(MarginRow(line, DisplacementMask, {j, shift[d.X], shift[d.Y], shift[d.Rotation]}));
  }
  out("");
}

void EndForceSection(const FrameModel& frame, const ReportLineOut& out) {
  std::string line;
  out(Margin("==================== Member Axial and Shear End Forces ================="));
  out(Margin("     ------------ Axial -------------  ------------ Shear -------------"));
  out(Margin("Mbr             End1             End2             End1             End2"));
  for (int m = 1; m <= MemberTotal(frame); ++m) {
    const EndValues& f = frame.MemberEndForce[m];
    // The end forces are numbered from 1, three to an end: axial, shear and moment of end 1 are 1
    // to 3, those of end 2 are 4 to 6. The row groups them by kind, hence 1, 4, 2, 5;
    // MomentSection takes 3 and 6.
    out(MarginRow(line, ForceMask, {m, f[1], f[4], f[2], f[5]}));
  }
  out("");
}

void MomentSection(const FrameModel& frame, const ReportLineOut& out) {
  std::string line;
  out(Margin("======= Member Moment Forces ========"));
  out(Margin("Mbr             End1             End2"));
  for (int m = 1; m <= MemberTotal(frame); ++m) {
    const EndValues& f = frame.MemberEndForce[m];
    out(MarginRow(line, MomentMask, {m, f[3], f[6]}));
  }
  out("");
}

void ReactionSection(const FrameModel& frame, const ReportLineOut& out) {
  std::string line;
  out(Margin("================ Support Reactions ================="));
  out(Margin("Joint    ---- X ----   ----- Y -----   -- Moment ---"));
  const auto& fixed = frame.DofRestrained;
  const auto& reaction = frame.SupportReaction;
  // Ends at the first joint whose rotation index passes DofTotal, so the three indexes used below
  // stay within the degrees of freedom in use.
  for (int j = 1; DofsOf(j).Rotation <= DofTotal(frame); ++j) {
    const JointDofs d = DofsOf(j);
    // A spring or an inclined support also gives a joint a reaction without any restraint flag
    // being set, so the flags alone would drop such joints.
    if (fixed[d.X] + fixed[d.Y] + fixed[d.Rotation] <= 0 && !HasSupportBeyondRestraints(frame, j)) {
      continue;
    }
    out(MarginRow(line, DisplacementMask, {j, reaction[d.X], reaction[d.Y], reaction[d.Rotation]}));
  }
}

}  // namespace

void FrameDescriptionLines(const FrameModel& frame, const ReportLineOut& out) {
  // The sections index the tables straight from the counts, so the storage must match them. This
  // is checked only in builds that keep assert.
  assert(StorageFitsCounts(frame));
  CountSection(frame, out);
  JointSection(frame, out);
  MemberSection(frame, out);
  ModelDescriptionLines(frame, out);
}

void ResultTableLines(const FrameModel& frame, const ReportLineOut& out) {
  assert(StorageFitsCounts(frame));
  DisplacementSection(frame, out);
  EndForceSection(frame, out);
  MomentSection(frame, out);
  ReactionSection(frame, out);
  // Must come directly after ReactionSection, which leaves out its closing empty line; the
  // inclined table brings its own when it has rows.
  InclinedReactionLines(frame, out);
}

std::vector<std::string> ResultTableLines(const FrameModel& frame) {
  std::vector<std::string> lines;
  // Each line is copied into a string of its own, because the view points into a buffer that the
  // next row reuses.
  ResultTableLines(frame, [&lines](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

void PrintReportBody(ReportJob& job) {
  const ReportLineOut out = [&job](std::string_view line) {
    // NextReportLine goes before every line, the empty ones included, so that the job is made
    // ready for a line before it is sent.
    NextReportLine(job);
    SendReportLine(job, line);
  };
  FrameDescriptionLines(job.Frame, out);
  // Results that are out of date are still printed; the notice stands between the description,
  // which is read from the frame as it is now, and the tables it warns about.
  if (!job.ResultsCurrent) out(Margin(StaleResultsNotice));
  ResultTableLines(job.Frame, out);
}

}  // namespace kestrel
