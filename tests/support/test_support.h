// Shared test helpers: a fresh console and script keyboard for every test,
// typing keys into the script, reading files and temporary directories.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/script_keyboard.h"
#include "shell/errors.h"

namespace kestrel::testing {

// Queues keys: texts are typed character by character, Keys are queued as they are.
inline void TypeKey(std::string_view text) { PushText(text); }
inline void TypeKey(const char* text) { PushText(text); }
inline void TypeKey(Key key) { PushKey(key); }
template <class... Args>
void TypeKeys(Args&&... keys) {
  (TypeKey(keys), ...);
}

// A test that works on the in-memory screen: blank console, empty script,
// general recovery route.
class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetScreenState(); }
  static void ResetScreenState();
};

// Runs body until the script runs out of keys; true when it ran out (the body
// was waiting for a key), false when the body returned first.
template <class Body>
bool RunsOutOfKeys(Body&& body) {
  try {
    body();
  } catch (const ScriptExhausted&) {
    return true;
  }
  return false;
}

// The text of columns first..first+count-1 of a row, as UTF-8.
std::string RowSlice(int row, int first, int count);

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
