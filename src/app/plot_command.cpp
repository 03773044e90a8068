#include "app/plot_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/pictures_command.h"
#include "app/stability_command.h"
#include "disk/frame_disk.h"
#include "platform/files.h"
#include "render/pictures.h"
#include "shell/progress.h"

namespace kestrel {
namespace {

struct PlotOptions {
  CaseOptions Cases;    // Combos: the one --combo, NAME or NAME=EXPR
  std::string OutFile;  // DefaultPictureName(the file) when not given
  PlotViews Views;
  bool Envelope = false;
  ModePlotRequest Modes;  // a buckling or vibration mode in place of the views
};

// The frame and its loads are drawn from the file alone, so that a frame the
// engine refuses can still be looked at; the result views need the calculation.
int PlotFrame(const PlotOptions& options, std::ostream& err) {
  const std::string& file = options.Cases.Files.front();
  const std::string outFile = options.OutFile.empty() ? DefaultPictureName(file) : options.OutFile;
  if (const int status = RefuseOutputOverInput(outFile, {&file, 1}, err); status != StatusSuccess) {
    return status;
  }
  const std::vector<FrameView> views = ViewsOf(options.Views);
  FrameModel frame;
  if (views.size() > 1) {
    AnalysisOutcome outcome;
    if (!LoadAndSolve(file, frame, outcome, err)) return StatusFailed;
    CheckForcesAlongFit(frame);
  } else {
    Progress progress;
    LoadFrameFile(frame, progress, file);
  }
  WriteOutputFile(outFile, DrawFramePicture(frame, views, *PictureFormatOf(outFile)), LocPlotWrite,
                  err);
  return StatusSuccess;
}

// What a picture of load cases draws: a combination (or a case) by its
// index, the moment envelope, or both.
struct PlotChoice {
  int Combination = -1;  // in the combinations read; -1: none
  int Case = -1;         // in the cases, drawn as solved by itself; -1: none
};

// The combination or case that --combo names: a definition NAME=EXPR (read
// last of the combinations), a combination of --combos or a load case; the
// one case when there is only one. The usage status when the name is unknown
// (reported).
int ChooseDrawn(const std::string& combo, const std::vector<std::string>& names,
                const std::vector<Combination>& combinations, PlotChoice& choice,
                std::ostream& err) {
  if (combo.empty()) {
    if (names.size() == 1) choice.Case = 0;
    return StatusSuccess;
  }
  if (combo.find('=') != std::string::npos) {
    choice.Combination = static_cast<int>(combinations.size()) - 1;
    return StatusSuccess;
  }
  const auto named = std::find_if(combinations.begin(), combinations.end(),
                                  [&combo](const Combination& c) { return c.Name == combo; });
  if (named != combinations.end()) {
    choice.Combination = static_cast<int>(named - combinations.begin());
    return StatusSuccess;
  }
  const auto found = std::find(names.begin(), names.end(), combo);
  if (found != names.end()) {
    choice.Case = static_cast<int>(found - names.begin());
    return StatusSuccess;
  }
  std::string known;
  for (const Combination& c : combinations) known += (known.empty() ? "" : ", ") + c.Name;
  for (const std::string& n : names) known += (known.empty() ? "" : ", ") + n;
  return Usage(
      err, "--combo: no combination or load case is named " + combo + " (there are " + known + ")");
}

// The pictures of load cases: the frame, loads and result views of one
// combination or case, and the moment envelope over the combinations (over
// the cases when there are none).
int PlotCases(const PlotOptions& options, std::ostream& err) {
  if (options.OutFile.empty()) {
    return Usage(err, "a picture of load cases needs its name: -o OUTFILE");
  }
  // --combo defines a combination only as NAME=EXPR; a NAME alone picks one.
  const std::string combo = options.Cases.Combos.empty() ? "" : options.Cases.Combos.front();
  CaseOptions read = options.Cases;
  if (combo.find('=') == std::string::npos) read.Combos.clear();
  std::vector<std::string> names, files;
  std::vector<Combination> combinations;
  if (const int status = ReadCaseArguments(read, names, files, combinations, err);
      status != StatusSuccess) {
    return status;
  }
  std::vector<std::string> inputs = files;
  if (!options.Cases.CombosFile.empty()) inputs.push_back(options.Cases.CombosFile);
  if (const int status = RefuseOutputOverInput(options.OutFile, inputs, err);
      status != StatusSuccess) {
    return status;
  }
  PlotChoice choice;
  if (const int status = ChooseDrawn(combo, names, combinations, choice, err);
      status != StatusSuccess) {
    return status;
  }
  const bool drawsOne = choice.Combination >= 0 || choice.Case >= 0;
  if (!drawsOne && !options.Envelope) {
    return Usage(err,
                 "several load cases: name the one to draw with --combo NAME, or ask for "
                 "--envelope");
  }
  std::vector<LoadCase> cases;
  if (!LoadAndSolveCases(names, files, cases, err)) return StatusFailed;
  // What is drawn of the combinations fits a stored number, or nothing is drawn.
  std::vector<Combination> drawnCombinations;
  if (choice.Combination >= 0) {
    drawnCombinations.push_back(combinations[static_cast<std::size_t>(choice.Combination)]);
  }
  if (options.Envelope && !combinations.empty()) {
    drawnCombinations.insert(drawnCombinations.end(), combinations.begin(), combinations.end());
  }
  CheckLoadCaseResultsFit(cases, drawnCombinations);

  std::vector<FrameView> views;
  if (drawsOne) views = ViewsOf(options.Views);
  FrameModel frame = cases[static_cast<std::size_t>(std::max(choice.Case, 0))].Frame;
  DrawnResults drawn;
  if (choice.Combination >= 0) {
    const Combination& c = combinations[static_cast<std::size_t>(choice.Combination)];
    StoreCombination(cases, c, frame);
    drawn.States = CombinationMemberStates(cases, c);
    drawn.Caption = PictureText(c.Name + " = " + CombinationText(c, names));
  } else if (choice.Case >= 0) {
    drawn.Caption = "Load case " + names[static_cast<std::size_t>(choice.Case)];
  }
  if (options.Envelope) {
    const std::vector<Combination> over =
        combinations.empty() ? CasesAsCombinations(cases) : combinations;
    for (const Combination& c : over) {
      drawn.EnvelopeNames.push_back(PictureText(c.Name));
      drawn.EnvelopeStates.push_back(CombinationMemberStates(cases, c));
    }
    drawn.EnvelopeCaption = std::to_string(over.size()) +
                            (combinations.empty() ? " load case" : " combination") +
                            (over.size() == 1 ? "" : "s");
    views.push_back(FrameView::MomentEnvelope);
  }
  WriteOutputFile(options.OutFile,
                  DrawFramePicture(frame, views, *PictureFormatOf(options.OutFile), drawn),
                  LocPlotWrite, err);
  return StatusSuccess;
}

// One file without --combo, --combos or --envelope is drawn as a frame by
// itself; anything more is a picture of load cases.
int Plot(const PlotOptions& options, std::ostream& err) {
  const CaseOptions& c = options.Cases;
  if (options.Modes.Any()) {
    const PlotViews& v = options.Views;
    if (v.Deformed || v.Moment || v.Shear || v.Axial || options.Envelope) {
      return Usage(err,
                   "a mode is drawn alone: --buckling-mode and --vibration-mode take no "
                   "--deformed, --moment, --shear, --axial or --envelope");
    }
    return PlotModeShape(options.Modes, c, options.OutFile, err);
  }
  const bool cases =
      c.Files.size() > 1 || !c.Combos.empty() || !c.CombosFile.empty() || options.Envelope;
  return cases ? PlotCases(options, err) : PlotFrame(options, err);
}

std::string PictureNameCheck(const std::string& name) {
  return PictureFormatOf(name) ? std::string()
                               : "the picture's name must end in .svg, .pdf or .png: " + name;
}

}  // namespace

Subcommand AddPlotCommand(CLI::App& app) {
  CLI::App* plot =
      app.add_subcommand("plot", "Draw FILE as a picture (calculated for the result views)");
  auto options = std::make_shared<PlotOptions>();
  plot->add_option("FILE", options->Cases.Files,
                   "Frame file (either layout); several files, or NAME=FILE: load cases of one "
                   "structure, as for solve")
      ->required()
      ->type_name("");
  plot->add_option("-o,--output", options->OutFile,
                   "Write the picture to OUTFILE, .svg, .pdf or .png (default: FILE's name "
                   "with .svg; required for load cases)")
      ->check(CLI::Validator(PictureNameCheck, ""))
      ->type_name("OUTFILE");
  plot->add_flag("--deformed", options->Views.Deformed, "Draw the deflected shape");
  plot->add_flag("--moment", options->Views.Moment,
                 "Draw the bending moments (on the tension side)");
  plot->add_flag("--shear", options->Views.Shear, "Draw the shear forces");
  plot->add_flag("--axial", options->Views.Axial, "Draw the axial forces");
  plot->add_option("--combo", options->Cases.Combos,
                   "Draw the combination (or load case) NAME, of --combos or defined here as "
                   "NAME=EXPR")
      ->expected(1)
      ->type_name("NAME");
  plot->add_option("--combos", options->Cases.CombosFile,
                   "A file of combinations: one NAME = EXPR a line, # comments")
      ->type_name("FILE");
  plot->add_flag("--envelope", options->Envelope,
                 "Draw the moment envelope of the combinations (of the load cases when there "
                 "are none)");
  AddModePlotOptions(plot, options->Modes);
  plot->footer(HelpFooter);

  return {plot, [options](std::ostream&, std::ostream& err) {
            return Guarded(err, [&] { return Plot(*options, err); });
          }};
}

}  // namespace kestrel
