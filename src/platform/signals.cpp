/*
 * Changes what the terminating signals do to the process, through sigaction and the signal mask.
 * The dispositions saved first both decide which signals get the handler and are what is put back,
 * so saving must come before noting.
 */
#include "platform/signals.h"

#include <unistd.h>

#include "core/interrupt.h"

namespace kestrel {
namespace {

// Can interrupt the program at any point, so whatever it calls must be async-signal-safe.
extern "C" void NoteSignal(int sig) { NoteInterrupt(sig); }

sigset_t TerminatingSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int sig : TerminatingSignals) sigaddset(&set, sig);
  return set;
}

}  // namespace

SavedSignals SaveTerminatingSignals() {
  SavedSignals saved;
  for (int i = 0; i < TerminatingSignalCount; ++i) {
    sigaction(TerminatingSignals[i], nullptr, &saved.Old[i]);
  }
  return saved;
}

void NoteTerminatingSignals(const SavedSignals& saved) {
  for (int i = 0; i < TerminatingSignalCount; ++i) {
    const int sig = TerminatingSignals[i];
    if (sig != SIGTERM && saved.Old[i].sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocked read or write returns at once
    sigaction(sig, &action, nullptr);
  }
}

void RestoreTerminatingSignals(const SavedSignals& saved) {
  for (int i = 0; i < TerminatingSignalCount; ++i) {
    sigaction(TerminatingSignals[i], &saved.Old[i], nullptr);
  }
}

TerminatingSignalsHeld::TerminatingSignalsHeld() {
  const sigset_t set = TerminatingSet();
  sigprocmask(SIG_BLOCK, &set, &old_);
}

// Restores the whole earlier mask instead of unblocking the set, so an inner hold leaves the
// signals blocked for the outer one.
TerminatingSignalsHeld::~TerminatingSignalsHeld() { sigprocmask(SIG_SETMASK, &old_, nullptr); }

TerminatingSignalsNoted::TerminatingSignalsNoted() : saved_(SaveTerminatingSignals()) {
  NoteTerminatingSignals(saved_);
}

TerminatingSignalsNoted::~TerminatingSignalsNoted() { RestoreTerminatingSignals(saved_); }

void EndAsSignalled(int sig) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  // A blocked signal would stay pending after raise, and the exit below would run instead.
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  // Skips atexit handlers and static destructors; SIGTERM (15) gives status 143.
  _exit(128 + sig);
}

}  // namespace kestrel
