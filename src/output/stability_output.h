// What "kestrel solve" and "kestrel report" write of the analyses beyond the
// first order: the elastic critical load factors and buckling modes of a
// loading, the account of a second-order analysis beside its result tables,
// and the natural frequencies, participation and effective masses and
// vibration modes of a frame with masses; as text lines (the report's width)
// and as keys of the JSON document.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "output/json_writer.h"
#include "output/solve_json.h"
#include "output/solve_text.h"
#include "stability/stability.h"

namespace kestrel {

// The lines of the critical load factors of one loading: what they are, a
// table of the factors (or why there are none), how finely the members were
// divided, then the joint displacements of each mode shape; asked is the
// number of factors asked for. Each line with the report's left margin.
std::vector<std::string> BucklingLines(const FrameModel& frame, const BucklingResult& buckling,
                                       int asked);

// The lines that say what a second-order analysis did before its result
// tables: its method, its convergence, the critical load factor and the
// amplification of the largest sway beside 1 / (1 - 1 / alpha_cr).
std::vector<std::string> SecondOrderLines(const SecondOrderResult& result,
                                          const SecondOrderOptions& options);

// The lines of the natural frequencies: the mass matrix and the total masses,
// frequencies and periods, participation factors and effective masses with
// their running sums, then the joint displacements of each mode shape.
std::vector<std::string> VibrationLines(const FrameModel& frame, const VibrationResult& vibration,
                                        int asked);

// The message that refuses a loading (named: "Combination ULS1", "Load case
// G", or empty for a frame by itself) whose critical factors, second-order
// analysis or frequencies could not be had; empty when they could.
std::string BucklingRefusal(const BucklingResult& buckling, const std::string& loading);
std::string SecondOrderRefusal(const SecondOrderResult& result, const SecondOrderOptions& options,
                               const std::string& loading);
std::string VibrationRefusal(const VibrationResult& vibration);

// The value of "buckling" (one loading): an object with the factors and
// their mode shapes (joint displacements, and with stations > 0 each member's
// N + 1 sections of the shape).
void WriteBucklingJson(JsonWriter& json, const BucklingResult& buckling, int asked, int stations);

// The value of "second_order" of one loading: how it was analysed and what
// came of it.
void WriteSecondOrderJson(JsonWriter& json, const SecondOrderResult& result,
                          const SecondOrderOptions& options);

// The value of "modes": the frequencies, participation and effective masses
// and mode shapes.
void WriteVibrationJson(JsonWriter& json, const VibrationResult& vibration, int asked,
                        int stations);

// The second-order results of a loading as solve writes result tables.
SolvedResults ResultsOfSecondOrder(const SecondOrderResult& result);

}  // namespace kestrel
