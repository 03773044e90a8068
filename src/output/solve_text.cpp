/*
 * Lays solved results out as fixed-width lines and passes each line to a LineOut, so the layout
 * code need not know where its lines go. For one set of results the members' extremes come first,
 * the round-off scales are measured with them, and the tables are then written with those scales.
 * The sending functions collect the lines into pieces of about a megabyte and hand them to Send. A
 * run of several cases keeps the scales returned for each one, because the envelope tables at its
 * end write a value with the round-off of the case or combination that gave it.
 */
#include "output/solve_text.h"

#include <algorithm>
#include <functional>
#include <ostream>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "format/masks.h"
#include "format/text.h"
#include "report/report_body.h"
#include "report/report_pages.h"

namespace kestrel {
namespace {

constexpr std::string_view SumsMask = "+#########.####  +#########.####  +#########.####";
// The longest label, "Out of balance", has 14 characters, which leaves one blank before the first
// number. The column heads of the check start with 15 blanks to match.
constexpr std::size_t SumsLabelWidth = 15;

// The span table: a moment row with the member number, then a shear row,
// each as wide as the end-force rows.
constexpr std::string_view SpanMomentMask =
    "### !+#########.####  +#########.####  +#########.####  +#########.####";
// Blanks stand where the moment row has its number, so this row takes one value fewer: the letter
// comes first.
constexpr std::string_view SpanShearMask =
    "    !+#########.####  +#########.####  +#########.####  +#########.####";

// The envelope tables: a key (number and quantity), then the largest and the
// smallest value, each with the combination that gives it.
constexpr std::string_view EnvelopeValueMask = "+#########.####";
// Three characters for the number, a blank and eight for the quantity, as in "Rotation" or "Moment
// 1". The span key has ten for "M smallest". Both are starting widths, which WidenKeys raises when
// units or deflections need more.
constexpr std::size_t EnvelopeKeyWidth = 12;
constexpr std::size_t SpanKeyWidth = 14;
constexpr std::size_t MinNameWidth = 11;  // "Combination"

// The heading of each case, combination and envelope in the text.
constexpr std::size_t HeadingWidth = 72;

// The text goes out in pieces of about this size.
constexpr std::size_t TextChunkBytes = 1 << 20;

// ------------------------------------------------------------------ text

std::string SumsLine(std::string_view label, const EquilibriumSums& sums,
                     const AnalysisDiagnostics& d, const RoundOffScales* scales) {
  // Directions 0, 1 and 2 are X, Y and moment, in the order of the mask. Without scales the sum is
  // written as it is, so a tiny remainder shows; with them round-off becomes zero.
  const auto shown = [&](int direction, double sum) {
    return static_cast<float>(scales == nullptr ? sum : ShownSum(*scales, d, direction, sum));
  };
  return Margin(PadRight(label, SumsLabelWidth) +
                FormatMask(SumsMask, {shown(0, sums.X), shown(1, sums.Y), shown(2, sums.Moment)}));
}

}  // namespace

void EquilibriumLines(const AnalysisDiagnostics& d, const TableStyle& style, const LineOut& out) {
  // Added up from the unrounded sums, not from the figures printed above it, so it may differ in
  // the last place from what a reader gets by adding the printed rows.
  const EquilibriumSums balance{d.JointLoads.X + d.MemberLoads.X + d.Reactions.X,
                                d.JointLoads.Y + d.MemberLoads.Y + d.Reactions.Y,
                                d.JointLoads.Moment + d.MemberLoads.Moment + d.Reactions.Moment};
  out("");
  out(Margin("================ Equilibrium Check ================="));
  out(Margin("               ------ X ------  ------ Y ------  --- Moment ----"));
  if (style.Labelled()) {
    const std::string force = style.Unit(Quantity::Force);
    out(Margin(std::string(SumsLabelWidth, ' ') +
               UnitsRow(SumsMask, {force, force, style.Unit(Quantity::Moment)})));
  }
  out(SumsLine("Joint loads", d.JointLoads, d, style.RoundOff));
  out(SumsLine("Member loads", d.MemberLoads, d, style.RoundOff));
  out(SumsLine("Reactions", d.Reactions, d, style.RoundOff));
  out(SumsLine("Out of balance", balance, d, style.RoundOff));
  out(Margin("Moments about the origin, counterclockwise positive."));
  // The printer layout takes the shorter label to save width.
  out(Margin(std::string(style.PrinterWidth ? "Residual" : "Largest residual") +
             " of K.x - load, relative to the largest load: " +
             NumberText(static_cast<float>(d.RelativeResidual))));
  // An empty list still gets its line, so that a missing list cannot be taken for a check that
  // found nothing.
  if (d.UnstiffenedDofs.empty()) {
    out(Margin("Free degrees of freedom that no member stiffens: none"));
  } else {
    out(Margin("Free degrees of freedom that no member stiffens (unit diagonal):"));
    for (const DofName& dof : d.UnstiffenedDofs) out(Margin("  " + DescribeDof(dof)));
  }
}

void SpanLines(const SolvedResults& results, const AlongMembers& along, const TableStyle& style,
               const LineOut& out) {
  out("");
  out(Margin("==================== Member Span Maxima and Minima ====================="));
  // The two heads differ by one dash at the right end: the printer layout is one character
  // narrower.
  out(Margin(style.PrinterWidth
                 ? "     ------------ Largest ------------  ----------- Smallest -----------"
                 : "     ------------ Largest ------------  ----------- Smallest ------------"));
  out(Margin("Mbr            Value               At            Value               At"));
  if (style.Labelled()) {
    const std::string moment = style.Unit(Quantity::Moment), force = style.Unit(Quantity::Force),
                      length = style.Unit(Quantity::Length);
    out(Margin(UnitsRow(SpanMomentMask, {"", "M", moment, length, moment, length})));
    out(Margin(UnitsRow(SpanMomentMask, {"", "V", force, length, force, length})));
  }
  // Only the values go through the style's round-off. The distances beside them are written as
  // they are.
  const auto moment = [&style](double v) { return style.Shown(ValueGroup::Moment, v); };
  const auto shear = [&style](double v) { return style.Shown(ValueGroup::Force, v); };
  std::string line;
  for (int m = 1; m <= MemberTotal(results.Frame); ++m) {
    const MemberExtremes& e = along.Extremes[static_cast<std::size_t>(m)];
    // The margin is a column counted from 1, so one blank fewer puts the text in that column. The
    // same string is refilled for each row, which spares an allocation per line in a large frame.
    line.assign(ReportLeftMargin - 1, ' ');
    AppendRowMask(line, SpanMomentMask,
                  {m, "M", moment(e.MaxMoment.Value), e.MaxMoment.At, moment(e.MinMoment.Value),
                   e.MinMoment.At});
    out(line);
    line.assign(ReportLeftMargin - 1, ' ');
    AppendRowMask(
        line, SpanShearMask,
        {"V", shear(e.MaxShear.Value), e.MaxShear.At, shear(e.MinShear.Value), e.MinShear.At});
    out(line);
  }
  out(Margin("M moment: positive when the side to the right, looking from end 1 to"));
  out(Margin("end 2, is in tension. V shear = dM/dx. At: distance from end 1."));
}

namespace {

// The result tables, the span table and the check, line by line, round-off
// written as zero; the scales it was measured against.
RoundOffScales SolveLines(const SolvedResults& results, const Units& units, const LineOut& out) {
  // The order matters: the scales are measured with the extremes, and the style holds the address
  // of the scales. The style must therefore not be kept beyond this call; the caller gets the
  // scales themselves.
  const AlongMembers along = AlongMembersOf(results);
  const RoundOffScales scales = ScalesOf(results, along);
  const TableStyle style{&scales, units, UnitSpelling::Utf8};
  ResultTableLines(results.Frame, out, style);
  SpanLines(results, along, style, out);
  EquilibriumLines(results.Diagnostics, style, out);
  return scales;
}

// Lines with their line ends, sent to out in pieces of about TextChunkBytes.
class TextPieces {
 public:
  // Line flushes only after adding, so the text can pass the limit by one line. The extra 4096
  // bytes take that line without a new allocation, unless it is longer still.
  explicit TextPieces(std::ostream& out) : out_(out) { text_.reserve(TextChunkBytes + 4096); }
  // Not copied, because the function that Out returns holds the address of this object.
  TextPieces(const TextPieces&) = delete;
  TextPieces& operator=(const TextPieces&) = delete;
  void Line(std::string_view line) {
    text_ += line;
    text_ += '\n';
    if (text_.size() >= TextChunkBytes) Flush();
  }
  // Must be called once more after the last line: the destructor sends nothing, and whatever is
  // below the limit would be lost. When Send raises, the text stays uncleared.
  void Flush() {
    Send(out_, text_);
    text_.clear();
  }
  // Valid only while this object lives.
  LineOut Out() {
    return [this](std::string_view line) { Line(line); };
  }

