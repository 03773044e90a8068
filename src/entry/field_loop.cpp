#include "entry/field_loop.h"

#include "platform/console.h"
#include "platform/cp437.h"
#include "shell/screen_helpers.h"

namespace kestrel {

void RunFieldLoop(int fieldCount, const std::function<void(int field)>& editField) {
  int field = 1;
  for (;;) {
    FieldExit = FieldEnter;
    editField(field);
    if (FieldExit == FieldF10) return;
    const int step = FieldExit == FieldEnter ? FieldDown : FieldExit;
    field = WrapIndex(field + step, fieldCount);
  }
}

float EditNumberAt(int row, int column, float value, float low, float high, int width,
                   NumberField kind) {
  Locate(row, column);
  if (low > high) return GetNumber("", value, value, value, width, NumberField::Any);
  return GetNumber("", value, low, high, width, kind);
}

std::string EditSavedTextAt(int row, int column, const std::string& text, int width) {
  Locate(row, column);
  return GetText("", text, width, TextField::Saved);
}

void ShowEntryHelp() {
  SetColor(Black, Brown);
  ShowLineEditHelp();
  SetColor(LightGrey, Black);
}

void DrawDoubleRule(int row) { PrintAt(row, 1, Cp("╞") + RepeatGlyph("═", 78) + Cp("╡")); }

}  // namespace kestrel
