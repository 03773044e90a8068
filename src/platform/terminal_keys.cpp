/*
 * Two independent entry points: CharacterKey maps one typed code point, and DecodeEscapeSequence
 * picks the CSI or SS3 decoder from the first byte after ESC. Both decoders reduce the bytes to a
 * final character and a modifier, look these up in the key tables, and turn an empty lookup into
 * Unknown. Nothing is kept between calls, so a caller passes all the bytes collected so far again
 * after each new one, until the state is no longer Incomplete.
 */
#include "platform/terminal_keys.h"

#include <vector>

#include "platform/cp437.h"

namespace kestrel {
namespace {

// Counted without the leading '['. A CSI body this long with no final byte is given up as Unknown,
// so a run of parameter bytes cannot keep the reader collecting.
constexpr std::size_t LongestSequence = 16;

// xterm modifier parameter: 1 + (1 shift, 2 alt, 4 ctrl); 0 when absent.
enum Modifier { NoModifier, WithCtrl, OtherModifier };

// Only plain Ctrl is told apart: 5 is 1 + 4 and gives WithCtrl, while 3 (Alt) and 6 (Ctrl+Shift)
// give OtherModifier, which LetterKey refuses.
Modifier ModifierOf(int parameter) {
  if (parameter <= 1) return NoModifier;
  return parameter == 5 ? WithCtrl : OtherModifier;
}

SequenceResult Done(Key key) { return {SequenceState::Complete, key}; }
SequenceResult Unknown() { return {SequenceState::Unknown, {}}; }

// Final letters shared by CSI and SS3: arrows, Home, End, F1 to F4, keypad Enter.
std::optional<Key> LetterKey(char final, Modifier modifier) {
  // Ctrl combinations without a key of their own are refused here instead of reaching the plain
  // table, so Ctrl+Up does not act as Up.
  if (modifier == WithCtrl) {
    switch (final) {
      case 'D':
        return Keys::CtrlLeft;
      case 'C':
        return Keys::CtrlRight;
      case 'F':
        return Keys::CtrlEnd;
      default:
        return std::nullopt;
    }
  }
  if (modifier != NoModifier) return std::nullopt;
  switch (final) {
    case 'A':
      return Keys::Up;
    case 'B':
      return Keys::Down;
    case 'C':
      return Keys::Right;
    case 'D':
      return Keys::Left;
    case 'H':
      return Keys::Home;
    case 'F':
      return Keys::End;
    case 'P':
      return Keys::F1;
    case 'Q':
      return Keys::F2;
    case 'R':
      return Keys::F3;
    case 'S':
      return Keys::F4;
    default:
      return std::nullopt;
  }
}

// VT220 style: ESC [ n ~ (with an optional modifier), rxvt's Ctrl forms ESC [ n ^.
std::optional<Key> TildeKey(int n, Modifier modifier, bool rxvtCtrl) {
  if (rxvtCtrl || modifier == WithCtrl) {
    if (n == 4 || n == 8) return Keys::CtrlEnd;
    return std::nullopt;
  }
  if (modifier != NoModifier) return std::nullopt;
  switch (n) {
    case 1:
    case 7:
      return Keys::Home;
    case 2:
      return Keys::Ins;
    case 3:
      return Keys::Del;
    case 4:
    case 8:
      return Keys::End;
    case 5:
      return Keys::PgUp;
    case 6:
      return Keys::PgDn;
    default:
      break;
  }
  // Relies on consecutive key codes within F1 to F5 and F6 to F10. The numbers skip 16, hence two
  // ranges: 15 is F5, 17 is F6.
  if (n >= 11 && n <= 15) return ExtendedKey(Keys::F1.Code + n - 11);
  if (n >= 17 && n <= 21) return ExtendedKey(Keys::F6.Code + n - 17);
  return std::nullopt;
}

// Splits "1;5" into numbers; an empty field counts as 0.
std::optional<std::vector<int>> Params(std::string_view text) {
  // Starting with one field keeps the result from being empty, so DecodeCsi can read element 0
  // unchecked: "" gives {0}, "1;5" gives {1, 5}.
  std::vector<int> params(1, 0);
  for (char c : text) {
    if (c == ';') {
      params.push_back(0);
    } else if (c >= '0' && c <= '9') {
      // Tested before another digit is added, so a field stops at 1000 * 10 + 9 = 10009 at most
      // and cannot overflow.
      if (params.back() > 1000) return std::nullopt;
      params.back() = params.back() * 10 + (c - '0');
    } else {
      return std::nullopt;  // private markers such as '?' name no key
    }
  }
  return params;
}

SequenceResult FromOptional(std::optional<Key> key) { return key ? Done(*key) : Unknown(); }

SequenceResult DecodeCsi(std::string_view body) {
  // Linux console: ESC [ [ A to ESC [ [ E are F1 to F5.
  if (!body.empty() && body[0] == '[') {
    // This second '[' is itself in the range of final bytes, so the loop below would end the
    // sequence on it. With "[C" the result is F1 + 2, F3.
    if (body.size() < 2) return {};
    if (body[1] >= 'A' && body[1] <= 'E') return Done(ExtendedKey(Keys::F1.Code + body[1] - 'A'));
    return Unknown();
  }
  for (std::size_t i = 0; i < body.size(); ++i) {
    const auto c = static_cast<unsigned char>(body[i]);
    if (c >= 0x20 && c <= 0x3F) continue;  // parameters and intermediates
    // The final byte must also be the last one received; anything after it makes the whole
    // sequence Unknown.
    if (c < 0x40 || c > 0x7E || i + 1 != body.size()) return Unknown();
    const auto params = Params(body.substr(0, i));
    if (!params) return Unknown();
    const Modifier modifier = ModifierOf(params->size() < 2 ? 0 : (*params)[1]);
    const char final = static_cast<char>(c);
    if (final == '~' || final == '^') {
      return FromOptional(TildeKey((*params)[0], modifier, final == '^'));
    }
    // With parameters only "1;m" forms carry a letter key.
    if (body.size() > 1 && (*params)[0] != 1) return Unknown();
    return FromOptional(LetterKey(final, modifier));
  }
  return body.size() >= LongestSequence ? Unknown() : SequenceResult{};
}

SequenceResult DecodeSs3(std::string_view body) {
  // An optional modifier digit (old xterm: ESC O 5 D), then the final letter.
  std::size_t i = 0;
  int modifierParam = 0;
  while (i < body.size() && body[i] >= '0' && body[i] <= '9') {
    modifierParam = modifierParam * 10 + (body[i] - '0');
    // Two modifier digits at most; a third ends the sequence as Unknown.
    if (++i > 2) return Unknown();
  }
  if (i == body.size()) return {};
  if (i + 1 != body.size()) return Unknown();
  const char final = body[i];
  if (modifierParam == 0) {
    if (final == 'M') return Done(Keys::Enter);     // keypad Enter
    if (final == 'd') return Done(Keys::CtrlLeft);  // rxvt
    if (final == 'c') return Done(Keys::CtrlRight);
  }
  return FromOptional(LetterKey(final, ModifierOf(modifierParam)));
}

}  // namespace

std::optional<Key> CharacterKey(char32_t ch) {
  if (ch == 13 || ch == 10) return Keys::Enter;
  if (ch == 127 || ch == 8) return Keys::Backspace;
  if (ch == 0) return std::nullopt;
  if (ch < 127) return CharKey(static_cast<int>(ch));
  const int code = UnicodeToCp437(ch);
  // Keeps a non-ASCII character from coming out as a control or ASCII key; é, code 130, passes.
  if (code < 128) return std::nullopt;
  return CharKey(code);
}

SequenceResult DecodeEscapeSequence(std::string_view afterEsc) {
  if (afterEsc.empty()) return {};
  if (afterEsc[0] == '[') return DecodeCsi(afterEsc.substr(1));
  if (afterEsc[0] == 'O') return DecodeSs3(afterEsc.substr(1));
  return Unknown();
}

}  // namespace kestrel
