// The analyses beyond the first order on the command line: the options of
// solve, report and plot that ask for elastic critical load factors, a
// second-order analysis or natural frequencies, and the runs that answer them.
// A frame file holds no masses: natural frequencies are refused for it with a
// message saying so (masses come from a model file).
#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <vector>

#include "app/command_support.h"
#include "model/masses.h"
#include "stability/stability.h"

namespace CLI {
class App;
}

namespace kestrel {

// Most modes one option asks for.
constexpr int MaxModesAsked = 100;

struct StabilityRequest {
  int Buckling = 0;  // the lowest critical load factors asked for; 0: none
  bool SecondOrder = false;
  int Modes = 0;  // the lowest natural frequencies asked for; 0: none
  bool Any() const { return Buckling > 0 || SecondOrder || Modes > 0; }
};

// --buckling N, --second-order and --modes N of solve and report.
void AddStabilityOptions(CLI::App* command, StabilityRequest& request);

// What refuses option (--modes, --vibration-mode) for a frame file, which holds
// no masses, after "kestrel: ".
std::string NoMassesMessage(const std::string& option, const std::string& file);

// Loads the frame file and calculates it as LoadAndSolve does, factorising its
// structure once for the calculation and the analyses beyond it; false when
// the engine refused the frame (reported).
bool LoadAndFactorise(const std::string& file, FrameModel& frame, FactorisedStructure& structure,
                      AnalysisOutcome& outcome, std::ostream& err);

// solve of one frame file with the request: the first-order or, with
// --second-order, the second-order result tables (text or JSON), then the
// critical load factors and the natural frequencies asked for. masses: none
// for a frame file.
int SolveFrameBeyond(const StabilityRequest& request, const std::string& file, bool json,
                     int stations, std::ostream& out, std::ostream& err,
                     const FrameMasses* masses = nullptr);

// Load cases solved as solve reads them: the cases, the file of each as it is
// shown (its control characters replaced), and the combinations.
struct SolvedCases {
  const std::vector<LoadCase>& Cases;
  std::span<const std::string> Files;
  std::span<const Combination> Combinations;
  std::string Group;  // a model's group whose combinations these are; empty: none
};

// solve of load cases and combinations with the request: each combination
// (each load case when there are none) analysed by itself, never superposed,
// for its second-order results and its critical load factors; the envelope
// with --envelope over those of the run.
int SolveCasesBeyond(const StabilityRequest& request, const SolvedCases& solved, bool envelope,
                     bool json, int stations, std::ostream& out, std::ostream& err,
                     const FrameMasses* masses = nullptr);

// The report's section for the request on the solved frame of file, its
// structure factorised (LoadAndFactorise): the
// second-order account and its result tables, the critical load factors, the
// natural frequencies. False when one of them is refused (reported on err).
bool StabilityReportLines(const StabilityRequest& request, const std::string& file,
                          const FrameModel& solved, const FactorisedStructure& structure,
                          std::vector<std::string>& lines, std::ostream& err,
                          const FrameMasses* masses = nullptr);

// plot --buckling-mode K and --vibration-mode K.
struct ModePlotRequest {
  int BucklingMode = 0;   // 0: none
  int VibrationMode = 0;  // 0: none
  bool Any() const { return BucklingMode > 0 || VibrationMode > 0; }
};
void AddModePlotOptions(CLI::App* plot, ModePlotRequest& request);

// Draws the mode asked for (only the deflected shape, over the frame) to
// outFile (DefaultPictureName of the one file when empty). For load cases the
// loading is the combination or case combo names (as plot's --combo).
int PlotModeShape(const ModePlotRequest& request, const CaseOptions& cases, std::string outFile,
                  std::ostream& err, const FrameMasses* masses = nullptr);

}  // namespace kestrel
