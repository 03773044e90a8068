// A terminating signal that has arrived and not yet ended the program. The
// platform's signal handler notes it; long loops (the calculation's stages, the
// printer's waits, a copy) look at it between blocks of work and end there, so
// that the program stops within a second with its terminal restored and no
// file half-written. Depends on nothing but the standard library.
#pragma once

#include <atomic>

#include "core/errors.h"

namespace kestrel {

namespace interrupt_detail {
inline std::atomic<int> PendingSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");
}  // namespace interrupt_detail

// Notes signal number sig (1 and up). Safe in a signal handler.
inline void NoteInterrupt(int sig) {
  interrupt_detail::PendingSignal.store(sig, std::memory_order_relaxed);
}

// The signal noted and not yet cleared, or 0.
inline int PendingInterrupt() {
  return interrupt_detail::PendingSignal.load(std::memory_order_relaxed);
}

inline void ClearInterrupt() {
  interrupt_detail::PendingSignal.store(0, std::memory_order_relaxed);
}

// Long loops look for a signal once every this many rows, members or
// equations: often enough to stop within a second on any frame, seldom enough
// to cost nothing measurable.
constexpr int InterruptCheckInterval = 64;

// Throws ExitRequested with status 128 + signal when a signal is noted; costs
// one load otherwise.
inline void CheckInterrupted() {
  if (const int sig = PendingInterrupt(); sig != 0) throw ExitRequested{128 + sig};
}

}  // namespace kestrel
