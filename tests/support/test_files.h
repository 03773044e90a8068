// Test helpers that need nothing of the program: reading files and temporary
// directories. The engine's tests use these without the screens.
#pragma once

#include <filesystem>
#include <functional>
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

// What a body run in a child process came to.
struct ChildResult {
  bool Ran = false;    // the child ran the body and exited by itself
  int Status = -1;     // then: the body's result (0 to 255)
  std::string Reason;  // otherwise: why not
};

// Runs body in a forked child process and returns its result. When this
// process runs as root (as CI does), the child first becomes the unprivileged
// user nobody (65534), so that permissions are checked as for a user. Only a
// result of 0 to 255 comes through; the child ends with _exit, so the body must
// report what it found through its result, not through test assertions.
ChildResult RunUnprivileged(const std::function<int()>& body);

}  // namespace kestrel::testing
