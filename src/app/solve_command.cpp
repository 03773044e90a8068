#include "app/solve_command.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

#include "app/stability_command.h"
#include "format/text.h"
#include "output/solve_json.h"
#include "output/solve_text.h"
#include "platform/memory.h"

namespace kestrel {
namespace {

// Stations per member that --stations accepts: enough for any diagram, few
// enough that the document of a large frame stays a file one can open.
constexpr int MaxStations = 1000;

struct SolveOptions {
  CaseOptions Cases;
  bool Json = false;
  int Stations = 0;  // 0: none
  bool Envelope = false;
  ModelChoice Choice;       // of a model file
  Units UnitNames;          // --units, or a model's own
  StabilityRequest Beyond;  // critical load factors, second order, frequencies
};

// The results of a frame solved by itself, checked to fit before anything is
// written.
void SendFrameResults(const SolveOptions& options, const FrameModel& frame,
                      const AnalysisOutcome& outcome, std::ostream& out) {
  CheckForcesAlongFit(frame, options.Stations);
  const SolvedResults results = ResultsOfFrame(frame, outcome.Diagnostics);
  if (options.Json) {
    SendSolveJson(out, results, options.Stations, options.UnitNames);
  } else {
    SendSolveText(out, results, options.UnitNames);
  }
}

// The solved cases, the combinations shown and the envelope: over the
// combinations, or over the cases when there are none; a group's when group
// is not empty.
void SendCaseResults(const SolveOptions& options, const std::vector<LoadCase>& cases,
                     const std::vector<std::string>& files,
                     const std::vector<Combination>& combinations, bool envelopeAsked,
                     const std::string& group, std::ostream& out) {
  CheckLoadCaseResultsFit(cases, combinations, options.Stations);
  const std::vector<Combination> over =
      combinations.empty() ? CasesAsCombinations(cases) : combinations;
  std::vector<std::string> overNames;
  for (const Combination& c : over) overNames.push_back(c.Name);
  Envelope envelope;
  if (envelopeAsked) envelope = EnvelopeOf(cases, over);
  const LoadCaseRun run{cases,
                        files,
                        combinations,
                        envelopeAsked ? &envelope : nullptr,
                        overNames,
                        combinations.empty(),
                        options.Stations,
                        group,
                        options.UnitNames,
                        {}};
  if (options.Json) {
    SendLoadCaseJson(out, run);
  } else {
    SendLoadCaseText(out, run);
  }
}

int SolveFrame(const SolveOptions& options, std::ostream& out, std::ostream& err) {
  if (options.Beyond.Any()) {
    return SolveFrameBeyond(options.Beyond, options.Cases.Files.front(), options.UnitNames,
                            options.Json, options.Stations, out, err);
  }
  FrameModel frame;
  AnalysisOutcome outcome;
  if (!LoadAndSolve(options.Cases.Files.front(), frame, outcome, err)) return StatusFailed;
  SendFrameResults(options, frame, outcome, out);
  return StatusSuccess;
}

// Several load cases of one structure, their combinations and envelope.
int SolveFrameCases(const SolveOptions& options, std::ostream& out, std::ostream& err) {
  std::vector<std::string> names, files;
  std::vector<Combination> combinations;
  if (const int status = ReadCaseArguments(options.Cases, names, files, combinations, err);
      status != StatusSuccess) {
    return status;
  }
  // The combinations' names and the files are written as texts: a control
  // character in them (a NUL or an escape sequence of a combinations file) as "?".
  std::vector<std::string> shownFiles;
  for (const std::string& file : files) shownFiles.push_back(ReplaceControls(file));
  for (Combination& c : combinations) c.Name = ReplaceControls(c.Name);
  for (std::size_t i = 0; i < combinations.size(); ++i) {
    for (std::size_t k = 0; k < i; ++k) {
      if (combinations[k].Name == combinations[i].Name) {
        return Usage(err, "two combinations are written alike, as " + combinations[i].Name +
                              ": their names differ only in control characters");
      }
    }
  }
  std::vector<LoadCase> cases;
  if (!LoadAndSolveCases(names, files, cases, err)) return StatusFailed;
  if (options.Beyond.Any()) {
    return SolveCasesBeyond(options.Beyond,
                            {cases, shownFiles, combinations, {}, {}, nullptr, options.UnitNames},
                            options.Envelope, options.Json, options.Stations, out, err);
  }
  SendCaseResults(options, cases, shownFiles, combinations, options.Envelope, {}, out);
  return StatusSuccess;
}

// A model file: one load case by itself (--case, or the only one when there is
// nothing to combine), solved and written as its frame file would be; or its
// load cases, the combinations shown and the envelope, as of frame files.
int SolveModel(const SolveOptions& given, std::ostream& out, std::ostream& err) {
  const std::string& file = given.Cases.Files.front();
  SolvedModel model;
  if (const int status = SolveModelFile(file, given.Cases, given.Choice, given.Envelope,
                                        given.UnitNames, "solves", model, err);
      status != StatusSuccess) {
    return status;
  }
  // The model's own units label the output unless --units names others.
  SolveOptions options = given;
  options.UnitNames = model.UnitNames;
  const FrameMasses masses = ModelMasses(model.Run.Source);
  const std::vector<std::string>& critical = model.Run.Source.CriticalLoadFactors;
  if (model.One >= 0) {
    LoadCase& one = model.Cases[static_cast<std::size_t>(model.One)];
    if (const StabilityRequest asked = AskedOf(options.Beyond, critical, one.Name); asked.Any()) {
      const std::string prefix = model.Cases.size() > 1 ? "Load case " + one.Name + ": " : "";
      return SolveReadFrameBeyond(asked, one.Frame, {file, prefix, &masses, options.UnitNames},
                                  options.Json, options.Stations, out, err);
    }
    SendFrameResults(options, one.Frame, model.OneOutcome, out);
    return StatusSuccess;
  }
  const std::vector<std::string> files(model.Cases.size(), file);
  if (options.Beyond.Any() || !critical.empty()) {
    return SolveCasesBeyond(
        options.Beyond,
        {model.Cases, files, model.Run.Shown, model.Group, critical, &masses, options.UnitNames},
        model.Envelope, options.Json, options.Stations, out, err);
  }
  SendCaseResults(options, model.Cases, files, model.Run.Shown, model.Envelope, model.Group, out);
  return StatusSuccess;
}

// A model file by itself is solved as a model; one frame file without
// combinations or envelope as a frame by itself; anything more is a run of
// load cases.
int Solve(const SolveOptions& options, std::ostream& out, std::ostream& err) {
  const CaseOptions& c = options.Cases;
  if (const int status = ModelAmongFiles(c.Files, err); status != StatusSuccess) return status;
  if (c.Files.size() == 1 && IsModelFile(c.Files.front())) return SolveModel(options, out, err);
  if (const int status = RefuseForFrameFiles(options.Choice, options.Beyond, c.Files.front(), err);
      status != StatusSuccess) {
    return status;
  }
  const bool cases =
      c.Files.size() > 1 || !c.Combos.empty() || !c.CombosFile.empty() || options.Envelope;
  return cases ? SolveFrameCases(options, out, err) : SolveFrame(options, out, err);
}

}  // namespace

Subcommand AddSolveCommand(CLI::App& app) {
  CLI::App* solve = app.add_subcommand("solve", "Calculate FILE and write its results");
  auto options = std::make_shared<SolveOptions>();
  solve
      ->add_option("FILE", options->Cases.Files,
                   "Frame file (either layout) or model file; several frame files, or NAME=FILE: "
                   "load cases of one structure")
      ->required()
      ->type_name("");
  CLI::Option* jsonFlag = solve->add_flag("--json", options->Json,
                                          "Write one JSON document instead of the result tables");
  solve
      ->add_option("--stations", options->Stations,
                   "Add N + 1 evenly spaced sections of every member to the JSON document")
      ->transform(CLI::Validator(DecimalDigitsOnly, ""))
      ->check(CLI::Range(1, MaxStations))
      ->needs(jsonFlag)
      ->type_name("N");
  solve
      ->add_option("--combo", options->Cases.Combos,
                   "A combination of the load cases, NAME=EXPR such as ULS1=1.35*G+1.5*Q "
                   "(repeatable); of a model file, NAME alone picks one of its combinations")
      ->allow_extra_args(false)
      ->type_name("NAME=EXPR");
  solve
      ->add_option("--combos", options->Cases.CombosFile,
                   "A file of combinations: one NAME = EXPR a line, # comments")
      ->type_name("FILE");
  solve->add_flag("--envelope", options->Envelope,
                  "Add the envelope of the combinations (of the load cases when there are none)");
  solve
      ->add_option("--case", options->Choice.Case,
                   "Of a model file: solve the load case NAME by itself")
      ->type_name("NAME");
  solve
      ->add_option("--group", options->Choice.Group,
                   "Of a model file: the combinations of its group NAME and their envelope")
      ->type_name("NAME");
  auto units = AddUnitsOption(*solve);
  AddStabilityOptions(solve, options->Beyond);
  solve->footer(HelpFooter);

  return {solve, [options, units](std::ostream& out, std::ostream& err) {
            if (!units->empty()) ParseUnits(*units, options->UnitNames);
            return Guarded(err, [&] { return Solve(*options, out, err); });
          }};
}

}  // namespace kestrel
