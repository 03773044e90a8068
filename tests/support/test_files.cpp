/*
 * Reads whole files, keeps temporary directories for an object's lifetime and runs a function in a
 * forked child without root's rights, whose exit status the parent turns into a ChildResult.
 */
#include "support/test_files.h"

#include <grp.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace kestrel::testing {

std::string FileContents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TempDirectory::TempDirectory(const std::string& prefix, bool enter) {
  std::string pattern = "/tmp/" + prefix + "XXXXXX";
  // mkdtemp writes the chosen name over the X's in place, so pattern then holds the real path.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make " + pattern + ": " + std::strerror(errno));
  }
  path_ = pattern;
  if (enter) {
    std::error_code error;
    previous_ = std::filesystem::current_path(error);
    if (!error) std::filesystem::current_path(path_, error);
    if (error) {
      // The destructor does not run for an object whose constructor throws, so the directory is
      // removed here.
      std::filesystem::remove_all(path_, error);
      throw std::runtime_error("cannot enter " + pattern);
    }
  }
}

TempDirectory::~TempDirectory() {
  // The overloads that take an error code report failures without throwing from the destructor.
  std::error_code error;
  if (!previous_.empty()) std::filesystem::current_path(previous_, error);
  std::filesystem::remove_all(path_, error);
}

ChildResult RunUnprivileged(const std::function<int()>& body) {
  constexpr uid_t Nobody = 65534;
  ChildResult result;
  const pid_t pid = fork();
  if (pid < 0) {
    result.Reason = std::string("fork: ") + std::strerror(errno);
    return result;
  }
  if (pid == 0) {
    // The groups go before the user, because after setuid the process may no longer change them.
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(Nobody) != 0 ||
                           setuid(Nobody) != 0 || geteuid() == 0)) {
      _exit(254);
    }
    int status = 255;
    // An exception that left this block would unwind into the child's copy of the test runner.
    try {
      status = body();
    } catch (...) {
      status = 253;
    }
    _exit(status);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      result.Reason = std::string("waitpid: ") + std::strerror(errno);
      return result;
    }
  }
  if (WIFSIGNALED(status)) {
    result.Reason = "killed by signal " + std::to_string(WTERMSIG(status));
  } else if (WEXITSTATUS(status) == 254) {
    result.Reason = "could not become the user nobody";
  } else if (WEXITSTATUS(status) == 253) {
    result.Reason = "the body threw";
  } else {
    result.Ran = true;
    result.Status = WEXITSTATUS(status);
  }
  return result;
}

}  // namespace kestrel::testing
