#include "app/solve_command.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

#include "app/stability_command.h"
#include "format/text.h"
#include "output/solve_json.h"
#include "output/solve_text.h"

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
  StabilityRequest Beyond;  // critical load factors, second order, frequencies
};

int SolveFrame(const SolveOptions& options, std::ostream& out, std::ostream& err) {
  FrameModel frame;
  AnalysisOutcome outcome;
  if (!LoadAndSolve(options.Cases.Files.front(), frame, outcome, err)) return StatusFailed;
  CheckForcesAlongFit(frame, options.Stations);
  const SolvedResults results = ResultsOfFrame(frame, outcome.Diagnostics);
  if (options.Json) {
    SendSolveJson(out, results, options.Stations);
  } else {
    SendSolveText(out, results);
  }
  return StatusSuccess;
}

// Several load cases of one structure, their combinations and envelope.
int SolveCases(const SolveOptions& options, std::ostream& out, std::ostream& err) {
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
    const SolvedCases solved{cases, shownFiles, combinations};
    return SolveCasesBeyond(options.Beyond, solved, options.Envelope, options.Json,
                            options.Stations, out, err);
  }
  CheckLoadCaseResultsFit(cases, combinations, options.Stations);

  // The envelope is over the combinations, or over the cases when there are none.
  const std::vector<Combination> over =
      combinations.empty() ? CasesAsCombinations(cases) : combinations;
  std::vector<std::string> overNames;
  for (const Combination& c : over) overNames.push_back(c.Name);
  Envelope envelope;
  if (options.Envelope) envelope = EnvelopeOf(cases, over);
  const LoadCaseRun run{
      cases,     shownFiles,           combinations,     options.Envelope ? &envelope : nullptr,
      overNames, combinations.empty(), options.Stations, {}};
  if (options.Json) {
    SendLoadCaseJson(out, run);
  } else {
    SendLoadCaseText(out, run);
  }
  return StatusSuccess;
}

// One file without combinations or envelope is solved as a frame by itself;
// anything more is a run of load cases.
int Solve(const SolveOptions& options, std::ostream& out, std::ostream& err) {
  const CaseOptions& c = options.Cases;
  const bool cases =
      c.Files.size() > 1 || !c.Combos.empty() || !c.CombosFile.empty() || options.Envelope;
  if (options.Beyond.Any() && !cases) {
    return SolveFrameBeyond(options.Beyond, c.Files.front(), options.Json, options.Stations, out,
                            err);
  }
  if (options.Beyond.Modes > 0) {
    // Refused before any file is read: frame files hold no masses.
    Say(err, NoMassesMessage("--modes", c.Files.front()));
    return StatusFailed;
  }
  return cases ? SolveCases(options, out, err) : SolveFrame(options, out, err);
}

}  // namespace

Subcommand AddSolveCommand(CLI::App& app) {
  CLI::App* solve = app.add_subcommand("solve", "Calculate FILE and write its results");
  auto options = std::make_shared<SolveOptions>();
  solve
      ->add_option("FILE", options->Cases.Files,
                   "Frame file (either layout); several files, or NAME=FILE: load cases of one "
                   "structure")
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
                   "(repeatable)")
      ->allow_extra_args(false)
      ->type_name("NAME=EXPR");
  solve
      ->add_option("--combos", options->Cases.CombosFile,
                   "A file of combinations: one NAME = EXPR a line, # comments")
      ->type_name("FILE");
  solve->add_flag("--envelope", options->Envelope,
                  "Add the envelope of the combinations (of the load cases when there are none)");
  AddStabilityOptions(solve, options->Beyond);
  solve->footer(HelpFooter);

  return {solve, [options](std::ostream& out, std::ostream& err) {
            return Guarded(err, [&] { return Solve(*options, out, err); });
          }};
}

}  // namespace kestrel
