/*
 * Turns solved results of a plane frame into text tables or a JSON document and sends them to a
 * stream. Both formats read one SolvedResults, which pairs a frame with its diagnostics and a
 * function giving a member's state, so a solved case and a combination put together from cases go
 * through the same writers. Text is built as lines and sent one case or combination at a time.
 * JSON is appended to one growing buffer that long arrays empty as they go, so whoever starts a
 * document must send what is left at its end. The envelope comes last in both, and is left out
 * when the run has none.
 */
#include "app/solve_output.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <ostream>
#include <utility>

#include "core/errors.h"
#include "report/report_body.h"
#include "report/report_pages.h"
#include "shell/masks.h"
#include "shell/screen_helpers.h"

namespace kestrel {
namespace {

using Json = nlohmann::ordered_json;

// A field is 15 characters wide: sign, nine digits, point and four decimals. With two spaces
// between fields and the label padded to 15, the numbers stand under the dashed heads in
// DiagnosticLines, so a new width here needs new heads there.
constexpr std::string_view SumsMask = "+#########.####  +#########.####  +#########.####";
constexpr std::size_t SumsLabelWidth = 15;

// The span table: a moment row with the member number, then a shear row,
// each as wide as the end-force rows.
constexpr std::string_view SpanMomentMask =
    "### !+#########.####  +#########.####  +#########.####  +#########.####";
// Four blanks stand where the moment row has its number and a space, which puts V directly under
// M. The row therefore takes one argument fewer than SpanMomentMask.
constexpr std::string_view SpanShearMask =
    "    !+#########.####  +#########.####  +#########.####  +#########.####";

// The envelope tables: a key (number and quantity), then the largest and the
// smallest value, each with the combination that gives it.
constexpr std::string_view EnvelopeValueMask = "+#########.####";
// A key is three places for the number, a space and the quantity. The longest quantity here,
// "Rotation" or "Moment 1", has 8 letters, and 3 + 1 + 8 = 12.
constexpr std::size_t EnvelopeKeyWidth = 12;
// Wider than the other key because "M smallest" has 10 characters: 3 + 1 + 10 = 14.
constexpr std::size_t SpanKeyWidth = 14;
constexpr std::size_t MinNameWidth = 11;  // "Combination"

// The heading of each case, combination and envelope in the text.
constexpr std::size_t HeadingWidth = 72;

// The JSON document and the envelope tables go out in pieces of about this size.
constexpr std::size_t JsonChunkBytes = 1 << 20;
// A threshold, not a limit: the text is sent once it has reached 1,048,576 bytes, so a piece can
// be longer by part of a line.
constexpr std::size_t TextChunkBytes = 1 << 20;

// ------------------------------------------------------------------ text

std::string SumsLine(std::string_view label, const EquilibriumSums& sums) {
  return Margin(PadRight(label, SumsLabelWidth) +
                FormatMask(SumsMask, {static_cast<float>(sums.X), static_cast<float>(sums.Y),
                                      static_cast<float>(sums.Moment)}));
}

// The check of a solved frame after the result tables: the three sums and
// what is left of them, the residual, and the degrees of freedom that only
// the unit diagonal holds.
std::vector<std::string> DiagnosticLines(const AnalysisDiagnostics& d) {
  // The sums are added with their signs, so loads of -10 and reactions of +10 leave 0. What this
  // row shows for a frame in equilibrium is rounding error.
  const EquilibriumSums balance{d.JointLoads.X + d.MemberLoads.X + d.Reactions.X,
                                d.JointLoads.Y + d.MemberLoads.Y + d.Reactions.Y,
                                d.JointLoads.Moment + d.MemberLoads.Moment + d.Reactions.Moment};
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
  // The line is written even for an empty list, so its absence cannot be mistaken for a check that
  // was not made.
  if (d.UnstiffenedDofs.empty()) {
    lines.push_back(Margin("Free degrees of freedom that no member stiffens: none"));
  } else {
    lines.push_back(Margin("Free degrees of freedom that no member stiffens (unit diagonal):"));
    for (const DofName& dof : d.UnstiffenedDofs) lines.push_back(Margin("  " + DescribeDof(dof)));
  }
  return lines;
}

// The largest and smallest span moment and shear of every member, with their
// distances from end 1.
std::vector<std::string> SpanLines(const SolvedResults& results) {
  std::vector<std::string> lines = {
      "",
      Margin("==================== Member Span Maxima and Minima ====================="),
      Margin("     ------------ Largest ------------  ----------- Smallest ------------"),
      Margin("Mbr            Value               At            Value               At"),
  };
  // Members count from 1. Their state is asked of StateOf instead of being worked out from the
  // frame here, so the table also serves a combination, whose state EachCombination supplies from
  // the cases.
  for (int m = 1; m <= MemberTotal(results.Frame); ++m) {
    const MemberExtremes e = ExtremesOf(results.StateOf(m));
    lines.push_back(Margin(FormatRowMask(SpanMomentMask, {m, "M", e.MaxMoment.Value, e.MaxMoment.At,
                                                          e.MinMoment.Value, e.MinMoment.At})));
    lines.push_back(Margin(FormatRowMask(
        SpanShearMask, {"V", e.MaxShear.Value, e.MaxShear.At, e.MinShear.Value, e.MinShear.At})));
  }
  lines.push_back(Margin("M moment: positive when the side to the right, looking from end 1 to"));
  lines.push_back(Margin("end 2, is in tension. V shear = dM/dx. At: distance from end 1."));
  return lines;
}

// The text ends with an empty line, so the table that follows needs none of its own. The empty
// line before a heading is left to SendLoadCaseText, which knows whether it is the first.
std::string HeadingText(const std::string& title) {
  const std::string rule = Margin(std::string(HeadingWidth, '*'));
  return rule + '\n' + Margin(title) + '\n' + rule + "\n\n";
}

// ------------------------------------------------------------------ envelope text

std::string NameOf(std::span<const std::string> names, int index) {
  // An index outside the list, negative ones included, gives an empty name instead of a read
  // beyond the end. Both the tables and the JSON document rely on this when a value names no
  // combination.
  return index >= 0 && static_cast<std::size_t>(index) < names.size()
             ? names[static_cast<std::size_t>(index)]
             : std::string();
}

// Names is a view and owns nothing, so the list behind it must outlive the table. NameWidth has to
// be at least the longest name for the columns to line up; SendLoadCaseText widens it before any
// row is made.
struct EnvelopeTable {
  std::span<const std::string> Names;
  std::size_t NameWidth = MinNameWidth;
};

std::string Value(double x) { return FormatMask(EnvelopeValueMask, {x}); }

// One row: key, largest, its combination, smallest, its combination.
std::string EnvelopeRow(const EnvelopeTable& table, const std::string& key,
                        const EnvelopeValue& e) {
  // The first name is padded so that the smallest values start in one column whatever the name's
  // length. The second ends the row and needs no padding.
  return Margin(PadRight(key, EnvelopeKeyWidth) + "  " + Value(e.Max) + "  " +
                PadRight(NameOf(table.Names, e.MaxOf), table.NameWidth) + "  " + Value(e.Min) +
                "  " + NameOf(table.Names, e.MinOf));
}

// Receives each line of a table, without its line end.
using LineOut = std::function<void(std::string_view line)>;

// The title and column heads of a table, after an empty line unless it is the first.
void EnvelopeHeading(const EnvelopeTable& table, std::string_view title, std::string_view key,
                     bool first, const LineOut& out) {
  if (!first) out("");
  out(Margin(title));
  // Ten blanks and "Largest" make 17 characters: the gap of two in EnvelopeRow and the 15 of a
  // value. The head thus ends above the last decimal, and "Smallest" with nine blanks does the
  // same.
  out(Margin(PadRight(key, EnvelopeKeyWidth) + "          Largest  " +
             PadRight("Combination", table.NameWidth) + "         Smallest  Combination"));
}

// The key of a row: the joint or member number on its first row only.
std::string Key(int number, bool firstRow, std::string_view quantity) {
  // The three blanks on later rows take the place of the number and keep the quantities in one
  // column.
  return (firstRow ? RightNumber(static_cast<float>(number), 3) : std::string(3, ' ')) + " " +
         std::string(quantity);
}

// Lines are handed to out as they are made, so the caller decides how much text to hold. All four
// tables take their joints, members and supports from frame, which must be of the structure that
// the envelope was made for.
void EnvelopeLines(const FrameModel& frame, const Envelope& envelope, const EnvelopeTable& table,
                   const LineOut& out) {
  static constexpr std::string_view Directions[] = {"X", "Y", "Rotation"};
  static constexpr std::string_view Reactions[] = {"X", "Y", "Moment"};
  // The first entry is a filler: end forces are indexed 1 to 6, axial, shear and moment at end 1
  // and then the same at end 2.
  static constexpr std::string_view Ends[] = {"",        "Axial 1", "Shear 1", "Moment 1",
                                              "Axial 2", "Shear 2", "Moment 2"};
  EnvelopeHeading(table,
                  "================ Envelope of Joint Displacements ================", "Joint",
                  true, out);
  const int joints = JointTotal(frame);
  for (int j = 1; j <= joints; ++j) {
    const JointDofs d = DofsOf(j);
    // Envelope values are stored by degree of freedom, not by joint, so DofsOf gives the place of
    // each of the joint's three values.
    const int dofs[] = {d.X, d.Y, d.Rotation};
    for (int i = 0; i < 3; ++i) {
      out(EnvelopeRow(table, Key(j, i == 0, Directions[i]),
                      envelope.Displacement[static_cast<std::size_t>(dofs[i])]));
    }
  }
  EnvelopeHeading(table, "================ Envelope of Member End Forces =================", "Mbr",
                  false, out);
  for (int m = 1; m <= MemberTotal(frame); ++m) {
    for (int i = 1; i <= 6; ++i) {
      out(EnvelopeRow(table, Key(m, i == 1, Ends[i]),
                      envelope.Members[static_cast<std::size_t>(m)].EndForce[i]));
    }
  }
  EnvelopeHeading(table,
                  "================ Envelope of Support Reactions =================", "Joint",
                  false, out);
  for (int j = 1; j <= joints; ++j) {
    const JointDofs d = DofsOf(j);
    // A joint is passed over only when all three directions are free. One restrained direction is
    // enough for all three rows, the free ones included. Supported makes the same choice for the
    // JSON document, so the two must change together.
    if (frame.DofRestrained[d.X] == 0 && frame.DofRestrained[d.Y] == 0 &&
        frame.DofRestrained[d.Rotation] == 0) {
      continue;
    }
    const int dofs[] = {d.X, d.Y, d.Rotation};
    for (int i = 0; i < 3; ++i) {
      out(EnvelopeRow(table, Key(j, i == 0, Reactions[i]),
                      envelope.Reaction[static_cast<std::size_t>(dofs[i])]));
    }
  }
  out("");
  out(Margin("============ Envelope of Member Span Maxima and Minima ============="));
  out(Margin(PadRight("Mbr", SpanKeyWidth) + "            Value               At  " +
             "Combination"));
  for (int m = 1; m <= MemberTotal(frame); ++m) {
    const MemberEnvelope& e = envelope.Members[static_cast<std::size_t>(m)];
    // The largest and smallest rows of a quantity share one EnvelopeValue; which half of it is
    // printed depends on the row's place in this array.
    const std::pair<std::string, const EnvelopeValue*> rows[] = {
        {Key(m, true, "M largest"), &e.Moment},
        {Key(m, false, "M smallest"), &e.Moment},
        {Key(m, false, "V largest"), &e.Shear},
        {Key(m, false, "V smallest"), &e.Shear}};
    for (std::size_t r = 0; r < 4; ++r) {
      const EnvelopeValue& v = *rows[r].second;
      // Rows 0 and 2 take the Max fields and rows 1 and 3 the Min fields. Reordering the rows
      // above without changing this test would put values under the wrong labels.
      const bool largest = r % 2 == 0;
      out(Margin(PadRight(rows[r].first, SpanKeyWidth) + "  " + Value(largest ? v.Max : v.Min) +
                 "  " + Value(largest ? v.MaxAt : v.MinAt) + "  " +
                 NameOf(table.Names, largest ? v.MaxOf : v.MinOf)));
    }
  }
  out(Margin("Largest: the largest span maximum of any combination; smallest: the"));
  out(Margin("smallest span minimum. At: distance from end 1."));
}

// ------------------------------------------------------------------ JSON

// Numbers are kept in the document as the exact double of their float, so
// that the writer can print the float's own shortest text.
Json Number(float x) { return static_cast<double>(x); }

// A double of the engine in single precision like the results, unless it lies
// beyond single precision.
Json Number(double x) {
  // A double such as 1e39 is above the largest float, about 3.4e38, and narrows to infinity; it is
  // then kept as the double so that the document shows a number and not null. NaN takes the same
  // branch and ends as null in JsonText.
  const auto narrow = static_cast<float>(x);
  return std::isfinite(narrow) ? Number(narrow) : Json(x);
}

// Recovers the float that Number widened. A float 0.1 is held as 0.10000000149011612; narrowing
// and widening it gives the same double back, so it is printed as 0.1. A double that is no exact
// float fails the comparison and gets its own shortest text.
std::string JsonText(double x) {
  if (!std::isfinite(x)) return "null";  // as the library writes it
  const auto narrow = static_cast<float>(x);
  if (static_cast<double>(narrow) == x) return JsonNumberText(narrow);
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, x);
  return std::string(text, written.ptr);
}

// A string or other value that is not a floating-point number; names typed by
// the user that are not UTF-8 have their bad bytes replaced, not refused.
std::string Dump(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string Indent(int depth) { return std::string(static_cast<std::size_t>(2 * depth), ' '); }

// A new line, the indent of depth and the closing text. Appended piece by
// piece: GCC 12 at -O3 warns falsely (-Wrestrict) about the concatenation.
void AppendClosing(std::string& text, int depth, std::string_view closing) {
  text += '\n';
  text.append(static_cast<std::size_t>(2 * depth), ' ');
  text += closing;
}

// Writes the document as nlohmann's dump(2) lays it out, but every
// floating-point number with the shortest text of its float: the library's own
// float printing is round-trip safe, not always shortest.
void WriteJson(const Json& value, int depth, std::string& out) {
  // The opening bracket gets no indent because it follows a name or an indent already written by
  // the caller. Depth is that of the value itself: its items stand one level deeper and its
  // closing bracket at depth.
  const std::string indent = Indent(depth + 1);
  if (value.is_object() || value.is_array()) {
    const bool object = value.is_object();
    if (value.empty()) {
      out += object ? "{}" : "[]";
      return;
    }
    out += object ? "{\n" : "[\n";
    bool first = true;
    for (auto item = value.begin(); item != value.end(); ++item) {
      if (!first) out += ",\n";
      first = false;
      out += indent;
      // The key is asked for only in an object; the library throws when key() is called on an
      // array's iterator.
      if (object) out += Dump(Json(item.key())) + ": ";
      WriteJson(item.value(), depth + 1, out);
    }
    AppendClosing(out, depth, object ? "}" : "]");
  } else if (value.is_number_float()) {
    out += JsonText(value.get<double>());
  } else {
    out += Dump(value);
  }
}

// The document's text, sent to the stream whenever a piece is full, so that a
// large frame never has its whole document in memory.
struct JsonStream {
  // Out is a reference, so the stream must outlive this object. Text holds what has not been sent
  // yet, and nothing sends it on destruction: the function that made the object must end with
  // Send.
  std::ostream& Out;
  std::string Text;
};

// StreamArray calls this between items, so a piece may end in the middle of the document and
// exceeds the threshold by up to one item. Parts written with WriteJson alone stay in the buffer
// until the next such call or the final Send.
void SendWhenFull(JsonStream& json) {
  if (json.Text.size() < JsonChunkBytes) return;
  Send(json.Out, json.Text);
  json.Text.clear();
}

// `"name": ` at the indentation of the members of an object at depth.
void Key(JsonStream& json, int depth, std::string_view name) {
  // Depth is that of the enclosing object: 0 indents the name by two blanks, 1 by four. Dump
  // quotes and escapes the name, which matters for case and combination names because they come
  // from the user.
  json.Text += Indent(depth + 1) + Dump(Json(name)) + ": ";
}

// An array of count items, written one at a time: item(i) for i = 1..count.
template <class Item>
void StreamArray(JsonStream& json, int depth, int count, Item item) {
  // An empty array is closed on the same line, as WriteJson does it, so streamed and unstreamed
  // arrays look alike.
  if (count == 0) {
    json.Text += "[]";
    return;
  }
  json.Text += "[\n";
  // Counting from 1 lets callers use i directly as a joint or member number. Only one item at a
  // time exists as a Json value; it is turned into text before the next is made.
  for (int i = 1; i <= count; ++i) {
    if (i > 1) json.Text += ",\n";
    json.Text += Indent(depth + 1);
    WriteJson(item(i), depth + 1, json.Text);
    SendWhenFull(json);
  }
  AppendClosing(json.Text, depth, "]");
}

Json SumsJson(const EquilibriumSums& sums) {
  return Json{{"x", Number(sums.X)}, {"y", Number(sums.Y)}, {"moment", Number(sums.Moment)}};
}

// Directions 0, 1 and 2 are x, y and rotation; the remainder keeps a larger number within the
// table.
Json DofJson(const DofName& dof) {
  static constexpr const char* Directions[] = {"x", "y", "rotation"};
  return Json{{"joint", dof.Joint}, {"direction", Directions[dof.Direction % 3]}};
}

Json ExtremeJson(const ExtremeValue& e) {
  return Json{{"value", Number(e.Value)}, {"at", Number(e.At)}};
}

// One restrained direction makes the joint a support. It then gets an entry with all three
// components, as in the text's reaction table.
bool Supported(const FrameModel& frame, const JointDofs& dofs) {
  return frame.DofRestrained[dofs.X] != 0 || frame.DofRestrained[dofs.Y] != 0 ||
         frame.DofRestrained[dofs.Rotation] != 0;
}

// Member m's end forces, its span extremes and, when stations > 0, its
// stations.
Json MemberJson(const SolvedResults& results, int m, int stations) {
  // End forces are read from the frame, while extremes and stations come from StateOf. For a
  // combination both must describe the same one, which EachCombination ensures by filling the
  // frame before it makes the results. Index 0 of f is not used.
  const EndValues& f = results.Frame.MemberEndForce[m];
  const MemberState state = results.StateOf(m);
  const MemberExtremes e = ExtremesOf(state);
  Json member{{"member", m},
              {"axial_end1", Number(f[1])},
              {"shear_end1", Number(f[2])},
              {"moment_end1", Number(f[3])},
              {"axial_end2", Number(f[4])},
              {"shear_end2", Number(f[5])},
              {"moment_end2", Number(f[6])},
              {"extremes", Json{{"max_moment", ExtremeJson(e.MaxMoment)},
                                {"min_moment", ExtremeJson(e.MinMoment)},
                                {"max_shear", ExtremeJson(e.MaxShear)},
                                {"min_shear", ExtremeJson(e.MinShear)}}}};
  // Without stations the key is absent, not an empty array.
  if (stations > 0) {
    Json list = Json::array();
    for (const MemberSection& s : Stations(state, stations)) {
      list.push_back(Json{{"at", Number(s.At)},
                          {"axial", Number(s.Axial)},
                          {"shear", Number(s.Shear)},
                          {"moment", Number(s.Moment)},
                          {"transverse_displacement", Number(s.TransverseDisplacement)},
                          {"axial_displacement", Number(s.AxialDisplacement)}});
    }
    member["stations"] = std::move(list);
  }
  return member;
}

// The object of one set of results at depth: displacements, member forces
// (written member by member), reactions, equilibrium and diagnostics.
void WriteResultsJson(JsonStream& json, const SolvedResults& results, int stations, int depth) {
  // Expects the buffer to stand where a value may begin, and ends right after the closing brace:
  // commas and line ends are the caller's. Displacements and reactions are built whole in one pass
  // over the joints; member forces are streamed, since stations can make them by far the largest
  // part.
  const FrameModel& frame = results.Frame;
  const AnalysisDiagnostics& d = results.Diagnostics;
  Json displacements = Json::array();
  Json reactions = Json::array();
  for (int j = 1; j <= JointTotal(frame); ++j) {
    const JointDofs dofs = DofsOf(j);
    displacements.push_back(Json{{"joint", j},
                                 {"x", Number(frame.JointDisplacement[dofs.X])},
                                 {"y", Number(frame.JointDisplacement[dofs.Y])},
                                 {"rotation", Number(frame.JointDisplacement[dofs.Rotation])}});
    if (Supported(frame, dofs)) {
      reactions.push_back(Json{{"joint", j},
                               {"x", Number(frame.SupportReaction[dofs.X])},
                               {"y", Number(frame.SupportReaction[dofs.Y])},
                               {"moment", Number(frame.SupportReaction[dofs.Rotation])}});
    }
  }
  Json unstiffened = Json::array();
  for (const DofName& dof : d.UnstiffenedDofs) unstiffened.push_back(DofJson(dof));

  json.Text += "{\n";
  Key(json, depth, "displacements");
  WriteJson(displacements, depth + 1, json.Text);
  json.Text += ",\n";
  Key(json, depth, "member_forces");
  StreamArray(json, depth + 1, MemberTotal(frame),
              [&](int m) { return MemberJson(results, m, stations); });
  json.Text += ",\n";
  Key(json, depth, "reactions");
  WriteJson(reactions, depth + 1, json.Text);
  json.Text += ",\n";
  Key(json, depth, "equilibrium");
  WriteJson(Json{{"joint_loads", SumsJson(d.JointLoads)},
                 {"member_loads", SumsJson(d.MemberLoads)},
                 {"reactions", SumsJson(d.Reactions)},
                 {"relative_residual", Number(d.RelativeResidual)}},
            depth + 1, json.Text);
  json.Text += ",\n";
  Key(json, depth, "diagnostics");
  WriteJson(Json{{"unstiffened_dofs", unstiffened}}, depth + 1, json.Text);
  AppendClosing(json.Text, depth, "}");
}

// ------------------------------------------------------------------ envelope JSON

Json EnvelopeJson(const EnvelopeValue& e, std::span<const std::string> names) {
  return Json{{"max", Number(e.Max)},
              {"max_combination", NameOf(names, e.MaxOf)},
              {"min", Number(e.Min)},
              {"min_combination", NameOf(names, e.MinOf)}};
}

// Span extremes also carry the distance from end 1, which the fixed places of EnvelopeJson's
// values do not need.
Json SpanEnvelopeJson(const EnvelopeValue& e, std::span<const std::string> names) {
  return Json{{"max", Number(e.Max)},
              {"max_at", Number(e.MaxAt)},
              {"max_combination", NameOf(names, e.MaxOf)},
              {"min", Number(e.Min)},
              {"min_at", Number(e.MinAt)},
              {"min_combination", NameOf(names, e.MinOf)}};
}

// Needs at least one case and an EnvelopeOf that is not null; SendLoadCaseJson tests the pointer
// first. The first case's frame stands for the structure that the cases share.
void WriteEnvelopeJson(JsonStream& json, const LoadCaseRun& run, int depth) {
  const FrameModel& frame = run.Cases.front().Frame;
  const Envelope& envelope = *run.EnvelopeOf;
  const std::span<const std::string> names = run.EnvelopeNames;
  // The return type is spelled out because a lambda would otherwise return a copy of the value.
  auto at = [](const std::vector<EnvelopeValue>& values, int dof) -> const EnvelopeValue& {
    return values[static_cast<std::size_t>(dof)];
  };
  json.Text += "{\n";
  Key(json, depth, "over");
  json.Text += run.EnvelopeOverCases ? "\"cases\"" : "\"combinations\"";
  json.Text += ",\n";
  Key(json, depth, "displacements");
  StreamArray(json, depth + 1, JointTotal(frame), [&](int j) {
    const JointDofs d = DofsOf(j);
    return Json{{"joint", j},
                {"x", EnvelopeJson(at(envelope.Displacement, d.X), names)},
                {"y", EnvelopeJson(at(envelope.Displacement, d.Y), names)},
                {"rotation", EnvelopeJson(at(envelope.Displacement, d.Rotation), names)}};
  });
  json.Text += ",\n";
  Key(json, depth, "member_forces");
  static constexpr const char* Ends[] = {"",           "axial_end1", "shear_end1", "moment_end1",
                                         "axial_end2", "shear_end2", "moment_end2"};
  StreamArray(json, depth + 1, MemberTotal(frame), [&](int m) {
    Json member{{"member", m}};
    for (int i = 1; i <= 6; ++i) {
      member[Ends[i]] =
          EnvelopeJson(envelope.Members[static_cast<std::size_t>(m)].EndForce[i], names);
    }
    return member;
  });
  json.Text += ",\n";
  Key(json, depth, "reactions");
  // Supports are listed beforehand because StreamArray must know its count at the start. With
  // supports at joints 1 and 4, the count is 2 and i = 2 reads supported[1], joint 4.
  std::vector<int> supported;
  for (int j = 1; j <= JointTotal(frame); ++j) {
    if (Supported(frame, DofsOf(j))) supported.push_back(j);
  }
  StreamArray(json, depth + 1, static_cast<int>(supported.size()), [&](int i) {
    const int j = supported[static_cast<std::size_t>(i - 1)];
    const JointDofs d = DofsOf(j);
    return Json{{"joint", j},
                {"x", EnvelopeJson(at(envelope.Reaction, d.X), names)},
                {"y", EnvelopeJson(at(envelope.Reaction, d.Y), names)},
                {"moment", EnvelopeJson(at(envelope.Reaction, d.Rotation), names)}};
  });
  json.Text += ",\n";
  Key(json, depth, "member_extremes");
  StreamArray(json, depth + 1, MemberTotal(frame), [&](int m) {
    const MemberEnvelope& e = envelope.Members[static_cast<std::size_t>(m)];
    return Json{{"member", m},
                {"moment", SpanEnvelopeJson(e.Moment, names)},
                {"shear", SpanEnvelopeJson(e.Shear, names)}};
  });
  AppendClosing(json.Text, depth, "}");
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
  // Returning here also keeps front() from being called for a run without combinations. Otherwise
  // the first case's frame is copied once, and StoreCombination overwrites its results on every
  // turn, so write must be done with them when it returns.
  if (run.Combinations.empty()) return;
  FrameModel frame = run.Cases.front().Frame;
  for (const Combination& combination : run.Combinations) {
    StoreCombination(run.Cases, combination, frame);
    const AnalysisDiagnostics diagnostics = CombinationDiagnostics(run.Cases, combination);
    // StoreCombination must have run by now, as the displacements, end forces and reactions are
    // read from frame. The member state is worked out from the cases when asked for.
    const SolvedResults results{
        frame,
        [&run, &combination](int m) { return CombinationMemberState(run.Cases, combination, m); },
        diagnostics};
    write(combination, results);
  }
}

}  // namespace

// The state function keeps a reference to frame, so frame must live as long as the returned
// results; a temporary frame would leave it dangling.
SolvedResults ResultsOfFrame(const FrameModel& frame, const AnalysisDiagnostics& diagnostics) {
  return SolvedResults{frame, [&frame](int m) { return MemberStateOf(frame, m); }, diagnostics};
}

// Flushing before the test brings out errors that buffering would hide, such as a full disk or a
// closed pipe, while they can still be reported. A failure ends in RaiseError, so callers test
// nothing.
void Send(std::ostream& out, std::string_view bytes) {
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.flush();
  if (!out) RaiseError(ErrDeviceIo, LocOutputWrite, "standard output could not be written");
}

std::string SolveText(const SolvedResults& results) {
  std::string text;
  for (const std::string& line : ResultTableLines(results.Frame)) text += line + '\n';
  for (const std::string& line : SpanLines(results)) text += line + '\n';
  for (const std::string& line : DiagnosticLines(results.Diagnostics)) text += line + '\n';
  return text;
}

// The document is one results object at depth 0. The last Send is needed even after streaming,
// because the buffer still holds whatever followed the last full piece.
void SendSolveJson(std::ostream& out, const SolvedResults& results, int stations) {
  JsonStream json{out, {}};
  WriteResultsJson(json, results, stations, 0);
  json.Text += "\n";
  Send(out, json.Text);
}

std::string JsonNumberText(float x) {
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, x);
  std::string number(text, written.ptr);
  if (std::isfinite(x) && number.find_first_of(".e") == std::string::npos) number += ".0";
  return number;
}

