#include "app/plot_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/pictures_command.h"
#include "app/stability_command.h"
#include "app/terminal_plot.h"
#include "disk/frame_disk.h"
#include "format/units.h"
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
  bool Separate = false;  // one file a view
  PictureStyle Style;     // units and scales; the title texts come from the frame
  PaperChoice Paper;      // for a PDF
  std::string PaperName = "a4";
  bool PaperGiven = false;  // --paper or --landscape
  bool Terminal = false;    // the sketch as text on standard output, no file
  int Width = 0;            // of that sketch; 0: the terminal's
  ModePlotRequest Modes;    // a buckling or vibration mode in place of the views
};

// The files the pictures go to: outFile, or with --separate a file a view
// that the options may ask for.
std::vector<std::string> PictureFiles(const PlotOptions& options, const std::string& outFile) {
  if (!options.Separate) return {outFile};
  std::vector<FrameView> views = ViewsOf(options.Views);
  if (options.Envelope) views.push_back(FrameView::MomentEnvelope);
  std::vector<std::string> files;
  for (const FrameView view : views) files.push_back(SeparatePictureName(outFile, view));
  return files;
}

// Refuses pictures that would be written over one of the inputs.
int RefusePicturesOverInputs(const PlotOptions& options, const std::string& outFile,
                             std::span<const std::string> inputs, std::ostream& err) {
  for (const std::string& file : PictureFiles(options, outFile)) {
    if (const int status = RefuseOutputOverInput(file, inputs, err); status != StatusSuccess) {
      return status;
    }
  }
  return StatusSuccess;
}

// Writes the views to outFile, or with --separate each view to a file of its
// own named after it.
void WritePictures(const PlotOptions& options, const std::string& outFile, const FrameModel& frame,
                   const std::vector<FrameView>& views, const DrawnResults& drawn,
                   std::ostream& err) {
  const PictureFormat format = *PictureFormatOf(outFile);
  // Written as they are drawn: a picture of a large frame is never held whole.
  auto write = [&](const std::string& name, const std::vector<FrameView>& drawnViews) {
    WriteOutputFileBy(
        name,
        [&](const ByteSink& sink) {
          DrawFramePicture(frame, drawnViews, format, drawn, options.Paper, sink);
        },
        LocPlotWrite, err);
  };
  if (!options.Separate) {
    write(outFile, views);
    return;
  }
  for (const FrameView view : views) write(SeparatePictureName(outFile, view), {view});
}

