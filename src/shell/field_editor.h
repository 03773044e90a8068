// The field line editor through which all typed input passes.
#pragma once

#include <string>
#include <string_view>

namespace kestrel {

// The key that left a field: -1 Up, 0 Enter, 1 Down, 3 F10. A form moves to
// the field WrapIndex(field + exit) (Enter as Down) and ends on F10.
constexpr int FieldUp = -1;
constexpr int FieldEnter = 0;
constexpr int FieldDown = 1;
constexpr int FieldF10 = 3;

// What an editor returns: the value accepted and the key that left the field.
template <class T>
struct FieldEntry {
  T Value{};
  int Exit = FieldEnter;
};

// Edits the text at the cursor within width columns and returns it with the
// key that left it. The caller has written the default at the field start and
// left the cursor there. Ctrl+C throws ExitRequested. F9 shows the sketch where
// it is offered (shell/sketch_key.h) and goes on editing the field as it was.
FieldEntry<std::string> EditField(const std::string& defaultText, int width);

// What a text field may hold.
enum class TextField {
  Any,
  Saved,  // kept in frame files: a double quote cannot be stored, so it is refused
};

// Writes the prompt at the cursor, shows the default cut to width and edits it.
FieldEntry<std::string> GetText(std::string_view prompt, const std::string& defaultText, int width,
                                TextField kind = TextField::Any);

// GetText for a field of width characters that has only columns columns on its
// row (columns < width): writes the prompt, and the field after it shows the
// part of the text around the cursor, scrolling sideways so that the cursor is
// always within those columns; nothing is drawn beyond them. Every editing key
// works as in EditField. On return the field shows the text's beginning and the
// cursor is at the field start.
FieldEntry<std::string> GetScrollingText(std::string_view prompt, const std::string& defaultText,
                                         int width, int columns);

// What a numeric field may hold.
enum class NumberField {
  Any,
  Whole,  // counts, joint numbers, flags, load types: a fraction is a bad entry
};

// Writes the prompt, shows the first width characters of NumberText(value) and
// edits until the entry is a number within low..high (bad entries beep and show
// the default again). A field left with its text unchanged returns value itself,
// exactly, provided value passes the same checks (finite, within low..high, whole
// for NumberField::Whole); otherwise that too is a bad entry. An edited text is
// read as its longest leading number; one that a float cannot hold (magnitude
// above FLT_MAX, or nonzero and so small it would be stored as 0) is a bad entry,
// so no infinity or NaN is ever returned, and -0 is returned as 0.
FieldEntry<float> GetNumber(std::string_view prompt, float value, float low, float high, int width,
                            NumberField kind = NumberField::Any);

}  // namespace kestrel
