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
#include "platform/files.h"
#include "platform/memory.h"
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

void WriteOutputFile(const std::string& path, std::string_view bytes, int location,
                     std::ostream& err) {
  const int others = ReplaceFileContents(path, bytes, location);
  if (others == 1) {
    Say(err, path + " had another name (a hard link), which keeps the old contents");
  } else if (others > 1) {
    Say(err, path + " had " + std::to_string(others) +
                 " other names (hard links), which keep the old contents");
  }
}

std::string DecimalDigitsOnly(std::string& text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
    return "a whole number in decimal digits is expected: " + text;
  }
  text.erase(0, std::min(text.find_first_not_of('0'), text.size() - 1));
  return {};
}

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

void ReportRefusal(std::ostream& err, const AnalysisOutcome& outcome, const std::string& prefix) {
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

bool LoadAndSolve(const std::string& file, FrameModel& frame, AnalysisOutcome& outcome,
                  std::ostream& err) {
  Progress progress;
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

}  // namespace kestrel
