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

// The solve document of one frame: the object below and a line end.
void SendSolveJson(std::ostream& out, const SolvedResults& results, int stations);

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
};

// Each case under a heading naming it and its file, then each combination
// under a heading with its terms (both with the tables of SolveText), then the
// envelope tables (headed with the group's name for a group's envelope).
void SendLoadCaseText(std::ostream& out, const LoadCaseRun& run);

// {"cases": {NAME: {...}, ...}, "combinations": {NAME: {...}, ...},
//  "envelope": {...}} (the envelope with --envelope only, with "group": NAME
// after "over" for a group's envelope): each case and combination an object
// with the keys of the one-frame document.
void SendLoadCaseJson(std::ostream& out, const LoadCaseRun& run);

}  // namespace kestrel
