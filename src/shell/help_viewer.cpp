/*
 * Builds an ordered list of places where the help text may be, opens the first that is a readable
 * regular file, and hands it to the text pager with a fixed screen layout. The start directory and
 * the data directories sit in one shared record, which the setters fill and the candidate list
 * reads. That list is rebuilt at each opening, so a changed environment variable or directory
 * takes effect the next time help is shown. When no candidate opens, one error is chosen from all
 * the failures and raised.
 */
#include "shell/help_viewer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <utility>

#include "platform/console.h"
#include "platform/directory.h"
#include "platform/files.h"
#include "platform/os_errors.h"
#include "shell/text_pager.h"

namespace kestrel {
namespace {

constexpr std::string_view HelpFileName = "kst.hlp";
constexpr std::string_view HelpTitle = "KESTREL HELP";
constexpr std::string_view HelpFooter = "Push PgDn to see more, F10/ESC for Main Menu";
constexpr int HelpColumn = 7;
constexpr std::size_t HelpWidth = 71;

struct HelpLocations {
  std::string StartDirectory;  // empty until recorded
  std::vector<std::string> DataDirectories;
};

// Built on the first call, so it is ready even if another file's static initializer gets here
// first.
HelpLocations& Locations() {
  static HelpLocations locations;
  return locations;
}

// "/a" and "/a/" both give "/a/kst.hlp"; an empty directory gives the bare name, which the system
// resolves against the current directory.
std::string InDirectory(const std::string& directory) {
  if (directory.empty()) return std::string(HelpFileName);
  if (directory.back() == '/') return directory + std::string(HelpFileName);
  return directory + "/" + std::string(HelpFileName);
}

std::string ExecutableDirectory() {
  std::string path(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  // readlink adds no terminator and cuts a long path silently, so a result that fills the buffer
  // counts as a failure.
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return {};
  path.resize(static_cast<std::size_t>(length));
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The source tree a build directory was configured from, as its CMake cache
// records it; empty when the directory is not a build tree.
std::string SourceTreeOf(const std::string& buildDirectory) {
  if (buildDirectory.empty()) return {};
  std::ifstream cache(buildDirectory + "/CMakeCache.txt");
  constexpr std::string_view Key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
  std::string line;
  while (std::getline(cache, line)) {
    // A line shorter than the key simply compares unequal. If the cache cannot be opened, the loop
    // never runs and the result is empty.
    if (line.compare(0, Key.size(), Key) == 0) return line.substr(Key.size());
  }
  return {};
}

// The search goes on after any error; this only decides which error is reported.
bool IsNotThere(int err) { return err == ENOENT || err == ENOTDIR || err == EISDIR; }

// A file that is missing because its directory is missing: path not found.
int MissingPathError(const std::string& name, int err) {
  if (err != ENOENT) return err;
  const auto slash = name.rfind('/');
  if (slash == std::string::npos || slash == 0) return err;
  struct stat info {};
  // For "/a/b/kst.hlp" with no "/a/b", stat fails with ENOENT and the result becomes ENOTDIR. A
  // bare name or a file directly under "/" returned earlier, having no parent worth testing.
  if (stat(name.substr(0, slash).c_str(), &info) != 0 && errno == ENOENT) return ENOTDIR;
  return err;
}

// Opens the first candidate that is a readable regular file, into file and
// name. When none is, raises the first failure other than "not there"
// (permission denied, a FIFO or device, ...), or else the first candidate's.
void OpenHelpFile(FileDescriptor& file, std::string& name) {
  const std::vector<std::string> candidates = HelpFileCandidates();
  std::string failedName = candidates.empty() ? std::string(HelpFileName) : candidates.front();
  // Stands when the candidate list is empty and the loop never runs.
  int failure = ENOENT;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const int err = OpenRegularFile(candidates[i], file);
    if (err == 0) {
      name = candidates[i];
      return;
    }
    if (i == 0) failure = MissingPathError(candidates[i], err);
    // Holds only until a failure other than "not there" is stored, so later ones cannot replace
    // it: ENOENT, EACCES, EISDIR reports EACCES with the second name.
    if (!IsNotThere(err) && IsNotThere(failure)) {
      failure = err;
      failedName = candidates[i];
    }
  }
  RaiseOsError(failure, LocHelpOpen, failedName);
}

}  // namespace

std::vector<std::string> HelpFileCandidates() {
  const char* eng = std::getenv("ENG");
  // The value needs its own final slash: "/a/" gives "/a/kst.hlp", but "/a" gives "/akst.hlp". No
  // other directory is tried.
  if (eng != nullptr && *eng != '\0') return {std::string(eng) + std::string(HelpFileName)};
  std::vector<std::string> candidates;
  const HelpLocations& locations = Locations();
  if (!locations.StartDirectory.empty())
    candidates.push_back(InDirectory(locations.StartDirectory));
  for (const std::string& directory : locations.DataDirectories) {
    if (!directory.empty()) candidates.push_back(InDirectory(directory));
  }
  return candidates;
}

void CaptureStartDirectory() {
  HelpLocations& locations = Locations();
  if (locations.StartDirectory.empty()) locations.StartDirectory = CurrentDirectory();
}

void SetHelpStartDirectory(std::string directory) {
  Locations().StartDirectory = std::move(directory);
}

void SetHelpDataDirectories(std::vector<std::string> directories) {
  Locations().DataDirectories = std::move(directories);
}

void InitHelpLocations(std::string_view installedDataDirectory,
                       std::string_view dataFromExecutable) {
  CaptureStartDirectory();
  const std::string executable = ExecutableDirectory();
  std::vector<std::string> directories;
  if (!executable.empty() && !dataFromExecutable.empty()) {
    directories.push_back(executable + "/" + std::string(dataFromExecutable));
  }
  // Added even when empty, since HelpFileCandidates skips empty entries.
  directories.emplace_back(installedDataDirectory);
  // Only the executable's own directory is checked for a cache, not its parents.
  const std::string source = SourceTreeOf(executable);
  if (!source.empty()) directories.push_back(source + "/data");
  SetHelpDataDirectories(std::move(directories));
}

void HelpViewer() {
  // Must come before OpenHelpFile, whose candidates leave out a start directory that is not yet
  // recorded.
  CaptureStartDirectory();
  FileDescriptor opened;
  std::string name;
  OpenHelpFile(opened, name);
  FileInput file(std::move(opened), name);
  const PagerLayout layout{.Title = std::string(HelpTitle),
                           .Footer = HelpFooter,
                           .BandForeground = Black,
                           .BandBackground = Brown,
                           .SideBars = true,
                           .TextColumn = HelpColumn,
                           .TextWidth = HelpWidth,
                           .SkipDotLines = true,
                           .EscLeaves = true,
                           .ReadLocation = LocHelpRead};
  PageTextFile(file, name, layout);
}

}  // namespace kestrel
