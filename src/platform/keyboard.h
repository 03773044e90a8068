// One key at a time, without echo: character keys 1 to 255 (code page 437) and
// extended keys by their PC scan codes.
#pragma once

#include <functional>

namespace kestrel {

struct Key {
  bool Extended = false;
  int Code = 0;
  friend bool operator==(const Key&, const Key&) = default;
};

constexpr Key CharKey(int code) { return Key{.Extended = false, .Code = code}; }
constexpr Key ExtendedKey(int scanCode) { return Key{.Extended = true, .Code = scanCode}; }

namespace Keys {
constexpr Key CtrlC = CharKey(3);
constexpr Key Backspace = CharKey(8);
constexpr Key Enter = CharKey(13);
constexpr Key Esc = CharKey(27);
constexpr Key F1 = ExtendedKey(59);
constexpr Key F2 = ExtendedKey(60);
constexpr Key F3 = ExtendedKey(61);
constexpr Key F4 = ExtendedKey(62);
constexpr Key F5 = ExtendedKey(63);
constexpr Key F6 = ExtendedKey(64);
constexpr Key F7 = ExtendedKey(65);
constexpr Key F8 = ExtendedKey(66);
constexpr Key F9 = ExtendedKey(67);
constexpr Key F10 = ExtendedKey(68);
constexpr Key Home = ExtendedKey(71);
constexpr Key Up = ExtendedKey(72);
constexpr Key PgUp = ExtendedKey(73);
constexpr Key Left = ExtendedKey(75);
constexpr Key Right = ExtendedKey(77);
constexpr Key End = ExtendedKey(79);
constexpr Key Down = ExtendedKey(80);
constexpr Key PgDn = ExtendedKey(81);
constexpr Key Ins = ExtendedKey(82);
constexpr Key Del = ExtendedKey(83);
constexpr Key CtrlLeft = ExtendedKey(115);
constexpr Key CtrlRight = ExtendedKey(116);
constexpr Key CtrlEnd = ExtendedKey(117);
// What the terminal sends for a key the program has no name for (F11, F12,
// shifted and Alt keys, ...): an extended key that no screen takes, so every
// key loop refuses it with the bell like any other key it does not know.
constexpr Key Unknown = ExtendedKey(0);
}  // namespace Keys

constexpr int LocNoKeySource = 9920;  // a key was read with no key source installed

// Where keys come from: the terminal, or a test's script.
using KeySource = std::function<Key()>;
void SetKeySource(KeySource source);

// Blocks until a key is available and returns it. The source shows the screen
// grid to the user before it waits. Without a source, raises error 68 (device
// unavailable).
Key ReadKey();

}  // namespace kestrel
