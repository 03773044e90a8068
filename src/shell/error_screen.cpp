/*
 * Fills the screen with a fixed error notice, adds the code, location and available memory as
 * SpacedNumber writes them, and blocks until Enter. Nothing here restarts the program or keeps
 * data: the text promises a return to the Main Menu with entries intact, and the caller has to
 * make that true.
 */
#include "shell/error_screen.h"

#include <algorithm>

#include "core/errors.h"
#include "core/startup.h"
#include "format/text.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "shell/screen_helpers.h"

namespace kestrel {

std::string SpacedNumber(long long value) {
  // The sign is taken off before the digits are made and then fills the leading place: -5 becomes
  // "-5 " and 7 becomes " 7 ".
  const std::string digits = std::to_string(value < 0 ? -value : value);
  return (value < 0 ? "-" : " ") + digits + " ";
}

void ErrorScreen(int code, int location) {
  ClearScreen();
  Beep();
  SetColor(LightRed + Blinking, Black);
  PrintAt(1, 1, CenterText("AN ERROR HAS OCCURRED", 80));
  SetColor(Magenta, Black);
  PrintAt(3, 13, "An internal program error has occurred.  If Error code");
  PrintAt(4, 13, "is 7, then you are out of memory.  If any other error");
  PrintAt(5, 13, "occurs, please record the following data and forward");
  PrintAt(6, 13, "the information to the address below.");
  PrintAt(8, 18, "1) Program name:      " + std::string(ProgramCode));
  PrintAt(9, 18, "2) Version no:        " + std::string(VersionText));
  PrintAt(10, 18, "3) Error code:       " + SpacedNumber(code));
  PrintAt(11, 18, "4) Error address:    " + SpacedNumber(location));
  // A negative memory figure is shown as 0.
  PrintAt(12, 18, "5) Available memory: " + SpacedNumber(std::max(AvailableMemoryBytes(), 0LL)));
  PrintAt(14, 13, "Program execution will resume at the Main Menu.  No data");
  PrintAt(15, 13, "that has been entered will be lost.  Previously entered");
  PrintAt(16, 13, "data will appear as the default values.");
  PrintAt(18, 13, "Report the error to:");
  PrintAt(20, 18, "KESTREL Software Support");
  PrintAt(21, 18, "Structural Analysis Group");
  PrintAt(22, 18, "support@kestrel-frames.example");
  WaitForEnter();
  // Set after the wait so that later output does not inherit the magenta.
  SetColor(LightGrey, Black);
}

}  // namespace kestrel
