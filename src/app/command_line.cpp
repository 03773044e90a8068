#include "app/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/load_cases.h"
#include "app/pictures_command.h"
#include "core/errors.h"
#include "core/startup.h"
#include "disk/frame_disk.h"
#include "documents/report_pdf.h"
#include "format/masks.h"
#include "output/solve_output.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "render/pictures.h"
#include "report/report_body.h"
#include "report/report_pages.h"
#include "report/report_state.h"
#include "shell/recovery.h"
#include "shell/screen_helpers.h"

namespace kestrel {
namespace {

constexpr int LastPageNumber = 255;  // the printout menu's bound for the starting page

// Stations per member that --stations accepts: enough for any diagram, few
// enough that the document of a large frame stays a file one can open.
constexpr int MaxStations = 1000;

void Say(std::ostream& err, const std::string& line) { err << "kestrel: " << line << '\n'; }

std::string CodeAndAddress(int code, int location) {
  return "error code " + std::to_string(code) + ", error address " + std::to_string(location);
}

// What the recovery route in force says about a failure, then the general
// route re-armed, as the main loop does on the screen.
void ReportFailure(std::ostream& err, int code, int location, const std::string& detail) {
  const TakenRoute taken = TakeRouteInForce();
  if (taken.Route == RecoveryRoute::General) {
    Say(err, "AN ERROR HAS OCCURRED (" + CodeAndAddress(code, location) + ")");
    if (!detail.empty()) Say(err, detail);
  } else {
    Say(err, RouteMessage(taken));
    Say(err, (detail.empty() ? std::string() : detail + " ") + "(" +
                 CodeAndAddress(code, location) + ")");
  }
}

// Runs a mode under the recovery routes: a run-time error ends it with its
// message and StatusFailed.
template <class Body>
int Guarded(std::ostream& err, Body&& body) {
  try {
    return body();
  } catch (const RunTimeError& e) {
    ReportFailure(err, e.Code, e.Location, e.Detail);
  } catch (const std::bad_alloc&) {
    ReportFailure(err, ErrOutOfMemory, LocUnknown, {});
  } catch (const std::length_error&) {
    ReportFailure(err, ErrOutOfMemory, LocUnknown, {});
  } catch (const std::exception& e) {
    ReportFailure(err, ErrInternal, LocUnknown, e.what());
  }
  return StatusFailed;
}

// The engine's refusal, after prefix, and what it found out about the degrees
// of freedom.
void ReportRefusal(std::ostream& err, const AnalysisOutcome& outcome,
                   const std::string& prefix = "") {
  Say(err, prefix + outcome.Message);
  const AnalysisDiagnostics& d = outcome.Diagnostics;
  if (d.FailedPivot) Say(err, "the failing pivot belongs to " + DescribeDof(*d.FailedPivot));
  for (const DofName& dof : d.LoadedUnstiffenedDofs) {
    Say(err, DescribeDof(dof) + " carries a load, but no member stiffens it");
  }
  if (outcome.Status == AnalysisStatus::PivotFailed && !d.UnstiffenedDofs.empty()) {
    std::string list;
    for (const DofName& dof : d.UnstiffenedDofs)
      list += (list.empty() ? "" : ", ") + DescribeDof(dof);
    Say(err, "no member stiffens " + list);
  }
}

// Loads the file as "Get Description from Disk" does and calculates it as "Run
// Calculations" does; false when the engine refused the frame (reported).
bool LoadAndSolve(const std::string& file, FrameModel& frame, AnalysisOutcome& outcome,
                  std::ostream& err) {
  Progress progress;
  LoadFrameFile(frame, progress, file);
  outcome = AnalyseFrame(frame, {}, BandMemoryLimitBytes());
  if (outcome.Status == AnalysisStatus::Solved) return true;
  ReportRefusal(err, outcome);
  return false;
}

// ------------------------------------------------------------------ solve

// The load cases and combinations that solve and plot take alike.
struct CaseOptions {
  std::vector<std::string> Files;   // one frame, or the load cases (FILE or NAME=FILE)
  std::vector<std::string> Combos;  // NAME=EXPR each
  std::string CombosFile;           // empty: none
};

struct SolveOptions {
  CaseOptions Cases;
  bool Json = false;
  int Stations = 0;  // 0: none
  bool Envelope = false;
};

// Far more than any list of combinations written by hand: a larger file is
// not one.
constexpr std::size_t MaxCombinationFileBytes = 1 << 20;

int SolveFrame(const SolveOptions& options, std::ostream& out, std::ostream& err) {
  FrameModel frame;
  AnalysisOutcome outcome;
  if (!LoadAndSolve(options.Cases.Files.front(), frame, outcome, err)) return StatusFailed;
  const SolvedResults results = ResultsOfFrame(frame, outcome.Diagnostics);
  if (options.Json) {
    SendSolveJson(out, results, options.Stations);
  } else {
    SendSolveText(out, results);
  }
  return StatusSuccess;
}

int Usage(std::ostream& err, const std::string& message) {
  Say(err, message);
  return StatusUsage;
}

struct CaseArgument {
  std::string Name;
  std::string File;
};

// NAME=FILE when what comes before the first "=" is a case name; otherwise
// the whole argument is the file, and the case is named after the file's
// name without its directory and extension.
CaseArgument CaseOfArgument(const std::string& argument) {
  const std::size_t equals = argument.find('=');
  if (equals != std::string::npos && IsCaseName(std::string_view(argument).substr(0, equals))) {
    return {argument.substr(0, equals), argument.substr(equals + 1)};
  }
  return {std::filesystem::path(argument).stem().string(), argument};
}

// The text of a combinations file; false when it cannot be read (reported).
bool ReadCombinationFile(const std::string& name, std::string& text, std::ostream& err) {
  std::error_code ignored;
  if (std::filesystem::is_directory(name, ignored)) {
    Say(err, "--combos: " + name + " is a directory");
    return false;
  }
  std::ifstream in(name, std::ios::binary);
  if (!in) {
    const int error = errno;
    Say(err, "--combos: cannot read " + name + ": " + std::strerror(error));
    return false;
  }
  text.resize(MaxCombinationFileBytes + 1);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) {
    Say(err, "--combos: cannot read " + name);
    return false;
  }
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > MaxCombinationFileBytes) {
    Say(err, "--combos: " + name + " is larger than 1 MiB, not a list of combinations");
    return false;
  }
  return true;
}