 private:
  std::ostream& out_;
  std::string text_;
};

// The final double line end closes the rule and leaves one empty line before the tables.
std::string HeadingText(const std::string& title) {
  const std::string rule = Margin(std::string(HeadingWidth, '*'));
  return rule + '\n' + Margin(title) + '\n' + rule + "\n\n";
}

// ------------------------------------------------------------------ envelope text

struct EnvelopeTable {
  // Names and Scales only refer to the caller's arrays and are looked up by the same index, so
  // entry i of both must belong to the same combination or case. The widths start at their minimum
  // and must be raised before the first row is written, or heads and rows would not line up.
  std::span<const std::string> Names;
  std::size_t NameWidth = MinNameWidth;
  std::span<const RoundOffScales> Scales;  // of each combination named
  TableStyle Style;                        // its units
  std::size_t KeyWidth = EnvelopeKeyWidth;
  std::size_t SpanKey = SpanKeyWidth;
  bool Deflections = false;
};

// The characters of a UTF-8 text.
std::size_t Characters(std::string_view text) {
  // Counts the bytes that do not continue a character, those not of the form 10xxxxxx. For "é",
  // the bytes C3 A9, the first counts and the second does not, giving 1. Padding by size() would
  // leave a key with such a unit one column short.
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// Appends text cut or padded with blanks to width, as PadRight gives it.
void AppendPadded(std::string& line, std::string_view text, std::size_t width) {
  // Width is in bytes here, unlike in AppendKey. It agrees with NameWidth, which is taken from
  // name.size() and is at least the longest name, so the names it was measured from are not cut.
  line.append(text.substr(0, std::min(text.size(), width)));
  if (text.size() < width) line.append(width - text.size(), ' ');
}

// Appends the key of a row: the joint or member number (on its first row
// only), then the quantity, padded to width characters.
void AppendKey(std::string& line, int number, bool firstRow, std::string_view quantity,
               std::size_t width) {
  // Later rows of the same joint or member leave the number blank, which groups them visually
  // under the first.
  if (firstRow) {
    line += RightNumber(static_cast<float>(number), 3);
  } else {
    line.append(3, ' ');
  }
  line += ' ';
  // The 4 is the number and its blank. "Axial 1" gives 4 + 7 = 11, so a width of 12 adds one
  // blank. A key that is too long is cut by bytes, and width - 4 must not go below zero; widths
  // from WidenKeys meet both, being at least 12 and at least as long as the longest key.
  const std::size_t size = 4 + Characters(quantity);
  line += size > width ? quantity.substr(0, width - 4) : quantity;
  if (size < width) line.append(width - size, ' ');
}

// A quantity of a key with its unit, when units are named: "X (m)".
std::string Keyed(const EnvelopeTable& table, std::string_view quantity, Quantity unit) {
  // WidenKeys measures the keys with this same function, so the measured and the written key
  // cannot differ.
  if (!table.Style.Labelled()) return std::string(quantity);
  return std::string(quantity) + " (" + table.Style.Unit(unit) + ")";
}

void AppendValue(std::string& line, double x) { AppendMask(line, EnvelopeValueMask, {x}); }

// One row: key, largest, its combination, smallest, its combination, made in
// line (reused from row to row), each value with its combination's round-off.
const std::string& EnvelopeRow(std::string& line, const EnvelopeTable& table, int number,
                               bool firstRow, std::string_view quantity, const EnvelopeValue& e,
                               ValueGroup group) {
  // The result refers to line and holds until the next row is made, so it must be used at once.
  // The last name is not padded, which keeps blanks off the line's end.
  const ShownEnvelope shown = ShownEnvelopeValue(e, group, table.Scales);
  line.assign(ReportLeftMargin - 1, ' ');
  AppendKey(line, number, firstRow, quantity, table.KeyWidth);
  line += "  ";
  AppendValue(line, shown.Max);
  line += "  ";
  AppendPadded(line, EnvelopeName(table.Names, e.MaxOf), table.NameWidth);
  line += "  ";
  AppendValue(line, shown.Min);
  line += "  ";
  line += EnvelopeName(table.Names, e.MinOf);
  return line;
}

// The title and column heads of a table, after an empty line unless it is the first.
void EnvelopeHeading(const EnvelopeTable& table, std::string_view title, std::string_view key,
                     bool first, const LineOut& out) {
  if (!first) out("");
  out(Margin(title));
  // The heads are right-aligned over 15-character values: "Largest" with its ten blanks fills two
  // separating blanks and the value, and "Smallest" with nine does the same. A change of
  // EnvelopeValueMask must be followed here.
  out(Margin(PadRight(key, table.KeyWidth) + "          Largest  " +
             PadRight("Combination", table.NameWidth) + "         Smallest  Combination"));
}

struct KeyRow {
  std::string_view Name;
  Quantity Unit;
  ValueGroup Group;
};

// In the order X, Y, rotation, which EnvelopeLines repeats in its dofs arrays; row i here names
// dofs[i] there.
constexpr KeyRow DisplacementRows[] = {{"X", Quantity::Length, ValueGroup::Translation},
                                       {"Y", Quantity::Length, ValueGroup::Translation},
                                       {"Rotation", Quantity::Rotation, ValueGroup::Rotation}};
constexpr KeyRow ReactionRows[] = {{"X", Quantity::Force, ValueGroup::Force},
                                   {"Y", Quantity::Force, ValueGroup::Force},
                                   {"Moment", Quantity::Moment, ValueGroup::Moment}};
// Element 0 is a filler, so that index 1 to 6 matches EndForce[1] to EndForce[6]. WidenKeys
// measures it too, without effect: its name is empty and its unit is that of the longer "Axial 1".
constexpr KeyRow EndRows[] = {{"", Quantity::Force, ValueGroup::Force},
                              {"Axial 1", Quantity::Force, ValueGroup::Force},
                              {"Shear 1", Quantity::Force, ValueGroup::Force},
                              {"Moment 1", Quantity::Moment, ValueGroup::Moment},
                              {"Axial 2", Quantity::Force, ValueGroup::Force},
                              {"Shear 2", Quantity::Force, ValueGroup::Force},
                              {"Moment 2", Quantity::Moment, ValueGroup::Moment}};
struct SpanRow {
  std::string_view Name;
  bool Moment;
  bool Largest;
};
// Each quantity has two rows drawn from one EnvelopeValue, and the flags choose which: "M
// smallest" takes the moment and its smallest side.
constexpr SpanRow SpanRows[] = {{"M largest", true, true},
                                {"M smallest", true, false},
                                {"V largest", false, true},
                                {"V smallest", false, false}};
// The deflection envelope's rows: relative to the chord, largest and smallest,
// then the largest displacement.
constexpr std::string_view DeflectionRows[] = {"Relative largest", "Relative smallest",
                                               "Absolute largest"};

// The widths of the keys, their units included.
void WidenKeys(EnvelopeTable& table) {
  // These two arrays both have three rows and so share a pointer type; EndRows has seven and needs
  // a loop of its own. Style and Deflections must be set before this runs, since they decide the
  // length of the keys.
  for (const auto* rows : {&DisplacementRows, &ReactionRows}) {
    for (const KeyRow& r : *rows) {
      table.KeyWidth = std::max(table.KeyWidth, 4 + Characters(Keyed(table, r.Name, r.Unit)));
    }
  }
  for (const KeyRow& r : EndRows) {
    table.KeyWidth = std::max(table.KeyWidth, 4 + Characters(Keyed(table, r.Name, r.Unit)));
  }
  for (const SpanRow& r : SpanRows) {
    const std::string key = Keyed(table, r.Name, r.Moment ? Quantity::Moment : Quantity::Force);
    table.SpanKey = std::max(table.SpanKey, 4 + Characters(key));
  }
  // The span and the deflection tables share SpanKey. "Relative smallest" has 17 characters, so
  // asking for deflections widens both tables to at least 21.
  if (!table.Deflections) return;
  for (const std::string_view name : DeflectionRows) {
    table.SpanKey = std::max(table.SpanKey, 4 + Characters(Keyed(table, name, Quantity::Length)));
  }
}

// The deflection envelope of every member: the largest and smallest
// deflection relative to the chord and the largest displacement, each with
// its place and combination.
void DeflectionEnvelopeLines(const FrameModel& frame, const Envelope& envelope,
                             const EnvelopeTable& table, const LineOut& out) {
  out("");
  out(Margin("============== Envelope of Member Deflections ================"));
  out(Margin(PadRight("Mbr", table.SpanKey) + "            Value               At  " +
             "Combination"));
  std::string line;
  for (int m = 1; m <= MemberTotal(frame); ++m) {
    const MemberEnvelope& e = envelope.Members[static_cast<std::size_t>(m)];
    const ShownEnvelope relative =
        ShownEnvelopeValue(e.Deflection, ValueGroup::Translation, table.Scales);
    const ShownEnvelope absolute =
        ShownEnvelopeValue(e.Displacement, ValueGroup::Translation, table.Scales);
    // The values come with round-off removed, the places and indices straight from the envelope.
    // For the whole displacement only the largest is shown.
    const struct {
      double Value, At;
      int Of;
    } rows[] = {{relative.Max, e.Deflection.MaxAt, e.Deflection.MaxOf},
                {relative.Min, e.Deflection.MinAt, e.Deflection.MinOf},
                {absolute.Max, e.Displacement.MaxAt, e.Displacement.MaxOf}};
    for (std::size_t r = 0; r < std::size(rows); ++r) {
      line.assign(ReportLeftMargin - 1, ' ');
      AppendKey(line, m, r == 0, Keyed(table, DeflectionRows[r], Quantity::Length), table.SpanKey);
      line += "  ";
      AppendValue(line, rows[r].Value);
      line += "  ";
      AppendValue(line, rows[r].At);
      line += "  ";
      line += EnvelopeName(table.Names, rows[r].Of);
      out(line);
    }
  }
  out(Margin("Relative: to the chord between the member's ends, along its y axis;"));
  out(Margin("absolute: the whole displacement of a point. At: distance from end 1."));
}

void EnvelopeLines(const FrameModel& frame, const Envelope& envelope, const EnvelopeTable& table,
                   const LineOut& out) {
  std::string line;
  EnvelopeHeading(table,
                  "================ Envelope of Joint Displacements ================", "Joint",
                  true, out);
  const int joints = JointTotal(frame);
  for (int j = 1; j <= joints; ++j) {
    // The joint's positions in the envelope's displacement and reaction arrays, put in the order
    // of the row tables.
    const JointDofs d = DofsOf(j);
    const int dofs[] = {d.X, d.Y, d.Rotation};
    for (int i = 0; i < 3; ++i) {
      const KeyRow& r = DisplacementRows[i];
      out(EnvelopeRow(line, table, j, i == 0, Keyed(table, r.Name, r.Unit),
                      envelope.Displacement[static_cast<std::size_t>(dofs[i])], r.Group));
    }
  }
  EnvelopeHeading(table, "================ Envelope of Member End Forces =================", "Mbr",
                  false, out);
  for (int m = 1; m <= MemberTotal(frame); ++m) {
    for (int i = 1; i <= 6; ++i) {
      const KeyRow& r = EndRows[i];
      out(EnvelopeRow(line, table, m, i == 1, Keyed(table, r.Name, r.Unit),
                      envelope.Members[static_cast<std::size_t>(m)].EndForce[i], r.Group));
    }
  }
  EnvelopeHeading(table,
                  "================ Envelope of Support Reactions =================", "Joint",
                  false, out);
  for (int j = 1; j <= joints; ++j) {
    const JointDofs d = DofsOf(j);
    // A joint without a support has no rows. The heading is already written, so it stands even
    // when no joint follows.
    if (!JointIsSupported(frame, j)) continue;
    const int dofs[] = {d.X, d.Y, d.Rotation};
    for (int i = 0; i < 3; ++i) {
      const KeyRow& r = ReactionRows[i];
      out(EnvelopeRow(line, table, j, i == 0, Keyed(table, r.Name, r.Unit),
                      envelope.Reaction[static_cast<std::size_t>(dofs[i])], r.Group));
    }
  }
  out("");
  out(Margin("============ Envelope of Member Span Maxima and Minima ============="));
  out(Margin(PadRight("Mbr", table.SpanKey) + "            Value               At  " +
             "Combination"));
  for (int m = 1; m <= MemberTotal(frame); ++m) {
    const MemberEnvelope& e = envelope.Members[static_cast<std::size_t>(m)];
    for (std::size_t r = 0; r < std::size(SpanRows); ++r) {
      const SpanRow& row = SpanRows[r];
      const EnvelopeValue& v = row.Moment ? e.Moment : e.Shear;
      // Both ends of the value are worked out and the row picks one. For r = 1, "M smallest", that
      // is shown.Min with v.MinAt and v.MinOf; value, place and name must come from the same side.
      const ShownEnvelope shown =
          ShownEnvelopeValue(v, row.Moment ? ValueGroup::Moment : ValueGroup::Force, table.Scales);
      line.assign(ReportLeftMargin - 1, ' ');
      AppendKey(line, m, r == 0,
                Keyed(table, row.Name, row.Moment ? Quantity::Moment : Quantity::Force),
                table.SpanKey);
      line += "  ";
      AppendValue(line, row.Largest ? shown.Max : shown.Min);
      line += "  ";
      AppendValue(line, row.Largest ? v.MaxAt : v.MinAt);
      line += "  ";
      line += EnvelopeName(table.Names, row.Largest ? v.MaxOf : v.MinOf);
      out(line);
    }
  }
  out(Margin("Largest: the largest span maximum of any combination; smallest: the"));
  // The key carries the unit of the value only, so the unit of the At column is given here.
  out(Margin(table.Style.Labelled()
                 ? "smallest span minimum. At: distance from end 1 (" +
                       table.Style.Unit(Quantity::Length) + ")."
                 : std::string("smallest span minimum. At: distance from end 1.")));
  if (table.Deflections) DeflectionEnvelopeLines(frame, envelope, table, out);
}

// ------------------------------------------------------------------ load cases

std::vector<std::string> CaseNames(const std::vector<LoadCase>& cases) {
  // Kept in the order of the cases, so that a case's position also finds its name.
  std::vector<std::string> names;
  for (const LoadCase& c : cases) names.push_back(c.Name);
  return names;
}

}  // namespace

void EnvelopeTextLines(const FrameModel& frame, const Envelope& envelope, const EnvelopeText& text,
                       const LineOut& out) {
  EnvelopeTable table;
  table.Names = text.Names;
  table.Scales = text.Scales;
  table.Style = text.Style;
  table.Deflections = text.Deflections;
  // After the style and the deflections are set, because the keys are measured with both.
  WidenKeys(table);
  // Measured in bytes, as AppendPadded counts them.
  for (const std::string& name : text.Names) {
    table.NameWidth = std::max(table.NameWidth, name.size());
  }
  EnvelopeLines(frame, envelope, table, out);
}

namespace {

// The envelope tables after text (their heading), sent in pieces: the tables
// of a large frame have many rows.
void SendEnvelopeTables(std::ostream& out, const FrameModel& frame, const Envelope& envelope,
                        const EnvelopeText& table, std::string text) {
  // The text arrives holding the heading, so heading and first rows leave in one piece. The last
  // Send also runs when the text has just been emptied; it then writes no bytes and only flushes.
  EnvelopeTextLines(frame, envelope, table, [&](std::string_view line) {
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

RoundOffScales SendSolveText(std::ostream& out, const SolvedResults& results, const Units& units) {
  TextPieces text(out);
  const RoundOffScales scales = SolveLines(results, units, text.Out());
  // Sends what remains below the piece limit. It comes before the return so that the heading of
  // the next case cannot overtake these lines.
  text.Flush();
  return scales;
}

void SendLoadCaseText(std::ostream& out, const LoadCaseRun& run) {
  const std::vector<std::string> names = CaseNames(run.Cases);
  bool first = true;
  // Puts an empty line before every heading but the first. It remembers that between calls, so it
  // must be called once per heading, in the order of output.
  auto heading = [&first](const std::string& title) {
    std::string text = first ? "" : "\n";
    first = false;
    return text + HeadingText(title);
  };
  // The round-off of each case and combination, for the envelope's values.
  std::vector<RoundOffScales> caseScales, combinationScales;
  // One entry is pushed per case, in order, so the position in caseScales is the case's index, by
  // which the envelope looks it up.
  for (std::size_t c = 0; c < run.Cases.size(); ++c) {
    const LoadCase& loadCase = run.Cases[c];
    // A case beyond the list of files gets an empty file name, and its heading ends after the
    // colon.
    const std::string file = c < run.Files.size() ? run.Files[c] : std::string();
    Send(out, heading("LOAD CASE " + loadCase.Name + ": " + file));
    caseScales.push_back(SendSolveText(
        out, ResultsOfFrame(loadCase.Frame, loadCase.Outcome.Diagnostics), run.UnitNames));
  }
  // The results last only for this call, so the tables are sent here and just the scales are kept,
  // again by position.
  ForEachCombination(run, [&](const Combination& combination, const SolvedResults& results) {
    Send(out,
         heading("COMBINATION " + combination.Name + " = " + CombinationText(combination, names)));
    combinationScales.push_back(SendSolveText(out, results, run.UnitNames));
  });
  if (run.EnvelopeOf == nullptr) return;
  EnvelopeText table;
  table.Names = run.EnvelopeNames;
  // A view of one of the two local vectors, not a copy. It is taken after both are complete, since
  // a later push_back could move the elements and leave the view dangling.
  table.Scales = run.EnvelopeOverCases ? caseScales : combinationScales;
  table.Style.UnitNames = run.UnitNames;
  table.Style.Spelling = UnitSpelling::Utf8;
  // The structure is the same in every case, so the first frame serves for joint and member counts
  // and supports. A group's name takes precedence in the title, then the cases, then the
  // combinations.
  SendEnvelopeTables(out, run.Cases.front().Frame, *run.EnvelopeOf, table,
                     heading(!run.EnvelopeGroup.empty() ? "ENVELOPE OF GROUP " + run.EnvelopeGroup
                             : run.EnvelopeOverCases    ? "ENVELOPE OF THE LOAD CASES"
                                                        : "ENVELOPE OF THE COMBINATIONS"));
}

std::string ResultsHeading(const std::string& title) { return HeadingText(title); }

void SendEnvelopeText(std::ostream& out, const FrameModel& frame, const Envelope& envelope,
                      const EnvelopeText& table, const std::string& title) {
  // Unlike the headings inside a run, this one has no empty line before it; a caller writing
  // several must add its own.
  SendEnvelopeTables(out, frame, envelope, table, HeadingText(title));
}

}  // namespace kestrel
