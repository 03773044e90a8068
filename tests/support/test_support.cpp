/*
 * Resets the state screen tests share and reads parts of the screen back as text.
 */
#include "support/test_support.h"

#include "platform/cp437.h"
#include "shell/field_editor.h"
#include "shell/recovery.h"

namespace kestrel::testing {

void ScreenTest::ResetScreenState() {
  ResetConsole();
  UseScriptKeyboard();
  RouteInForce = RecoveryRoute::General;
  RouteFileName.clear();
}

std::string RowSlice(int row, int first, int count) {
  // Cuts before converting, while one byte is one column; column 5 is offset 4.
  return Utf8FromCp437(
      RowBytes(row).substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(count)));
}

}  // namespace kestrel::testing
