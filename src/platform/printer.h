// The line printer. On this system a printout goes to a file, a device or a
// command, named by the environment variable KESTREL_PRINTER:
//   unset or empty   appended to KESTREL.PRN in the current directory
//   PATH             appended to that file, or written to that device
//   |COMMAND         COMMAND is run by the shell with the printout on its
//                    standard input (one run per printout), e.g. "|lp"; a "|"
//                    with no command after it is refused (57)
// Failures are the printer's run-time errors: 57 (device I/O error) when the
// destination cannot be opened or written or the command fails, 24 (time-out)
// when it takes nothing for PrinterTimeoutMs, 27 (out of paper) when a device
// reports it. What was written before a failure stays written.
#pragma once

#include <sys/types.h>

#include <csignal>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace kestrel {

constexpr std::string_view PrinterVariable = "KESTREL_PRINTER";
constexpr std::string_view DefaultPrinterFile = "KESTREL.PRN";
constexpr int PrinterTimeoutMs = 30000;  // no byte taken for this long: time-out

// Printer failures (printed report block).
constexpr int LocPrinterOpen = 701;     // the file or device could not be opened
constexpr int LocPrinterCommand = 702;  // the command could not be started
constexpr int LocPrinterWrite = 703;    // writing failed or timed out
constexpr int LocPrinterClose = 704;    // closing failed, or the command failed

// The destination in force: KESTREL_PRINTER, or KESTREL.PRN when it is unset or empty.
std::string PrinterDestination();

// One printout on its way to the destination. Owns the open file or the pipe
// and the command's process: the destructor closes the one and waits for the
// other on every way out, ending a command that has stopped taking the
// printout or does not finish within the time-out. The command's own output
// is discarded, since it would overwrite the screen.
class Printer {
 public:
  // Opens the destination; raises 57 (27 for a device out of paper) when it cannot.
  explicit Printer(const std::string& destination, int timeoutMs = PrinterTimeoutMs);
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // Sends the bytes as they are; nothing is held back.
  void Write(std::string_view bytes);

  // Ends the printout: closes the destination and waits for the command.
  // Raises 57 when closing fails or the command exits with a non-zero status
  // or is killed, 24 when it does not finish within the time-out.
  void Close();

 private:
  void Fail(int err, int location);
  void EndCommand(bool stopNow);

  std::string destination_;
  FileDescriptor file_;
  pid_t pid_ = -1;
  int timeoutMs_;
  bool device_ = false;  // a character device: ENOSPC means out of paper
  bool stuck_ = false;   // the destination stopped taking bytes
  int waitStatus_ = 0;
  bool commandTimedOut_ = false;
  struct sigaction oldPipeAction_ {};
  bool pipeActionSaved_ = false;
};

}  // namespace kestrel
