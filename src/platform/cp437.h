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

// Case mapping of names: a-z and A-Z, and the seven code-page-437 letter pairs
// (ä Ä, ö Ö, ü Ü, é É, ñ Ñ, å Å, ç Ç); every other byte is unchanged. Inline,
// so that the engine's file reader uses them without the platform library.
inline constexpr std::string_view LowerLetters437 = "\x84\x94\x81\x82\xa4\x86\x87";
inline constexpr std::string_view UpperLetters437 = "\x8e\x99\x9a\x90\xa5\x8f\x80";

inline char UpperCase437(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  const auto at = LowerLetters437.find(c);
  return at == std::string_view::npos ? c : UpperLetters437[at];
}

inline char LowerCase437(char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  const auto at = UpperLetters437.find(c);
  return at == std::string_view::npos ? c : LowerLetters437[at];
}

// A glyph given in UTF-8, as code page 437, count times ("═" 78 times for a rule).
std::string RepeatGlyph(std::string_view utf8Glyph, int count);

// Converts code-page-437 bytes to UTF-8, for tests and the terminal.
std::string Utf8FromCp437(std::string_view bytes);

}  // namespace kestrel
