// Turning what a terminal sends into the PC keys the program reads: typed
// characters, and the escape sequences of cursor, editing and function keys
// that the terminal description does not name. The terminal (curses) side is in
// terminal_ncurses.cpp; these procedures need no terminal and are tested alone.
#pragma once

#include <optional>
#include <string_view>

#include "platform/keyboard.h"

namespace kestrel {

// The key for a character typed on the terminal (Unicode): CR and LF are Enter
// (13), DEL and BS are Backspace (8), other codes 1 to 126 are themselves, a
// non-ASCII character is its code-page-437 code (128 to 255). Empty for NUL and
// for a character without a code-page-437 form; so is a character whose
// code-page-437 code is a control code's screen glyph (a typed "☺" must not act
// as Ctrl+A).
std::optional<Key> CharacterKey(char32_t ch);

enum class SequenceState { Incomplete, Complete, Unknown };

struct SequenceResult {
  SequenceState State = SequenceState::Incomplete;
  Key Decoded;  // set when State is Complete
};

// Decodes the bytes that followed an ESC: a CSI ("[" ...) or SS3 ("O" ...)
// sequence of an xterm, VT220, Linux console, screen/tmux or rxvt terminal.
// Incomplete while more bytes may complete it; Unknown for a sequence that is
// complete or malformed but names no key of the program (shifted or Alt keys,
// F11, ...), which the reader passes on as Keys::Unknown.
SequenceResult DecodeEscapeSequence(std::string_view afterEsc);

}  // namespace kestrel
