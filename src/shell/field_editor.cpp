#include "shell/field_editor.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <functional>
#include <string>

#include "core/errors.h"
#include "format/masks.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "shell/sketch_key.h"

namespace kestrel {
namespace {

// A printable character the field refuses, beyond those the editor refuses anyway.
using CharacterFilter = std::function<bool(char)>;

bool IsWordSeparator(char c) {
  return std::string_view(" `~!@#$%^&*()_-+=|\\{[}]:;<,>.?/\"").find(c) != std::string_view::npos;
}

void MoveCursor(int columns) { Locate(CursorRow(), CursorColumn() + columns); }

// Writes text at the cursor and leaves the cursor where it was.
void WriteInPlace(std::string_view text) {
  const int row = CursorRow();
  const int column = CursorColumn();
  Print(text);
  Locate(row, column);
}

std::string Blanks(std::size_t count) { return std::string(count, ' '); }

struct FieldState {
  std::string Text;
  std::size_t P = 1;  // 1-based; Text.size() + 1 stands after the last character
  bool InsertMode = false;
  // A scrolling field shows Columns characters of the text, from Offset + 1 on,
  // at (Row, Start) and is drawn whole after every key. 0 for a field that lies
  // whole on the screen, which each key updates in place.
  std::size_t Columns = 0;
  std::size_t Offset = 0;
  int Row = 0;
  int Start = 0;

