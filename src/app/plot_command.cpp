#include "app/plot_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/pictures_command.h"
#include "app/terminal_plot.h"
#include "disk/frame_disk.h"
#include "output/solve_results.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "render/pictures.h"
#include "shell/progress.h"
#include "terminal/terminal.h"

namespace kestrel {
namespace {

struct PlotOptions {
  CaseOptions Cases;    // Combos: the one --combo, NAME or NAME=EXPR
  std::string OutFile;  // DefaultPictureName(the file) when not given
  PlotViews Views;
  bool Envelope = false;
  ModelChoice Choice;     // of a model file
  bool Terminal = false;  // the sketch as text on standard output, no file
  int Width = 0;          // of that sketch; 0: the terminal's
};

// The frame and its loads are drawn from the file alone, so that a frame the
// engine refuses can still be looked at; the result views need the calculation.
// False when the engine refused a frame the views need calculated (reported).
bool LoadForViews(const std::string& file, const std::vector<FrameView>& views, FrameModel& frame,
                  std::ostream& err) {
  if (views.size() > 1) {
    AnalysisOutcome outcome;
    if (!LoadAndSolve(file, frame, outcome, err)) return false;
    CheckForcesAlongFit(frame);
    return true;
  }
  Progress progress;
  LoadFrameFile(frame, progress, file);
  return true;
}

// The frame of a model file's one load case, calculated when the views need
// it; false when the engine refused it (reported).
bool SolveForViews(FrameModel& frame, const std::vector<FrameView>& views, std::ostream& err) {
  if (views.size() <= 1) return true;
  const AnalysisOutcome outcome = AnalyseFrame(frame, {}, BandMemoryLimitBytes());
  if (outcome.Status != AnalysisStatus::Solved) {
    ReportRefusal(err, outcome);
    return false;
  }
  CheckForcesAlongFit(frame);
  return true;
}

int PlotFrame(const PlotOptions& options, std::ostream& err) {
  const std::string& file = options.Cases.Files.front();
  const std::string outFile = options.OutFile.empty() ? DefaultPictureName(file) : options.OutFile;
  if (const int status = RefuseOutputOverInput(outFile, {&file, 1}, err); status != StatusSuccess) {
    return status;
  }
  const std::vector<FrameView> views = ViewsOf(options.Views);
  FrameModel frame;
  if (!LoadForViews(file, views, frame, err)) return StatusFailed;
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

// A picture of solved load cases: the frame, loads and result views of one
// combination or case, and the moment envelope over the combinations given
// (over the cases when there are none).
struct CasePicture {
  std::vector<std::string> Names;
  std::vector<LoadCase> Cases;
  const Combination* Drawn = nullptr;  // the combination drawn, or
  int Case = -1;                       // the case drawn
  bool Envelope = false;
  std::vector<Combination> EnvelopeOver;
  std::string EnvelopeGroup;  // the group of combinations whose envelope it is
};

int DrawCases(const PlotOptions& options, const std::string& outFile, const CasePicture& p,
              std::ostream& err) {
  // What is drawn of the combinations fits a stored number, or nothing is drawn.
  std::vector<Combination> drawnCombinations;
  if (p.Drawn != nullptr) drawnCombinations.push_back(*p.Drawn);
  if (p.Envelope) {
    drawnCombinations.insert(drawnCombinations.end(), p.EnvelopeOver.begin(), p.EnvelopeOver.end());
  }
  CheckLoadCaseResultsFit(p.Cases, drawnCombinations);
  const bool drawsOne = p.Drawn != nullptr || p.Case >= 0;
  std::vector<FrameView> views;
  if (drawsOne) views = ViewsOf(options.Views);
  FrameModel frame = p.Cases[static_cast<std::size_t>(std::max(p.Case, 0))].Frame;
  DrawnResults drawn;
  if (p.Drawn != nullptr) {
    StoreCombination(p.Cases, *p.Drawn, frame);
    drawn.States = CombinationMemberStates(p.Cases, *p.Drawn);
    drawn.Caption = PictureText(p.Drawn->Name + " = " + CombinationText(*p.Drawn, p.Names));
  } else if (p.Case >= 0) {
    drawn.Caption = "Load case " + PictureText(p.Names[static_cast<std::size_t>(p.Case)]);
  }
  if (p.Envelope) {
    const std::vector<Combination> over =
        p.EnvelopeOver.empty() ? CasesAsCombinations(p.Cases) : p.EnvelopeOver;
    for (const Combination& c : over) {
      drawn.EnvelopeNames.push_back(PictureText(c.Name));
      drawn.EnvelopeStates.push_back(CombinationMemberStates(p.Cases, c));
    }
    drawn.EnvelopeCaption = (p.EnvelopeGroup.empty() ? "" : PictureText(p.EnvelopeGroup) + ": ") +
                            std::to_string(over.size()) +
                            (p.EnvelopeOver.empty() ? " load case" : " combination") +
                            (over.size() == 1 ? "" : "s");
    views.push_back(FrameView::MomentEnvelope);
  }
  WriteOutputFile(outFile, DrawFramePicture(frame, views, *PictureFormatOf(outFile), drawn),
                  LocPlotWrite, err);
  return StatusSuccess;
}

// The pictures of load cases of frame files.
int PlotCases(const PlotOptions& options, std::ostream& err) {
  if (options.OutFile.empty()) {
    return Usage(err, "a picture of load cases needs its name: -o OUTFILE");
  }
  // --combo defines a combination only as NAME=EXPR; a NAME alone picks one.
  const std::string combo = options.Cases.Combos.empty() ? "" : options.Cases.Combos.front();
  CaseOptions read = options.Cases;
  if (combo.find('=') == std::string::npos) read.Combos.clear();
  CasePicture picture;
  std::vector<std::string> files;
  std::vector<Combination> combinations;
  if (const int status = ReadCaseArguments(read, picture.Names, files, combinations, err);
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
  if (const int status = ChooseDrawn(combo, picture.Names, combinations, choice, err);
      status != StatusSuccess) {
    return status;
  }
  if (choice.Combination < 0 && choice.Case < 0 && !options.Envelope) {
    return Usage(err,
                 "several load cases: name the one to draw with --combo NAME, or ask for "
                 "--envelope");
  }
  if (!LoadAndSolveCases(picture.Names, files, picture.Cases, err)) return StatusFailed;
  if (choice.Combination >= 0) {
    picture.Drawn = &combinations[static_cast<std::size_t>(choice.Combination)];
  }
  picture.Case = choice.Case;
  picture.Envelope = options.Envelope;
  picture.EnvelopeOver = combinations;
  return DrawCases(options, options.OutFile, picture, err);
}

// A model file: by itself when it has one load case and nothing is chosen,
// drawn as its frame file would be; otherwise the load case (--case) or the
// combination (--combo) chosen, the envelope of its combinations or of one
// group of them (--group). The picture is named after the model unless -o
// names it.
int PlotModel(const PlotOptions& options, std::ostream& err) {
  const std::string& file = options.Cases.Files.front();
  const std::string outFile = options.OutFile.empty() ? DefaultPictureName(file) : options.OutFile;
  std::vector<std::string> inputs = {file};
  if (!options.Cases.CombosFile.empty()) inputs.push_back(options.Cases.CombosFile);
  if (const int status = RefuseOutputOverInput(outFile, inputs, err); status != StatusSuccess) {
    return status;
  }
  ModelRun run;
  if (const int status = ReadModelRun(file, options.Cases, options.Choice, run, err);
      status != StatusSuccess) {
    return status;
  }
  const bool combination = !options.Cases.Combos.empty();
  const bool envelope = options.Envelope || run.Group >= 0;
  if (run.Case >= 0 && combination) {
    return Usage(err, "--case and --combo each choose what to draw: give one of them");
  }
  CasePicture picture;
  picture.Names = run.Names;
  picture.Cases = ModelLoadCases(run.Source, file);
  if (!combination && !envelope && run.Case < 0) {
    if (picture.Cases.size() > 1) {
      return Usage(err, file + " has " + std::to_string(picture.Cases.size()) +
                            " load cases: name the one to draw with --case NAME or a "
                            "combination with --combo NAME, or ask for --envelope or --group NAME");
    }
    FrameModel& frame = picture.Cases.front().Frame;
    const std::vector<FrameView> views = ViewsOf(options.Views);
    if (!SolveForViews(frame, views, err)) return StatusFailed;
    WriteOutputFile(outFile, DrawFramePicture(frame, views, *PictureFormatOf(outFile)),
                    LocPlotWrite, err);
    return StatusSuccess;
  }
  if (!SolveCases(picture.Cases, err)) return StatusFailed;
  if (combination) picture.Drawn = &run.Shown.front();
  picture.Case = run.Case;
  picture.Envelope = envelope;
  picture.EnvelopeOver = run.Group >= 0 ? run.Shown : run.Combinations;
  if (run.Group >= 0) {
    picture.EnvelopeGroup = run.Source.Groups[static_cast<std::size_t>(run.Group)].Name;
  }
  return DrawCases(options, outFile, picture, err);
}

// The sketch of one frame as text, as F9 shows it in the dialogue: the frame
// and its loads, then the deflected shape and the moments as asked. The frame
// of a frame file, or of a model file's only load case.
int PlotOnTerminal(const PlotOptions& options, std::ostream& out, std::ostream& err) {
  const CaseOptions& c = options.Cases;
  if (c.Files.size() > 1 || !c.Combos.empty() || !c.CombosFile.empty() || options.Envelope ||
      !options.Choice.Case.empty() || !options.Choice.Group.empty()) {
    return Usage(err,
                 "--terminal sketches one frame: no load cases, --combo, --case, --group or "
                 "--envelope");
  }
  if (!options.OutFile.empty()) {
    return Usage(err, "--terminal writes to standard output, not to a file: leave out -o");
  }
  if (options.Views.Shear || options.Views.Axial) {
    return Usage(err, "--terminal sketches the frame, --deformed and --moment only");
  }
  const std::string& file = c.Files.front();
  const std::vector<FrameView> views = ViewsOf(options.Views);
  FrameModel frame;
  if (IsModelFile(file)) {
    ModelRun run;
    if (const int status = ReadModelRun(file, c, options.Choice, run, err);
        status != StatusSuccess) {
      return status;
    }
    std::vector<LoadCase> cases = ModelLoadCases(run.Source, file);
    if (cases.size() != 1) {
      return Usage(err, file + " has " + std::to_string(cases.size()) +
                            " load cases: --terminal sketches a model of one");
    }
    frame = std::move(cases.front().Frame);
    if (!SolveForViews(frame, views, err)) return StatusFailed;
  } else if (!LoadForViews(file, views, frame, err)) {
    return StatusFailed;
  }
  const int width = options.Width > 0 ? options.Width : TerminalSketchWidth();
  Send(out, TerminalSketches(frame, views, width, OutputShowsGlyphs()));
  return StatusSuccess;
}

// A model file by itself is drawn as a model; one frame file without --combo,
// --combos or --envelope as a frame by itself; anything more is a picture of
// load cases.
int Plot(const PlotOptions& options, std::ostream& out, std::ostream& err) {
  const CaseOptions& c = options.Cases;
  if (const int status = ModelAmongFiles(c.Files, err); status != StatusSuccess) return status;
  if (options.Terminal) return PlotOnTerminal(options, out, err);
  if (c.Files.size() == 1 && IsModelFile(c.Files.front())) return PlotModel(options, err);
  if (!options.Choice.Case.empty() || !options.Choice.Group.empty()) {
    return Usage(err, std::string(options.Choice.Case.empty() ? "--group" : "--case") +
                          " chooses in a model file; frame files are load cases by themselves");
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
                   "Frame file (either layout) or model file; several frame files, or NAME=FILE: "
                   "load cases of one structure, as for solve")
      ->required()
      ->type_name("");
  plot->add_option("-o,--output", options->OutFile,
                   "Write the picture to OUTFILE, .svg, .pdf or .png (default: FILE's name "
                   "with .svg; required for load cases of frame files)")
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
  plot->add_option("--case", options->Choice.Case, "Of a model file: draw the load case NAME")
      ->type_name("NAME");
  plot->add_option("--group", options->Choice.Group,
                   "Of a model file: draw the moment envelope of its group NAME of combinations")
      ->type_name("NAME");
  plot->add_flag("--terminal", options->Terminal,
                 "Print a sketch of the frame (with --deformed, --moment: of those too) to "
                 "standard output, in braille, or ASCII without UTF-8; writes no file");
  plot->add_option("--width", options->Width,
                   "Columns of the --terminal sketch (default: the terminal's, else 80)")
      ->check(CLI::Range(20, 1000))
      ->type_name("N");
  plot->footer(HelpFooter);

  return {plot, [options](std::ostream& out, std::ostream& err) {
            if (options->Width != 0 && !options->Terminal) {
              return Usage(err, "--width sizes the --terminal sketch: give --terminal too");
            }
            return Guarded(err, [&] { return Plot(*options, out, err); });
          }};
}

}  // namespace kestrel
