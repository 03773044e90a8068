// The JSON document that "kestrel solve --json" writes: the results of one
// frame, or of each load case and combination with their envelope.
#pragma once

#include <iosfwd>

#include "output/solve_results.h"

namespace kestrel {

// The solve document of one frame and a line end: {"displacements": [...],
// "member_forces": [...], "reactions": [...], "equilibrium": {...},
// "diagnostics": {...}}, a member's "stations" with stations > 0.
// extra, when given, adds its keys at the object's end.
void SendSolveJson(std::ostream& out, const SolvedResults& results, int stations,
                   const JsonKeys& extra = {});

// The object of one set of results in a document being written, with the keys
// of the one-frame document, then extra's.
void WriteResultObject(JsonWriter& json, const SolvedResults& results, int stations,
                       const JsonKeys& extra = {});

// The envelope object of one structure (frame), its "over" "cases" or
// "combinations", names the combinations its indices refer to.
void WriteEnvelopeObject(JsonWriter& json, const FrameModel& frame, const Envelope& envelope,
                         std::span<const std::string> names, bool overCases);

// {"cases": {NAME: {...}, ...}, "combinations": {NAME: {...}, ...},
//  "envelope": {...}} (the envelope with --envelope only, with "group": NAME
// after "over" for a group's envelope), then the keys of run.Extra: each case
// and combination an object with the keys of the one-frame document.
void SendLoadCaseJson(std::ostream& out, const LoadCaseRun& run);

}  // namespace kestrel
