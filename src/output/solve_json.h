// The JSON document that "kestrel solve --json" writes: the results of one
// frame, or of each load case and combination with their envelope.
#pragma once

#include <iosfwd>

#include "output/solve_results.h"

namespace kestrel {

// The solve document of one frame and a line end: {"displacements": [...],
// "member_forces": [...], "reactions": [...], "equilibrium": {...},
// "diagnostics": {...}}, a member's "stations" with stations > 0.
void SendSolveJson(std::ostream& out, const SolvedResults& results, int stations);

// {"cases": {NAME: {...}, ...}, "combinations": {NAME: {...}, ...},
//  "envelope": {...}} (the envelope with --envelope only, with "group": NAME
// after "over" for a group's envelope): each case and combination an object
// with the keys of the one-frame document.
void SendLoadCaseJson(std::ostream& out, const LoadCaseRun& run);

}  // namespace kestrel
