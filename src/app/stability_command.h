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
#include "output/design_report.h"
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

// What frame files cannot be asked, refused before any file is read: a
// choice in a model file (--case, --group; a usage status) and natural
// frequencies (frame files hold no masses; StatusFailed). StatusSuccess when
// neither is asked; file names the first frame file in the message.
int RefuseForFrameFiles(const ModelChoice& choice, const StabilityRequest& request,
                        const std::string& file, std::ostream& err);

// Loads the frame file and calculates it as LoadAndSolve does, factorising its
// structure once for the calculation and the analyses beyond it; false when
// the engine refused the frame (reported).
bool LoadAndFactorise(const std::string& file, FrameModel& frame, FactorisedStructure& structure,
                      AnalysisOutcome& outcome, std::ostream& err);

// The request for the loading named: with its lowest critical load factor
// when critical (a model's critical_load_factors) names it and the request
// asks for none.
StabilityRequest AskedOf(const StabilityRequest& request, std::span<const std::string> critical,
                         const std::string& name);

// solve of one frame file with the request (SolveReadFrameBeyond).
int SolveFrameBeyond(const StabilityRequest& request, const std::string& file, const Units& units,
                     bool json, int stations, std::ostream& out, std::ostream& err);

// Where a frame comes from, as messages name it, and its masses.
struct FrameSource {
  std::string File;
  std::string RefusalPrefix;            // before a refusal of the frame ("Load case G: ")
  const FrameMasses* Masses = nullptr;  // none for a frame file
  Units UnitNames;                      // the outputs' labels; none: no units
};

// solve of one frame read (a frame file's, a model's load case) with the
// request: the first-order or, with --second-order, the second-order result
// tables (text or JSON), then the critical load factors and the natural
// frequencies asked for.
int SolveReadFrameBeyond(const StabilityRequest& request, FrameModel& frame,
                         const FrameSource& source, bool json, int stations, std::ostream& out,
                         std::ostream& err);

// Load cases solved as solve reads them: the cases, the file of each as it is
// shown (its control characters replaced), and the combinations.
struct SolvedCases {
  const std::vector<LoadCase>& Cases;
  std::span<const std::string> Files;
  std::span<const Combination> Combinations;
  std::string Group;  // a model's group whose combinations these are; empty: none
  // The loadings whose lowest critical load factor is found unasked (AskedOf).
  std::span<const std::string> Critical = {};
  const FrameMasses* Masses = nullptr;  // none for frame files
  Units UnitNames;                      // the outputs' labels; none: no units
};

// solve of load cases and combinations with the request: each combination
// (each load case when there are none) analysed by itself, never superposed,
// for its second-order results and its critical load factors; the envelope
// with --envelope over those of the run. Nothing asked of any loading: the
// first-order output as it ever is.
int SolveCasesBeyond(const StabilityRequest& request, const SolvedCases& solved, bool envelope,
                     bool json, int stations, std::ostream& out, std::ostream& err);

// The report's section for the request on the solved frame of file, its
// structure factorised (LoadAndFactorise): the
// second-order account and its result tables, the critical load factors, the
// natural frequencies. False when one of them is refused (reported on err).
bool StabilityReportLines(const StabilityRequest& request, const std::string& file,
                          const FrameModel& solved, const FactorisedStructure& structure,
                          std::vector<std::string>& lines, std::ostream& err,
                          const FrameMasses* masses = nullptr);

// The report's sections for the request on load cases, after the envelope:
// for each combination (each load case when there are none) that anything is
// asked of, its second-order account and result tables and its critical load
// factors; then the natural frequencies. False when one of them is refused
// (reported on err), before any section is made.
bool StabilityReportSections(const StabilityRequest& request, const SolvedCases& solved,
                             std::vector<DesignExtra>& sections, std::ostream& err);

// plot --buckling-mode K and --vibration-mode K.
struct ModePlotRequest {
  int BucklingMode = 0;   // 0: none
  int VibrationMode = 0;  // 0: none
  bool Any() const { return BucklingMode > 0 || VibrationMode > 0; }
};
void AddModePlotOptions(CLI::App* plot, ModePlotRequest& request);

// Draws the mode asked for of frame files (only the deflected shape, over the
// frame) to outFile (DefaultPictureName of the one file when empty). For load
// cases the loading is the combination or case combo names (as plot's --combo).
int PlotModeShape(const ModePlotRequest& request, const CaseOptions& cases, std::string outFile,
                  std::ostream& err);

// The same of a model file, with its masses: a buckling mode of the load case
// (--case, or the only one) or the combination (--combo) chosen.
int PlotModelModeShape(const ModePlotRequest& request, const CaseOptions& cases,
                       const ModelChoice& choice, std::string outFile, std::ostream& err);

}  // namespace kestrel
