// The results that "kestrel solve" writes, whatever the format: one solved
// frame, or the load cases, combinations and envelope of one structure; and
// the one way the output reaches its stream. The formats are solve_text.h and
// solve_json.h.
#pragma once

#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/combination_text.h"
#include "analysis/envelope.h"
#include "analysis/load_cases.h"
#include "analysis/member_forces.h"
#include "format/number_columns.h"
#include "format/units.h"
#include "model/frame_model.h"

namespace kestrel {

class JsonWriter;
// Writes keys (and their values) into the JSON object being written.
using JsonKeys = std::function<void(JsonWriter& json)>;

// Where the solve output raises run-time errors (13xx).
constexpr int LocOutputWrite = 1301;  // standard output could not be written

// One set of results to write: a frame whose result tables hold them (its
// JointDisplacement, MemberEndForce and SupportReaction, with its counts and
// restraints), the forces along its members, and the checks of its solution.
struct SolvedResults {
  const FrameModel& Frame;
  std::function<MemberState(int member)> StateOf;  // member 1..MemberCount
  const AnalysisDiagnostics& Diagnostics;
};

// The results of a frame solved by itself: MemberStateOf gives its members.
SolvedResults ResultsOfFrame(const FrameModel& frame, const AnalysisDiagnostics& diagnostics);

// What the tables of one set of results take from along its members, worked
// out once for all of them: every member's extremes (ExtremesOf) and, when
// asked, its largest deflections (DeflectionsOf), by member (element 0 unused).
struct AlongMembers {
  std::vector<MemberExtremes> Extremes;
  std::vector<MemberDeflections> Deflections;  // empty unless asked
};
AlongMembers AlongMembersOf(const SolvedResults& results, bool deflections = false);

// The largest value of each group of one set of results, which its round-off
// is measured against: the X and Y joint displacements; the joint rotations;
// the axial and shear end forces and the reactions' X and Y; the end moments,
// the reactions' moments and the span moments (along's extremes).
RoundOffScales ScalesOf(const SolvedResults& results, const AlongMembers& along);

// An equilibrium sum as written: round-off measured against the largest of its
// group and of the sums of its direction (joint loads, member loads, reactions).
double ShownSum(const RoundOffScales& scales, const AnalysisDiagnostics& d, int direction,
                double sum);

// Writes bytes to out and flushes; raises 57 at LocOutputWrite when it fails.
void Send(std::ostream& out, std::string_view bytes);

// The load cases and combinations of one structure, solved, as solve writes them.
struct LoadCaseRun {
  const std::vector<LoadCase>& Cases;          // solved
  std::span<const std::string> Files;          // the file of each case
  std::span<const Combination> Combinations;   // may be empty
  const Envelope* EnvelopeOf = nullptr;        // with --envelope
  std::span<const std::string> EnvelopeNames;  // the names its indices refer to
  bool EnvelopeOverCases = false;              // the envelope of the cases themselves
  int Stations = 0;                            // JSON only; 0: none
  std::string EnvelopeGroup;  // the group of combinations whose envelope it is; empty: none
  Units UnitNames;            // every quantity labelled with them; none: no units
  JsonKeys Extra;             // JSON only: keys after the envelope
};

// Writes the combination's results into frame (a frame of the cases'
// structure, StoreCombination) and hands them to use while they last.
void WithCombinationResults(const std::vector<LoadCase>& cases, const Combination& combination,
                            FrameModel& frame,
                            const std::function<void(const SolvedResults& results)>& use);

// Writes each combination of run in turn into one frame of the structure and
// hands its results to write.
void ForEachCombination(
    const LoadCaseRun& run,
    const std::function<void(const Combination& combination, const SolvedResults& results)>& write);

// The name of the combination (or case) an envelope index refers to; empty
// for an index outside names.
std::string EnvelopeName(std::span<const std::string> names, int index);

// The largest and the smallest of an envelope value as written: each with the
// round-off of the combination (or case) that gives it, scales[index] (none
// where scales has no such index).
struct ShownEnvelope {
  double Max = 0;
  double Min = 0;
};
ShownEnvelope ShownEnvelopeValue(const EnvelopeValue& e, ValueGroup group,
                                 std::span<const RoundOffScales> scales);

}  // namespace kestrel
