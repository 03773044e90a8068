#include "app/report_command.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "app/stability_command.h"
#include "core/startup.h"
#include "documents/report_pdf.h"
#include "output/solve_results.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "render/pictures.h"
#include "report/report_pages.h"
#include "report/report_state.h"

namespace kestrel {
namespace {

constexpr int LastPageNumber = 255;  // the printout menu's bound for the starting page

struct ReportOptions {
  std::string File;
  std::string OutFile;  // empty: standard output
  bool OutFileGiven = false;
  int FirstPage = StartingPageNumber;
  std::string Designation;  // UTF-8 as typed; the frame's designation when not given
  bool DesignationGiven = false;
  PaperSize Paper = PaperSize::A4;  // for a PDF report
  std::string PaperName = "a4";     // as given
  std::string Case;                 // of a model file
  StabilityRequest Beyond;          // a section after the body for each asked for
};

// The frame of the model file's load case that the report is of, solved:
// the one --case names, or the only one; the model and the case's name with
// it. The usage status
// when it names none or the model has several and none is named (reported),
// StatusFailed when the engine refuses the frame (reported).
int SolveModelCase(const ReportOptions& options, FrameModel& frame, Model& model,
                   std::string& caseName, std::ostream& err) {
  const CaseOptions none;
  ModelRun run;
  if (const int status = ReadModelRun(options.File, none, {options.Case, ""}, run, err);
      status != StatusSuccess) {
    return status;
  }
  if (run.Case < 0 && run.Names.size() > 1) {
    std::string list;
    for (const std::string& name : run.Names) list += (list.empty() ? "" : ", ") + name;
    return Usage(err, options.File + " has " + std::to_string(run.Names.size()) + " load cases (" +
                          list + "): the report is of one, named with --case NAME");
  }
  std::vector<LoadCase> cases = ModelLoadCases(run.Source, options.File);
  LoadCase& chosen = cases[static_cast<std::size_t>(std::max(run.Case, 0))];
  frame = std::move(chosen.Frame);
  caseName = chosen.Name;
  model = std::move(run.Source);
  const AnalysisOutcome outcome = AnalyseFrame(frame, {}, BandMemoryLimitBytes());
  if (outcome.Status == AnalysisStatus::Solved) return StatusSuccess;
  ReportRefusal(err, outcome);
  return StatusFailed;
}

int Report(const ReportOptions& options, std::ostream& out, std::ostream& err) {
  if (options.OutFileGiven) {
    if (options.OutFile.empty()) return Usage(err, "--output: the report file's name is empty");
    if (const int status = RefuseOutputOverInput(options.OutFile, {&options.File, 1}, err);
        status != StatusSuccess) {
      return status;
    }
  }
  FrameModel frame;
  std::vector<std::string> appendix;
  if (IsModelFile(options.File)) {
    Model model;
    std::string caseName;
    if (const int status = SolveModelCase(options, frame, model, caseName, err);
        status != StatusSuccess) {
      return status;
    }
    if (const StabilityRequest asked = AskedOf(options.Beyond, model.CriticalLoadFactors, caseName);
        asked.Any()) {
      const FactorisedStructure structure = FactoriseStructure(frame, BandMemoryLimitBytes());
      const FrameMasses masses = ModelMasses(model);
      if (!StabilityReportLines(asked, options.File, frame, structure, appendix, err, &masses)) {
        return StatusFailed;
      }
    }
  } else {
    if (!options.Case.empty()) {
      return Usage(
          err, "--case chooses a load case of a model file; " + options.File + " is a frame file");
    }
    if (options.Beyond.Modes > 0) {
      Say(err, NoMassesMessage("--modes", options.File));
      return StatusFailed;
    }
    AnalysisOutcome outcome;
    if (options.Beyond.Any()) {
      FactorisedStructure structure;
      if (!LoadAndFactorise(options.File, frame, structure, outcome, err) ||
          !StabilityReportLines(options.Beyond, options.File, frame, structure, appendix, err)) {
        return StatusFailed;
      }
    } else if (!LoadAndSolve(options.File, frame, outcome, err)) {
      return StatusFailed;
    }
  }
  ReportState state;
  state.PageNumber = options.FirstPage;
  // The report's texts are code page 437, like everything the dialogue types;
  // the report cuts the designation to its 20 characters.
  const std::string designation =
      options.DesignationGiven ? Cp(options.Designation) : frame.Project.FrameDesignation;
  if (options.OutFile.empty()) {
    Send(out, BuildReport(frame, state, designation, true, appendix));
  } else if (PictureFormatOf(options.OutFile) == PictureFormat::Pdf) {
    WriteOutputFile(options.OutFile, ReportPdf(frame, state, designation, options.Paper, appendix),
                    LocReportWrite, err);
  } else {
    WriteOutputFile(options.OutFile, BuildReport(frame, state, designation, true, appendix),
                    LocReportWrite, err);
  }
  return StatusSuccess;
}

}  // namespace

Subcommand AddReportCommand(CLI::App& app) {
  CLI::App* report = app.add_subcommand("report", "Calculate FILE and write its printed report");
  auto options = std::make_shared<ReportOptions>();
  report->add_option("FILE", options->File, "Frame file (either layout) or model file")
      ->required()
      ->type_name("");
  CLI::Option* output = report
                            ->add_option("-o,--output", options->OutFile,
                                         "Write the report to OUTFILE instead of standard output")
                            ->type_name("OUTFILE");
  report->add_option("--first-page", options->FirstPage, "Number of the first page (1-255)")
      ->transform(CLI::Validator(DecimalDigitsOnly, ""))
      ->check(CLI::Range(1, LastPageNumber))
      ->type_name("N");
  CLI::Option* designation =
      report
          ->add_option("--designation", options->Designation,
                       "Designation in the title (20 characters; default: the frame's)")
          ->type_name("TEXT");
  report
      ->add_option("--paper", options->PaperName,
                   "Paper of a PDF report (OUTFILE ending in .pdf): a4 (default) or letter")
      ->check(CLI::IsMember({"a4", "letter"}, CLI::ignore_case))
      ->type_name("a4|letter");
  report
      ->add_option("--case", options->Case,
                   "Of a model file: the load case NAME (needed when it has several)")
      ->type_name("NAME");
  AddStabilityOptions(report, options->Beyond);
  report->footer(HelpFooter);

  return {report, [options, designation, output](std::ostream& out, std::ostream& err) {
            options->DesignationGiven = designation->count() > 0;
            options->OutFileGiven = output->count() > 0;
            options->Paper = CLI::detail::to_lower(options->PaperName) == "letter"
                                 ? PaperSize::Letter
                                 : PaperSize::A4;
            return Guarded(err, [&] { return Report(*options, out, err); });
          }};
}

}  // namespace kestrel
