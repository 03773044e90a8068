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
constexpr std::size_t SumsLabelWidth = 15;

// The span table: a moment row with the member number, then a shear row,
// each as wide as the end-force rows.
constexpr std::string_view SpanMomentMask =
    "### !+#########.####  +#########.####  +#########.####  +#########.####";
constexpr std::string_view SpanShearMask =
    "    !+#########.####  +#########.####  +#########.####  +#########.####";

// The envelope tables: a key (number and quantity), then the largest and the
// smallest value, each with the combination that gives it.
constexpr std::string_view EnvelopeValueMask = "+#########.####";
constexpr std::size_t EnvelopeKeyWidth = 12;
constexpr std::size_t SpanKeyWidth = 14;
constexpr std::size_t MinNameWidth = 11;  // "Combination"

// The heading of each case, combination and envelope in the text.
constexpr std::size_t HeadingWidth = 72;

// The text goes out in pieces of about this size.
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
    const MemberExtremes e = ExtremesOf(results.StateOf(m));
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
  explicit TextPieces(std::ostream& out) : out_(out) { text_.reserve(TextChunkBytes + 4096); }
  TextPieces(const TextPieces&) = delete;
  TextPieces& operator=(const TextPieces&) = delete;
  void Line(std::string_view line) {
    text_ += line;
    text_ += '\n';
    if (text_.size() >= TextChunkBytes) Flush();
  }
  void Flush() {
    Send(out_, text_);
    text_.clear();
  }
  LineOut Out() {
    return [this](std::string_view line) { Line(line); };
  }

 private:
  std::ostream& out_;
  std::string text_;
};

std::string HeadingText(const std::string& title) {
  const std::string rule = Margin(std::string(HeadingWidth, '*'));
  return rule + '\n' + Margin(title) + '\n' + rule + "\n\n";
}

// ------------------------------------------------------------------ envelope text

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
  line.assign(ReportLeftMargin - 1, ' ');
  AppendKey(line, number, firstRow, quantity, EnvelopeKeyWidth);
  line += "  ";
  AppendValue(line, e.Max);
  line += "  ";
  AppendPadded(line, EnvelopeName(table.Names, e.MaxOf), table.NameWidth);
  line += "  ";
  AppendValue(line, e.Min);
  line += "  ";
  line += EnvelopeName(table.Names, e.MinOf);
  return line;
}

// The title and column heads of a table, after an empty line unless it is the first.
void EnvelopeHeading(const EnvelopeTable& table, std::string_view title, std::string_view key,
                     bool first, const LineOut& out) {
  if (!first) out("");
  out(Margin(title));
  out(Margin(PadRight(key, EnvelopeKeyWidth) + "          Largest  " +
             PadRight("Combination", table.NameWidth) + "         Smallest  Combination"));
}

void EnvelopeLines(const FrameModel& frame, const Envelope& envelope, const EnvelopeTable& table,
                   const LineOut& out) {
  static constexpr std::string_view Directions[] = {"X", "Y", "Rotation"};
  static constexpr std::string_view Reactions[] = {"X", "Y", "Moment"};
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
    if (!JointIsSupported(frame, j)) continue;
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
    const std::pair<std::string_view, const EnvelopeValue*> rows[] = {{"M largest", &e.Moment},
                                                                      {"M smallest", &e.Moment},
                                                                      {"V largest", &e.Shear},
                                                                      {"V smallest", &e.Shear}};
    for (std::size_t r = 0; r < 4; ++r) {
      const EnvelopeValue& v = *rows[r].second;
      const bool largest = r % 2 == 0;
      line.assign(ReportLeftMargin - 1, ' ');
      AppendKey(line, m, r == 0, rows[r].first, SpanKeyWidth);
      line += "  ";
      AppendValue(line, largest ? v.Max : v.Min);
      line += "  ";
      AppendValue(line, largest ? v.MaxAt : v.MinAt);
      line += "  ";
      line += EnvelopeName(table.Names, largest ? v.MaxOf : v.MinOf);
      out(line);
    }
  }
  out(Margin("Largest: the largest span maximum of any combination; smallest: the"));
  out(Margin("smallest span minimum. At: distance from end 1."));
}

// ------------------------------------------------------------------ load cases

std::vector<std::string> CaseNames(const std::vector<LoadCase>& cases) {
  std::vector<std::string> names;
  for (const LoadCase& c : cases) names.push_back(c.Name);
  return names;
}

// The envelope tables after text (their heading), sent in pieces: the tables
// of a large frame have many rows.
void SendEnvelopeTables(std::ostream& out, const FrameModel& frame, const Envelope& envelope,
                        std::span<const std::string> names, std::string text) {
  EnvelopeTable table{names, MinNameWidth};
  for (const std::string& name : names) table.NameWidth = std::max(table.NameWidth, name.size());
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

void SendSolveText(std::ostream& out, const SolvedResults& results) {
  TextPieces text(out);
  SolveLines(results, text.Out());
  text.Flush();
}

void SendLoadCaseText(std::ostream& out, const LoadCaseRun& run) {
  const std::vector<std::string> names = CaseNames(run.Cases);
  bool first = true;
  auto heading = [&first](const std::string& title) {
    std::string text = first ? "" : "\n";
    first = false;
    return text + HeadingText(title);
  };
  for (std::size_t c = 0; c < run.Cases.size(); ++c) {
    const LoadCase& loadCase = run.Cases[c];
    const std::string file = c < run.Files.size() ? run.Files[c] : std::string();
    Send(out, heading("LOAD CASE " + loadCase.Name + ": " + file));
    SendSolveText(out, ResultsOfFrame(loadCase.Frame, loadCase.Outcome.Diagnostics));
  }
  ForEachCombination(run, [&](const Combination& combination, const SolvedResults& results) {
    Send(out,
         heading("COMBINATION " + combination.Name + " = " + CombinationText(combination, names)));
    SendSolveText(out, results);
  });
  if (run.EnvelopeOf == nullptr) return;
  SendEnvelopeTables(out, run.Cases.front().Frame, *run.EnvelopeOf, run.EnvelopeNames,
                     heading(!run.EnvelopeGroup.empty() ? "ENVELOPE OF GROUP " + run.EnvelopeGroup
                             : run.EnvelopeOverCases    ? "ENVELOPE OF THE LOAD CASES"
                                                        : "ENVELOPE OF THE COMBINATIONS"));
}

std::string ResultsHeading(const std::string& title) { return HeadingText(title); }

void SendEnvelopeText(std::ostream& out, const FrameModel& frame, const Envelope& envelope,
                      std::span<const std::string> names, const std::string& title) {
  SendEnvelopeTables(out, frame, envelope, names, HeadingText(title));
}

}  // namespace kestrel
