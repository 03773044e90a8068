#include "app/report_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/pictures_command.h"
#include "app/stability_command.h"
#include "core/startup.h"
#include "core/version.h"
#include "documents/report_pdf.h"
#include "format/text.h"
#include "output/design_text.h"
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
  CaseOptions Cases;
  bool Envelope = false;
  ModelChoice Choice;   // of a model file
  std::string OutFile;  // empty: standard output
  bool OutFileGiven = false;
  int FirstPage = StartingPageNumber;
  std::string Designation;  // UTF-8 as typed; the first frame's designation when not given
  bool DesignationGiven = false;
  PaperSize Paper = PaperSize::A4;  // for a PDF report
  std::string PaperName = "a4";     // as given
  std::string CheckedBy;            // UTF-8 as typed
  std::string Revision;
  Units UnitNames;          // --units, or a model's own
  StabilityRequest Beyond;  // critical load factors, second order, frequencies
  bool Pdf() const { return PictureFormatOf(OutFile) == PictureFormat::Pdf; }
};

std::string ProgramText() { return std::string(ProductName) + " " + std::string(VersionText); }

// Writes the bytes that write makes to the report file, or to standard output.
void WriteReport(const ReportOptions& options, std::ostream& out, std::ostream& err,
                 const std::function<void(const ByteSink&)>& write) {
  if (options.OutFile.empty()) {
    write([&out](std::string_view bytes) { Send(out, bytes); });
  } else {
    WriteOutputFileBy(options.OutFile, write, LocReportWrite, err);
  }
}

// What a model adds to the analyses beyond the first order: its masses and
// the loadings whose critical load factor it asks for. Frame files add none.
struct BeyondSource {
  const FrameMasses* Masses = nullptr;
  std::span<const std::string> Critical;
};

// The report of the cases: as text, their texts in code page 437 as the
// printed report writes them; as a PDF, in UTF-8. Whatever the analyses
// beyond the first order are asked for follows the envelope.
int WriteDesign(const ReportOptions& options, const std::vector<LoadCase>& cases,
                const std::vector<std::string>& files, const std::vector<Combination>& shown,
                const std::string& group, const BeyondSource& beyond, std::ostream& out,
                std::ostream& err) {
  // What the report writes of the results fits a stored number, or nothing is written.
  CheckLoadCaseResultsFit(cases, shown);
  std::vector<DesignExtra> extras;
  if (!StabilityReportSections(options.Beyond,
                               {cases, files, shown, group, beyond.Critical, beyond.Masses, {}},
                               extras, err)) {
    return StatusFailed;
  }
  const bool pdf = options.Pdf();
  const auto text = [pdf](std::string_view s) {
    return pdf ? PictureText(s) : Cp(ReplaceControls(s));
  };
  std::vector<std::string> shownFiles;
  for (const std::string& file : files) shownFiles.push_back(text(file));
  std::vector<Combination> combinations = shown;
  for (Combination& c : combinations) c.Name = text(c.Name);
  Units units = options.UnitNames;
  if (!pdf && units.Named()) units = {Cp(units.Force), Cp(units.Length)};
  // The cases keep their own names, which are plain letters, digits and "_".
  for (DesignExtra& extra : extras) {
    extra.Title = text(extra.Title);
    extra.Heading = text(extra.Heading);
  }
  const DesignRun run{cases,       shownFiles, combinations, options.Envelope || !group.empty(),
                      text(group), units,      extras};
  const FrameModel& first = cases.front().Frame;
  if (pdf) {
    PdfReportOptions pdfOptions;
    pdfOptions.Paper = options.Paper;
    pdfOptions.FirstPage = options.FirstPage;
    pdfOptions.Title = {options.DesignationGiven ? PictureText(options.Designation)
                                                 : Utf8FromCp437(first.Project.FrameDesignation),
                        PictureText(options.CheckedBy), PictureText(options.Revision),
                        ProgramText()};
    WriteReport(options, out, err,
                [&](const ByteSink& sink) { WriteReportPdf(run, pdfOptions, sink); });
    return StatusSuccess;
  }
  const DesignTitle title{
      options.DesignationGiven ? Cp(options.Designation) : first.Project.FrameDesignation,
      Cp(options.CheckedBy), Cp(options.Revision), ProgramText()};
  WriteReport(options, out, err, [&](const ByteSink& sink) {
    SendDesignText(run, title, options.FirstPage, [&sink](std::string_view b) { sink(b); });
  });
  return StatusSuccess;
}

