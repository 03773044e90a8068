/*
 * Turns load kinds, names, keys and numbers into the words of a model file and its messages, and
 * load kind names back into numbers. The load kind functions work from one shared table of kinds;
 * where a version is given, a kind that frame files do not hold is left out below
 * SupportsAndLoadsVersion, and "none" stands for a type the table lacks. PathKey quotes a key
 * through Escaped, so that odd characters in it show as escapes. Nothing here keeps state, so the
 * calls need no order.
 */
#include "modelfile/model_names.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "analysis/combination_text.h"
#include "model/load_kinds.h"
#include "modelfile/model_file.h"

namespace kestrel {
namespace {

constexpr std::string_view NoKind = "none";

bool IsNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.' || c == '+' || c == '/';
}

// Version 1 holds the kinds of frame files; version 2 adds the others.
bool InVersion(const LoadKindInfo& kind, int version) {
  return kind.InFrameFiles || version >= SupportsAndLoadsVersion;
}

template <class Number>
std::string Shortest(Number value) {
  // Given no format or precision, to_chars writes the shortest text that reads back as the same
  // value of that type, so a float 0.1 shows as 0.1; widened to double first it would show as
  // 0.10000000149011612. 64 characters leave ample room.
  char text[64];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

}  // namespace

std::string_view LoadKindName(float loadType) {
  const LoadKindInfo* kind = FindLoadKind(loadType);
  return kind == nullptr ? NoKind : kind->ModelName;
}

std::optional<int> LoadKindNamed(std::string_view name, int version) {
  if (name == NoKind) return 0;
  for (const LoadKindInfo& kind : LoadKinds()) {
    if (kind.ModelName == name && InVersion(kind, version)) return kind.Number;
  }
  return std::nullopt;
}

std::string LoadKindList(int version) {
  std::string list(NoKind);
  for (const LoadKindInfo& kind : LoadKinds()) {
    if (InVersion(kind, version)) list.append(", ").append(kind.ModelName);
  }
  return list;
}

std::string_view LoadValueKey(float loadType) {
  const LoadKindInfo* kind = FindLoadKind(loadType);
  if (kind == nullptr) return "total";
  // A concentrated moment is told by its axis, whatever its measure; only the others are split
  // into total and intensity.
  if (kind->Axis == LoadAxis::About) return "moment";
  return kind->Measure == LoadMeasure::Total ? "total" : "intensity";
}

std::string NameFault(std::string_view name, NameRule rule) {
  const std::string limit = " (at most " + std::to_string(ModelNameLimit) + ")";
  if (rule == NameRule::Case) {
    if (IsCaseName(name) && name.size() <= ModelNameLimit) return {};
    return "a load case's name is a letter or \"_\" followed by letters, digits and \"_\"" + limit;
  }
  const bool allowed = !name.empty() && name.size() <= ModelNameLimit &&
                       std::all_of(name.begin(), name.end(), IsNameCharacter) &&
                       name.front() != '-' && name.front() != '.' && name.front() != '+' &&
                       name.front() != '/';
  if (allowed) return {};
  return "a name is letters, digits and \"_\", \"-\", \".\", \"+\", \"/\", starting with a "
         "letter, a digit or \"_\"" +
         limit;
}

std::string Escaped(std::string_view text, bool bytes) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const bool c1 = c == 0xC2 && i + 1 < text.size() &&
                    static_cast<unsigned char>(text[i + 1]) < 0xA0 && !bytes;
    if ((c == '"' || c == '\\') && !bytes) {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F || c1) {
      const unsigned code = c1 ? static_cast<unsigned char>(text[++i]) : c;
      out += "\\u00";
      out += Hex[code >> 4];
      out += Hex[code & 15];
    } else if (c >= 0x80 && bytes) {
      out += "\\x";
      out += Hex[c >> 4];
      out += Hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string PathKey(std::string_view key, bool first) {
  if (IsCaseName(key)) {
    std::string plain = first ? "" : ".";
    plain += key;
    return plain;
  }
  std::string quoted = "[\"";
  quoted += Escaped(key);
  quoted += "\"]";
  return quoted;
}

std::string ShownNumber(float value) { return Shortest(value); }
std::string ShownNumber(double value) { return Shortest(value); }

}  // namespace kestrel