// The cases named by the arguments and the combinations of the options, or
// the usage status when one of them is refused (reported).
int ReadCaseArguments(const CaseOptions& options, std::vector<std::string>& names,
                      std::vector<std::string>& files, std::vector<Combination>& combinations,
                      std::ostream& err) {
  for (const std::string& argument : options.Files) {
    const CaseArgument c = CaseOfArgument(argument);
    if (c.File.empty()) return Usage(err, "no frame file after \"" + c.Name + "=\"");
    if (!IsCaseName(c.Name)) {
      return Usage(err, "load case \"" + c.Name + "\" of " + c.File +
                            ": a load case name is a letter or \"_\" followed by letters, "
                            "digits and \"_\"; name it as NAME=" +
                            c.File);
    }
    if (std::find(names.begin(), names.end(), c.Name) != names.end()) {
      return Usage(err, "two load cases are named " + c.Name + "; name them as NAME=FILE");
    }
    names.push_back(c.Name);
    files.push_back(c.File);
  }
  if (!options.CombosFile.empty()) {
    std::string text;
    if (!ReadCombinationFile(options.CombosFile, text, err)) return StatusUsage;
    if (auto fault = ParseCombinationList(text, names, combinations)) {
      return Usage(err, options.CombosFile + ", line " + std::to_string(fault->Line) +
                            ", position " + std::to_string(fault->Position) + ": " +
                            fault->Message);
    }
  }
  for (const std::string& combo : options.Combos) {
    if (auto fault = ParseCombination(combo, names, combinations)) {
      return Usage(err, "--combo \"" + combo + "\", position " + std::to_string(fault->Position) +
                            ": " + fault->Message);
    }
  }
  return StatusSuccess;
}

