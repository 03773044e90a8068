#include "support/test_support.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "platform/cp437.h"
#include "shell/field_editor.h"

namespace kestrel::testing {

void ScreenTest::ResetScreenState() {
  ResetConsole();
  UseScriptKeyboard();
  RouteInForce = RecoveryRoute::General;
  RouteFileName.clear();
  FieldExit = 0;
}

std::string RowSlice(int row, int first, int count) {
  return Utf8FromCp437(
      RowBytes(row).substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(count)));
}

std::string FileContents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TempDirectory::TempDirectory(const std::string& prefix, bool enter) {
  std::string pattern = "/tmp/" + prefix + "XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make " + pattern + ": " + std::strerror(errno));
  }
  path_ = pattern;
  if (enter) {
    std::error_code error;
    previous_ = std::filesystem::current_path(error);
    if (!error) std::filesystem::current_path(path_, error);
    if (error) {
      std::filesystem::remove_all(path_, error);
      throw std::runtime_error("cannot enter " + pattern);
    }
  }
}

TempDirectory::~TempDirectory() {
  std::error_code error;
  if (!previous_.empty()) std::filesystem::current_path(previous_, error);
  std::filesystem::remove_all(path_, error);
}

}  // namespace kestrel::testing
