// Run-time errors: codes shown on the error screen and where they were raised.
// Depends on nothing but the standard library.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace kestrel {

// Error codes of the error screen.
constexpr int ErrInvalidArgument = 5;
constexpr int ErrOverflow = 6;
constexpr int ErrOutOfMemory = 7;
constexpr int ErrDivisionByZero = 11;
constexpr int ErrTypeMismatch = 13;
constexpr int ErrDeviceTimeout = 24;
constexpr int ErrOutOfPaper = 27;
constexpr int ErrBadFileNumber = 52;
constexpr int ErrFileNotFound = 53;
constexpr int ErrDeviceIo = 57;
constexpr int ErrFileExists = 58;
constexpr int ErrInternal = 51;
constexpr int ErrDiskFull = 61;
constexpr int ErrInputPastEnd = 62;  // a file ends before all its values were read
constexpr int ErrBadFileName = 64;
constexpr int ErrTooManyFiles = 67;
constexpr int ErrDeviceUnavailable = 68;
constexpr int ErrPermissionDenied = 70;
constexpr int ErrDiskNotReady = 71;
constexpr int ErrDiskMedia = 72;
constexpr int ErrRenameAcrossDisks = 74;
constexpr int ErrPathFileAccess = 75;
constexpr int ErrPathNotFound = 76;

// Error locations. A location is CCSS: CC the main-menu command (or subsystem)
// in which the failure arose, SS the raise site within it. Each raise site has a
// constant of its own, kept with the code that raises it, inside its block:
//   01xx shell (field editor, menus, boxes)      11xx help viewer
//   02xx new frame / adjust (structure screens)  03xx joint entry and table
//   04xx member entry and table                  05xx analysis (SS: stage * 10 + site)
//   06xx results views                           07xx printed report and printer
//   08xx loading a frame file                    09xx saving a frame file
//   12xx file command selector                   13xx command line
//   99xx platform (terminal, files, memory)
constexpr int LocUnknown = 9900;
constexpr int LocFrameStorage = 9901;  // ResetFrameStorage could not obtain storage

// A failure that ends the current command. Raised, never returned; caught only
// by the main loop (or the command line), which takes the recovery route in force.
struct RunTimeError : std::exception {
  RunTimeError(int code, int location, std::string detail = {})
      : Code(code), Location(location), Detail(std::move(detail)) {}
  const char* what() const noexcept override { return "run-time error"; }
  int Code;
  int Location;
  std::string Detail;  // for the command line's message; never shown on screens
};

[[noreturn]] inline void RaiseError(int code, int location, std::string detail = {}) {
  throw RunTimeError(code, location, std::move(detail));
}

// Ctrl+C in a field, or a terminating signal: end the program at once, without
// the exit screen. Not a RunTimeError, so no recovery route catches it.
struct ExitRequested {
  int Status = 130;
};

}  // namespace kestrel
