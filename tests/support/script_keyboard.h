// A scripted key source: tests queue keys, the program reads them in order.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "platform/keyboard.h"

namespace kestrel {

// Thrown by ReadKey when a script has no keys left, so that a test run that
// waits for more input ends instead of hanging.
struct ScriptExhausted {};

// Makes the script the key source and empties it, with no observer.
void UseScriptKeyboard();
// Called each time the program reads a key, before it is taken: to look at
// the screen the key is typed on.
void SetKeyReadObserver(std::function<void()> observer);
void PushKey(Key key);
// Queues each byte of the text as a character key.
void PushText(std::string_view text);
std::size_t PendingKeys();

}  // namespace kestrel
