// The JSON document that "kestrel solve --json" writes: the results of one
// frame, or of each load case and combination with their envelope.
#pragma once

#include <iosfwd>

#include "output/solve_results.h"

namespace kestrel {

// The solve document of one frame and a line end: {"displacements": [...],
// "member_forces": [...], "reactions": [...], "equilibrium": {...},
// "diagnostics": {...}}, a member's "stations" with stations > 0, and first
// "units": {"force", "length", "moment", "rotation"} when units are named.
// Round-off is written as zero, as in the text (RoundOffScales). extra, when
// given, adds its keys at the object's end.
void SendSolveJson(std::ostream& out, const SolvedResults& results, int stations,
                   const Units& units = {}, const JsonKeys& extra = {});

// "units": {"force", "length", "moment", "rotation"} in a document being
// written, when units are named; nothing otherwise.
void WriteUnitsKey(JsonWriter& json, const Units& units);

// The object of one set of results in a document being written, with the keys
// of the one-frame document, then extra's; the scales its round-off was
// measured against.
RoundOffScales WriteResultObject(JsonWriter& json, const SolvedResults& results, int stations,
                                 const Units& units = {}, const JsonKeys& extra = {});

// The envelope object of one structure (frame), its "over" "cases" or
// "combinations", names the combinations its indices refer to, each value
// with the round-off of the combination that gives it (scales, by index).
void WriteEnvelopeObject(JsonWriter& json, const FrameModel& frame, const Envelope& envelope,
                         std::span<const std::string> names, bool overCases,
                         std::span<const RoundOffScales> scales);

// {"cases": {NAME: {...}, ...}, "combinations": {NAME: {...}, ...},
//  "envelope": {...}} (the envelope with --envelope only, with "group": NAME
// after "over" for a group's envelope), "units" first when run names them,
// then the keys of run.Extra: each case and combination an object with the
// keys of the one-frame document, each envelope value with the round-off of
// the combination that gives it.
void SendLoadCaseJson(std::ostream& out, const LoadCaseRun& run);

}  // namespace kestrel
