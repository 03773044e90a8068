/*
 * Carries the work shared by the commands: reading load case and combination arguments, loading
 * and solving frame or model files, writing outputs, and putting failures on the error stream. Bad
 * arguments are said through Usage and come back as StatusUsage, an engine refusal comes back as
 * false, and a model file that cannot be loaded raises an error. Raised errors are worded by
 * ReportFailure from the recovery route in force, which is shared state: a loader must set the
 * route before the step that can fail. Names, files, cases and combinations are matched by index,
 * so their order has to be kept throughout.
 */
#include "app/command_support.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string_view>

#include "analysis/combination_text.h"
#include "disk/frame_disk.h"
#include "format/text.h"
#include "persistence/frame_file.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/os_errors.h"
#include "shell/progress.h"
#include "shell/recovery.h"

namespace kestrel {
namespace {

// Far more than any list of combinations written by hand: a larger file is
// not one.
constexpr std::size_t MaxCombinationFileBytes = 1 << 20;

std::string CodeAndAddress(int code, int location) {
  return "error code " + std::to_string(code) + ", error address " + std::to_string(location);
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
  // "dead=a.frm" gives case "dead" and file "a.frm". In "dir/x=1.frm" the part before "=" is no
  // case name, so the whole argument is the file and the case becomes "x=1", which
  // ReadCaseArguments then refuses.
  if (equals != std::string::npos && IsCaseName(std::string_view(argument).substr(0, equals))) {
    return {argument.substr(0, equals), argument.substr(equals + 1)};
  }
  return {std::filesystem::path(argument).stem().string(), argument};
}

// The text of a combinations file; false when it cannot be read (reported).
bool ReadCombinationFile(const std::string& name, std::string& text, std::ostream& err) {
  std::error_code ignored;
  // Opening a directory as a stream can succeed on some systems and fail only on reading, so it is
  // tested first to get a clear message. An error of the test itself counts as "not a directory"
  // and is left for the open to report.
  if (std::filesystem::is_directory(name, ignored)) {
    Say(err, "--combos: " + name + " is a directory");
    return false;
  }
  std::ifstream in(name, std::ios::binary);
  if (!in) {
    // errno is copied at once, because building the message could change it.
    const int error = errno;
    Say(err, "--combos: cannot read " + name + ": " + std::strerror(error));
    return false;
  }
  // Room for one byte more than the limit: a file of exactly 1048576 bytes passes, while a longer
  // one fills 1048577 and is refused without reading the rest.
  text.resize(MaxCombinationFileBytes + 1);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // Reaching the end before the buffer is full sets the fail and end-of-file bits, which is the
  // normal case here; only the bad bit means a read error.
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

}  // namespace

void Say(std::ostream& err, const std::string& line) {
  err << "kestrel: " << ReplaceControls(line, "\n") << '\n';
}

int Usage(std::ostream& err, const std::string& message) {
  Say(err, message);
  return StatusUsage;
}

int RefuseOutputOverInput(const std::string& output, std::span<const std::string> inputs,
                          std::ostream& err) {
  for (const std::string& input : inputs) {
    if (IsSameFile(output, input)) {
      return Usage(err, "the output " + output + " is the input " + input +
                            " itself; choose another name for the output");
    }
  }
  return StatusSuccess;
}

namespace {

// Says that the other names of a file replaced keep its old contents.
void SayOtherNames(const std::string& path, int others, std::ostream& err) {
  if (others == 1) {
    Say(err, path + " had another name (a hard link), which keeps the old contents");
  } else if (others > 1) {
    Say(err, path + " had " + std::to_string(others) +
                 " other names (hard links), which keep the old contents");
  }
}

}  // namespace

void WriteOutputFile(const std::string& path, std::string_view bytes, int location,
                     std::ostream& err) {
  // The replacement returns how many other names the old file had. If it raises, nothing is said
  // about hard links.
  SayOtherNames(path, ReplaceFileContents(path, bytes, location), err);
}

void WriteOutputFileBy(const std::string& path, const std::function<void(const ByteSink&)>& write,
                       int location, std::ostream& err) {
  SayOtherNames(path, ReplaceFileContentsBy(path, write, location), err);
}

// CLI11 takes an empty result as accepted and any other text as the error message; text itself is
// changed in place.
std::string DecimalDigitsOnly(std::string& text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
    return "a whole number in decimal digits is expected: " + text;
  }
  // The minimum keeps at least one digit: "010" loses one character and becomes "10", while "000"
  // finds no other digit, loses two and becomes "0".
  text.erase(0, std::min(text.find_first_not_of('0'), text.size() - 1));
  return {};
}

void ReportFailure(std::ostream& err, int code, int location, const std::string& detail) {
  // Taking the route also re-arms the general one, so this must happen once per failure, with the
  // result kept for both the choice and the wording below.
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

void ReportRefusal(std::ostream& err, const AnalysisOutcome& outcome, const std::string& prefix) {
  Say(err, prefix + outcome.Message);
  const AnalysisDiagnostics& d = outcome.Diagnostics;
  if (d.FailedPivot) Say(err, "the failing pivot belongs to " + DescribeDof(*d.FailedPivot));
  for (const DofName& dof : d.LoadedUnstiffenedDofs) {
    Say(err, DescribeDof(dof) + " carries a load, but no member stiffens it");
  }
  // The full list is given only when a pivot failed; the loaded degrees of freedom above are named
  // whatever the status.
  if (outcome.Status == AnalysisStatus::PivotFailed && !d.UnstiffenedDofs.empty()) {
    std::string list;
    for (const DofName& dof : d.UnstiffenedDofs)
      list += (list.empty() ? "" : ", ") + DescribeDof(dof);
    Say(err, "no member stiffens " + list);
  }
}

bool LoadAndSolve(const std::string& file, FrameModel& frame, AnalysisOutcome& outcome,
                  std::ostream& err) {
  Progress progress;
  // Loading has no result to test, so false from this function means only that the engine refused
  // the frame.
  LoadFrameFile(frame, progress, file);
  outcome = AnalyseFrame(frame, {}, BandMemoryLimitBytes());
  if (outcome.Status == AnalysisStatus::Solved) return true;
  ReportRefusal(err, outcome);
  return false;
}

int ReadCaseArguments(const CaseOptions& options, std::vector<std::string>& names,
                      std::vector<std::string>& files, std::vector<Combination>& combinations,
                      std::ostream& err) {
  for (const std::string& argument : options.Files) {
    const CaseArgument c = CaseOfArgument(argument);
    // Reached by an argument such as "dead=", where a valid case name is followed by nothing.
    if (c.File.empty()) return Usage(err, "no frame file after \"" + c.Name + "=\"");
    if (!IsCaseName(c.Name)) {
      return Usage(err, "load case \"" + c.Name + "\" of " + c.File +
                            ": a load case name is a letter or \"_\" followed by letters, "
                            "digits and \"_\"; name it as NAME=" +
                            c.File);
    }
    // Names taken from files can collide: "a/dead.frm" and "b/dead.frm" are both "dead".
    // Combinations refer to cases by name, so each must be unique.
    if (std::find(names.begin(), names.end(), c.Name) != names.end()) {
      return Usage(err, "two load cases are named " + c.Name + "; name them as NAME=FILE");
    }
    names.push_back(c.Name);
    files.push_back(c.File);
  }
  // With no list for picks, a --combo without "=" goes to the parser like any other, rather than
  // being set aside as a name.
  return ReadCombinationOptions(options, names, combinations, nullptr, err);
}

int ReadCombinationOptions(const CaseOptions& options, std::span<const std::string> names,
                           std::vector<Combination>& combinations, std::vector<std::string>* picks,
                           std::ostream& err) {
  if (!options.CombosFile.empty()) {
    std::string text;
    if (!ReadCombinationFile(options.CombosFile, text, err)) return StatusUsage;
    // A value returned by the parser is the fault; an empty result means the whole list was taken
    // in.
    if (auto fault = ParseCombinationList(text, names, combinations)) {
      return Usage(err, options.CombosFile + ", line " + std::to_string(fault->Line) +
                            ", position " + std::to_string(fault->Position) + ": " +
                            fault->Message);
    }
  }
  for (const std::string& combo : options.Combos) {
    // Only a caller that passes picks can look up names, so "--combo U" is set aside for it while
    // "--combo U=EXPR" is parsed below.
    if (picks != nullptr && combo.find('=') == std::string::npos) {
      picks->push_back(combo);
      continue;
    }
    if (auto fault = ParseCombination(combo, names, combinations)) {
      return Usage(err, "--combo \"" + combo + "\", position " + std::to_string(fault->Position) +
                            ": " + fault->Message);
    }
  }
  return StatusSuccess;
}

bool LoadAndSolveCases(const std::vector<std::string>& names, const std::vector<std::string>& files,
                       std::vector<LoadCase>& cases, std::ostream& err) {
  // Element c of cases, names and files belongs to the same load case, so files must be at least
  // as long as names. All the files are loaded before any solving, since the cases are solved
  // together.
  cases.assign(names.size(), LoadCase{});
  for (std::size_t c = 0; c < cases.size(); ++c) {
    Progress progress;
    cases[c].Name = names[c];
    LoadFrameFile(cases[c].Frame, progress, files[c]);
  }
  return SolveCases(cases, err);
}

bool SolveCases(std::vector<LoadCase>& cases, std::ostream& err) {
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
      // Case is used as an index into cases only under this status, to name the load case at
      // fault.
      ReportRefusal(err, outcome.Analysis,
                    "Load case " + cases[static_cast<std::size_t>(outcome.Case)].Name + ": ");
      break;
  }
  return false;
}

// ------------------------------------------------------------------ model files

namespace {

// The first bytes of a file, enough to tell a model from a frame file.
constexpr std::size_t SniffBytes = 4096;

std::string ListOf(std::span<const std::string> names) {
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
  return list;
}

// Works for any type with a Name member. The order is kept, so a position found in the result is
// also the position in items.
template <class Named>
std::vector<std::string> NamesOf(const std::vector<Named>& items) {
  std::vector<std::string> names;
  for (const Named& item : items) names.push_back(item.Name);
  return names;
}

}  // namespace

bool IsModelFile(const std::string& name) {
  FileDescriptor opened;
  if (OpenRegularFile(name, opened) != 0) return false;
  bool cut = false;
  int readError = 0;
  // The cut flag and read error are ignored on purpose: only the beginning is wanted, and a file
  // longer than SniffBytes is expected to be cut.
  return LooksLikeModel(ReadFileBytes(opened, name, SniffBytes, cut, readError));
}

int ModelAmongFiles(const std::vector<std::string>& files, std::ostream& err) {
  // A model file given alone is allowed; only one mixed with other files is refused.
  if (files.size() < 2) return StatusSuccess;
  for (const std::string& file : files) {
    if (IsModelFile(file)) {
      return Usage(err, file +
                            " is a model file, which holds its load cases itself: give it "
                            "alone, or convert it to frame files with \"kestrel convert " +
                            file + " -o DIR/\"");
    }
  }
  return StatusSuccess;
}

Model LoadModelFile(const std::string& name) {
  // The route and file name are set before the open, because ReportFailure words the error from
  // whatever is in force when it is raised.
  RouteInForce = RecoveryRoute::FileNotFound;
  RouteFileName = name;
  FileDescriptor opened;
  if (const int error = OpenRegularFile(name, opened); error != 0) {
    RaiseOsError(error, error == EISDIR || error == EINVAL ? LocLoadNotAFile : LocLoadOpen, name);
  }
  // A file over the bound is refused before a byte of it is read.
  std::error_code unknown;
  const std::uintmax_t size = std::filesystem::file_size(name, unknown);
  const std::string tooLarge = "the file is larger than a model file may be (" +
                               std::to_string(ModelFileLimit >> 20) + " MiB)";
  // When the size cannot be found this check is skipped, and the bounded read below still catches
  // an oversized file through cut.
  if (!unknown && size > ModelFileLimit) {
    RouteInForce = RecoveryRoute::RefusedModel;
    RaiseError(ErrInvalidArgument, LocModelTooLarge, tooLarge);
  }
  bool cut = false;
  int readError = 0;
  const std::string bytes = ReadFileBytes(opened, name, ModelFileLimit, cut, readError);
  opened.Close();
  if (bytes.empty()) RaiseError(ErrFileNotFound, LocLoadEmpty, name + ": the file is empty");
  // From here on the contents are at fault, not the name, so the route changes after the
  // empty-file check and before the checks that follow.
  RouteInForce = RecoveryRoute::RefusedModel;
  if (cut) RaiseError(ErrInvalidArgument, LocModelTooLarge, tooLarge);
  if (readError != 0) RaiseOsError(readError, LocLoadOpen, name);
  Model model = ReadModelText(bytes, BandMemoryLimitBytes());
  // The result is dropped; the call is made to re-arm the general route, so that a later failure
  // is not reported as a refused model.
  TakeRouteInForce();
  return model;
}

std::vector<LoadCase> ModelLoadCases(const Model& model, const std::string& name) {
  Model frames = model;
  // The texts are converted on a copy, leaving the caller's model as read, and before the frames
  // are made from it, so that the frames receive the converted texts.
  ForEachModelText(frames, [](std::string& text, const std::string&) { text = Cp(text); });
  std::vector<LoadCase> cases = LoadCasesOf(frames, BandMemoryLimitBytes());
  for (LoadCase& c : cases) c.Frame.FrameFileName = name;
  return cases;
}

int ReadModelRun(const std::string& file, const CaseOptions& options, const ModelChoice& choice,
                 ModelRun& run, std::ostream& err) {
  run.Source = LoadModelFile(file);
  const Model& model = run.Source;
  run.Names = ModelCaseNames(model);
  // Starting with the model's own combinations keeps them at the front with their positions
  // unchanged, which the group lookup below relies on.
  run.Combinations = model.Combinations;
  // The file's combinations, then those defined one by one, which are shown
  // with any picked.
  CaseOptions fromFile = options, defined = options;
  // Each copy drops the other's half of the options, so the two calls together read every option
  // once, with a point between them where the count can be taken.
  fromFile.Combos.clear();
  defined.CombosFile.clear();
  std::vector<std::string> picks;
  if (const int status = ReadCombinationOptions(fromFile, run.Names, run.Combinations, &picks, err);
      status != StatusSuccess) {
    return status;
  }
  // If the model has 3 combinations and --combos adds 2, this is 5, the position of the first one
  // defined by --combo NAME=EXPR.
  const std::size_t firstDefined = run.Combinations.size();
  if (const int status = ReadCombinationOptions(defined, run.Names, run.Combinations, &picks, err);
      status != StatusSuccess) {
    return status;
  }
  const std::vector<std::string> combinationNames = NamesOf(run.Combinations);
  if (!choice.Case.empty()) {
    const auto found = std::find(run.Names.begin(), run.Names.end(), choice.Case);
    if (found == run.Names.end()) {
      return Usage(err, "--case: " + file + " has no load case " + choice.Case +
                            " (its load cases are " + ListOf(run.Names) + ")");
    }
    // Choosing a case does not end the function: the combinations to show are still worked out
    // below.
    run.Case = static_cast<int>(found - run.Names.begin());
  }
  if (!choice.Group.empty()) {
    // Picked names are in picks, while anything added by --combos or --combo NAME=EXPR shows as a
    // larger count than the model's own.
    if (!picks.empty() || run.Combinations.size() != model.Combinations.size()) {
      return Usage(err,
                   "--group shows the combinations of its group: leave out --combo and "
                   "--combos");
    }
    const std::vector<std::string> groups = NamesOf(model.Groups);
    const auto found = std::find(groups.begin(), groups.end(), choice.Group);
    if (found == groups.end()) {
      return Usage(err, "--group: " + file + " has no group " + choice.Group +
                            (groups.empty() ? std::string(" (it has none)")
                                            : " (its groups are " + ListOf(groups) + ")"));
    }
    run.Group = static_cast<int>(found - groups.begin());
    // The group holds positions in the model's list, which are valid in run.Combinations because
    // additions are only appended.
    for (int c : model.Groups[static_cast<std::size_t>(run.Group)].Combinations) {
      run.Shown.push_back(run.Combinations[static_cast<std::size_t>(c)]);
    }
    return StatusSuccess;
  }
  if (picks.empty()) {
    run.Shown = run.Combinations;
    return StatusSuccess;
  }
  for (const std::string& pick : picks) {
    const auto found = std::find(combinationNames.begin(), combinationNames.end(), pick);
    if (found == combinationNames.end()) {
      // A load case name given to --combo is an easy mistake, so the message then points to --case
      // instead of listing the combinations.
      const bool isCase = std::find(run.Names.begin(), run.Names.end(), pick) != run.Names.end();
      return Usage(err, "--combo: " + file + " has no combination " + pick +
                            (isCase ? "; it is a load case: choose it with --case " + pick
                             : combinationNames.empty()
                                 ? std::string(" (it has none)")
                                 : " (its combinations are " + ListOf(combinationNames) + ")"));
    }
    run.Shown.push_back(
        run.Combinations[static_cast<std::size_t>(found - combinationNames.begin())]);
  }
  // Definitions follow the picks. With A, B and C in the model, "--combo D=EXPR --combo B" gives
  // firstDefined 3 and shows B, then D.
  run.Shown.insert(run.Shown.end(), run.Combinations.begin() + static_cast<long>(firstDefined),
                   run.Combinations.end());
  return StatusSuccess;
}

}  // namespace kestrel
