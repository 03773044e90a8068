// What the commands without a terminal (solve, report, plot) share: their exit
// statuses, their messages on standard error, the recovery routes around a
// command, and the frame files and load cases they load and solve.
#pragma once

#include <functional>
#include <iosfwd>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/load_cases.h"
#include "core/errors.h"
#include "core/interrupt.h"
#include "model/frame_model.h"
#include "modelfile/model_file.h"
#include "platform/files.h"

namespace CLI {
class App;
}

namespace kestrel {

// Where the command line raises run-time errors (13xx).
// (1301, LocOutputWrite: standard output could not be written, output/solve_results.h)
constexpr int LocReportWrite = 1302;  // the report file (-o) could not be written
constexpr int LocPlotWrite = 1303;    // the picture file could not be written

// Exit statuses of the modes without a terminal.
constexpr int StatusSuccess = 0;
constexpr int StatusFailed = 1;  // the frame could not be loaded or calculated, or not written
constexpr int StatusUsage = 2;   // an unknown option, a missing or surplus argument, a bad value

// The footer of the program's and every command's --help.
constexpr const char* HelpFooter =
    "Exit status: 0 success, 1 the frame could not be loaded, calculated or\n"
    "written, 2 a usage error. See kestrel(1).";

// A command of the command line: its options, added to the program's parser,
// and what runs it once the arguments are parsed (out: standard output, err:
// standard error), returning the exit status.
using CommandRun = std::function<int(std::ostream& out, std::ostream& err)>;
struct Subcommand {
  CLI::App* Options = nullptr;
  CommandRun Run;
};

// "kestrel: " and the line, on err, its control characters but line ends
// replaced (ReplaceControls): a line may quote a file's name or text.
void Say(std::ostream& err, const std::string& line);
// Says the message and gives StatusUsage.
int Usage(std::ostream& err, const std::string& message);

// Refuses an output file that is one of the inputs, the same file however it
// is named (a link, another path): says so on err and gives StatusUsage,
// before anything is read or written; StatusSuccess otherwise.
int RefuseOutputOverInput(const std::string& output, std::span<const std::string> inputs,
                          std::ostream& err);

// Writes bytes as the contents of the output file path (ReplaceFileContents,
// raising at location) and says on err when the file it replaced had other
// names (hard links), which keep the old contents.
void WriteOutputFile(const std::string& path, std::string_view bytes, int location,
                     std::ostream& err);
// The same with the bytes made as they are written (ReplaceFileContentsBy):
// write is given a sink for them.
void WriteOutputFileBy(const std::string& path, const std::function<void(const ByteSink&)>& write,
                       int location, std::ostream& err);

// CLI11's transform of a whole-number option: decimal digits alone, so that 0x10
// and 010 are refused or read as the decimal number they spell (CLI11 itself
// reads them as 16 and 8); leading zeros are dropped from text.
std::string DecimalDigitsOnly(std::string& text);

// What the recovery route in force says about a failure, then the general
// route re-armed, as the main loop does on the screen.
void ReportFailure(std::ostream& err, int code, int location, const std::string& detail);

// Runs a mode under the recovery routes: a run-time error ends it with its
// message and StatusFailed. A failure while a terminating signal is noted (a
// write the signal cut short) is the signal's doing: ExitRequested, unreported.
template <class Body>
int Guarded(std::ostream& err, Body&& body) {
  try {
    return body();
  } catch (const RunTimeError& e) {
    CheckInterrupted();
    ReportFailure(err, e.Code, e.Location, e.Detail);
  } catch (const std::bad_alloc&) {
    CheckInterrupted();
    ReportFailure(err, ErrOutOfMemory, LocUnknown, {});
  } catch (const std::length_error&) {
    CheckInterrupted();
    ReportFailure(err, ErrOutOfMemory, LocUnknown, {});
  } catch (const std::exception& e) {
    CheckInterrupted();
    ReportFailure(err, ErrInternal, LocUnknown, e.what());
  }
  return StatusFailed;
}

// The engine's refusal, after prefix, and what it found out about the degrees
// of freedom.
void ReportRefusal(std::ostream& err, const AnalysisOutcome& outcome,
                   const std::string& prefix = "");

// Loads the file as "Get Description from Disk" does and calculates it as "Run
// Calculations" does; false when the engine refused the frame (reported).
bool LoadAndSolve(const std::string& file, FrameModel& frame, AnalysisOutcome& outcome,
                  std::ostream& err);

// The load cases and combinations that solve and plot take alike.
struct CaseOptions {
  std::vector<std::string> Files;   // one frame, or the load cases (FILE or NAME=FILE)
  std::vector<std::string> Combos;  // NAME=EXPR each
  std::string CombosFile;           // empty: none
};

// The cases named by the arguments (their names and files) and the
// combinations of the options, or the usage status when one of them is
// refused (reported).
int ReadCaseArguments(const CaseOptions& options, std::vector<std::string>& names,
                      std::vector<std::string>& files, std::vector<Combination>& combinations,
                      std::ostream& err);

// The combinations of --combos FILE and then of each --combo NAME=EXPR,
// parsed against the case names and appended to combinations; with picks, a
// --combo NAME without "=" is appended there instead (to be looked up by the
// caller). The usage status when one is refused (reported).
int ReadCombinationOptions(const CaseOptions& options, std::span<const std::string> names,
                           std::vector<Combination>& combinations, std::vector<std::string>* picks,
                           std::ostream& err);

// Loads the files of the named cases and solves them as load cases of one
// structure; false when they were refused (reported).
bool LoadAndSolveCases(const std::vector<std::string>& names, const std::vector<std::string>& files,
                       std::vector<LoadCase>& cases, std::ostream& err);

// Solves loaded cases as load cases of one structure; false when they were
// refused (reported).
bool SolveCases(std::vector<LoadCase>& cases, std::ostream& err);

// ------------------------------------------------------------------ model files

// True when the named file holds a model file rather than a frame file (its
// first bytes say so); false for a file that cannot be read, which its loader
// then reports.
bool IsModelFile(const std::string& name);

// A model file named among several frame files: a usage error (reported)
// naming it; StatusSuccess when there is none.
int ModelAmongFiles(const std::vector<std::string>& files, std::ostream& err);

// Reads the named model file whole, under the recovery routes: a file that
// cannot be opened or is empty under the file-not-found route, one over
// ModelFileLimit or a model that is wrong under the refused-model route, each
// raising its RunTimeError (the model's names its place); the general route
// again after a model is read.
Model LoadModelFile(const std::string& name);

// The frames of the model's load cases (LoadCasesOf, bounded by the memory
// available), their texts in code page 437 as frame files hold them, each
// FrameFileName the model file's name.
std::vector<LoadCase> ModelLoadCases(const Model& model, const std::string& name);

// What the options choose in a model file: one load case (--case) or one
// group of combinations (--group); combinations by name come with --combo.
struct ModelChoice {
  std::string Case;
  std::string Group;
};

// A model file and the combinations a run takes of it.
struct ModelRun {
  Model Source;
  std::vector<std::string> Names;         // its load cases
  std::vector<Combination> Combinations;  // its own, then of --combos, then of --combo NAME=EXPR
  std::vector<Combination> Shown;  // those the run shows: picked and defined, the group's, or all
  int Case = -1;                   // --case: the load case chosen
  int Group = -1;                  // --group: the group chosen, in Source.Groups
};

// Loads the model file (a wrong one raises, as LoadModelFile) and reads the
// options against it: --case and --group must name one of its load cases and
// groups, each --combo NAME one of the combinations; --group goes with no
// --combo. The usage status when they do not (reported).
int ReadModelRun(const std::string& file, const CaseOptions& options, const ModelChoice& choice,
                 ModelRun& run, std::ostream& err);

}  // namespace kestrel
