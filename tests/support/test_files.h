// Test helpers that need nothing of the program: reading files and temporary
// directories. The engine's tests use these without the screens.
#pragma once

#include <filesystem>
#include <string>

namespace kestrel::testing {

// The bytes of a file as they stand on disk; empty when it cannot be read.
std::string FileContents(const std::string& path);

// A new empty directory /tmp/<prefix>XXXXXX, removed with all it holds when the
// object goes. With enter, it is the current directory meanwhile, and the one
// current before is restored first. Throws std::runtime_error when the
// directory cannot be made or entered.
class TempDirectory {
 public:
  explicit TempDirectory(const std::string& prefix, bool enter = false);
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;  // empty unless entered
};

}  // namespace kestrel::testing