// The report of one frame by itself, the load case name: as text the printed
// report, byte for byte; as a PDF the report of its one load case.
int WriteFrame(const ReportOptions& options, FrameModel& frame, const AnalysisOutcome& outcome,
               const std::string& name, const std::string& file, const BeyondSource& beyond,
               std::ostream& out, std::ostream& err) {
  if (options.Pdf()) {
    std::vector<LoadCase> cases(1);
    cases[0].Name = name;
    cases[0].Frame = std::move(frame);
    cases[0].Outcome = outcome;
    return WriteDesign(options, cases, {file}, {}, {}, beyond, out, err);
  }
  // The printed report as ever, the analyses beyond the first order after its body.
  std::vector<std::string> appendix;
  if (const StabilityRequest asked = AskedOf(options.Beyond, beyond.Critical, name); asked.Any()) {
    const FactorisedStructure structure = FactoriseStructure(frame, BandMemoryLimitBytes());
    if (!StabilityReportLines(asked, file, frame, structure, appendix, err, beyond.Masses)) {
      return StatusFailed;
    }
  }
  if (!options.CheckedBy.empty() || !options.Revision.empty()) {
    return Usage(err,
                 "--checked-by and --revision are written in the PDF report and in the report "
                 "of load cases; the printed report of one frame has no room for them");
  }
  ReportState state;
  state.PageNumber = options.FirstPage;
  // The report's texts are code page 437, like everything the dialogue types;
  // the report cuts the designation to its 20 characters.
  const std::string designation =
      options.DesignationGiven ? Cp(options.Designation) : frame.Project.FrameDesignation;
  TableStyle style;
  if (options.UnitNames.Named()) {
    style.UnitNames = {Cp(options.UnitNames.Force), Cp(options.UnitNames.Length)};
  }
  const std::string bytes = BuildReport(frame, state, designation, true, style, appendix);
  if (options.OutFile.empty()) {
    Send(out, bytes);
  } else {
    WriteOutputFile(options.OutFile, bytes, LocReportWrite, err);
  }
  return StatusSuccess;
}

// A model file: one load case by itself (--case, or the only one when there
// is nothing to combine), reported as its frame file would be; or its load
// cases, the combinations shown and the envelope.
int ReportModel(const ReportOptions& given, std::ostream& out, std::ostream& err) {
  const std::string& file = given.Cases.Files.front();
  SolvedModel model;
  if (const int status = SolveModelFile(file, given.Cases, given.Choice, given.Envelope,
                                        given.UnitNames, "reports", model, err);
      status != StatusSuccess) {
    return status;
  }
  ReportOptions options = given;
  options.UnitNames = model.UnitNames;
  options.Envelope = model.Envelope;
  const FrameMasses masses = ModelMasses(model.Run.Source);
  const BeyondSource beyond{&masses, model.Run.Source.CriticalLoadFactors};
  if (model.One >= 0) {
    LoadCase& one = model.Cases[static_cast<std::size_t>(model.One)];
    return WriteFrame(options, one.Frame, model.OneOutcome, one.Name, file, beyond, out, err);
  }
  return WriteDesign(options, model.Cases, std::vector<std::string>(model.Cases.size(), file),
                     model.Run.Shown, model.Group, beyond, out, err);
}

// Frame files as load cases: the combinations of --combos and --combo
// NAME=EXPR, narrowed to those a bare --combo NAME picks.
int ReportFrameCases(const ReportOptions& options, std::ostream& out, std::ostream& err) {
  std::vector<std::string> names, files, picks;
  std::vector<Combination> combinations;
  CaseOptions read = options.Cases;
  read.Combos.clear();
  if (const int status = ReadCaseArguments(read, names, files, combinations, err);
      status != StatusSuccess) {
    return status;
  }
  CaseOptions defined;
  defined.Combos = options.Cases.Combos;
  const std::size_t firstDefined = combinations.size();
  if (const int status = ReadCombinationOptions(defined, names, combinations, &picks, err);
      status != StatusSuccess) {
    return status;
  }
  std::vector<Combination> shown;
  for (const std::string& pick : picks) {
    const auto found = std::find_if(combinations.begin(), combinations.end(),
                                    [&pick](const Combination& c) { return c.Name == pick; });
    if (found == combinations.end()) {
      std::string known;
      for (const Combination& c : combinations) known += (known.empty() ? "" : ", ") + c.Name;
      return Usage(err, "--combo: there is no combination " + pick +
                            (known.empty() ? std::string(" (there are none; define one as "
                                                         "NAME=EXPR)")
                                           : " (the combinations are " + known + ")"));
    }
    shown.push_back(*found);
  }
  if (picks.empty()) {
    shown = combinations;
  } else {
    shown.insert(shown.end(), combinations.begin() + static_cast<long>(firstDefined),
                 combinations.end());
  }
  for (std::size_t i = 0; i < shown.size(); ++i) {
    for (std::size_t k = 0; k < i; ++k) {
      if (ReplaceControls(shown[k].Name) == ReplaceControls(shown[i].Name)) {
        return Usage(err, "two combinations are written alike, as " +
                              ReplaceControls(shown[i].Name) +
                              ": their names differ only in control characters");
      }
    }
  }
  std::vector<LoadCase> cases;
  if (!LoadAndSolveCases(names, files, cases, err)) return StatusFailed;
  return WriteDesign(options, cases, files, shown, {}, {}, out, err);
}

