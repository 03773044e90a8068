#include "app/command_line.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/member_forces.h"
#include "app/json_writer.h"
#include "app/pictures_command.h"
#include "core/errors.h"
#include "core/startup.h"
#include "drawing/pictures.h"
#include "persistence/screens/frame_disk.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "report/report_body.h"
#include "report/report_pages.h"
#include "report/report_state.h"
#include "shell/masks.h"
#include "shell/recovery.h"
#include "shell/screen_helpers.h"

namespace kestrel {
namespace {

constexpr int LastPageNumber = 255;  // the printout menu's bound for the starting page

constexpr std::string_view SumsMask = "+#########.####  +#########.####  +#########.####";
constexpr std::size_t SumsLabelWidth = 15;

// The span table: a moment row with the member number, then a shear row,
// each as wide as the end-force rows.
constexpr std::string_view SpanMomentMask =
    "### !+#########.####  +#########.####  +#########.####  +#########.####";
constexpr std::string_view SpanShearMask =
    "    !+#########.####  +#########.####  +#########.####  +#########.####";

// Stations per member that --stations accepts: enough for any diagram, few
// enough that the document of a large frame stays a file one can open.
constexpr int MaxStations = 1000;
// The JSON document goes out in pieces of about this size.
constexpr std::size_t JsonChunkBytes = 1 << 20;
// The solve text goes out in pieces of about this size.
constexpr std::size_t TextChunkBytes = 1 << 20;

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

// The engine's refusal and what it found out about the degrees of freedom.
void ReportRefusal(std::ostream& err, const AnalysisOutcome& outcome) {
  Say(err, outcome.Message);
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

void Send(std::ostream& out, std::string_view bytes) {
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.flush();
  if (!out) RaiseError(ErrDeviceIo, LocOutputWrite, "standard output could not be written");
}

// ------------------------------------------------------------------ solve

std::string SumsLine(std::string_view label, const EquilibriumSums& sums) {
  return Margin(PadRight(label, SumsLabelWidth) +
                FormatMask(SumsMask, {static_cast<float>(sums.X), static_cast<float>(sums.Y),
                                      static_cast<float>(sums.Moment)}));
}

// The check of a solved frame after the result tables: the three sums and
// what is left of them, the residual, and the degrees of freedom that only
// the unit diagonal holds.
std::vector<std::string> DiagnosticLines(const AnalysisDiagnostics& d) {
  const EquilibriumSums balance{d.JointLoads.X + d.MemberLoads.X + d.Reactions.X,
                                d.JointLoads.Y + d.MemberLoads.Y + d.Reactions.Y,
                                d.JointLoads.Moment + d.MemberLoads.Moment + d.Reactions.Moment};
  std::vector<std::string> lines = {
      "",
      Margin("================ Equilibrium Check ================="),
      Margin("               ------ X ------  ------ Y ------  --- Moment ----"),
      SumsLine("Joint loads", d.JointLoads),
      SumsLine("Member loads", d.MemberLoads),
      SumsLine("Reactions", d.Reactions),
      SumsLine("Out of balance", balance),
      Margin("Moments about the origin, counterclockwise positive."),
      Margin("Largest residual of K.x - load, relative to the largest load: " +
             NumberText(static_cast<float>(d.RelativeResidual))),
  };
  if (d.UnstiffenedDofs.empty()) {
    lines.push_back(Margin("Free degrees of freedom that no member stiffens: none"));
  } else {
    lines.push_back(Margin("Free degrees of freedom that no member stiffens (unit diagonal):"));
    for (const DofName& dof : d.UnstiffenedDofs) lines.push_back(Margin("  " + DescribeDof(dof)));
  }
  return lines;
}

// The largest and smallest span moment and shear of every member, with their
// distances from end 1, line by line to out (one line reused for every row).
void SpanLines(const FrameModel& frame, const ReportLineOut& out) {
  out("");
  out(Margin("==================== Member Span Maxima and Minima ====================="));
  out(Margin("     ------------ Largest ------------  ----------- Smallest ------------"));
  out(Margin("Mbr            Value               At            Value               At"));
  std::string line;
  for (int m = 1; m <= MemberTotal(frame); ++m) {
    const MemberExtremes e = ExtremesOf(MemberStateOf(frame, m));
    line.assign(ReportLeftMargin - 1, ' ');
    AppendRowMask(line, SpanMomentMask,
                  {m, "M", e.MaxMoment.Value, e.MaxMoment.At, e.MinMoment.Value, e.MinMoment.At});
    out(line);
    line.assign(ReportLeftMargin - 1, ' ');
    AppendRowMask(line, SpanShearMask,
                  {"V", e.MaxShear.Value, e.MaxShear.At, e.MinShear.Value, e.MinShear.At});
    out(line);
  }
  out(Margin("M moment: positive when the side to the right, looking from end 1 to"));
  out(Margin("end 2, is in tension. V shear = dM/dx. At: distance from end 1."));
}

// The solve text line by line, each line with its line end, to send in pieces.
void SendSolveText(std::ostream& out, const FrameModel& frame,
                   const AnalysisDiagnostics& diagnostics) {
  std::string text;
  text.reserve(TextChunkBytes + 4096);
  const ReportLineOut line = [&out, &text](std::string_view content) {
    text += content;
    text += '\n';
    if (text.size() >= TextChunkBytes) {
      Send(out, text);
      text.clear();
    }
  };
  ResultTableLines(frame, line);
  SpanLines(frame, line);
  for (const std::string& content : DiagnosticLines(diagnostics)) line(content);
  Send(out, text);
}

// ------------------------------------------------------------------ JSON

void WriteSums(JsonWriter& json, const EquilibriumSums& sums) {
  json.BeginObject();
  json.Key("x");
  json.Number(sums.X);
  json.Key("y");
  json.Number(sums.Y);
  json.Key("moment");
  json.Number(sums.Moment);
  json.EndObject();
}

void WriteDof(JsonWriter& json, const DofName& dof) {
  static constexpr std::string_view Directions[] = {"\"x\"", "\"y\"", "\"rotation\""};
  json.BeginObject();
  json.Key("joint");
  json.Integer(dof.Joint);
  json.Key("direction");
  json.Raw(Directions[dof.Direction % 3]);
  json.EndObject();
}

void WriteExtreme(JsonWriter& json, std::string_view key, const ExtremeValue& e) {
  json.Key(key);
  json.BeginObject();
  json.Key("value");
  json.Number(e.Value);
  json.Key("at");
  json.Number(e.At);
  json.EndObject();
}

// The three values of joint j's degrees of freedom in table, as "x", "y" and
// the third key.
void WriteJointValues(JsonWriter& json, int j, const OneBased<float>& table,
                      std::string_view third) {
  const JointDofs dofs = DofsOf(j);
  json.BeginObject();
  json.Key("joint");
  json.Integer(j);
  json.Key("x");
  json.Number(table[dofs.X]);
  json.Key("y");
  json.Number(table[dofs.Y]);
  json.Key(third);
  json.Number(table[dofs.Rotation]);
  json.EndObject();
}

bool Supported(const FrameModel& frame, const JointDofs& dofs) {
  return frame.DofRestrained[dofs.X] != 0 || frame.DofRestrained[dofs.Y] != 0 ||
         frame.DofRestrained[dofs.Rotation] != 0;
}

// Member m's end forces, its span extremes and, when stations > 0, its
// stations.
void WriteMember(JsonWriter& json, const FrameModel& frame, int m, int stations) {
  static constexpr std::string_view Ends[] = {
      "", "axial_end1", "shear_end1", "moment_end1", "axial_end2", "shear_end2", "moment_end2"};
  const EndValues& f = frame.MemberEndForce[m];
  const MemberState state = MemberStateOf(frame, m);
  const MemberExtremes e = ExtremesOf(state);
  json.BeginObject();
  json.Key("member");
  json.Integer(m);
  for (int i = 1; i <= 6; ++i) {
    json.Key(Ends[i]);
    json.Number(f[static_cast<std::size_t>(i)]);
  }
  json.Key("extremes");
  json.BeginObject();
  WriteExtreme(json, "max_moment", e.MaxMoment);
  WriteExtreme(json, "min_moment", e.MinMoment);
  WriteExtreme(json, "max_shear", e.MaxShear);
  WriteExtreme(json, "min_shear", e.MinShear);
  json.EndObject();
  if (stations > 0) {
    json.Key("stations");
    json.BeginArray();
    for (const MemberSection& section : Stations(state, stations)) {
      json.BeginObject();
      json.Key("at");
      json.Number(section.At);
      json.Key("axial");
      json.Number(section.Axial);
      json.Key("shear");
      json.Number(section.Shear);
      json.Key("moment");
      json.Number(section.Moment);
      json.Key("transverse_displacement");
      json.Number(section.TransverseDisplacement);
      json.Key("axial_displacement");
      json.Number(section.AxialDisplacement);
      json.EndObject();
    }
    json.EndArray();
  }
  json.EndObject();
}

// The object of one solved frame: displacements, member forces, reactions,
// equilibrium and diagnostics, each value written as it is reached.
void WriteResultsJson(JsonWriter& json, const FrameModel& frame, const AnalysisDiagnostics& d,
                      int stations) {
  const int joints = JointTotal(frame);
  json.BeginObject();
  json.Key("displacements");
  json.BeginArray();
  for (int j = 1; j <= joints; ++j) WriteJointValues(json, j, frame.JointDisplacement, "rotation");
  json.EndArray();
  json.Key("member_forces");
  json.BeginArray();
  for (int m = 1; m <= MemberTotal(frame); ++m) WriteMember(json, frame, m, stations);
  json.EndArray();
  json.Key("reactions");
  json.BeginArray();
  for (int j = 1; j <= joints; ++j) {
    if (Supported(frame, DofsOf(j))) WriteJointValues(json, j, frame.SupportReaction, "moment");
  }
  json.EndArray();
  json.Key("equilibrium");
  json.BeginObject();
  json.Key("joint_loads");
  WriteSums(json, d.JointLoads);
  json.Key("member_loads");
  WriteSums(json, d.MemberLoads);
  json.Key("reactions");
  WriteSums(json, d.Reactions);
  json.Key("relative_residual");
  json.Number(d.RelativeResidual);
  json.EndObject();
  json.Key("diagnostics");
  json.BeginObject();
  json.Key("unstiffened_dofs");
  json.BeginArray();
  for (const DofName& dof : d.UnstiffenedDofs) WriteDof(json, dof);
  json.EndArray();
  json.EndObject();
  json.EndObject();
}

// The document is written as a stream, in pieces of about a megabyte, so that
// a large frame with many stations never has its whole document in memory.
void SendSolveJson(std::ostream& out, const FrameModel& frame, const AnalysisDiagnostics& d,
                   int stations) {
  JsonWriter json([&out](std::string_view piece) { Send(out, piece); }, JsonChunkBytes);
  WriteResultsJson(json, frame, d, stations);
  json.Finish();
}

struct SolveOptions {
  std::string File;
  bool Json = false;
  int Stations = 0;  // 0: none
};

int Solve(const SolveOptions& options, std::ostream& out, std::ostream& err) {
  FrameModel frame;
  AnalysisOutcome outcome;
  if (!LoadAndSolve(options.File, frame, outcome, err)) return StatusFailed;
  if (options.Json) {
    SendSolveJson(out, frame, outcome.Diagnostics, options.Stations);
  } else {
    SendSolveText(out, frame, outcome.Diagnostics);
  }
  return StatusSuccess;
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
  std::string File;
  std::string OutFile;  // DefaultPictureName(File) when not given
  PlotViews Views;
};

// The frame and its loads are drawn from the file alone, so that a frame the
// engine refuses can still be looked at; the result views need the calculation.
int Plot(const PlotOptions& options, std::ostream& err) {
  const std::string outFile =
      options.OutFile.empty() ? DefaultPictureName(options.File) : options.OutFile;
  const std::vector<FrameView> views = ViewsOf(options.Views);
  FrameModel frame;
  if (views.size() > 1) {
    AnalysisOutcome outcome;
    if (!LoadAndSolve(options.File, frame, outcome, err)) return StatusFailed;
  } else {
    Progress progress;
    LoadFrameFile(frame, progress, options.File);
  }
  ReplaceFileContents(outFile, DrawFramePicture(frame, views, *PictureFormatOf(outFile)),
                      LocPlotWrite);
  return StatusSuccess;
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

std::string JsonNumberText(float x) {
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, x);
  std::string number(text, written.ptr);
  if (std::isfinite(x) && number.find_first_of(".e") == std::string::npos) number += ".0";
  return number;
}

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
  solve->add_option("FILE", solveOptions.File, "Frame file (either layout)")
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
  plot->add_option("FILE", plotOptions.File, "Frame file (either layout)")
      ->required()
      ->type_name("");
  plot->add_option("-o,--output", plotOptions.OutFile,
                   "Write the picture to OUTFILE, .svg, .pdf or .png (default: FILE's name "
                   "with .svg)")
      ->check(CLI::Validator(PictureNameCheck, ""))
      ->type_name("OUTFILE");
  plot->add_flag("--deformed", plotOptions.Views.Deformed, "Draw the deflected shape");
  plot->add_flag("--moment", plotOptions.Views.Moment,
                 "Draw the bending moments (on the tension side)");
  plot->add_flag("--shear", plotOptions.Views.Shear, "Draw the shear forces");
  plot->add_flag("--axial", plotOptions.Views.Axial, "Draw the axial forces");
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
