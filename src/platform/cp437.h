// Code page 437, the character set of the screen cells, the keyboard's
// character codes and the frame files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrel {

// The Unicode glyph of a code-page-437 byte (0 to 255). Control codes 1 to 31
// and 127 map to their PC screen glyphs, 0 to a blank.
char32_t Cp437ToUnicode(std::uint8_t byte);

// The code-page-437 byte for a Unicode character, or -1 when there is none.
int UnicodeToCp437(char32_t ch);

// Converts a UTF-8 text (as our source literals are written) to code-page-437
// bytes. Characters without a code-page-437 form become '?'.
std::string Cp(std::string_view utf8);

// A glyph given in UTF-8, as code page 437, count times ("═" 78 times for a rule).
std::string RepeatGlyph(std::string_view utf8Glyph, int count);

// Converts code-page-437 bytes to UTF-8, for tests and the terminal.
std::string Utf8FromCp437(std::string_view bytes);

// A Unicode character as UTF-8.
std::string Utf8Of(char32_t ch);

}  // namespace kestrel
