// Texts laid out in columns: centred or cut and padded to a width. The screens,
// the printed report and the command line's tables all use them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrel {

// (width - length) / 2 blanks, rounded down, followed by the text.
std::string CenterText(std::string_view text, int width);

// A text cut to width characters, or filled with blanks on the right to width.
std::string PadRight(std::string_view text, std::size_t width);

// Text read from a file, made safe to show on a terminal or send to a
// printer: every control character becomes "?", one for one, so that an
// escape sequence in a project name cannot retitle a terminal or command a
// printer. For code page 437 text (frame files, the printed report): the bytes
// 0 to 31 and 127; 128 to 159 are that code page's letters (Ç ü é ...) and stay.
std::string ReplaceCp437Controls(std::string_view text);
// For text that is UTF-8, or some other 8-bit code (names in combination files,
// file names): C0 (0 to 31), DEL and the C1 controls U+0080 to U+009F, written
// as UTF-8 or as bytes outside a well-formed UTF-8 sequence; every other byte
// stays. keep holds C0 characters that stay (such as the line end of a message).
std::string ReplaceControls(std::string_view text, std::string_view keep = {});

// The length (1 to 4) of the well-formed UTF-8 sequence that starts at byte at
// of text (no overlong form, surrogate or value past U+10FFFF), or 0 when none
// starts there.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at);

// A text in at most width characters: its end, with "..." in place of its
// beginning when it is longer (the end of a path names the file).
std::string TextEnd(std::string_view text, std::size_t width);

}  // namespace kestrel
