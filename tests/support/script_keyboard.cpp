/*
 * Serves key reads from one shared queue, filled at the back and emptied from the front;
 * UseScriptKeyboard discards keys pushed before it.
 */
#include "support/script_keyboard.h"

#include <deque>
#include <utility>

namespace kestrel {
namespace {

std::deque<Key> Script;
std::function<void()> Observer;

Key NextScriptedKey() {
  // Runs before the empty check, so it also sees the read that throws and may still queue a key.
  if (Observer) Observer();
  if (Script.empty()) throw ScriptExhausted{};
  const Key key = Script.front();
  Script.pop_front();
  return key;
}

}  // namespace

void UseScriptKeyboard() {
  Script.clear();
  Observer = {};
  SetKeySource(NextScriptedKey);
}

void SetKeyReadObserver(std::function<void()> observer) { Observer = std::move(observer); }

void PushKey(Key key) { Script.push_back(key); }

void PushText(std::string_view text) {
  for (char c : text) Script.push_back(CharKey(static_cast<unsigned char>(c)));
}

std::size_t PendingKeys() { return Script.size(); }

}  // namespace kestrel