void SendLoadCaseText(std::ostream& out, const LoadCaseRun& run) {
  const std::vector<std::string> names = CaseNames(run.Cases);
  bool first = true;
  // Puts an empty line before every heading but the first. It changes first, so it must be called
  // once per section and in the order of output.
  auto heading = [&first](const std::string& title) {
    std::string text = first ? "" : "\n";
    first = false;
    return text + HeadingText(title);
  };
  for (std::size_t c = 0; c < run.Cases.size(); ++c) {
    const LoadCase& loadCase = run.Cases[c];
    // A case without an entry in Files is headed with an empty file name.
    const std::string file = c < run.Files.size() ? run.Files[c] : std::string();
    Send(out, heading("LOAD CASE " + loadCase.Name + ": " + file) +
                  SolveText(ResultsOfFrame(loadCase.Frame, loadCase.Outcome.Diagnostics)));
  }
  EachCombination(run, [&](const Combination& combination, const SolvedResults& results) {
    Send(out,
         heading("COMBINATION " + combination.Name + " = " + CombinationText(combination, names)) +
             SolveText(results));
  });
  if (run.EnvelopeOf == nullptr) return;
  EnvelopeTable table{run.EnvelopeNames, MinNameWidth};
  for (const std::string& name : run.EnvelopeNames) {
    // The name column grows to the longest name: one of 14 characters makes it 14, while short
    // names leave it at the 11 of its head.
    table.NameWidth = std::max(table.NameWidth, name.size());
  }
  std::string text = heading(run.EnvelopeOverCases ? "ENVELOPE OF THE LOAD CASES"
                                                   : "ENVELOPE OF THE COMBINATIONS");
  // Sent in pieces: the tables of a large frame have many rows.
  EnvelopeLines(run.Cases.front().Frame, *run.EnvelopeOf, table, [&](std::string_view line) {
    text.append(line);
    text += '\n';
    if (text.size() >= TextChunkBytes) {
      Send(out, text);
      text.clear();
    }
  });
  // Sends the rows left over since the last full piece; a small frame's envelope goes out here as
  // a whole.
  Send(out, text);
}

