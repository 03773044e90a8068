// Shared helpers of the screen tests: a fresh console and script keyboard for
// every test and typing keys into the script (files: support/test_files.h).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/errors.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "support/script_keyboard.h"
#include "support/test_files.h"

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

}  // namespace kestrel::testing
