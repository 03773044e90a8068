/*
 * Works on the process's current directory through POSIX calls and keeps no state of its own. A
 * change of directory therefore decides what the next listing and any relative path refer to.
 * Failures come back as error codes or fallback values.
 */
#include "platform/directory.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "core/errors.h"
#include "platform/os_errors.h"

namespace kestrel {
namespace {

// Folds ASCII letters only, whatever the locale; other bytes must match exactly.
char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

std::string ParentOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  // The root, and a path without a slash, give "/", so repeated calls always reach the root and
  // the climb in MountPointOf ends.
  if (slash == std::string::npos || slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  // Greedy matching with one backtrack point: the last "*" seen.
  std::size_t p = 0, n = 0;
  std::size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    // Tested before the literal comparison, so that a "*" in the name cannot use up the pattern's
    // "*" as an ordinary character.
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      // The last "*" takes one more character and matching restarts after it. With "*.FRM" and
      // "A.B.FRM", the first dot matches, B fails against F, and the "*" grows until it covers
      // "A.B".
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

int FindFiles(std::string_view pattern, std::vector<DirectoryEntry>& entries) {
  entries.clear();
  const std::unique_ptr<DIR, DirCloser> dir(opendir("."));
  if (!dir) return ErrorCodeFromErrno(errno);
  const int dirFd = dirfd(dir.get());
  while (const dirent* entry = readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (name.empty() || name.front() == '.' || !WildcardMatch(pattern, name)) continue;
    struct stat info {};
    // A name that vanished since the listing, or a dangling link, is not listed.
    if (fstatat(dirFd, entry->d_name, &info, 0) != 0 || !S_ISREG(info.st_mode)) continue;
    entries.push_back(DirectoryEntry{.Name = std::string(name),
                                     .Size = static_cast<std::uint64_t>(info.st_size),
                                     .Modified = info.st_mtime});
  }
  return entries.empty() ? ErrFileNotFound : 0;
}

std::string CurrentDirectory() {
  std::string buffer(256, '\0');
  for (;;) {
    if (getcwd(buffer.data(), buffer.size()) != nullptr) {
      // Cuts the unused zeros after the path, which would otherwise count towards the string's
      // length.
      buffer.resize(buffer.find('\0'));
      return buffer;
    }
    if (errno != ERANGE) return {};
    // ERANGE means the path did not fit: 256 bytes become 512, and so on.
    buffer.assign(buffer.size() * 2, '\0');
  }
}

std::string MountPointOf(const std::string& directory) {
  std::string path = directory.empty() ? "/" : directory;
  struct stat here {};
  if (stat(path.c_str(), &here) != 0) return path;
  while (path != "/") {
    const std::string parent = ParentOf(path);
    struct stat above {};
    // Each accepted parent is on the starting device, so comparing with the first stat result is
    // enough.
    if (stat(parent.c_str(), &above) != 0 || above.st_dev != here.st_dev) break;
    path = parent;
  }
  return path;
}

int ChangeDirectory(const std::string& path) {
  return chdir(path.c_str()) == 0 ? 0 : ErrorCodeFromErrno(errno);
}

}  // namespace kestrel
