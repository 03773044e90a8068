/*
 * Moves the user through the fields of an entry form: the editors here put the cursor in place,
 * store what was entered and return the exit code by which RunFieldLoop picks the next field.
 */
#include "entry/field_loop.h"

#include "platform/console.h"
#include "platform/cp437.h"
#include "shell/screen_helpers.h"

namespace kestrel {

void RunFieldLoop(int fieldCount, const std::function<int(int field)>& editField) {
  int field = 1;
  for (;;) {
    const int exit = editField(field);
    if (exit == FieldF10) return;
    // Apart from F10 and Enter, the exit code is itself the step added to the field number.
    const int step = exit == FieldEnter ? FieldDown : exit;
    field = WrapIndex(field + step, fieldCount);
  }
}

int EditNumberAt(int row, int column, float& value, float low, float high, int width,
                 NumberField kind) {
  Locate(row, column);
  // A range that holds no value accepts only the value shown.
  const FieldEntry<float> entry = low > high
                                      ? GetNumber("", value, value, value, width, NumberField::Any)
                                      : GetNumber("", value, low, high, width, kind);
  // Stored on every exit, F10 included.
  value = entry.Value;
  return entry.Exit;
}

int EditSavedTextAt(int row, int column, std::string& text, int width) {
  Locate(row, column);
  FieldEntry<std::string> entry = GetText("", text, width, TextField::Saved);
  text = std::move(entry.Value);
  return entry.Exit;
}

void ShowEntryHelp() {
  SetColor(Black, Brown);
  ShowLineEditHelp();
  SetColor(LightGrey, Black);
}

void DrawDoubleRule(int row) { PrintAt(row, 1, Cp("╞") + RepeatGlyph("═", 78) + Cp("╡")); }

}  // namespace kestrel
