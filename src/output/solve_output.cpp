/*
 * Turns solved results into the text tables or the JSON document of the solve command and sends
 * them to a stream. A SolvedResults pairs a frame with its diagnostics and a function giving a
 * member's state on demand, so a single frame, a load case and a combination go through the same
 * writers. Text is made line by line and handed to a LineOut, which collects it in a string; JSON
 * goes straight through a JsonWriter. Both end in Send, which flushes and raises an error when the
 * stream fails. Loops over joints and members count from 1, and values per degree of freedom are
 * found through DofsOf.
 */
#include "output/solve_output.h"

#include <algorithm>
#include <ostream>
#include <utility>

#include "core/errors.h"
#include "format/masks.h"
#include "format/text.h"
#include "output/json_writer.h"
#include "report/report_body.h"
#include "report/report_pages.h"

namespace kestrel {
namespace {

// Each column is 15 characters wide with 2 blanks between, matching the column heads in
// DiagnosticLines; a change here needs the same change there.
constexpr std::string_view SumsMask = "+#########.####  +#########.####  +#########.####";
// Equals the 15 blanks that open the column heads. The longest label, "Out of balance", has 14
// characters, so a blank still separates it from the sign of the first number.
constexpr std::size_t SumsLabelWidth = 15;

// The span table: a moment row with the member number, then a shear row,
// each as wide as the end-force rows.
constexpr std::string_view SpanMomentMask =
    "### !+#########.####  +#########.####  +#########.####  +#########.####";
// Four blanks take the place of "### ", so the V lands under the M and the values of both rows
// share their columns.
constexpr std::string_view SpanShearMask =
    "    !+#########.####  +#########.####  +#########.####  +#########.####";

// The envelope tables: a key (number and quantity), then the largest and the
// smallest value, each with the combination that gives it.
constexpr std::string_view EnvelopeValueMask = "+#########.####";
// Three places for the number, a blank and the longest quantity: 3 + 1 + 8 = 12 for "Rotation" or
// "Moment 1". A longer quantity would be cut by AppendKey.
constexpr std::size_t EnvelopeKeyWidth = 12;
// Two wider than EnvelopeKeyWidth because "M smallest" has 10 characters: 3 + 1 + 10 = 14.
constexpr std::size_t SpanKeyWidth = 14;
// The name column is never narrower than its own head; SendEnvelopeTables widens it for longer
// names.
constexpr std::size_t MinNameWidth = 11;  // "Combination"

// The heading of each case, combination and envelope in the text.
constexpr std::size_t HeadingWidth = 72;

// The JSON document and the envelope tables go out in pieces of about this size.
constexpr std::size_t JsonChunkBytes = 1 << 20;
// A limit that triggers sending, not a maximum: it is tested after a line is added, so a piece can
// exceed it by part of that line.
constexpr std::size_t TextChunkBytes = 1 << 20;

// ------------------------------------------------------------------ text

std::string SumsLine(std::string_view label, const EquilibriumSums& sums) {
  // The sums are narrowed to float for the mask; WriteSums passes them to the JSON writer without
  // this cast.
  return Margin(PadRight(label, SumsLabelWidth) +
                FormatMask(SumsMask, {static_cast<float>(sums.X), static_cast<float>(sums.Y),
                                      static_cast<float>(sums.Moment)}));
}

// The check of a solved frame after the result tables: the three sums and
// what is left of them, the residual, and the degrees of freedom that only
// the unit diagonal holds.
std::vector<std::string> DiagnosticLines(const AnalysisDiagnostics& d) {
  // Reactions carry the opposite sign to the loads they hold, so the three sums are added, not
  // subtracted. With Y sums of -10 from joint loads, -20 from member loads and 30 from reactions,
  // the balance is 0; what remains in a solved frame is round-off.
  const EquilibriumSums balance{d.JointLoads.X + d.MemberLoads.X + d.Reactions.X,
                                d.JointLoads.Y + d.MemberLoads.Y + d.Reactions.Y,
                                d.JointLoads.Moment + d.MemberLoads.Moment + d.Reactions.Moment};
  // The empty first string separates the check from the table before it.
  std::vector<std::string> lines = {
      "",
      Margin("================ Equilibrium Check ================="),
      Margin("               ------ X ------  ------ Y ------  --- Moment ----"),
      SumsLine("Joint loads", d.JointLoads),
      SumsLine("Member loads", d.MemberLoads),
      SumsLine("Reactions", d.Reactions),
      SumsLine("Out of balance", balance),
      Margin("Moments about the origin, counterclockwise positive."),
      Margin("Largest residual of K.x - load, relative to the largest load: " +
             NumberText(static_cast<float>(d.RelativeResidual))),
  };
  // An empty list still gets a line saying "none", so the reader can tell that the check was made.
  if (d.UnstiffenedDofs.empty()) {
    lines.push_back(Margin("Free degrees of freedom that no member stiffens: none"));
  } else {
    lines.push_back(Margin("Free degrees of freedom that no member stiffens (unit diagonal):"));
    for (const DofName& dof : d.UnstiffenedDofs) lines.push_back(Margin("  " + DescribeDof(dof)));
  }
  return lines;
}

// Receives each line of a table, without its line end.
using LineOut = std::function<void(std::string_view line)>;

// The largest and smallest span moment and shear of every member, with their
// distances from end 1 (one line reused for every row).
void SpanLines(const SolvedResults& results, const LineOut& out) {
  out("");
  out(Margin("==================== Member Span Maxima and Minima ====================="));
  out(Margin("     ------------ Largest ------------  ----------- Smallest ------------"));
  out(Margin("Mbr            Value               At            Value               At"));
  std::string line;
  for (int m = 1; m <= MemberTotal(results.Frame); ++m) {
    // The state is asked for once per member and its extremes serve both rows; for a combination,
    // StateOf goes through CombinationMemberState.
    const MemberExtremes e = ExtremesOf(results.StateOf(m));
    // assign drops the previous row but keeps the string's storage. The view given to out points
    // into this string, so a receiver must use or copy it before the next row is made.
    line.assign(ReportLeftMargin - 1, ' ');
    AppendRowMask(line, SpanMomentMask,
                  {m, "M", e.MaxMoment.Value, e.MaxMoment.At, e.MinMoment.Value, e.MinMoment.At});
    out(line);
    line.assign(ReportLeftMargin - 1, ' ');
    AppendRowMask(line, SpanShearMask,
                  {"V", e.MaxShear.Value, e.MaxShear.At, e.MinShear.Value, e.MinShear.At});
    out(line);
  }
  out(Margin("M moment: positive when the side to the right, looking from end 1 to"));
  out(Margin("end 2, is in tension. V shear = dM/dx. At: distance from end 1."));
}

// The result tables, the span table and the check, line by line.
void SolveLines(const SolvedResults& results, const LineOut& out) {
  ResultTableLines(results.Frame, out);
  SpanLines(results, out);
  for (const std::string& line : DiagnosticLines(results.Diagnostics)) out(line);
}

// Lines with their line ends, sent to out in pieces of about TextChunkBytes.
class TextPieces {
 public:
  // The reserve leaves room for the line that crosses the limit: the text is below TextChunkBytes
  // before a line is added, so a line of up to 4096 bytes with its line end fits without
  // reallocation.
  explicit TextPieces(std::ostream& out) : out_(out) { text_.reserve(TextChunkBytes + 4096); }
  // Out hands out a function bound to this object, and a copy would hold the same unsent text a
  // second time; deleting the copy constructor rules out moves as well.
  TextPieces(const TextPieces&) = delete;
  TextPieces& operator=(const TextPieces&) = delete;
  void Line(std::string_view line) {
    text_ += line;
    text_ += '\n';
    if (text_.size() >= TextChunkBytes) Flush();
  }
  // Must be called once more after the last line, because the destructor sends nothing and Line
  // flushes only at the limit. Clearing keeps the storage for the next piece.
  void Flush() {
    Send(out_, text_);
    text_.clear();
  }
  // The function returned holds a pointer to this object and may be used only while the object
  // lives.
  LineOut Out() {
    return [this](std::string_view line) { Line(line); };
  }

