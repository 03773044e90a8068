// Placeholder until the field editor is built.
#include "shell/field_editor.h"

#include "platform/console.h"

namespace kestrel {

std::string EditField(const std::string& defaultText, int) {
  FieldExit = FieldF10;
  return defaultText;
}
std::string GetText(std::string_view prompt, const std::string& defaultText, int width, TextField) {
  Print(prompt);
  return EditField(defaultText, width);
}
float GetNumber(std::string_view prompt, float value, float, float, int, NumberField) {
  Print(prompt);
  FieldExit = FieldF10;
  return value;
}

}  // namespace kestrel
