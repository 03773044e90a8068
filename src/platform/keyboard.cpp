/*
 * Keeps one process-wide key source that each read calls directly; installing another replaces it,
 * and an empty one uninstalls it.
 */
#include "platform/keyboard.h"

#include <utility>

#include "core/errors.h"

namespace kestrel {
namespace {

KeySource TheSource;

}  // namespace

void SetKeySource(KeySource source) { TheSource = std::move(source); }

Key ReadKey() {
  if (!TheSource) RaiseError(ErrDeviceUnavailable, LocNoKeySource, "no keyboard to read keys from");
  return TheSource();
}

}  // namespace kestrel
