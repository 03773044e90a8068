/*
 * Writes the design report as paged text to a sink. SendDesignText runs the same line makers
 * twice: first into a counter, to learn the page each section starts on and the last page, then
 * into a ReportJob with those numbers filled in. Both passes must give the same number of lines,
 * so the counting pass uses empty result arrays of the right size in place of the costly work
 * along the members. The line makers hand over one line per call and leave page breaks to the
 * receiving callback. The finished bytes are gathered by Pieces before they reach the sink.
 */
#include "output/design_text.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <vector>

#include "format/masks.h"
#include "format/text.h"
#include "output/solve_text.h"
#include "report/report_body.h"

namespace kestrel {
namespace {

// The bytes go to the sink in pieces of about this size.
constexpr std::size_t SendPiece = std::size_t{1} << 20;

// Wide enough for the longest label, "Project number:" with 15 characters, so the values on the
// front page start in one column.
constexpr std::size_t TitleLabelWidth = 18;
constexpr std::size_t NoteWidth = 64;
// Serves both as the length of the rules and as the wrapping width, so a heading stays within its
// rules unless a single word is longer.
constexpr std::size_t HeadingWidth = 72;

// The tables of the structure and of a case's loads, in the printed report's
// way: joints with their coordinates and restraints, members with their
// length, the loads of a case with the name of their kind.
constexpr std::string_view JointStructureMask = "###    #####.##  #####.##  #  #  #";
// The two ! fields take one character each, the Y or N of PinMark.
constexpr std::string_view MemberStructureMask =
    "### ### ###  ! ! #########.## ######.## ######.##";
// The backslashes and the blanks between them are one text field, for the name of the load's kind.
constexpr std::string_view MemberLoadTableMask =
    "### ###  \\                        \\ +########.##  ######.##  ######.##";
// A member's largest deflections: its length, the deflection relative to its
// chord with its place and the length over it, the largest displacement with
// its place.
constexpr std::string_view DeflectionMask =
    "###  ######.##  +####.######  ######.##  \\    \\  #####.######  ######.##";

// Bytes gathered into pieces for the sink.
class Pieces {
 public:
  // Put appends before it tests the size, so the buffer can pass SendPiece by the length of one
  // Put; the extra 4096 bytes leave room for that without growing. Only a reference to the sink is
  // held, so the sink must outlive this object.
  explicit Pieces(const ReportSink& send) : send_(send) { bytes_.reserve(SendPiece + 4096); }
  Pieces(const Pieces&) = delete;
  Pieces& operator=(const Pieces&) = delete;
  void Put(std::string_view bytes) {
    bytes_ += bytes;
    if (bytes_.size() >= SendPiece) Flush();
  }
  // Has to be called after the last Put, as no destructor sends what is left. With nothing
  // gathered the sink is not called.
  void Flush() {
    if (!bytes_.empty()) send_(bytes_);
    bytes_.clear();
  }

