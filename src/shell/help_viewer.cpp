#include "shell/help_viewer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <utility>

#include "platform/console.h"
#include "platform/directory.h"
#include "platform/keyboard.h"
#include "platform/os_errors.h"
#include "shell/screen_helpers.h"

namespace kestrel {
namespace {

constexpr std::string_view HelpFileName = "kst.hlp";
constexpr std::string_view HelpTitle = "KESTREL HELP";
constexpr std::string_view HelpFooter = "Push PgDn to see more, F10/ESC for Main Menu";
constexpr int HelpFirstRow = 3;
constexpr int HelpLastRow = 23;
constexpr int HelpColumn = 7;
constexpr std::size_t HelpWidth = 71;

struct HelpLocations {
  std::string StartDirectory;  // empty until recorded
  std::vector<std::string> DataDirectories;
};

HelpLocations& Locations() {
  static HelpLocations locations;
  return locations;
}

std::string InDirectory(const std::string& directory) {
  if (directory.empty()) return std::string(HelpFileName);
  if (directory.back() == '/') return directory + std::string(HelpFileName);
  return directory + "/" + std::string(HelpFileName);
}

std::string ExecutableDirectory() {
  std::string path(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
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
    if (line.compare(0, Key.size(), Key) == 0) return line.substr(Key.size());
  }
  return {};
}

// The open help file, read line by line. Only the first characters of a line
// are kept, so a line of any length costs no memory.
class HelpFile {
 public:
  HelpFile(std::FILE* file, std::string name) : file_(file), name_(std::move(name)) {}
  HelpFile(const HelpFile&) = delete;
  HelpFile& operator=(const HelpFile&) = delete;
  ~HelpFile() { std::fclose(file_); }

  bool HasLines() {
    const int c = std::fgetc(file_);
    CheckRead();
    if (c == EOF) return false;
    std::ungetc(c, file_);
    return true;
  }

  // The next line without its line end (LF or CR LF), cut to keep characters.
  std::string NextLine(std::size_t keep) {
    std::string line;
    std::size_t length = 0;
    for (int c = std::fgetc(file_); c != EOF && c != '\n'; c = std::fgetc(file_)) {
      if (length++ <= keep) line += static_cast<char>(c);
    }
    CheckRead();
    if (length <= keep + 1 && !line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > keep) line.resize(keep);
    return line;
  }

 private:
  void CheckRead() {
    if (std::ferror(file_)) RaiseOsError(errno != 0 ? errno : EIO, LocHelpRead, name_);
  }
  std::FILE* file_;
  std::string name_;
};

bool IsNotThere(int err) { return err == ENOENT || err == ENOTDIR || err == EISDIR; }

// The failure of opening name for reading, or 0 when file holds it open.
int TryOpen(const std::string& name, std::FILE*& file) {
  errno = 0;
  file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) return errno != 0 ? errno : ENOENT;
  struct stat info {};
  if (fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
    std::fclose(file);
    file = nullptr;
    return EISDIR;
  }
  return 0;
}

// A file that is missing because its directory is missing: path not found.
int MissingPathError(const std::string& name, int err) {
  if (err != ENOENT) return err;
  const auto slash = name.rfind('/');
  if (slash == std::string::npos || slash == 0) return err;
  struct stat info {};
  if (stat(name.substr(0, slash).c_str(), &info) != 0 && errno == ENOENT) return ENOTDIR;
  return err;
}

// Opens the first candidate that is a readable file. When none is, raises the
// first failure other than "not there" (permission denied, ...), or else the
// first candidate's.
std::unique_ptr<HelpFile> OpenHelpFile() {
  const std::vector<std::string> candidates = HelpFileCandidates();
  std::string failedName = candidates.empty() ? std::string(HelpFileName) : candidates.front();
  int failure = ENOENT;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    std::FILE* file = nullptr;
    const int err = TryOpen(candidates[i], file);
    if (err == 0) return std::make_unique<HelpFile>(file, candidates[i]);
    if (i == 0) failure = MissingPathError(candidates[i], err);
    if (!IsNotThere(err) && IsNotThere(failure)) {
      failure = err;
      failedName = candidates[i];
    }
  }
  RaiseOsError(failure, LocHelpOpen, failedName);
}

void DrawHelpFrame() {
  ClearScreen();
  SetColor(Black, Brown);
  HideCursor();
  PrintAt(1, 1, PadRight(CenterText(HelpTitle, 80), 80));
  PrintAt(25, 1, PadRight(CenterText(HelpFooter, 80), 80));
  for (int row = 2; row <= 24; ++row) {
    PrintAt(row, 1, " ");
    PrintAt(row, 80, " ");
  }
}

// Fills rows 3 to 23 from the file; false when the file ran out on this page.
bool ShowHelpPage(HelpFile& file) {
  bool more = true;
  int row = HelpFirstRow;
  while (row <= HelpLastRow) {
    if (file.HasLines()) {
      const std::string line = file.NextLine(HelpWidth);
      if (!line.empty() && line.front() == '.') continue;
      PrintAt(row++, HelpColumn, PadRight(line, HelpWidth));
    } else {
      PrintAt(row++, HelpColumn, std::string(HelpWidth, ' '));
      more = false;
    }
  }
  return more;
}

// PgDn goes on (true); F10 or Esc leaves (false); other keys beep.
bool WaitForHelpKey() {
  for (;;) {
    const Key key = ReadKey();
    if (key == Keys::PgDn) return true;
    if (key == Keys::F10 || key == Keys::Esc) return false;
    Beep();
  }
}

}  // namespace

std::vector<std::string> HelpFileCandidates() {
  const char* eng = std::getenv("ENG");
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
  directories.emplace_back(installedDataDirectory);
  const std::string source = SourceTreeOf(executable);
  if (!source.empty()) directories.push_back(source + "/data");
  SetHelpDataDirectories(std::move(directories));
}

void HelpViewer() {
  CaptureStartDirectory();
  const std::unique_ptr<HelpFile> file = OpenHelpFile();
  DrawHelpFrame();
  SetColor(Brown, Black);
  bool more = true;
  while (more) {
    more = ShowHelpPage(*file);
    if (!WaitForHelpKey()) more = false;
  }
  SetColor(LightGrey, Black);
}

}  // namespace kestrel
