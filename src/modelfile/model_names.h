// The words a model file is written in, shared by its reader and writer: the
// names of the member load kinds, the rules for names, JSON paths and numbers
// as messages show them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrel {

// The name of a member load kind in a model: its ModelName in the table of
// kinds, or "none" for a type no kind has (a load row left empty in the
// dialogue, which loads nothing).
std::string_view LoadKindName(float loadType);
// The LoadType of a kind's name ("none" 0) in a model of the version given;
// none for a name of no kind there. Version 1 holds the kinds frame files
// hold, version 2 every kind.
std::optional<int> LoadKindNamed(std::string_view name, int version);
// "none, point, uniform, ...": the names of a version, for a message.
std::string LoadKindList(int version);
// The key of a member load's value in a model: "total" for a kind whose
// LoadWeight is its total, "intensity" for one given per length, "moment"
// for a concentrated moment (and "total" for "none").
std::string_view LoadValueKey(float loadType);

// What a name must be: a load case's (that combination expressions can name:
// IsCaseName), or any other's (combinations, groups, sections, materials:
// letters, digits and "_", "-", "." , "+" and "/", starting with a letter, a
// digit or "_"); either at most ModelNameLimit characters.
enum class NameRule { Case, Name };
// Empty for a name that follows the rule; otherwise what a name must be.
std::string NameFault(std::string_view name, NameRule rule);

// Text from the file made safe for a message on a terminal: a double quote and
// a backslash escaped as in JSON, control characters (C0, DEL and C1) as
// \u00XX; with bytes (for a message that quotes text that may not be UTF-8),
// quotes and backslashes left as they are, and any byte from 0x80 as \xHH.
std::string Escaped(std::string_view text, bool bytes = false);

// A key in a JSON path after what comes before it: ".key" ("key" first), or
// ["key"] for a key that is not a letter or "_" followed by letters, digits
// and "_".
std::string PathKey(std::string_view key, bool first);

// The shortest text that reads back as the number.
std::string ShownNumber(float value);
std::string ShownNumber(double value);

}  // namespace kestrel