// Loads the files of the named cases and solves them as load cases of one
// structure; false when they were refused (reported).
bool LoadAndSolveCases(const std::vector<std::string>& names, const std::vector<std::string>& files,
                       std::vector<LoadCase>& cases, std::ostream& err) {
  cases.assign(names.size(), LoadCase{});
  for (std::size_t c = 0; c < cases.size(); ++c) {
    Progress progress;
    cases[c].Name = names[c];
    LoadFrameFile(cases[c].Frame, progress, files[c]);
  }
  const LoadCasesOutcome outcome = AnalyseLoadCases(cases, BandMemoryLimitBytes());
  switch (outcome.Status) {
    case LoadCasesStatus::Solved:
      return true;
    case LoadCasesStatus::StructureDiffers:
      Say(err, outcome.Message);
      break;
    case LoadCasesStatus::StructureRefused:
      ReportRefusal(err, outcome.Analysis);
      break;
    case LoadCasesStatus::CaseRefused:
      ReportRefusal(err, outcome.Analysis,
                    "Load case " + cases[static_cast<std::size_t>(outcome.Case)].Name + ": ");
      break;
  }
  return false;
}

// Several load cases of one structure, their combinations and envelope.
int SolveCases(const SolveOptions& options, std::ostream& out, std::ostream& err) {
  std::vector<std::string> names, files;
  std::vector<Combination> combinations;
  if (const int status = ReadCaseArguments(options.Cases, names, files, combinations, err);
      status != StatusSuccess) {
    return status;
  }
  std::vector<LoadCase> cases;
  if (!LoadAndSolveCases(names, files, cases, err)) return StatusFailed;

  // The envelope is over the combinations, or over the cases when there are none.
  const std::vector<Combination> over =
      combinations.empty() ? CasesAsCombinations(cases) : combinations;
  std::vector<std::string> overNames;
  for (const Combination& c : over) overNames.push_back(c.Name);
  Envelope envelope;
  if (options.Envelope) envelope = EnvelopeOf(cases, over);
  const LoadCaseRun run{cases,           files,
                        combinations,    options.Envelope ? &envelope : nullptr,
                        overNames,       combinations.empty(),
                        options.Stations};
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
  return cases ? SolveCases(options, out, err) : SolveFrame(options, out, err);
}

// ------------------------------------------------------------------ report

struct ReportOptions {
  std::string File;
  std::string OutFile;
  int FirstPage = StartingPageNumber;
  std::string Designation;  // UTF-8 as typed; the frame's designation when not given
  bool DesignationGiven = false;
  PaperSize Paper = PaperSize::A4;  // for a PDF report
};

int Report(const ReportOptions& options, std::ostream& out, std::ostream& err) {
  FrameModel frame;
  AnalysisOutcome outcome;
  if (!LoadAndSolve(options.File, frame, outcome, err)) return StatusFailed;
  ReportState state;
  state.PageNumber = options.FirstPage;
  // The report's texts are code page 437, like everything the dialogue types;
  // the report cuts the designation to its 20 characters.
  const std::string designation =
      options.DesignationGiven ? Cp(options.Designation) : frame.Project.FrameDesignation;
  if (options.OutFile.empty()) {
    Send(out, BuildReport(frame, state, designation));
  } else if (PictureFormatOf(options.OutFile) == PictureFormat::Pdf) {
    ReplaceFileContents(options.OutFile, ReportPdf(frame, state, designation, options.Paper),
                        LocReportWrite);
  } else {
    ReplaceFileContents(options.OutFile, BuildReport(frame, state, designation), LocReportWrite);
  }
  return StatusSuccess;
}

// ------------------------------------------------------------------ plot

struct PlotOptions {
  CaseOptions Cases;    // Combos: the one --combo, NAME or NAME=EXPR
  std::string OutFile;  // DefaultPictureName(the file) when not given
  PlotViews Views;
  bool Envelope = false;
};

