// The terminating signals (SIGTERM, SIGINT, SIGHUP, SIGQUIT) taken from their
// default of ending the process at once: while a handler of this file is in
// place, a signal is only noted (NoteInterrupt), and the program's long loops,
// key reads and file writes end at their next look (CheckInterrupted), so that
// the terminal is restored and no temporary file is left behind.
#pragma once

#include <csignal>

namespace kestrel {

constexpr int TerminatingSignalCount = 4;
constexpr int TerminatingSignals[TerminatingSignalCount] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// The dispositions of the terminating signals as they were.
struct SavedSignals {
  struct sigaction Old[TerminatingSignalCount] {};
};
SavedSignals SaveTerminatingSignals();

// Each terminating signal is noted from now on, without SA_RESTART, so that a
// blocked read or write returns at once. SIGTERM always; the others unless
// saved shows them ignored (a background job's, or a parent's choice), which
// stay ignored.
void NoteTerminatingSignals(const SavedSignals& saved);

// Puts back the dispositions saved.
void RestoreTerminatingSignals(const SavedSignals& saved);

// While it lives, the terminating signals are blocked: one that arrives waits,
// and is delivered to the handler in place when the object goes. For a step
// that must not be cut short half-way, such as setting up the terminal.
class TerminatingSignalsHeld {
 public:
  TerminatingSignalsHeld();
  ~TerminatingSignalsHeld();
  TerminatingSignalsHeld(const TerminatingSignalsHeld&) = delete;
  TerminatingSignalsHeld& operator=(const TerminatingSignalsHeld&) = delete;

 private:
  sigset_t old_{};
};

// While it lives, the terminating signals are noted (NoteTerminatingSignals);
// afterwards they are as they were. For the commands without a terminal.
class TerminatingSignalsNoted {
 public:
  TerminatingSignalsNoted();
  ~TerminatingSignalsNoted();
  TerminatingSignalsNoted(const TerminatingSignalsNoted&) = delete;
  TerminatingSignalsNoted& operator=(const TerminatingSignalsNoted&) = delete;

 private:
  SavedSignals saved_;
};

// Ends the process as signal sig would have ended it, had nothing caught it
// (its default action: termination, with a core dump for SIGQUIT), so that a
// shell sees the signal; exits with 128 + sig if the signal does not end it.
[[noreturn]] void EndAsSignalled(int sig);

}  // namespace kestrel
