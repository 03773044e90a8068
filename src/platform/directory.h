// Directory services of the file command selector: listing the ordinary files
// of the current directory that match a wildcard, the current directory, the
// file system it lies on, and changing directory.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

// One listed file: its name exactly as stored on disk, its size in bytes and its
// last modification time.
struct DirectoryEntry {
  std::string Name;
  std::uint64_t Size = 0;
  std::time_t Modified = 0;
};

// True when name matches pattern, where "*" stands for any run of characters
// (none included) and "?" for exactly one; letters match without regard to case.
bool WildcardMatch(std::string_view pattern, std::string_view name);

// Fills entries with the regular files of the current directory (symbolic links
// to regular files count as such) whose names match pattern; names beginning
// with "." are hidden and never listed. Returns 0, or an error code of
// shell/errors.h: ErrFileNotFound when no file matches, the code of the
// operating-system error when the directory cannot be read. The order of the
// entries is the order of the directory.
int FindFiles(std::string_view pattern, std::vector<DirectoryEntry>& entries);

// The current directory, as an absolute path ("/home/eng/frames"); empty when
// the operating system cannot name it (it was removed, for example).
std::string CurrentDirectory();

// The mount point of the file system that holds directory (an absolute path),
// such as "/" or "/media/eng/STICK": the nearest ancestor whose parent lies on
// another device.
std::string MountPointOf(const std::string& directory);

// Changes the current directory. Returns 0, or the error code of the
// operating-system error (ErrFileNotFound, ErrPathNotFound, ...).
int ChangeDirectory(const std::string& path);

}  // namespace kestrel
