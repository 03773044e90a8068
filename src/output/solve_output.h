// What "kestrel solve" writes: the results of a solved frame, of each load case
// and of each combination, as the report's result tables with the span table
// and the equilibrium check, or as a JSON document; and the envelope of the
// combinations as tables or JSON.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/load_cases.h"
#include "analysis/member_forces.h"
#include "model/frame_model.h"

namespace kestrel {

class JsonWriter;
// Writes keys (and their values) into the object being written.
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

// Writes bytes to out and flushes; raises 57 at LocOutputWrite when it fails.
void Send(std::ostream& out, std::string_view bytes);

// The four result tables, the span maxima and minima and the equilibrium
// check, each line with its line end.
std::string SolveText(const SolvedResults& results);
// The same text sent to out as it is made, in pieces of about a megabyte.
void SendSolveText(std::ostream& out, const SolvedResults& results);

// The solve document of one frame: the object below and a line end; extra,
// when given, adds its keys at the object's end.
void SendSolveJson(std::ostream& out, const SolvedResults& results, int stations,
                   const JsonKeys& extra = {});

// The object of one set of results in a document being written: displacements,
// member forces, reactions, equilibrium and diagnostics, then extra's keys.
void WriteResultObject(JsonWriter& json, const SolvedResults& results, int stations,
                       const JsonKeys& extra = {});

// A heading of the text of several result sets: the title between two rules,
// then an empty line.
std::string ResultsHeading(const std::string& title);

// The envelope tables of one structure (frame) under the heading of title,
// names the combinations its indices refer to.
void SendEnvelopeText(std::ostream& out, const FrameModel& frame, const Envelope& envelope,
                      std::span<const std::string> names, const std::string& title);
// The envelope object, its "over" "cases" or "combinations".
void WriteEnvelopeObject(JsonWriter& json, const FrameModel& frame, const Envelope& envelope,
                         std::span<const std::string> names, bool overCases);

// The load cases and combinations of one structure, solved, as solve writes them.
struct LoadCaseRun {
  const std::vector<LoadCase>& Cases;          // solved
  std::span<const std::string> Files;          // the file of each case
  std::span<const Combination> Combinations;   // may be empty
  const Envelope* EnvelopeOf = nullptr;        // with --envelope
  std::span<const std::string> EnvelopeNames;  // the names its indices refer to
  bool EnvelopeOverCases = false;              // the envelope of the cases themselves
  int Stations = 0;                            // JSON only; 0: none
  JsonKeys Extra;                              // JSON only: keys after the envelope
};

// Each case under a heading naming it and its file, then each combination
// under a heading with its terms (both with the tables of SolveText), then the
// envelope tables.
void SendLoadCaseText(std::ostream& out, const LoadCaseRun& run);

// {"cases": {NAME: {...}, ...}, "combinations": {NAME: {...}, ...},
//  "envelope": {...}} (the envelope with --envelope only): each case and
// combination an object with the keys of the one-frame document.
void SendLoadCaseJson(std::ostream& out, const LoadCaseRun& run);

}  // namespace kestrel
