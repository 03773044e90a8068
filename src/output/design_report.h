// The calculation report of a design: load cases of one structure, the
// combinations reported and their envelope, as its text (design_text.h) and
// its PDF (documents/) both lay it out. What they share is here: the sections
// in their order, the results of each, the loads of each case and the units
// note.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/combination_text.h"
#include "analysis/envelope.h"
#include "analysis/load_cases.h"
#include "format/units.h"
#include "output/solve_results.h"

namespace kestrel {

// A section after the envelope whose lines its maker lays out, at most the
// printed report's width (the analyses beyond the first order the command
// line asks for).
struct DesignExtra {
  std::string Title;    // as the contents names it
  std::string Heading;  // as its heading names it
  std::vector<std::string> Lines;
};

// What a design report is of. The texts (names, files) are in the encoding
// the report writes them in.
struct DesignRun {
  const std::vector<LoadCase>& Cases;         // solved, at least one
  std::span<const std::string> Files;         // the file of each case
  std::span<const Combination> Combinations;  // those reported, each with its results
  bool Envelope = false;      // the envelope of the combinations, or of the cases without any
  std::string EnvelopeGroup;  // the group of combinations whose envelope it is; empty: none
  Units UnitNames;            // none: no units named
  std::span<const DesignExtra> Extras = {};  // after the envelope, in order
};

// The parts of the report, in their order: the units note, the structure,
// each case with its loads (and its results when there are no combinations),
// the table of the combinations, each combination with its results, the
// envelope, the extra sections.
enum class DesignPart { Units, Structure, Case, Combinations, Combination, Envelope, Extra };

struct DesignSection {
  DesignPart Part = DesignPart::Units;
  std::size_t Index = 0;  // of the case, combination or extra section
  std::string Title;      // as the contents names it
  std::string Heading;    // as its heading names it, its first words in capitals
};

// Every section of the run, in order. Titles: "Units", "Structure", "Load
// case G: G.FRM", "Combinations", "Combination ULS1 = 1.35*G + 1.5*Q",
// "Envelope of the combinations" (of the load cases, of group ULS); headings
// "UNITS", "LOAD CASE G: G.FRM", "COMBINATION ULS1 = 1.35*G + 1.5*Q" ...
std::vector<DesignSection> DesignSections(const DesignRun& run);

// Whether a case's section holds its results: when there are no combinations.
bool CaseResultsShown(const DesignRun& run);

// The names of the cases, in order.
std::vector<std::string> CaseNames(const DesignRun& run);

// The combination's text after its name: "1.35*G + 1.5*Q".
std::string CombinationExpression(const DesignRun& run, std::size_t combination);

// The results of a case, or of a combination of the cases written into a copy
// of the first case's frame, handed to use while they last.
void WithCaseResults(const DesignRun& run, std::size_t c,
                     const std::function<void(const SolvedResults&)>& use);
void WithCombinationResults(const DesignRun& run, std::size_t k,
                            const std::function<void(const SolvedResults&)>& use);

// The combinations the envelope is taken over (the cases as combinations of
// themselves when there are none), and their names.
std::vector<Combination> EnvelopeOver(const DesignRun& run);
std::vector<std::string> EnvelopeNames(const DesignRun& run);

// The structure's frame: the first case's.
const FrameModel& StructureOf(const DesignRun& run);

// The joints of a frame that carry a load, and each member load with its
// member, its number on the member and the name of its kind.
struct JointLoadRow {
  int Joint = 0;
  float X = 0, Y = 0, Moment = 0;
};
std::vector<JointLoadRow> JointLoadRows(const FrameModel& frame);
struct MemberLoadRow {
  int Member = 0;
  int Number = 0;    // 1.. on its member
  std::string Kind;  // the load-kind table's name, or "Type N (loads nothing)"
  MemberLoad Load;
  bool UsesLength = false;                   // a spread load, whose length counts
  LoadMeasure Measure = LoadMeasure::Total;  // what its weight is
  bool Couple = false;                       // a concentrated moment
};
// The greatest intensity of a spread load per length: its total over its
// length (twice that for a triangle), or its weight where that is the
// intensity; none for a load at a point.
std::optional<double> LoadIntensity(const MemberLoadRow& row);
// Calls row for each member load, member by member, in the loads' order.
void ForEachMemberLoad(const FrameModel& frame,
                       const std::function<void(const MemberLoadRow&)>& row);
std::size_t MemberLoadTotal(const FrameModel& frame);

// The joints with at least one restraint.
int RestrainedJointTotal(const FrameModel& frame);

// The units note, as lines of at most width characters: that the program has
// no units, and the units named (FORCE, LENGTH and those made of them) or, with
// none named, how the values relate.
std::vector<std::string> UnitsNoteLines(const Units& units, UnitSpelling spelling,
                                        std::size_t width);

// The sign conventions of the tables, as lines of at most width characters.
std::vector<std::string> SignNoteLines(std::size_t width);

// The words of text in lines of at most width characters.
std::vector<std::string> WrappedLines(std::string_view text, std::size_t width);

}  // namespace kestrel
