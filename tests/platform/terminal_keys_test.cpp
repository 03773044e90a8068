#include "platform/terminal_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrel {
namespace {

TEST(CharacterKeyTest, MapsTypedCharactersToPcCodes) {
  const struct {
    char32_t Typed;
    int Code;
  } cases[] = {{U'a', 'a'}, {U'~', '~'}, {U'\r', 13}, {U'\n', 13},      {0x7F, 8},
               {0x08, 8},   {0x03, 3},   {0x1B, 27},  {U'é', 130},      {U'Ç', 128},
               {U'½', 171}, {U'╔', 201}, {U'█', 219}, {U'\u00A0', 255}, {U'ß', 225}};
  for (const auto& c : cases) {
    const auto key = CharacterKey(c.Typed);
    ASSERT_TRUE(key.has_value()) << static_cast<int>(c.Typed);
    EXPECT_EQ(*key, CharKey(c.Code)) << static_cast<int>(c.Typed);
  }
}

TEST(CharacterKeyTest, RefusesWhatThePcCannotType) {
  // NUL, characters outside code page 437, and screen glyphs of control codes.
  for (char32_t typed : {char32_t{0}, U'€', U'Ā', U'中', U'☺', U'⌂', U'↑'}) {
    EXPECT_FALSE(CharacterKey(typed).has_value()) << static_cast<int>(typed);
  }
}

TEST(EscapeSequenceTest, DecodesTheKeysOfCommonTerminals) {
  const struct {
    const char* AfterEsc;
    Key Expected;
  } cases[] = {// cursor keys, normal and application mode
               {"[A", Keys::Up},
               {"[B", Keys::Down},
               {"[C", Keys::Right},
               {"[D", Keys::Left},
               {"OA", Keys::Up},
               {"OD", Keys::Left},
               {"[H", Keys::Home},
               {"[F", Keys::End},
               {"OH", Keys::Home},
               {"OF", Keys::End},
               // VT220 editing keys; rxvt and Linux use 7 and 8 or 1 and 4 for Home and End
               {"[1~", Keys::Home},
               {"[7~", Keys::Home},
               {"[4~", Keys::End},
               {"[8~", Keys::End},
               {"[2~", Keys::Ins},
               {"[3~", Keys::Del},
               {"[5~", Keys::PgUp},
               {"[6~", Keys::PgDn},
               // function keys
               {"OP", Keys::F1},
               {"OS", Keys::F4},
               {"[11~", Keys::F1},
               {"[15~", Keys::F5},
               {"[17~", Keys::F6},
               {"[21~", Keys::F10},
               {"[[A", Keys::F1},
               {"[[E", Keys::F5},
               // Ctrl keys: xterm, old xterm, rxvt
               {"[1;5D", Keys::CtrlLeft},
               {"[1;5C", Keys::CtrlRight},
               {"[1;5F", Keys::CtrlEnd},
               {"[4;5~", Keys::CtrlEnd},
               {"O5D", Keys::CtrlLeft},
               {"Od", Keys::CtrlLeft},
               {"Oc", Keys::CtrlRight},
               {"[8^", Keys::CtrlEnd},
               // keypad Enter in application mode
               {"OM", Keys::Enter}};
  for (const auto& c : cases) {
    const SequenceResult result = DecodeEscapeSequence(c.AfterEsc);
    EXPECT_EQ(result.State, SequenceState::Complete) << c.AfterEsc;
    EXPECT_EQ(result.Decoded, c.Expected) << c.AfterEsc;
  }
}

TEST(EscapeSequenceTest, WaitsForTheRestOfASequence) {
  for (const char* prefix : {"", "[", "[1", "[1;", "[1;5", "[[", "O", "O5", "[15"}) {
    EXPECT_EQ(DecodeEscapeSequence(prefix).State, SequenceState::Incomplete) << prefix;
  }
}

TEST(EscapeSequenceTest, SequencesThatNameNoKeyOfTheProgramAreUnknown) {
  // Shifted and Alt keys, Ctrl with other keys, F11, mouse and report
  // sequences, private markers, garbage, and an endless parameter list.
  for (const char* sequence :
       {"[1;2D", "[1;3C", "[1;5A", "[1;5H", "[5;5~", "[23~", "[99~", "[M", "[?1;2c", "[2;5D", "[[F",
        "[1\x01", "O2P", "Ox", "x", "[1;1;1;1;1;1;1;1;1"}) {
    EXPECT_EQ(DecodeEscapeSequence(sequence).State, SequenceState::Unknown) << sequence;
  }
}

}  // namespace
}  // namespace kestrel
