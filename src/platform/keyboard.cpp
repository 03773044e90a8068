#include "platform/keyboard.h"

#include <utility>

#include "platform/script_keyboard.h"

namespace kestrel {
namespace {

KeySource TheSource;

}  // namespace

void SetKeySource(KeySource source) { TheSource = std::move(source); }

Key ReadKey() {
  if (!TheSource) throw ScriptExhausted{};
  return TheSource();
}

}  // namespace kestrel