 private:
  const ReportSink& send_;
  std::string bytes_;
};

// The heading of a section between two rules, in lines of the rules' width.
void HeadingLines(const std::string& heading, const ReportLineOut& out) {
  // A long heading takes more than one line between the rules, so both passes must be given the
  // same heading text.
  const std::string rule(HeadingWidth, '*');
  out(Margin(rule));
  for (const std::string& line : WrappedLines(heading, HeadingWidth)) out(Margin(line));
  out(Margin(rule));
  out("");
}

void NoteLines(const std::vector<std::string>& lines, const ReportLineOut& out) {
  for (const std::string& line : lines) out(Margin(line));
}

// "--- text ---" in width columns.
std::string Banner(std::string_view text, std::size_t width) {
  std::string line(text);
  // Text that leaves two columns or fewer comes back without dashes, cut to the width if it is
  // longer.
  if (line.size() + 2 >= width) return line.substr(0, width);
  // An odd number of dashes puts the extra one on the right: " Absolute " is 10 characters, so in
  // 23 columns it gets 6 on the left and 7 on the right.
  const std::size_t left = (width - line.size()) / 2;
  return std::string(left, '-') + line + std::string(width - left - line.size(), '-');
}

// The row mask appended to the left margin, in line (reused row to row).
const std::string& Row(std::string& line, std::string_view mask,
                       std::initializer_list<MaskValue> values) {
  // Drops the previous row. The returned reference is to this same buffer, so the text must be
  // used before the next call with it.
  line.assign(ReportLeftMargin - 1, ' ');
  AppendRowMask(line, mask, values);
  return line;
}

const char* PinMark(float pinned) { return pinned != 0 ? "Y" : "N"; }

// ------------------------------------------------------------------ the front page

struct ContentsEntry {
  std::string Title;
  // Stays 0 until the counting pass reaches the section.
  int Page = 0;
};

void TitleLine(std::string_view label, const std::string& value, const ReportLineOut& out) {
  out(Margin(Joined({"  ", PadRight(label, TitleLabelWidth), ReplaceCp437Controls(value)})));
}

// The number of lines depends on how many entries there are, not on their page numbers: 14 fixed
// lines plus one per entry, so 24 for ten sections. That is why it can be counted while the pages
// are still 0.
void FrontLines(const FrameModel& frame, const DesignTitle& title,
                const std::vector<ContentsEntry>& contents, const ReportLineOut& out) {
  const ProjectInfo& p = frame.Project;
  out(Margin("CALCULATION REPORT"));
  out("");
  TitleLine("Project:", p.ProjectName, out);
  TitleLine("Location:", p.ProjectLocation, out);
  TitleLine("Project number:", p.ProjectCode, out);
  TitleLine("Designation:", title.Designation, out);
  TitleLine("Designer:", p.DesignerName, out);
  TitleLine("Date:", p.ProjectDate, out);
  TitleLine("Checked by:", title.CheckedBy, out);
  TitleLine("Revision:", title.Revision, out);
  TitleLine("Program:", title.Program, out);
  out("");
  out(Margin(PadRight("CONTENTS", static_cast<std::size_t>(ReportWidth) - 4) + "Page"));
  for (const ContentsEntry& entry : contents) {
    std::string text = Joined({"  ", ReplaceCp437Controls(entry.Title)});
    const std::size_t room = static_cast<std::size_t>(ReportWidth) - 8;
    // Cutting to room also protects the subtraction below, which is unsigned and would wrap for a
    // longer text. A title cut here gets no dots as leader.
    if (text.size() > room) text = text.substr(0, room - 3) + "...";
    text += ' ';
    // Text, blank and dots together come to room + 1 columns, and the 7 of the number bring the
    // line to ReportWidth, where the word "Page" ends too. A text 10 short of room gets 10 dots.
    text.append(room + 1 - text.size(), '.');
    out(Margin(text + RightNumber(static_cast<float>(entry.Page), 7)));
  }
  out("");
}

// ------------------------------------------------------------------ the sections

TableStyle StyleOf(const DesignRun& run) {
  // The same style goes to both passes, because a labelled style adds rows of units and so changes
  // the number of lines.
  TableStyle style;
  style.UnitNames = run.UnitNames;
  style.Spelling = UnitSpelling::Ascii;
  style.PrinterWidth = true;
  return style;
}

void UnitsLines(const DesignRun& run, const ReportLineOut& out) {
  NoteLines(UnitsNoteLines(run.UnitNames, UnitSpelling::Ascii, NoteWidth), out);
  out("");
  NoteLines(SignNoteLines(NoteWidth), out);
  out("");
}

void StructureLines(const FrameModel& frame, const TableStyle& style, const ReportLineOut& out) {
  FrameCountLines(frame, out, style);
  std::string line;
  const std::string length = style.Unit(Quantity::Length);
  out(Margin("======================== Joints ========================"));
  out(Margin("           Coordinates    Restraints"));
  out(Margin("  No.      X         Y     X  Y  M"));
  // The empty first text leaves the joint number without a unit, and the restraint columns at the
  // end are given none.
  if (style.Labelled()) out(Margin(UnitsRow(JointStructureMask, {"", length, length})));
  const auto& fixed = frame.DofRestrained;
  for (int j = 1; j <= JointTotal(frame); ++j) {
    const JointDofs d = DofsOf(j);
    // Joints count from 1, and DofsOf gives the places of the joint's three restraints in
    // DofRestrained.
    out(Row(line, JointStructureMask,
            {j, frame.JointX[j], frame.JointY[j], fixed[d.X], fixed[d.Y], fixed[d.Rotation]}));
  }
  out("");
  out(Margin("============================== Members ==============================="));
  out(Margin("       Ends Pin'd      Moment   Cross"));
  out(Margin(" No   1   2  1 2       Inert.   Section    Length"));
  if (style.Labelled()) {
    out(Margin(UnitsRow(MemberStructureMask, {"", "", "", "", "", style.Unit(Quantity::Inertia),
                                              style.Unit(Quantity::Area), length})));
  }
  for (int m = 1; m <= MemberTotal(frame); ++m) {
    out(Row(line, MemberStructureMask,
            {m, frame.MemberEnd1[m], frame.MemberEnd2[m], PinMark(frame.MemberPinned[m].End1),
             PinMark(frame.MemberPinned[m].End2), frame.MemberInertia[m], frame.MemberArea[m],
             frame.MemberLength[m]}));
  }
  out("");
}

void CaseLoadLines(const FrameModel& frame, const TableStyle& style, const ReportLineOut& out) {
  std::string line;
  out(Margin("================ Joint Loads ================="));
  const std::vector<JointLoadRow> joints = JointLoadRows(frame);
  if (joints.empty()) {
    out(Margin("No joint loads."));
  } else {
    out(Margin("Joint    ---- X ----     ---- Y ----  -- Moment ---"));
    const std::string force = style.Unit(Quantity::Force);
    if (style.Labelled()) {
      out(Margin(UnitsRow(DisplacementMask, {"", force, force, style.Unit(Quantity::Moment)})));
    }
    for (const JointLoadRow& r : joints) {
      out(Row(line, DisplacementMask, {r.Joint, r.X, r.Y, r.Moment}));
    }
  }
  out("");
  out(Margin("======================== Member Loads ========================"));
  // Asked beforehand because the table heading is printed before ForEachMemberLoad runs, which
  // does not tell whether it will find a load.
  if (MemberLoadTotal(frame) == 0) {
    out(Margin("No member loads."));
  } else {
    // The 29 blanks make "Value" end in column 48, where the mask's value field ends: 7 for the
    // two numbers, 2 blanks, 26 for the kind, 1 blank and 12 for the value.
    out(Margin("Mbr Load  Kind" + std::string(29, ' ') + "Value      Start     Length"));
    if (style.Labelled()) {
      const std::string length = style.Unit(Quantity::Length);
      out(Margin(UnitsRow(MemberLoadTableMask, {"", "", "", "", length, length})));
    }
    ForEachMemberLoad(frame, [&](const MemberLoadRow& r) {
      out(Row(line, MemberLoadTableMask,
              {r.Member, r.Number, r.Kind, r.Load.LoadWeight, r.Load.LoadStart,
               r.UsesLength ? r.Load.LoadLength : 0.0F}));
    });
    NoteLines(WrappedLines("Value: the whole load, along the member's y axis (x for an axial "
                           "load); for a kind in X or Y spread over a length its intensity per "
                           "length of the member, or of its projection where the kind says so; "
                           "for a moment, the moment. Start: from end 1.",
                           NoteWidth),
              out);
  }
  out("");
}

// The length over a deflection, fitted to the six columns of its field.
std::string LengthOver(double length, double deflection) {
  // A deflection of zero or NaN gives a dash in the last of the six columns instead of a division.
  // Otherwise the sign is dropped: a length of 6 and a deflection of -0.0125 give 480.
  if (!(std::fabs(deflection) > 0)) return "     -";
  return FittedNumber(static_cast<float>(std::round(length / std::fabs(deflection))), 6);
}

void DeflectionLines(const SolvedResults& results, const AlongMembers& along,
                     const TableStyle& style, const ReportLineOut& out) {
  out("");
  out(Margin("========================= Member Deflections ========================="));
  // The banners lie over the columns of DeflectionMask: 16 to pass the member and its length, 31
  // for value, place and ratio (12 + 2 + 9 + 2 + 6), then 2 blanks and 23 for the absolute value
  // and its place (12 + 2 + 9).
  out(Margin(std::string(16, ' ') + Banner(" Relative to the chord ", 31) + "  " +
             Banner(" Absolute ", 23)));
  out(Margin(UnitsRow(DeflectionMask, {"Mbr", "Length", "Value", "At", "L/defl", "Value", "At"})));
  if (style.Labelled()) {
    const std::string length = style.Unit(Quantity::Length);
    out(Margin(UnitsRow(DeflectionMask, {"", length, length, length, "", length, length})));
  }
  const FrameModel& frame = results.Frame;
  std::string line;
  for (int m = 1; m <= MemberTotal(frame); ++m) {
    // Indexed by the member's number, which starts at 1, so the vector needs one slot more than
    // there are members.
    const MemberDeflections& d = along.Deflections[static_cast<std::size_t>(m)];
    out(Row(line, DeflectionMask,
            {m, frame.MemberLength[m], d.Chord.Value, d.Chord.At,
             LengthOver(frame.MemberLength[m], d.Chord.Value), d.Absolute.Value, d.Absolute.At}));
  }
  out(Margin("Relative: along y, to the chord between the member's displaced ends"));
  out(Margin("(its own bending); L/defl: its length over that. Absolute: the largest"));
  out(Margin("displacement of any point of the member. At: distance from end 1."));
}

// The result tables of a case or combination, its span maxima and minima,
// its deflections and its equilibrium check; counting, without working out
// anything along the members.
void ResultLines(const SolvedResults& results, const TableStyle& style, bool counting,
                 const ReportLineOut& out) {
  AlongMembers along;
  // The counting pass prints default values from arrays of the full size. Lines made from them
  // must be as many as from real values; a line printed only for certain values would shift the
  // page numbers in the contents.
  if (counting) {
    const auto members = static_cast<std::size_t>(MemberTotal(results.Frame)) + 1;
    along.Extremes.resize(members);
    along.Deflections.resize(members);
  } else {
    along = AlongMembersOf(results, true);
  }
  ResultTableLines(results.Frame, out, style);
  SpanLines(results, along, style, out);
  DeflectionLines(results, along, style, out);
  EquilibriumLines(results.Diagnostics, style, out);
  out("");
}

void CombinationTableLines(const DesignRun& run, const ReportLineOut& out) {
  // The name column is at least 12 wide and otherwise two more than the longest name, so a name of
  // 14 characters makes it 16. At most 40 of it is taken off the room for the sums, which keeps a
  // very long name from using up that room.
  std::size_t width = 12;
  for (const Combination& c : run.Combinations) width = std::max(width, c.Name.size() + 2);
  out(Margin("========================= Combinations ========================="));
  out(Margin(PadRight("Name", width) + "Factors and load cases"));
  // A long sum goes on over lines of its own column.
  const std::size_t room = static_cast<std::size_t>(ReportWidth) - std::min<std::size_t>(width, 40);
  for (std::size_t k = 0; k < run.Combinations.size(); ++k) {
    std::string name = PadRight(run.Combinations[k].Name, width);
    for (const std::string& part : WrappedLines(CombinationExpression(run, k), room)) {
      out(Margin(ReplaceCp437Controls(name + part)));
      // The name stands on the first line only; blanks of the same width put the following lines
      // under the factors.
      name.assign(width, ' ');
    }
  }
  out("");
}

void EnvelopeSectionLines(const DesignRun& run, const TableStyle& style, bool counting,
                          const ReportLineOut& out) {
  const FrameModel& frame = StructureOf(run);
  const std::vector<std::string> names = EnvelopeNames(run);
  Envelope envelope;
  if (counting) {
    // Arrays are indexed by freedom number from the last joint's rotation downwards, so one slot
    // more than that index is needed. Members likewise count from 1.
    const auto dofs = static_cast<std::size_t>(DofsOf(JointTotal(frame)).Rotation) + 1;
    envelope.Displacement.resize(dofs);
    envelope.Reaction.resize(dofs);
    envelope.Members.resize(static_cast<std::size_t>(MemberTotal(frame)) + 1);
  } else {
    envelope = EnvelopeOf(run.Cases, EnvelopeOver(run), true);
  }
  EnvelopeText text;
  text.Names = names;
  text.Style = style;
  text.Deflections = true;
  // The finished lines are passed through ReplaceCp437Controls here, since they are made elsewhere
  // and carry the names of the combinations.
  EnvelopeTextLines(frame, envelope, text,
                    [&out](std::string_view line) { out(ReplaceCp437Controls(line)); });
  out("");
}

void SectionLines(const DesignRun& run, const DesignSection& section, const TableStyle& style,
                  bool counting, const ReportLineOut& out) {
  HeadingLines(ReplaceCp437Controls(section.Heading), out);
  // A new DesignPart needs its own branch here; without one its section would be a bare heading in
  // both passes.
  switch (section.Part) {
    case DesignPart::Units:
      UnitsLines(run, out);
      break;
    case DesignPart::Structure:
      StructureLines(StructureOf(run), style, out);
      break;
    case DesignPart::Case:
      CaseLoadLines(run.Cases[section.Index].Frame, style, out);
      // The loads are printed for each case, but the results only when there are no combinations,
      // which otherwise carry the result tables in their own sections.
      if (CaseResultsShown(run)) {
        WithCaseResults(run, section.Index, [&](const SolvedResults& results) {
          ResultLines(results, style, counting, out);
        });
      }
      break;
    case DesignPart::Combinations:
      CombinationTableLines(run, out);
      break;
    case DesignPart::Combination:
      // The combination is written into a frame copy in the counting pass too; counting spares
      // only the work along the members.
      WithCombinationResults(run, section.Index, [&](const SolvedResults& results) {
        ResultLines(results, style, counting, out);
      });
      break;
    case DesignPart::Envelope:
      EnvelopeSectionLines(run, style, counting, out);
      break;
    case DesignPart::Extra:
      // These lines go out without Margin, so their maker has to include any left margin it wants.
      for (const std::string& line : run.Extras[section.Index].Lines) {
        out(ReplaceCp437Controls(line));
      }
      break;
  }
}

}  // namespace

int SendDesignText(const DesignRun& run, const DesignTitle& title, int firstPage,
                   const ReportSink& send) {
  const FrameModel& frame = StructureOf(run);
  const std::vector<DesignSection> sections = DesignSections(run);
  const TableStyle style = StyleOf(run);

  // The first pass counts the lines, so that the contents and every footer
  // can name pages that are still to come.
  std::size_t count = 0;
  // Counts calls, not line ends in the text, so a line maker must pass exactly one printed line
  // per call.
  const ReportLineOut counter = [&count](std::string_view) { ++count; };
  std::vector<ContentsEntry> contents;
  // The entries must be there before the front page is counted, as each takes a line of its own.
  for (const DesignSection& s : sections) contents.push_back({s.Title, 0});
  FrontLines(frame, title, contents, counter);
  for (std::size_t i = 0; i < sections.size(); ++i) {
    contents[i].Page = firstPage + BodyLinePage(count);
    SectionLines(run, sections[i], style, true, counter);
  }
  // The last line has index count - 1; the test for 0 keeps that unsigned subtraction from
  // wrapping.
  const int lastPage = firstPage + BodyLinePage(count == 0 ? 0 : count - 1);

  // Declared before the job, whose callback refers to it, so it is still there for as long as the
  // job is.
  Pieces pieces(send);
  ReportState state;
  state.PageNumber = firstPage;
  ReportJob job(frame, state, title.Designation, [&pieces](std::string_view b) { pieces.Put(b); });
  // Set before anything is printed, so that the first footer can already name the last page.
  job.LastPage = lastPage;
  const ReportLineOut out = [&job](std::string_view line) {
    NextReportLine(job);
    SendReportLine(job, line);
  };
  PrintPageHeader(job);
  FrontLines(frame, title, contents, out);
  // Same sections, order and style as in the counting pass; a difference here would make the
  // printed page numbers wrong.
  for (const DesignSection& s : sections) SectionLines(run, s, style, false, out);
  FinishReport(job);
  // Comes after FinishReport, which can still put bytes into the buffer.
  pieces.Flush();
  return state.PageNumber - firstPage;
}

}  // namespace kestrel