// The frame and its loads are drawn from the file alone, so that a frame the
// engine refuses can still be looked at; the result views need the calculation.
int PlotFrame(const PlotOptions& options, std::ostream& err) {
  const std::string& file = options.Cases.Files.front();
  const std::string outFile = options.OutFile.empty() ? DefaultPictureName(file) : options.OutFile;
  const std::vector<FrameView> views = ViewsOf(options.Views);
  FrameModel frame;
  if (views.size() > 1) {
    AnalysisOutcome outcome;
    if (!LoadAndSolve(file, frame, outcome, err)) return StatusFailed;
  } else {
    Progress progress;
    LoadFrameFile(frame, progress, file);
  }
  ReplaceFileContents(outFile, DrawFramePicture(frame, views, *PictureFormatOf(outFile)),
                      LocPlotWrite);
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
  ReplaceFileContents(options.OutFile,
                      DrawFramePicture(frame, views, *PictureFormatOf(options.OutFile), drawn),
                      LocPlotWrite);
  return StatusSuccess;
}

// One file without --combo, --combos or --envelope is drawn as a frame by
// itself; anything more is a picture of load cases.
int Plot(const PlotOptions& options, std::ostream& err) {
  const CaseOptions& c = options.Cases;
  const bool cases =
      c.Files.size() > 1 || !c.Combos.empty() || !c.CombosFile.empty() || options.Envelope;
  return cases ? PlotCases(options, err) : PlotFrame(options, err);
}

std::string PictureNameCheck(const std::string& name) {
  return PictureFormatOf(name) ? std::string()
                               : "the picture's name must end in .svg, .pdf or .png: " + name;
}

// ------------------------------------------------------------------ parsing

std::string ProgramDescription() {
  return std::string(ProductName) + " " + std::string(VersionText) +
         " - linear static analysis of plane rigid frames by the stiffness method.\n"
         "Without a command: the full-screen program (a terminal of 80x25 or more),\n"
         "with FILE loaded after the disclaimer as \"Get Description from Disk\" loads it.";
}

constexpr const char* HelpFooter =
    "Exit status: 0 success, 1 the frame could not be loaded, calculated or\n"
    "written, 2 a usage error. See kestrel(1).";

}  // namespace