// The inputs a report must not be written over: the files of the cases (the
// FILE of NAME=FILE) and the combinations file.
std::vector<std::string> InputsOf(const ReportOptions& options) {
  std::vector<std::string> inputs;
  for (const std::string& argument : options.Cases.Files) {
    inputs.push_back(argument);
    const std::size_t equals = argument.find('=');
    if (equals != std::string::npos) inputs.push_back(argument.substr(equals + 1));
  }
  if (!options.Cases.CombosFile.empty()) inputs.push_back(options.Cases.CombosFile);
  return inputs;
}

int Report(const ReportOptions& options, std::ostream& out, std::ostream& err) {
  const CaseOptions& c = options.Cases;
  if (const int status = ModelAmongFiles(c.Files, err); status != StatusSuccess) return status;
  if (options.OutFileGiven) {
    if (options.OutFile.empty()) return Usage(err, "--output: the report file's name is empty");
    const std::vector<std::string> inputs = InputsOf(options);
    if (const int status = RefuseOutputOverInput(options.OutFile, inputs, err);
        status != StatusSuccess) {
      return status;
    }
  }
  if (c.Files.size() == 1 && IsModelFile(c.Files.front())) return ReportModel(options, out, err);
  if (const int status = RefuseForFrameFiles(options.Choice, options.Beyond, c.Files.front(), err);
      status != StatusSuccess) {
    return status;
  }
  const bool cases =
      c.Files.size() > 1 || !c.Combos.empty() || !c.CombosFile.empty() || options.Envelope;
  if (cases) return ReportFrameCases(options, out, err);
  const std::string& file = c.Files.front();
  FrameModel frame;
  AnalysisOutcome outcome;
  if (!LoadAndSolve(file, frame, outcome, err)) return StatusFailed;
  // Named after its file, as a load case of a run is.
  return WriteFrame(options, frame, outcome, std::filesystem::path(file).stem().string(), file, {},
                    out, err);
}

}  // namespace

Subcommand AddReportCommand(CLI::App& app) {
  CLI::App* report = app.add_subcommand(
      "report", "Calculate FILE and write its printed report, or the report of load cases");
  auto options = std::make_shared<ReportOptions>();
  report
      ->add_option("FILE", options->Cases.Files,
                   "Frame file (either layout) or model file; several frame files, or NAME=FILE: "
                   "load cases of one structure, as for solve")
      ->required()
      ->type_name("");
  CLI::Option* output =
      report
          ->add_option("-o,--output", options->OutFile,
                       "Write the report to OUTFILE instead of standard output (ending in .pdf: "
                       "the PDF report)")
          ->type_name("OUTFILE");
  report->add_option("--first-page", options->FirstPage, "Number of the first page (1-255)")
      ->transform(CLI::Validator(DecimalDigitsOnly, ""))
      ->check(CLI::Range(1, LastPageNumber))
      ->type_name("N");
  CLI::Option* designation =
      report
          ->add_option("--designation", options->Designation,
                       "Designation in the title (20 characters; default: the first frame's)")
          ->type_name("TEXT");
  report
      ->add_option("--paper", options->PaperName,
                   "Paper of a PDF report (OUTFILE ending in .pdf): a4 (default) or letter")
      ->check(CLI::IsMember({"a4", "letter"}, CLI::ignore_case))
      ->type_name("a4|letter");
  report
      ->add_option("--combo", options->Cases.Combos,
                   "A combination of the load cases, NAME=EXPR (repeatable); NAME alone reports "
                   "only that one of --combos or of a model (repeatable)")
      ->allow_extra_args(false)
      ->type_name("NAME=EXPR");
  report
      ->add_option("--combos", options->Cases.CombosFile,
                   "A file of combinations: one NAME = EXPR a line, # comments")
      ->type_name("FILE");
  report->add_flag("--envelope", options->Envelope,
                   "Add the envelope of the combinations (of the load cases when there are none)");
  report
      ->add_option("--case", options->Choice.Case,
                   "Of a model file: the report of its load case NAME by itself")
      ->type_name("NAME");
  report
      ->add_option("--group", options->Choice.Group,
                   "Of a model file: the combinations of its group NAME and their envelope")
      ->type_name("NAME");
  report
      ->add_option("--checked-by", options->CheckedBy,
                   "Who checked the calculation, in the title block of the report of load cases "
                   "and of the PDF report")
      ->type_name("TEXT");
  report
      ->add_option("--revision", options->Revision,
                   "The revision of the calculation, in the same title block")
      ->type_name("TEXT");
  auto units = AddUnitsOption(*report);
  AddStabilityOptions(report, options->Beyond);
  report->footer(HelpFooter);

  return {report, [options, designation, output, units](std::ostream& out, std::ostream& err) {
            options->DesignationGiven = designation->count() > 0;
            options->OutFileGiven = output->count() > 0;
            options->Paper = CLI::detail::to_lower(options->PaperName) == "letter"
                                 ? PaperSize::Letter
                                 : PaperSize::A4;
            if (!units->empty()) ParseUnits(*units, options->UnitNames);
            return Guarded(err, [&] { return Report(*options, out, err); });
          }};
}

}  // namespace kestrel