// The outer braces, commas and line ends are written by hand, so the depths must agree: names of
// the document at 0, names of cases and combinations at 1, their results at 2.
void SendLoadCaseJson(std::ostream& out, const LoadCaseRun& run) {
  JsonStream json{out, "{\n"};
  Key(json, 0, "cases");
  json.Text += "{\n";
  for (std::size_t c = 0; c < run.Cases.size(); ++c) {
    const LoadCase& loadCase = run.Cases[c];
    if (c > 0) json.Text += ",\n";
    Key(json, 1, loadCase.Name);
    WriteResultsJson(json, ResultsOfFrame(loadCase.Frame, loadCase.Outcome.Diagnostics),
                     run.Stations, 2);
  }
  // The closing text can carry the comma because "combinations" follows in every document, as {}
  // when there are none. The envelope may be missing and so writes its own comma first.
  AppendClosing(json.Text, 1, "},\n");
  Key(json, 0, "combinations");
  if (run.Combinations.empty()) {
    json.Text += "{}";
  } else {
    json.Text += "{\n";
    bool first = true;
    EachCombination(run, [&](const Combination& combination, const SolvedResults& results) {
      if (!first) json.Text += ",\n";
      first = false;
      // Names become keys of the object, so two alike would repeat a key. SolveFrameCases refuses
      // such combinations after replacing control characters.
      Key(json, 1, combination.Name);
      WriteResultsJson(json, results, run.Stations, 2);
    });
    AppendClosing(json.Text, 1, "}");
  }
  if (run.EnvelopeOf != nullptr) {
    json.Text += ",\n";
    Key(json, 0, "envelope");
    WriteEnvelopeJson(json, run, 1);
  }
  json.Text += "\n}\n";
  Send(out, json.Text);
}

}  // namespace kestrel
