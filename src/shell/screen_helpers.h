// Screen routines every screen shares: the standard frame, the message box,
// yes/no questions, pauses, the line-editing help box and index helpers.
#pragma once

#include <string>
#include <string_view>

namespace kestrel {

// Clears the screen and draws the standard frame with the title band and the
// shaded prompt band; leaves light grey on black.
void DrawScreenFrame();

// "PANIC: " and the text (the first 72 characters of both) in the red box;
// waits for Enter. Leaves the cursor hidden.
void ShowPanic(std::string_view panicText);

// Writes the prompt at the cursor and reads y/Y (1) or n/N (0); other keys beep.
int AskYesNo(std::string_view prompt);

// "Push ENTER to continue  " on row 25; waits for Enter.
void WaitForEnter();

// Reads keys until Enter, ignoring every other key; draws nothing.
void WaitForEnterKey();

// The "Line editing Help" box on rows 19 to 25, in the colours the caller set;
// the cursor is put back where it was.
void ShowLineEditHelp();

// 1 + ((i + n - 1) mod n): 0 gives n, n + 1 gives 1.
int WrapIndex(int i, int n);

// The larger of x and low, then the smaller of that and high.
double Clamp(double x, double low, double high);

}  // namespace kestrel