// The frame and its loads are drawn even when the engine refuses the frame,
// so that it can still be looked at: without reactions, and with a note of
// why; the result views need the calculation.
int PlotFrame(const PlotOptions& options, std::ostream& err) {
  const std::string& file = options.Cases.Files.front();
  const std::string outFile = options.OutFile.empty() ? DefaultPictureName(file) : options.OutFile;
  if (const int status = RefusePicturesOverInputs(options, outFile, {&file, 1}, err);
      status != StatusSuccess) {
    return status;
  }
  const std::vector<FrameView> views = ViewsOf(options.Views);
  FrameModel frame;
  DrawnResults drawn;
  drawn.Style = options.Style;
  if (views.size() > 1) {
    AnalysisOutcome outcome;
    if (!LoadAndSolve(file, frame, outcome, err)) return StatusFailed;
    drawn.Solved = true;
    CheckForcesAlongFit(frame);
  } else {
    Progress progress;
    LoadFrameFile(frame, progress, file);
    const AnalysisOutcome outcome = SolvedForReactions(frame);
    drawn.Solved = outcome.Status == AnalysisStatus::Solved;
    if (!drawn.Solved) drawn.Refusal = outcome.Message;
  }
  drawn.Style.Title = TitleOf(frame);
  WritePictures(options, outFile, frame, views, drawn, err);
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
  // The frame drawn: a case's own, or a copy that takes a combination's results.
  const FrameModel& first = p.Cases[static_cast<std::size_t>(std::max(p.Case, 0))].Frame;
  FrameModel combined;
  if (p.Drawn != nullptr) combined = first;
  const FrameModel& frame = p.Drawn != nullptr ? combined : first;
  DrawnResults drawn;
  drawn.Style = options.Style;
  drawn.Style.Title = TitleOf(frame);
  drawn.Solved = true;
  if (p.Drawn != nullptr) {
    StoreCombination(p.Cases, *p.Drawn, combined);
    drawn.States = CombinationMemberStates(p.Cases, *p.Drawn);
    drawn.Caption = PictureText(p.Drawn->Name + " = " + CombinationText(*p.Drawn, p.Names));
  } else if (p.Case >= 0) {
    drawn.Caption = "Load case " + PictureText(p.Names[static_cast<std::size_t>(p.Case)]);
  }
  const std::vector<Combination> over =
      p.EnvelopeOver.empty() ? CasesAsCombinations(p.Cases) : p.EnvelopeOver;
  if (p.Envelope) {
    // Each member's states under the combinations are made when the envelope
    // reaches it, and let go, so that they are never all held at once.
    for (const Combination& c : over) drawn.EnvelopeNames.push_back(PictureText(c.Name));
    drawn.EnvelopeOf = [&cases = p.Cases, &over](int member, std::vector<MemberState>& states) {
      MemberStatesUnder(cases, over, member, states);
    };
    drawn.EnvelopeCaption = (p.EnvelopeGroup.empty() ? "" : PictureText(p.EnvelopeGroup) + ": ") +
                            std::to_string(over.size()) +
                            (p.EnvelopeOver.empty() ? " load case" : " combination") +
                            (over.size() == 1 ? "" : "s");
    views.push_back(FrameView::MomentEnvelope);
  }
  WritePictures(options, outFile, frame, views, drawn, err);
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
  if (const int status = RefusePicturesOverInputs(options, options.OutFile, inputs, err);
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
  if (const int status = RefusePicturesOverInputs(options, outFile, inputs, err);
      status != StatusSuccess) {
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
  // The model's own units label the picture unless --units names others.
  PlotOptions styled = options;
  styled.Style.UnitNames = UnitsOfRun(options.Style.UnitNames, run.Source);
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
    DrawnResults drawn;
    drawn.Style = styled.Style;
    if (views.size() > 1) {
      const AnalysisOutcome outcome = AnalyseFrame(frame, {}, BandMemoryLimitBytes());
      if (outcome.Status != AnalysisStatus::Solved) {
        ReportRefusal(err, outcome);
        return StatusFailed;
      }
      drawn.Solved = true;
      CheckForcesAlongFit(frame);
    } else {
      const AnalysisOutcome outcome = SolvedForReactions(frame);
      drawn.Solved = outcome.Status == AnalysisStatus::Solved;
      if (!drawn.Solved) drawn.Refusal = outcome.Message;
    }
    drawn.Style.Title = TitleOf(frame);
    WritePictures(styled, outFile, frame, views, drawn, err);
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
  return DrawCases(styled, outFile, picture, err);
}

// The sketch of one frame as text, as F9 shows it in the dialogue: the frame
// and its loads, then the deflected shape and the moments as asked, scaled
// and their values labelled as the picture options say. The frame of a frame
// file, or of a model file's only load case.
int PlotOnTerminal(const PlotOptions& options, std::ostream& out, std::ostream& err) {
  const CaseOptions& c = options.Cases;
  if (c.Files.size() > 1 || !c.Combos.empty() || !c.CombosFile.empty() || options.Envelope ||
      !options.Choice.Case.empty() || !options.Choice.Group.empty()) {
    return Usage(err,
                 "--terminal sketches one frame: no load cases, --combo, --case, --group or "
                 "--envelope");
  }
  if (!options.OutFile.empty() || options.Separate || options.PaperGiven) {
    return Usage(err,
                 "--terminal writes to standard output, not to a file: leave out -o, "
                 "--separate, --paper and --landscape");
  }
  if (options.Views.Shear || options.Views.Axial) {
    return Usage(err, "--terminal sketches the frame, --deformed and --moment only");
  }
  const std::string& file = c.Files.front();
  const std::vector<FrameView> views = ViewsOf(options.Views);
  const bool calculated = views.size() > 1;
  PictureStyle style = options.Style;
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
    if (!style.UnitNames.Named() && !run.Source.ForceUnit.empty()) {
      ParseUnits(run.Source.ForceUnit + "," + run.Source.LengthUnit, style.UnitNames);
    }
    frame = std::move(cases.front().Frame);
    if (calculated) {
      const AnalysisOutcome outcome = AnalyseFrame(frame, {}, BandMemoryLimitBytes());
      if (outcome.Status != AnalysisStatus::Solved) {
        ReportRefusal(err, outcome);
        return StatusFailed;
      }
    }
  } else if (calculated) {
    AnalysisOutcome outcome;
    if (!LoadAndSolve(file, frame, outcome, err)) return StatusFailed;
  } else {
    Progress progress;
    LoadFrameFile(frame, progress, file);
  }
  if (calculated) CheckForcesAlongFit(frame);
  const int width = options.Width > 0 ? options.Width : TerminalSketchWidth();
  Send(out, TerminalSketches(frame, views, width, OutputShowsGlyphs(), style));
  return StatusSuccess;
}

// A model file by itself is drawn as a model; one frame file without --combo,
// --combos or --envelope as a frame by itself; anything more is a picture of
// load cases.
int Plot(const PlotOptions& options, std::ostream& out, std::ostream& err) {
  const CaseOptions& c = options.Cases;
  if (const int status = ModelAmongFiles(c.Files, err); status != StatusSuccess) return status;
  const bool model = c.Files.size() == 1 && IsModelFile(c.Files.front());
  if (options.Modes.Any()) {
    const PlotViews& v = options.Views;
    if (v.Deformed || v.Moment || v.Shear || v.Axial || options.Envelope || options.Separate ||
        options.Terminal) {
      return Usage(err,
                   "a mode is drawn alone: --buckling-mode and --vibration-mode take no "
                   "--deformed, --moment, --shear, --axial, --envelope, --separate or --terminal");
    }
    if (model) return PlotModelModeShape(options.Modes, c, options.Choice, options.OutFile, err);
  } else if (options.Terminal) {
    return PlotOnTerminal(options, out, err);
  } else if (model) {
    return PlotModel(options, err);
  }
  // A vibration mode of frame files is refused in PlotModeShape, naming the option.
  if (const int status = RefuseForFrameFiles(options.Choice, {}, c.Files.front(), err);
      status != StatusSuccess) {
    return status;
  }
  if (options.Modes.Any()) return PlotModeShape(options.Modes, c, options.OutFile, err);
  const bool cases =
      c.Files.size() > 1 || !c.Combos.empty() || !c.CombosFile.empty() || options.Envelope;
  return cases ? PlotCases(options, err) : PlotFrame(options, err);
}

std::string PictureNameCheck(const std::string& name) {
  return PictureFormatOf(name) ? std::string()
                               : "the picture's name must end in .svg, .pdf or .png: " + name;
}

constexpr double LargestScale = 1.0E6;

std::string ScaleCheck(const std::string& text) {
  char* end = nullptr;
  const double f = std::strtod(text.c_str(), &end);
  if (text.empty() || end == nullptr || *end != 0 || !(f > 0) || !(f <= LargestScale)) {
    return "a factor greater than 0 and at most 1000000 is expected: " + text;
  }
  return {};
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
  plot->add_option("--deflection-scale", options->Style.DeflectionScale,
                   "Magnify the deflected shape F times more than it is drawn by itself")
      ->check(CLI::Validator(ScaleCheck, ""))
      ->type_name("F");
  plot->add_option("--diagram-scale", options->Style.DiagramScale,
                   "Draw the diagrams F times as large as they are drawn by themselves")
      ->check(CLI::Validator(ScaleCheck, ""))
      ->type_name("F");
  plot->add_flag("--separate", options->Separate,
                 "Write each view to a file of its own: OUTFILE's name with -frame, -deformed, "
                 "-moment, -shear, -axial or -envelope before its extension");
  plot->add_option("--paper", options->PaperName,
                   "Paper of a PDF picture (OUTFILE ending in .pdf): a4 (default) or letter")
      ->check(CLI::IsMember({"a4", "letter"}, CLI::ignore_case))
      ->type_name("a4|letter");
  plot->add_flag("--landscape", options->Paper.Landscape, "Print a PDF picture across the paper");
  auto units = AddUnitsOption(*plot);
  plot->add_flag("--terminal", options->Terminal,
                 "Print a sketch of the frame (with --deformed, --moment: of those too) to "
                 "standard output, in braille, or ASCII without UTF-8; writes no file");
  plot->add_option("--width", options->Width,
                   "Columns of the --terminal sketch (default: the terminal's, else 80)")
      ->check(CLI::Range(20, 1000))
      ->type_name("N");
  AddModePlotOptions(plot, options->Modes);
  plot->footer(HelpFooter);

  return {plot, [plot, options, units](std::ostream& out, std::ostream& err) {
            options->Paper.Size = CLI::detail::to_lower(options->PaperName) == "letter"
                                      ? PaperSize::Letter
                                      : PaperSize::A4;
            options->PaperGiven = plot->count("--paper") > 0 || plot->count("--landscape") > 0;
            if (!units->empty()) ParseUnits(*units, options->Style.UnitNames);
            if (options->Width != 0 && !options->Terminal) {
              return Usage(err, "--width sizes the --terminal sketch: give --terminal too");
            }
            return Guarded(err, [&] { return Plot(*options, out, err); });
          }};
}

}  // namespace kestrel