  // The in-place updates of a whole field; a scrolling one is drawn by ShowWindow.
  void Move(int columns) const {
    if (Columns == 0) MoveCursor(columns);
  }
  void Write(std::string_view text) const {
    if (Columns == 0) WriteInPlace(text);
  }
};

// Draws the part of a scrolling field that holds the cursor, the window as full
// as the text allows, and puts the cursor on its column.
void ShowWindow(FieldState& f) {
  const std::size_t cursor = f.P - 1;
  const std::size_t positions = f.Text.size() + 1;  // the one after the text included
  f.Offset = std::min(f.Offset, positions > f.Columns ? positions - f.Columns : 0);
  if (cursor < f.Offset) f.Offset = cursor;
  if (cursor >= f.Offset + f.Columns) f.Offset = cursor + 1 - f.Columns;
  const std::string_view shown =
      std::string_view(f.Text).substr(std::min(f.Offset, f.Text.size()), f.Columns);
  Locate(f.Row, f.Start);
  Print(std::string(shown) + Blanks(f.Columns - shown.size()));
  Locate(f.Row, f.Start + static_cast<int>(cursor - f.Offset));
}

void WordLeft(FieldState& f) {
  if (f.P <= 1) return;
  const std::size_t p0 = f.P;
  std::size_t p = p0 - 1;
  if (p > 1) --p;
  while (p > 1) {
    if (IsWordSeparator(f.Text[p - 1])) {
      ++p;
      break;
    }
    --p;
  }
  f.P = p;
  f.Move(-static_cast<int>(p0 - p));
}

void WordRight(FieldState& f) {
  const std::size_t length = f.Text.size();
  if (f.P > length) return;
  const std::size_t p0 = f.P;
  std::size_t p = p0;
  bool separator = false;
  while (p < length) {
    ++p;
    if (IsWordSeparator(f.Text[p - 1])) {
      ++p;
      separator = true;
      break;
    }
  }
  if (!separator) ++p;
  f.P = p;
  f.Move(static_cast<int>(p - p0));
}

void TypeCharacter(FieldState& f, char c, std::size_t width) {
  const std::size_t length = f.Text.size();
  if (!f.InsertMode) {
    if (f.P > length) {
      if (length >= width) {
        Beep();
        return;
      }
      f.Text += c;
    } else {
      f.Text[f.P - 1] = c;
    }
    f.Write(std::string(1, c));
    f.Move(1);
    ++f.P;
    return;
  }
  if (length >= width) {
    Beep();
    return;
  }
  f.Text.insert(f.P - 1, 1, c);
  f.Write(std::string_view(f.Text).substr(f.P - 1));
  f.Move(1);
  ++f.P;
}

void Restore(FieldState& f, const std::string& defaultText) {
  f.Move(-static_cast<int>(f.P - 1));
  f.Write(Blanks(f.Text.size()));
  f.Write(defaultText);
  f.Text = defaultText;
  f.P = 1;
}

// Handles one extended key; true when it leaves the field.
bool HandleExtendedKey(FieldState& f, int code, int& exit) {
  const std::size_t length = f.Text.size();
  switch (code) {
    case Keys::Left.Code:
      if (f.P > 1) {
        f.Move(-1);
        --f.P;
      }
      return false;
    case Keys::Right.Code:
      if (f.P <= length) {
        f.Move(1);
        ++f.P;
      }
      return false;
    case Keys::CtrlLeft.Code:
      WordLeft(f);
      return false;
    case Keys::CtrlRight.Code:
      WordRight(f);
      return false;
    case Keys::Home.Code:
      f.Move(-static_cast<int>(f.P - 1));
      f.P = 1;
      return false;
    case Keys::End.Code:
      f.Move(static_cast<int>(length + 1) - static_cast<int>(f.P));
      f.P = length + 1;
      return false;
    case Keys::Ins.Code:
      f.InsertMode = !f.InsertMode;
      return false;
    case Keys::Del.Code:
      if (f.P <= length) {
        f.Text.erase(f.P - 1, 1);
        f.Write(std::string(std::string_view(f.Text).substr(f.P - 1)) + " ");
      }
      return false;
    case Keys::CtrlEnd.Code:
      if (f.P <= length) {
        f.Write(Blanks(length - f.P + 1));
        f.Text.resize(f.P - 1);
      }
      return false;
    case Keys::Up.Code:
      exit = FieldUp;
      return true;
    case Keys::Down.Code:
      exit = FieldDown;
      return true;
    case Keys::F10.Code:
      exit = FieldF10;
      return true;
    case Keys::F9.Code:
      // The sketch leaves the field as it was: its text, cursor and mode.
      if (!OpenSketch()) Beep();
      return false;
    default:
      Beep();
      return false;
  }
}

// Edits the field whose text stands at the cursor. columns > 0 makes it a
// scrolling field of that many columns, drawn here.
FieldEntry<std::string> Edit(const std::string& defaultText, int width,
                             const CharacterFilter& refused, int columns = 0) {
  const std::size_t limit = width > 0 ? static_cast<std::size_t>(width) : 0;
  FieldState f{.Text = defaultText, .P = 1, .InsertMode = false};
  int exit = FieldEnter;
  if (columns > 0) {
    f.Columns = static_cast<std::size_t>(columns);
    f.Row = CursorRow();
    f.Start = CursorColumn();
  }
  for (;;) {
    if (f.Columns > 0) ShowWindow(f);
    const Key key = ReadKey();
    if (key.Extended) {
      if (HandleExtendedKey(f, key.Code, exit)) break;
      continue;
    }
    if (key == Keys::Enter) {
      exit = FieldEnter;
      break;
    }
    if (key == Keys::CtrlC) throw ExitRequested{130};
    const int code = key.Code;
    if (key == Keys::Backspace) {
      if (f.P > 1) {
        f.Text.erase(f.P - 2, 1);
        f.Move(-1);
        --f.P;
        f.Write(std::string(std::string_view(f.Text).substr(f.P - 1)) + " ");
      }
    } else if (key == Keys::Esc) {
      Restore(f, defaultText);
    } else if (code < 32 || code > 126 || refused(static_cast<char>(code))) {
      Beep();
    } else {
      TypeCharacter(f, static_cast<char>(code), limit);
    }
  }
  f.Move(-static_cast<int>(f.P - 1));
  if (f.Columns > 0) {
    // Left showing its beginning, the cursor at the field start.
    f.P = 1;
    f.Offset = 0;
    ShowWindow(f);
  }
  return {std::move(f.Text), exit};
}

// Writes the default at the cursor, which is the field start, and leaves the
// cursor there, visible.
void ShowDefault(std::string_view text) {
  WriteInPlace(text);
  ShowCursor();
}

std::string FirstCharacters(const std::string& text, int width) {
  return text.substr(0, width > 0 ? static_cast<std::size_t>(width) : 0);
}

// The value of the longest leading part of text that forms a number (optional
// sign, digits with at most one point, optional exponent with its digits);
// 0 when no leading part does. Fails when that value is beyond double range.
bool LeadingNumber(std::string_view text, double& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  const std::size_t mantissaStart = i;
  std::size_t digits = 0;
  bool point = false;
  while (i < text.size()) {
    if (text[i] >= '0' && text[i] <= '9') {
      ++digits;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
    ++i;
  }
  value = 0;
  if (digits == 0) return true;
  std::size_t end = i;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    const std::size_t exponentDigits = j;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
    if (j > exponentDigits) end = j;
  }
  const char* first = text.data() + mantissaStart;
  const auto result = std::from_chars(first, text.data() + end, value);
  if (result.ec != std::errc() || result.ptr != text.data() + end) return false;
  if (negative) value = -value;
  return true;
}

// Reads an edited number entry; false for a bad entry.
bool ReadEntry(const std::string& entry, float low, float high, NumberField kind, float& result) {
  if (entry.find_first_not_of("-+.1234567890eE") != std::string::npos) return false;
  double value = 0;
  if (!LeadingNumber(entry, value)) return false;
  // What a float cannot hold is refused rather than stored as infinity or as 0.
  if (!(std::fabs(value) <= static_cast<double>(FLT_MAX))) return false;
  float number = static_cast<float>(value);
  if (value != 0 && number == 0) return false;
  if (number == 0) number = 0;  // no negative zero
  if (!(number >= low && number <= high)) return false;
  if (kind == NumberField::Whole && number != std::trunc(number)) return false;
  result = number;
  return true;
}

// The value given to the field passes the same checks as an entry would.
bool AcceptsGivenValue(float value, float low, float high, NumberField kind) {
  if (!std::isfinite(value) || !(value >= low && value <= high)) return false;
  return kind != NumberField::Whole || value == std::trunc(value);
}

}  // namespace

FieldEntry<std::string> EditField(const std::string& defaultText, int width) {
  return Edit(defaultText, width, [](char) { return false; });
}

FieldEntry<std::string> GetText(std::string_view prompt, const std::string& defaultText, int width,
                                TextField kind) {
  Print(prompt);
  const std::string shown = FirstCharacters(defaultText, width);
  ShowDefault(shown);
  if (kind == TextField::Saved) {
    return Edit(shown, width, [](char c) { return c == '"'; });
  }
  return EditField(shown, width);
}

FieldEntry<std::string> GetScrollingText(std::string_view prompt, const std::string& defaultText,
                                         int width, int columns) {
  Print(prompt);
  ShowCursor();
  return Edit(
      FirstCharacters(defaultText, width), width, [](char) { return false; }, columns);
}

FieldEntry<float> GetNumber(std::string_view prompt, float value, float low, float high, int width,
                            NumberField kind) {
  Print(prompt);
  const std::string shown = FirstCharacters(NumberText(value), width);
  const int row = CursorRow();
  const int start = CursorColumn();
  ShowDefault(shown);
  for (;;) {
    const FieldEntry<std::string> edited = EditField(shown, width);
    const std::string& entry = edited.Value;
    // An untouched field keeps its value exactly: the shown text may be cut or
    // rounded, and reading it back would change the value.
    if (entry == shown) {
      if (AcceptsGivenValue(value, low, high, kind)) return {value, edited.Exit};
    } else {
      float result = 0;
      if (ReadEntry(entry, low, high, kind, result)) return {result, edited.Exit};
    }
    Beep();
    Locate(row, start);
    WriteInPlace(shown + Blanks(entry.size() > shown.size() ? entry.size() - shown.size() : 0));
  }
}

}  // namespace kestrel
