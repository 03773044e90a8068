#include "format/units.h"

#include "format/text.h"

namespace kestrel {
namespace {

constexpr std::size_t MaxUnitName = 12;  // characters

bool AsciiLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The length of the well-formed UTF-8 sequence of two to four bytes at the
// start of text that is not a C1 control, the no-break space or a sign of
// multiplication or division; 0 when there is none.
std::size_t WideCharacter(std::string_view text) {
  const std::size_t length = text.empty() ? 0 : Utf8SequenceLength(text, 0);
  if (length < 2) return 0;
  // U+0080..U+00A0 are controls and the no-break space; U+00D7 and U+00F7 are
  // the signs of multiplication and division.
  if (text[0] == '\xC2' && static_cast<unsigned char>(text[1]) <= 0xA0) return 0;
  if (text[0] == '\xC3' && (text[1] == '\x97' || text[1] == '\xB7')) return 0;
  return length;
}

// Why name is not a unit's name; empty when it is one.
std::string NameFault(std::string_view name, const char* what) {
  if (name.empty()) return std::string("the ") + what + " unit is missing";
  std::size_t characters = 0;
  for (std::size_t i = 0; i < name.size(); ++characters) {
    const auto c = static_cast<unsigned char>(name[i]);
    std::size_t length = AsciiLetter(c) ? 1 : 0;
    if (length == 0 && i > 0 && ((c >= '0' && c <= '9') || c == '.' || c == '_')) length = 1;
    if (length == 0 && c >= 0x80) length = WideCharacter(name.substr(i));
    if (length == 0) {
      return std::string("the ") + what + " unit \"" + std::string(name) +
             "\" may hold only letters, then letters, digits, \".\" and \"_\"";
    }
    i += length;
  }
  if (characters > MaxUnitName) {
    return std::string("the ") + what + " unit \"" + std::string(name) + "\" is longer than " +
           std::to_string(MaxUnitName) + " characters";
  }
  return {};
}

}  // namespace

std::optional<std::string> ParseUnits(std::string_view text, Units& units) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos) {
    return "expected FORCE,LENGTH, such as kN,m";
  }
  const std::string_view force = text.substr(0, comma), length = text.substr(comma + 1);
  for (const auto& [name, what] : {std::pair{force, "force"}, std::pair{length, "length"}}) {
    if (std::string fault = NameFault(name, what); !fault.empty()) return fault;
  }
  units.Force = std::string(force);
  units.Length = std::string(length);
  return std::nullopt;
}

std::string UnitText(const Units& units, Quantity quantity, UnitSpelling spelling) {
  if (!units.Named()) return {};
  const bool utf8 = spelling == UnitSpelling::Utf8;
  const std::string& f = units.Force;
  const std::string& l = units.Length;
  switch (quantity) {
    case Quantity::Force:
      return f;
    case Quantity::Length:
      return l;
    case Quantity::Moment:
      return f + (utf8 ? "\xC2\xB7" : "*") + l;
    case Quantity::Distributed:
      return f + "/" + l;
    case Quantity::Stress:
      return f + "/" + l + (utf8 ? "\xC2\xB2" : "^2");
    case Quantity::Area:
      return l + (utf8 ? "\xC2\xB2" : "^2");
    case Quantity::Inertia:
      return l + (utf8 ? "\xE2\x81\xB4" : "^4");
    case Quantity::Rotation:
      return "rad";
  }
  return {};
}

std::string WithUnit(std::string_view value, const Units& units, Quantity quantity,
                     UnitSpelling spelling) {
  const std::string unit = UnitText(units, quantity, spelling);
  return unit.empty() ? std::string(value) : std::string(value) + " " + unit;
}

}  // namespace kestrel
