// The field loop shared by the entry screens, the two ways a field is edited
// on them, their line-editing help and the double rule of the joint and member
// screens.
#pragma once

#include <functional>
#include <string>

#include "shell/field_editor.h"

namespace kestrel {

// Runs an entry form of fieldCount fields from field 1. editField(field) places
// the cursor on that field, edits it and returns the key that left it. Enter
// and Down go to the next field, Up to the previous one, both wrapping around;
// F10 ends the loop, the only way to leave.
void RunFieldLoop(int fieldCount, const std::function<int(int field)>& editField);

// Edits value at (row, column) with GetNumber and an empty prompt, stores the
// accepted value and returns the key that left the field. A range that holds
// no value (low > high: the supported joints while no frame exists) accepts
// only the value shown, so that the field can still be left.
int EditNumberAt(int row, int column, float& value, float low, float high, int width,
                 NumberField kind = NumberField::Any);

// Edits a text that is kept in frame files at (row, column) with GetText and an
// empty prompt (a double quote is refused, as the file cannot hold one), stores
// it and returns the key that left the field.
int EditSavedTextAt(int row, int column, std::string& text, int width);

// The line-editing help box on rows 19 to 25 in black on brown; leaves light
// grey on black.
void ShowEntryHelp();

// The double rule across the whole row, "╞", 78 "═" and "╡", in the colours set.
void DrawDoubleRule(int row);

}  // namespace kestrel