int RunCommandLine(int argc, const char* const argv[], const InteractiveStart& interactive,
                   std::ostream& out, std::ostream& err) {
  CLI::App app(ProgramDescription(), "kestrel");
  app.footer(HelpFooter);
  app.set_version_flag("--version", "kestrel " + std::string(VersionText),
                       "Print the version and exit");
  app.require_subcommand(0, 1);

  std::string openFile;
  CLI::Option* openOption =
      app.add_option("FILE", openFile, "Frame file to open after the disclaimer")->type_name("");

  CLI::App* solve = app.add_subcommand("solve", "Calculate FILE and write its results");
  SolveOptions solveOptions;
  solve
      ->add_option("FILE", solveOptions.Cases.Files,
                   "Frame file (either layout); several files, or NAME=FILE: load cases of one "
                   "structure")
      ->required()
      ->type_name("");
  CLI::Option* jsonFlag = solve->add_flag("--json", solveOptions.Json,
                                          "Write one JSON document instead of the result tables");
  solve
      ->add_option("--stations", solveOptions.Stations,
                   "Add N + 1 evenly spaced sections of every member to the JSON document")
      ->check(CLI::Range(1, MaxStations))
      ->needs(jsonFlag)
      ->type_name("N");
  solve
      ->add_option("--combo", solveOptions.Cases.Combos,
                   "A combination of the load cases, NAME=EXPR such as ULS1=1.35*G+1.5*Q "
                   "(repeatable)")
      ->allow_extra_args(false)
      ->type_name("NAME=EXPR");
  solve
      ->add_option("--combos", solveOptions.Cases.CombosFile,
                   "A file of combinations: one NAME = EXPR a line, # comments")
      ->type_name("FILE");
  solve->add_flag("--envelope", solveOptions.Envelope,
                  "Add the envelope of the combinations (of the load cases when there are none)");
  solve->footer(HelpFooter);

  CLI::App* report = app.add_subcommand("report", "Calculate FILE and write its printed report");
  ReportOptions reportOptions;
  report->add_option("FILE", reportOptions.File, "Frame file (either layout)")
      ->required()
      ->type_name("");
  report
      ->add_option("-o,--output", reportOptions.OutFile,
                   "Write the report to OUTFILE instead of standard output")
      ->type_name("OUTFILE");
  report->add_option("--first-page", reportOptions.FirstPage, "Number of the first page (1-255)")
      ->check(CLI::Range(1, LastPageNumber))
      ->type_name("N");
  CLI::Option* designationOption =
      report
          ->add_option("--designation", reportOptions.Designation,
                       "Designation in the title (20 characters; default: the frame's)")
          ->type_name("TEXT");
  std::string paper = "a4";
  report
      ->add_option("--paper", paper,
                   "Paper of a PDF report (OUTFILE ending in .pdf): a4 (default) or letter")
      ->check(CLI::IsMember({"a4", "letter"}, CLI::ignore_case))
      ->type_name("a4|letter");
  report->footer(HelpFooter);

  CLI::App* plot =
      app.add_subcommand("plot", "Draw FILE as a picture (calculated for the result views)");
  PlotOptions plotOptions;
  plot->add_option("FILE", plotOptions.Cases.Files,
                   "Frame file (either layout); several files, or NAME=FILE: load cases of one "
                   "structure, as for solve")
      ->required()
      ->type_name("");
  plot->add_option("-o,--output", plotOptions.OutFile,
                   "Write the picture to OUTFILE, .svg, .pdf or .png (default: FILE's name "
                   "with .svg; required for load cases)")
      ->check(CLI::Validator(PictureNameCheck, ""))
      ->type_name("OUTFILE");
  plot->add_flag("--deformed", plotOptions.Views.Deformed, "Draw the deflected shape");
  plot->add_flag("--moment", plotOptions.Views.Moment,
                 "Draw the bending moments (on the tension side)");
  plot->add_flag("--shear", plotOptions.Views.Shear, "Draw the shear forces");
  plot->add_flag("--axial", plotOptions.Views.Axial, "Draw the axial forces");
  plot->add_option("--combo", plotOptions.Cases.Combos,
                   "Draw the combination (or load case) NAME, of --combos or defined here as "
                   "NAME=EXPR")
      ->expected(1)
      ->type_name("NAME");
  plot->add_option("--combos", plotOptions.Cases.CombosFile,
                   "A file of combinations: one NAME = EXPR a line, # comments")
      ->type_name("FILE");
  plot->add_flag("--envelope", plotOptions.Envelope,
                 "Draw the moment envelope of the combinations (of the load cases when there "
                 "are none)");
  plot->footer(HelpFooter);

  try {
    app.parse(argc, argv);
    if (openOption->count() > 0 && (solve->parsed() || report->parsed() || plot->parsed())) {
      throw CLI::ExtrasError(std::vector<std::string>{openFile});
    }
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return out.flush() ? StatusSuccess : StatusFailed;
  } catch (const CLI::CallForAllHelp&) {
    out << app.help("", CLI::AppFormatMode::All);
    return out.flush() ? StatusSuccess : StatusFailed;
  } catch (const CLI::CallForVersion& version) {
    out << version.what() << '\n';
    return out.flush() ? StatusSuccess : StatusFailed;
  } catch (const CLI::ParseError& e) {
    Say(err, e.what());
    Say(err, "run \"kestrel --help\" for the usage");
    return StatusUsage;
  }

  if (solve->parsed()) return Guarded(err, [&] { return Solve(solveOptions, out, err); });
  if (report->parsed()) {
    reportOptions.DesignationGiven = designationOption->count() > 0;
    reportOptions.Paper =
        CLI::detail::to_lower(paper) == "letter" ? PaperSize::Letter : PaperSize::A4;
    return Guarded(err, [&] { return Report(reportOptions, out, err); });
  }
  if (plot->parsed()) return Guarded(err, [&] { return Plot(plotOptions, err); });
  if (openOption->count() == 0) return interactive({});
  return interactive([openFile](ProgramState& state) {
    ClearScreen();
    LoadFrameFile(state.Frame, state.Progress, openFile);
  });
}

}  // namespace kestrel