 private:
  std::ostream& out_;
  std::string text_;
};

// The title ends its own line and the second rule is followed by two line ends, the last of which
// makes the empty line before the first table.
std::string HeadingText(const std::string& title) {
  const std::string rule = Margin(std::string(HeadingWidth, '*'));
  return rule + '\n' + Margin(title) + '\n' + rule + "\n\n";
}

// ------------------------------------------------------------------ envelope text

std::string NameOf(std::span<const std::string> names, int index) {
  // An index below 0 or past the last name gives an empty name instead of a read out of range; the
  // text then shows blanks and the JSON an empty string. The sign is tested first, since a
  // negative index cast to size_t would become a huge number.
  return index >= 0 && static_cast<std::size_t>(index) < names.size()
             ? names[static_cast<std::size_t>(index)]
             : std::string();
}

// What the rows of one set of envelope tables share. Names is a view, so the strings it refers to
// must outlive the table.
struct EnvelopeTable {
  std::span<const std::string> Names;
  std::size_t NameWidth = MinNameWidth;
};

// Appends text cut or padded with blanks to width, as PadRight gives it.
void AppendPadded(std::string& line, std::string_view text, std::size_t width) {
  line.append(text.substr(0, std::min(text.size(), width)));
  if (text.size() < width) line.append(width - text.size(), ' ');
}

// Appends the key of a row: the joint or member number (on its first row
// only), then the quantity, padded to width.
void AppendKey(std::string& line, int number, bool firstRow, std::string_view quantity,
               std::size_t width) {
  // The line already holds the left margin, so the key's width is measured from here. For member 7
  // and "Moment 1" the key is "  7 Moment 1", exactly 12 characters, and is neither cut nor
  // padded.
  const std::size_t start = line.size();
  if (firstRow) {
    line += RightNumber(static_cast<float>(number), 3);
  } else {
    line.append(3, ' ');
  }
  line += ' ';
  line += quantity;
  const std::size_t size = line.size() - start;
  if (size > width) line.resize(start + width);
  if (size < width) line.append(width - size, ' ');
}

void AppendValue(std::string& line, double x) { AppendMask(line, EnvelopeValueMask, {x}); }

// One row: key, largest, its combination, smallest, its combination, made in
// line (reused from row to row).
const std::string& EnvelopeRow(std::string& line, const EnvelopeTable& table, int number,
                               bool firstRow, std::string_view quantity, const EnvelopeValue& e) {
  // The reference returned is to line itself, so the row is valid only until the next call with
  // the same string.
  line.assign(ReportLeftMargin - 1, ' ');
  AppendKey(line, number, firstRow, quantity, EnvelopeKeyWidth);
  line += "  ";
  AppendValue(line, e.Max);
  line += "  ";
  // The first name is padded so that the column of smallest values lines up in all rows; the
  // second ends the row and is left as it is, which avoids trailing blanks.
  AppendPadded(line, NameOf(table.Names, e.MaxOf), table.NameWidth);
  line += "  ";
  AppendValue(line, e.Min);
  line += "  ";
  line += NameOf(table.Names, e.MinOf);
  return line;
}

// The title and column heads of a table, after an empty line unless it is the first.
void EnvelopeHeading(const EnvelopeTable& table, std::string_view title, std::string_view key,
                     bool first, const LineOut& out) {
  if (!first) out("");
  out(Margin(title));
  // "Largest" and "Smallest" are set to end 17 characters after the column before them: the 2
  // blanks of the gap and the 15 of EnvelopeValueMask. The name column uses the table's width, the
  // same as in EnvelopeRow.
  out(Margin(PadRight(key, EnvelopeKeyWidth) + "          Largest  " +
             PadRight("Combination", table.NameWidth) + "         Smallest  Combination"));
}

// Sends four tables in order: joint displacements, member end forces, support reactions and span
// extremes. The envelope must come from a structure with this frame's joints and members, because
// the frame's counts and DOF numbers index its vectors unchecked.
void EnvelopeLines(const FrameModel& frame, const Envelope& envelope, const EnvelopeTable& table,
                   const LineOut& out) {
  static constexpr std::string_view Directions[] = {"X", "Y", "Rotation"};
  static constexpr std::string_view Reactions[] = {"X", "Y", "Moment"};
  // The empty entry at 0 lets the end forces, numbered 1 to 6, index this table directly.
  static constexpr std::string_view Ends[] = {"",        "Axial 1", "Shear 1", "Moment 1",
                                              "Axial 2", "Shear 2", "Moment 2"};
  std::string line;
  EnvelopeHeading(table,
                  "================ Envelope of Joint Displacements ================", "Joint",
                  true, out);
  const int joints = JointTotal(frame);
  for (int j = 1; j <= joints; ++j) {
    const JointDofs d = DofsOf(j);
    const int dofs[] = {d.X, d.Y, d.Rotation};
    // The number is printed on the first of the three rows only, so the rows of a joint read as
    // one group.
    for (int i = 0; i < 3; ++i) {
      out(EnvelopeRow(line, table, j, i == 0, Directions[i],
                      envelope.Displacement[static_cast<std::size_t>(dofs[i])]));
    }
  }
  EnvelopeHeading(table, "================ Envelope of Member End Forces =================", "Mbr",
                  false, out);
  for (int m = 1; m <= MemberTotal(frame); ++m) {
    for (int i = 1; i <= 6; ++i) {
      out(EnvelopeRow(line, table, m, i == 1, Ends[i],
                      envelope.Members[static_cast<std::size_t>(m)].EndForce[i]));
    }
  }
  EnvelopeHeading(table,
                  "================ Envelope of Support Reactions =================", "Joint",
                  false, out);
  for (int j = 1; j <= joints; ++j) {
    const JointDofs d = DofsOf(j);
    // Only a joint with no restrained degree of freedom is left out. One held in Y alone still
    // gets its three rows, X and Moment included, as in the JSON, where Supported makes the same
    // choice.
    if (frame.DofRestrained[d.X] == 0 && frame.DofRestrained[d.Y] == 0 &&
        frame.DofRestrained[d.Rotation] == 0) {
      continue;
    }
    const int dofs[] = {d.X, d.Y, d.Rotation};
    for (int i = 0; i < 3; ++i) {
      out(EnvelopeRow(line, table, j, i == 0, Reactions[i],
                      envelope.Reaction[static_cast<std::size_t>(dofs[i])]));
    }
  }
  out("");
  out(Margin("============ Envelope of Member Span Maxima and Minima ============="));
  out(Margin(PadRight("Mbr", SpanKeyWidth) + "            Value               At  " +
             "Combination"));
  for (int m = 1; m <= MemberTotal(frame); ++m) {
    const MemberEnvelope& e = envelope.Members[static_cast<std::size_t>(m)];
    // Each envelope value is listed twice, because one EnvelopeValue holds both the largest and
    // the smallest; the row's position decides which half is printed.
    const std::pair<std::string_view, const EnvelopeValue*> rows[] = {{"M largest", &e.Moment},
                                                                      {"M smallest", &e.Moment},
                                                                      {"V largest", &e.Shear},
                                                                      {"V smallest", &e.Shear}};
    for (std::size_t r = 0; r < 4; ++r) {
      const EnvelopeValue& v = *rows[r].second;
      // Even rows take the maximum and odd rows the minimum, so the order of rows must keep
      // alternating. Row 3, "V smallest", reads Min, MinAt and MinOf of the shear.
      const bool largest = r % 2 == 0;
      line.assign(ReportLeftMargin - 1, ' ');
      AppendKey(line, m, r == 0, rows[r].first, SpanKeyWidth);
      line += "  ";
      AppendValue(line, largest ? v.Max : v.Min);
      line += "  ";
      AppendValue(line, largest ? v.MaxAt : v.MinAt);
      line += "  ";
      line += NameOf(table.Names, largest ? v.MaxOf : v.MinOf);
      out(line);
    }
  }
  out(Margin("Largest: the largest span maximum of any combination; smallest: the"));
  out(Margin("smallest span minimum. At: distance from end 1."));
}

// Declared ahead because EnvelopeLines above serves it, while its body stands in the second
// unnamed namespace below, after its callers. text is the heading, taken by value and then reused
// as the buffer for the rows.
void SendEnvelopeTables(std::ostream& out, const FrameModel& frame, const Envelope& envelope,
                        std::span<const std::string> names, std::string text);

// ------------------------------------------------------------------ JSON

// Every document is written as a stream (JsonWriter): each value as it is
// reached, nothing built as a document first, in pieces of about a megabyte.

void WriteSums(JsonWriter& json, const EquilibriumSums& sums) {
  json.BeginObject();
  json.Key("x");
  json.Number(sums.X);
  json.Key("y");
  json.Number(sums.Y);
  json.Key("moment");
  json.Number(sums.Moment);
  json.EndObject();
}

// Names one degree of freedom by joint and direction: Direction 0, 1 and 2 give x, y and rotation.
// The words carry their own quotes because they are written with Raw.
void WriteDof(JsonWriter& json, const DofName& dof) {
  static constexpr std::string_view Directions[] = {"\"x\"", "\"y\"", "\"rotation\""};
  json.BeginObject();
  json.Key("joint");
  json.Integer(dof.Joint);
  json.Key("direction");
  json.Raw(Directions[dof.Direction % 3]);
  json.EndObject();
}

// Writes the key as well as the object, so it must be called inside an open object.
void WriteExtreme(JsonWriter& json, std::string_view key, const ExtremeValue& e) {
  json.Key(key);
  json.BeginObject();
  json.Key("value");
  json.Number(e.Value);
  json.Key("at");
  json.Number(e.At);
  json.EndObject();
}

// True when at least one of the joint's three degrees of freedom is restrained. It decides which
// joints appear under "reactions", both for a single set of results and for the envelope.
bool Supported(const FrameModel& frame, const JointDofs& dofs) {
  return frame.DofRestrained[dofs.X] != 0 || frame.DofRestrained[dofs.Y] != 0 ||
         frame.DofRestrained[dofs.Rotation] != 0;
}

// Joint j's three values of a per-DOF table: "joint", "x", "y" and the third key.
void WriteJointValues(JsonWriter& json, int j, const OneBased<float>& table,
                      std::string_view third) {
  // The table is indexed by DOF number, not by joint. Displacements and reactions are laid out
  // alike, so only the third key differs: "rotation" for one, "moment" for the other.
  const JointDofs dofs = DofsOf(j);
  json.BeginObject();
  json.Key("joint");
  json.Integer(j);
  json.Key("x");
  json.Number(table[dofs.X]);
  json.Key("y");
  json.Number(table[dofs.Y]);
  json.Key(third);
  json.Number(table[dofs.Rotation]);
  json.EndObject();
}

// Entry 0 is a filler so that end force i, from 1 to 6, finds its key at i. Results and envelope
// share these keys, so a rename changes both.
constexpr std::string_view EndKeys[] = {"",           "axial_end1", "shear_end1", "moment_end1",
                                        "axial_end2", "shear_end2", "moment_end2"};

// Member m's end forces, its span extremes and, when stations > 0, its
// stations.
void WriteMember(JsonWriter& json, const SolvedResults& results, int m, int stations) {
  const EndValues& f = results.Frame.MemberEndForce[m];
  // Kept in a local because both the extremes and the stations need it; a second call to StateOf
  // would repeat the work for a combination.
  const MemberState state = results.StateOf(m);
  const MemberExtremes e = ExtremesOf(state);
  json.BeginObject();
  json.Key("member");
  json.Integer(m);
  for (int i = 1; i <= 6; ++i) {
    json.Key(EndKeys[i]);
    json.Number(f[static_cast<std::size_t>(i)]);
  }
  json.Key("extremes");
  json.BeginObject();
  WriteExtreme(json, "max_moment", e.MaxMoment);
  WriteExtreme(json, "min_moment", e.MinMoment);
  WriteExtreme(json, "max_shear", e.MaxShear);
  WriteExtreme(json, "min_shear", e.MinShear);
  json.EndObject();
  // With 0 stations the key is absent, not an empty array.
  if (stations > 0) {
    json.Key("stations");
    json.BeginArray();
    for (const MemberSection& section : Stations(state, stations)) {
      json.BeginObject();
      json.Key("at");
      json.Number(section.At);
      json.Key("axial");
      json.Number(section.Axial);
      json.Key("shear");
      json.Number(section.Shear);
      json.Key("moment");
      json.Number(section.Moment);
      json.Key("transverse_displacement");
      json.Number(section.TransverseDisplacement);
      json.Key("axial_displacement");
      json.Number(section.AxialDisplacement);
      json.EndObject();
    }
    json.EndArray();
  }
  json.EndObject();
}

// The object of one set of results: displacements, member forces, reactions,
// equilibrium and diagnostics, then extra's keys.
void WriteResultsJson(JsonWriter& json, const SolvedResults& results, int stations,
                      const JsonKeys& extra = {}) {
  const FrameModel& frame = results.Frame;
  const AnalysisDiagnostics& d = results.Diagnostics;
  const int joints = JointTotal(frame);
  json.BeginObject();
  json.Key("displacements");
  json.BeginArray();
  for (int j = 1; j <= joints; ++j) WriteJointValues(json, j, frame.JointDisplacement, "rotation");
  json.EndArray();
  json.Key("member_forces");
  json.BeginArray();
  for (int m = 1; m <= MemberTotal(frame); ++m) WriteMember(json, results, m, stations);
  json.EndArray();
  json.Key("reactions");
  json.BeginArray();
  for (int j = 1; j <= joints; ++j) {
    // Joints without a support are skipped, so the position in this array says nothing about the
    // joint; a reader has to go by the "joint" key.
    if (Supported(frame, DofsOf(j))) WriteJointValues(json, j, frame.SupportReaction, "moment");
  }
  json.EndArray();
  json.Key("equilibrium");
  json.BeginObject();
  json.Key("joint_loads");
  WriteSums(json, d.JointLoads);
  json.Key("member_loads");
  WriteSums(json, d.MemberLoads);
  json.Key("reactions");
  WriteSums(json, d.Reactions);
  json.Key("relative_residual");
  json.Number(d.RelativeResidual);
  json.EndObject();
  json.Key("diagnostics");
  json.BeginObject();
  json.Key("unstiffened_dofs");
  json.BeginArray();
  for (const DofName& dof : d.UnstiffenedDofs) WriteDof(json, dof);
  json.EndArray();
  json.EndObject();
  // Runs while the object is still open, so extra must write whole pairs of key and value and
  // close whatever it opens. An empty function is skipped, since calling one would throw.
  if (extra) extra(json);
  json.EndObject();
}

// ------------------------------------------------------------------ envelope JSON

// The largest and smallest value with the names of the combinations that give
// them; with at, the distances of the span envelope as well.
void WriteEnvelopeValue(JsonWriter& json, const EnvelopeValue& e,
                        std::span<const std::string> names, bool at) {
  // The names go through String because they come from the input, while the fixed words of the
  // document are written with Raw. The distances are written only for span values, as
  // displacements, reactions and end forces have no position along a member.
  json.BeginObject();
  json.Key("max");
  json.Number(e.Max);
  if (at) {
    json.Key("max_at");
    json.Number(e.MaxAt);
  }
  json.Key("max_combination");
  json.String(NameOf(names, e.MaxOf));
  json.Key("min");
  json.Number(e.Min);
  if (at) {
    json.Key("min_at");
    json.Number(e.MinAt);
  }
  json.Key("min_combination");
  json.String(NameOf(names, e.MinOf));
  json.EndObject();
}

// Joint j's envelope of a per-DOF table: "joint", "x", "y" and the third key.
void WriteJointEnvelope(JsonWriter& json, int j, const std::vector<EnvelopeValue>& values,
                        std::string_view third, std::span<const std::string> names) {
  const JointDofs d = DofsOf(j);
  json.BeginObject();
  json.Key("joint");
  json.Integer(j);
  json.Key("x");
  WriteEnvelopeValue(json, values[static_cast<std::size_t>(d.X)], names, false);
  json.Key("y");
  WriteEnvelopeValue(json, values[static_cast<std::size_t>(d.Y)], names, false);
  json.Key(third);
  WriteEnvelopeValue(json, values[static_cast<std::size_t>(d.Rotation)], names, false);
  json.EndObject();
}

void WriteEnvelopeJson(JsonWriter& json, const FrameModel& frame, const Envelope& envelope,
                       std::span<const std::string> names, bool overCases) {
  const int joints = JointTotal(frame);
  json.BeginObject();
  json.Key("over");
  // Tells a reader whether the names under "max_combination" and "min_combination" are load cases
  // or combinations; those keys stay the same for both.
  json.Raw(overCases ? "\"cases\"" : "\"combinations\"");
  json.Key("displacements");
  json.BeginArray();
  for (int j = 1; j <= joints; ++j) {
    WriteJointEnvelope(json, j, envelope.Displacement, "rotation", names);
  }
  json.EndArray();
  json.Key("member_forces");
  json.BeginArray();
  for (int m = 1; m <= MemberTotal(frame); ++m) {
    json.BeginObject();
    json.Key("member");
    json.Integer(m);
    for (int i = 1; i <= 6; ++i) {
      json.Key(EndKeys[i]);
      WriteEnvelopeValue(json, envelope.Members[static_cast<std::size_t>(m)].EndForce[i], names,
                         false);
    }
    json.EndObject();
  }
  json.EndArray();
  json.Key("reactions");
  json.BeginArray();
  for (int j = 1; j <= joints; ++j) {
    if (Supported(frame, DofsOf(j)))
      WriteJointEnvelope(json, j, envelope.Reaction, "moment", names);
  }
  json.EndArray();
  // Kept apart from "member_forces", which holds the values at the ends; here the extremes lie
  // along the span, so at is true and the distances are written.
  json.Key("member_extremes");
  json.BeginArray();
  for (int m = 1; m <= MemberTotal(frame); ++m) {
    const MemberEnvelope& e = envelope.Members[static_cast<std::size_t>(m)];
    json.BeginObject();
    json.Key("member");
    json.Integer(m);
    json.Key("moment");
    WriteEnvelopeValue(json, e.Moment, names, true);
    json.Key("shear");
    WriteEnvelopeValue(json, e.Shear, names, true);
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
}

// A writer that sends its pieces to out.
JsonWriter::Sink SendTo(std::ostream& out) {
  // Captures the stream by reference, so out must outlive the writer that holds this sink.
  return [&out](std::string_view piece) { Send(out, piece); };
}

// ------------------------------------------------------------------ load cases

std::vector<std::string> CaseNames(const std::vector<LoadCase>& cases) {
  std::vector<std::string> names;
  for (const LoadCase& c : cases) names.push_back(c.Name);
  return names;
}

// Writes each combination in turn into one frame of the structure and hands
// its results to write.
template <class Write>
void EachCombination(const LoadCaseRun& run, Write write) {
  // Besides saving the copy of a frame, this return keeps front() from being reached when there
  // are neither combinations nor cases. A run with combinations must have at least one case.
  if (run.Combinations.empty()) return;
  // A copy of the first case supplies the structure, its counts and restraints, and
  // StoreCombination puts the results of each combination into it. One copy serves them all, so
  // memory does not grow with the number of combinations.
  FrameModel frame = run.Cases.front().Frame;
  for (const Combination& combination : run.Combinations) {
    StoreCombination(run.Cases, combination, frame);
    const AnalysisDiagnostics diagnostics = CombinationDiagnostics(run.Cases, combination);
    // The results refer to the shared frame, to this round's diagnostics and to the combination.
    // write must finish with them before it returns and keep none of them, as the next round
    // replaces the frame's contents.
    const SolvedResults results{
        frame,
        [&run, &combination](int m) { return CombinationMemberState(run.Cases, combination, m); },
        diagnostics};
    write(combination, results);
  }
}

}  // namespace

// The result and its StateOf hold references, not copies: frame and diagnostics must both outlive
// it, so neither may be a temporary that ends before the results are used.
SolvedResults ResultsOfFrame(const FrameModel& frame, const AnalysisDiagnostics& diagnostics) {
  return SolvedResults{frame, [&frame](int m) { return MemberStateOf(frame, m); }, diagnostics};
}

// The flush comes before the test so that a failure to pass on buffered bytes shows up at this
// piece and not at a later one. An empty piece still flushes and tests the stream.
void Send(std::ostream& out, std::string_view bytes) {
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.flush();
  if (!out) RaiseError(ErrDeviceIo, LocOutputWrite, "standard output could not be written");
}

// Holds the whole text in memory; SendSolveText produces the same lines without doing so.
std::string SolveText(const SolvedResults& results) {
  std::string text;
  SolveLines(results, [&text](std::string_view line) {
    text += line;
    text += '\n';
  });
  return text;
}

void SendSolveText(std::ostream& out, const SolvedResults& results) {
  TextPieces text(out);
  SolveLines(results, text.Out());
  // Sends what is left below the limit. Without it the end of the text would be lost, and for a
  // small frame all of it.
  text.Flush();
}

void SendLoadCaseText(std::ostream& out, const LoadCaseRun& run) {
  const std::vector<std::string> names = CaseNames(run.Cases);
  bool first = true;
  // Remembers whether a heading has been made yet, so an empty line goes before each one but the
  // first. It must be called once per heading, in the order of output.
  auto heading = [&first](const std::string& title) {
    std::string text = first ? "" : "\n";
    first = false;
    return text + HeadingText(title);
  };
  for (std::size_t c = 0; c < run.Cases.size(); ++c) {
    const LoadCase& loadCase = run.Cases[c];
    // Files may be shorter than Cases; a case without an entry gets a heading that ends after the
    // colon.
    const std::string file = c < run.Files.size() ? run.Files[c] : std::string();
    // The heading goes out directly and the tables through a buffer of their own. The order holds
    // because SendSolveText flushes that buffer before it returns.
    Send(out, heading("LOAD CASE " + loadCase.Name + ": " + file));
    SendSolveText(out, ResultsOfFrame(loadCase.Frame, loadCase.Outcome.Diagnostics));
  }
  EachCombination(run, [&](const Combination& combination, const SolvedResults& results) {
    Send(out,
         heading("COMBINATION " + combination.Name + " = " + CombinationText(combination, names)));
    SendSolveText(out, results);
  });
  // The envelope comes last and is optional. When it is set, Cases must not be empty, since the
  // first case's frame supplies the joints, members and restraints of the tables.
  if (run.EnvelopeOf == nullptr) return;
  SendEnvelopeTables(out, run.Cases.front().Frame, *run.EnvelopeOf, run.EnvelopeNames,
                     heading(run.EnvelopeOverCases ? "ENVELOPE OF THE LOAD CASES"
                                                   : "ENVELOPE OF THE COMBINATIONS"));
}

void SendSolveJson(std::ostream& out, const SolvedResults& results, int stations,
                   const JsonKeys& extra) {
  // The writer passes on finished pieces while the results are still being walked, so an error
  // midway leaves part of a document already sent. Finish must follow the closing of the outer
  // object.
  JsonWriter json(SendTo(out), JsonChunkBytes);
  WriteResultsJson(json, results, stations, extra);
  json.Finish();
}

// For a caller with its own document: it writes the key before the object where one is needed, and
// calls Finish itself.
void WriteResultObject(JsonWriter& json, const SolvedResults& results, int stations,
                       const JsonKeys& extra) {
  WriteResultsJson(json, results, stations, extra);
}

void WriteEnvelopeObject(JsonWriter& json, const FrameModel& frame, const Envelope& envelope,
                         std::span<const std::string> names, bool overCases) {
  WriteEnvelopeJson(json, frame, envelope, names, overCases);
}

std::string ResultsHeading(const std::string& title) { return HeadingText(title); }

void SendEnvelopeText(std::ostream& out, const FrameModel& frame, const Envelope& envelope,
                      std::span<const std::string> names, const std::string& title) {
  SendEnvelopeTables(out, frame, envelope, names, HeadingText(title));
}

namespace {

// The envelope tables after their heading, sent in pieces: the tables of a
// large frame have many rows.
void SendEnvelopeTables(std::ostream& out, const FrameModel& frame, const Envelope& envelope,
                        std::span<const std::string> names, std::string text) {
  EnvelopeTable table{names, MinNameWidth};
  // The column takes the longest name, with 11 as the least: names of 3 and 14 bytes give a width
  // of 14, so AppendPadded cuts none of them.
  for (const std::string& name : names) table.NameWidth = std::max(table.NameWidth, name.size());
  // text already holds the heading, so heading and first rows leave in one piece. The buffer is
  // emptied after each piece, and the Send after the loop delivers the remainder.
  EnvelopeLines(frame, envelope, table, [&](std::string_view line) {
    text.append(line);
    text += '\n';
    if (text.size() >= TextChunkBytes) {
      Send(out, text);
      text.clear();
    }
  });
  Send(out, text);
}

}  // namespace

// Writes the whole run as one object. "cases" and "combinations" are present even when empty, as
// {}, while "envelope" appears only when the run has one.
void SendLoadCaseJson(std::ostream& out, const LoadCaseRun& run) {
  JsonWriter json(SendTo(out), JsonChunkBytes);
  json.BeginObject();
  json.Key("cases");
  json.BeginObject();
  for (const LoadCase& loadCase : run.Cases) {
    // Case names come from the input and serve as keys, so they go through EscapedKey, unlike the
    // fixed keys of the document.
    json.EscapedKey(loadCase.Name);
    WriteResultsJson(json, ResultsOfFrame(loadCase.Frame, loadCase.Outcome.Diagnostics),
                     run.Stations);
  }
  json.EndObject();
  json.Key("combinations");
  json.BeginObject();
  EachCombination(run, [&](const Combination& combination, const SolvedResults& results) {
    json.EscapedKey(combination.Name);
    WriteResultsJson(json, results, run.Stations);
  });
  json.EndObject();
  if (run.EnvelopeOf != nullptr) {
    json.Key("envelope");
    WriteEnvelopeJson(json, run.Cases.front().Frame, *run.EnvelopeOf, run.EnvelopeNames,
                      run.EnvelopeOverCases);
  }
  // Called once for the outer object. The results of the cases and combinations above are written
  // without extra, so these keys do not recur inside them.
  if (run.Extra) run.Extra(json);
  json.EndObject();
  json.Finish();
}

}  // namespace kestrel
