/*
 * Turns a solved DesignRun into what a report layout needs: the ordered section list, the results
 * of a case or combination, load rows and wrapped notes. DesignSections fixes the order and gives
 * a case, combination or extra section an index, which the layout uses to reach that entry again,
 * as WithCaseResults and WithCombinationResults do. Nothing is kept between calls, so names,
 * expressions and rows are built anew from the run. The run must hold at least one case, because
 * the structure is read from the first.
 */
#include "output/design_report.h"

#include <sstream>

#include "model/load_kinds.h"

namespace kestrel {

std::vector<std::string> CaseNames(const DesignRun& run) {
  std::vector<std::string> names;
  for (const LoadCase& c : run.Cases) names.push_back(c.Name);
  return names;
}

bool CaseResultsShown(const DesignRun& run) { return run.Combinations.empty(); }

// The index is not checked, so it must be below run.Combinations.size(). The case names are
// gathered again on each call.
std::string CombinationExpression(const DesignRun& run, std::size_t combination) {
  return CombinationText(run.Combinations[combination], CaseNames(run));
}

std::vector<DesignSection> DesignSections(const DesignRun& run) {
  std::vector<DesignSection> sections = {{DesignPart::Units, 0, "Units", "UNITS"},
                                         {DesignPart::Structure, 0, "Structure", "STRUCTURE"}};
  for (std::size_t c = 0; c < run.Cases.size(); ++c) {
    // Files may be shorter than Cases: a case without a file gets an empty name, and its title
    // ends after the colon, as in "Load case G: ".
    const std::string file = c < run.Files.size() ? run.Files[c] : std::string();
    const std::string rest = run.Cases[c].Name + ": " + file;
    sections.push_back({DesignPart::Case, c, "Load case " + rest, "LOAD CASE " + rest});
  }
  if (!run.Combinations.empty()) {
    sections.push_back({DesignPart::Combinations, 0, "Combinations", "COMBINATIONS"});
    for (std::size_t k = 0; k < run.Combinations.size(); ++k) {
      const std::string rest = run.Combinations[k].Name + " = " + CombinationExpression(run, k);
      sections.push_back(
          {DesignPart::Combination, k, "Combination " + rest, "COMBINATION " + rest});
    }
  }
  if (run.Envelope) {
    // A group name wins over the other two wordings: "ULS" gives "Envelope of group ULS" and
    // "ENVELOPE OF GROUP ULS". The group changes the wording only; EnvelopeOver takes
    // run.Combinations whole.
    const std::string over = !run.EnvelopeGroup.empty() ? "group " + run.EnvelopeGroup
                             : run.Combinations.empty() ? "the load cases"
                                                        : "the combinations";
    const std::string heading = !run.EnvelopeGroup.empty() ? "GROUP " + run.EnvelopeGroup
                                : run.Combinations.empty() ? "THE LOAD CASES"
                                                           : "THE COMBINATIONS";
    sections.push_back({DesignPart::Envelope, 0, "Envelope of " + over, "ENVELOPE OF " + heading});
  }
  for (std::size_t e = 0; e < run.Extras.size(); ++e) {
    sections.push_back({DesignPart::Extra, e, run.Extras[e].Title, run.Extras[e].Heading});
  }
  return sections;
}

// The reference points into run.Cases, so it lasts no longer than that vector. front() on an empty
// vector is undefined, hence the need for one case.
const FrameModel& StructureOf(const DesignRun& run) { return run.Cases.front().Frame; }

void WithCaseResults(const DesignRun& run, std::size_t c,
                     const std::function<void(const SolvedResults&)>& use) {
  const LoadCase& loadCase = run.Cases[c];
  use(ResultsOfFrame(loadCase.Frame, loadCase.Outcome.Diagnostics));
}

void WithCombinationResults(const DesignRun& run, std::size_t k,
                            const std::function<void(const SolvedResults&)>& use) {
  // A copy, so that writing the combination leaves the first case's own frame as it was. The call
  // below has four arguments and so picks another overload, not this function again. The copy ends
  // with this function, so use must not keep references to the results.
  FrameModel frame = StructureOf(run);
  WithCombinationResults(run.Cases, run.Combinations[k], frame, use);
}

// Both branches return a vector of their own, so the result does not depend on the span staying
// alive.
std::vector<Combination> EnvelopeOver(const DesignRun& run) {
  if (run.Combinations.empty()) return CasesAsCombinations(run.Cases);
  return std::vector<Combination>(run.Combinations.begin(), run.Combinations.end());
}

std::vector<std::string> EnvelopeNames(const DesignRun& run) {
  std::vector<std::string> names;
  for (const Combination& c : EnvelopeOver(run)) names.push_back(c.Name);
  return names;
}

std::vector<JointLoadRow> JointLoadRows(const FrameModel& frame) {
  std::vector<JointLoadRow> rows;
  for (int j = 1; j <= JointTotal(frame); ++j) {
    const JointDofs d = DofsOf(j);
    const JointLoadRow row{j, frame.DofLoad[d.X], frame.DofLoad[d.Y], frame.DofLoad[d.Rotation]};
    // A joint is kept when one component differs from exactly zero, so a lone moment of 5 still
    // gives a row with X and Y at 0.
    if (row.X != 0 || row.Y != 0 || row.Moment != 0) rows.push_back(row);
  }
  return rows;
}

// One row object is reused for all loads, so a callback that wants to keep a row must copy it.
// Both branches below set the same fields, which keeps values of the previous load from lingering.
void ForEachMemberLoad(const FrameModel& frame,
                       const std::function<void(const MemberLoadRow&)>& row) {
  MemberLoadRow r;
  for (int m = 1; m <= MemberTotal(frame); ++m) {
    for (int n = 1; n <= LoadTotal(frame, m); ++n) {
      r.Member = m;
      r.Number = n;
      r.Load = MemberLoadAt(frame, m, n);
      const LoadKindInfo* kind = FindLoadKind(r.Load.LoadType);
      // A type not in the kind table still gets a row, which keeps the number of calls equal to
      // MemberLoadTotal. With UsesLength false, LoadIntensity gives none for it.
      if (kind != nullptr) {
        r.Kind = std::string(kind->Name);
        r.UsesLength = UsesLength(*kind);
        r.Measure = kind->Measure;
        r.Couple = kind->Axis == LoadAxis::About;
      } else {
        std::ostringstream type;
        type << r.Load.LoadType;
        r.Kind = "Type " + type.str() + " (loads nothing)";
        r.UsesLength = false;
        r.Measure = LoadMeasure::Total;
        r.Couple = false;
      }
      row(r);
    }
  }
}

std::optional<double> LoadIntensity(const MemberLoadRow& row) {
  // The negated comparison turns away zero, negative and NaN lengths, so the division below has a
  // positive divisor.
  if (!row.UsesLength || !(row.Load.LoadLength > 0)) return std::nullopt;
  if (row.Measure != LoadMeasure::Total) return row.Load.LoadWeight;
  const LoadKindInfo* kind = FindLoadKind(row.Load.LoadType);
  const double w = static_cast<double>(row.Load.LoadWeight) / row.Load.LoadLength;
  // A total of 12 over a length of 4 is 3 per length when uniform; with another spread the peak is
  // twice the mean, 6.
  return kind != nullptr && kind->Spread != LoadSpread::Uniform ? 2 * w : w;
}

std::size_t MemberLoadTotal(const FrameModel& frame) {
  std::size_t total = 0;
  for (int m = 1; m <= MemberTotal(frame); ++m)
    total += static_cast<std::size_t>(LoadTotal(frame, m));
  return total;
}

int RestrainedJointTotal(const FrameModel& frame) {
  int total = 0;
  for (int j = 1; j <= JointTotal(frame); ++j) {
    if (JointIsSupported(frame, j)) ++total;
  }
  return total;
}

// Fills each line greedily. With a width of 10, "load case one" gives "load case" (9), since 9 + 1
// + 3 is over 10, and then "one". Runs of white space become one blank, a word longer than the
// width stands uncut on its own line, and blank text gives no lines at all.
std::vector<std::string> WrappedLines(std::string_view text, std::size_t width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t characters = 0;
  std::istringstream words{std::string(text)};
  auto length = [](const std::string& s) {
    std::size_t n = 0;
    // UTF-8 continuation bytes (binary 10xxxxxx) are not counted, so a two-byte letter takes one
    // column.
    for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return n;
  };
  for (std::string word; words >> word;) {
    const std::size_t size = length(word);
    if (!line.empty() && characters + 1 + size > width) {
      lines.push_back(line);
      line.clear();
      characters = 0;
    }
    if (!line.empty()) {
      line += ' ';
      ++characters;
    }
    line += word;
    characters += size;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::vector<std::string> UnitsNoteLines(const Units& units, UnitSpelling spelling,
                                        std::size_t width) {
  std::string text =
      "The program has no units: every value is in the one consistent set of units the frame "
      "was entered in, and the results come out in the same set.";
  // Either ending is joined to the text before wrapping, so the line breaks, and with them the
  // number of lines, shift with the length of the unit names.
  if (units.Named()) {
    const auto unit = [&](Quantity q) { return UnitText(units, q, spelling); };
    text += " They are named here as forces in " + unit(Quantity::Force) + " and lengths in " +
            unit(Quantity::Length) + ": moments in " + unit(Quantity::Moment) +
            ", distributed loads in " + unit(Quantity::Distributed) +
            ", the modulus of elasticity in " + unit(Quantity::Stress) + ", areas in " +
            unit(Quantity::Area) + ", moments of inertia in " + unit(Quantity::Inertia) +
            ", rotations in radians. Naming them changes no value.";
  } else {
    text +=
        " Moments are in force times length, distributed loads in force per length, the "
        "modulus of elasticity in force per length squared, areas in length squared, moments "
        "of inertia in length to the fourth, rotations in radians.";
  }
  return WrappedLines(text, width);
}

std::vector<std::string> SignNoteLines(std::size_t width) {
  return WrappedLines(
      "Signs: joint displacements, loads and reactions in X (to the right) and Y (up), "
      "rotations and moments counterclockwise positive. Member end forces are those the joints "
      "exert on the member, in member axes (x from end 1 to end 2, y turned 90 degrees "
      "counterclockwise from it). Along a member the moment is positive when the side to the "
      "right, looking from end 1 to end 2, is in tension, and the shear is its slope; "
      "deflections are along y.",
      width);
}

}  // namespace kestrel
