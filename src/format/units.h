// The names of the units that values are labelled with. The program itself
// has no units: every value is in the one consistent set the user chose, and
// the results come out in it. --units FORCE,LENGTH names that set, so that
// pictures and texts can say it; it changes no number. Without it nothing is
// labelled.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrel {

struct Units {
  std::string Force;   // "kN"; empty when no units were named
  std::string Length;  // "m"
  bool Named() const { return !Force.empty() && !Length.empty(); }
};

// What a value measures, for its unit.
enum class Quantity {
  Force,        // FORCE
  Length,       // LENGTH: coordinates, distances, translations
  Moment,       // FORCE·LENGTH
  Distributed,  // FORCE/LENGTH: the intensity of a distributed load
  Stress,       // FORCE/LENGTH²: the modulus of elasticity
  Area,         // LENGTH²
  Inertia,      // LENGTH⁴
  Rotation,     // rad
};

// How a unit is written: with the middle dot and superscripts of UTF-8
// ("kN·m", "m⁴"), or in ASCII for texts that must stay in it ("kN*m", "m^4").
enum class UnitSpelling { Utf8, Ascii };

// Parses "FORCE,LENGTH" (kN,m; N,mm; kip,in): two names of 1 to 12
// characters each, letters (of ASCII, or UTF-8 letters such as µ), digits and
// "." or "_", the first a letter. Returns the fault in words when the text is
// not such a pair, and leaves units alone.
std::optional<std::string> ParseUnits(std::string_view text, Units& units);

// The unit of a quantity ("kN·m"); empty when no units were named.
std::string UnitText(const Units& units, Quantity quantity,
                     UnitSpelling spelling = UnitSpelling::Utf8);

// value followed by a blank and the unit of the quantity ("25.2 kN·m"), or
// value alone when no units were named.
std::string WithUnit(std::string_view value, const Units& units, Quantity quantity,
                     UnitSpelling spelling = UnitSpelling::Utf8);

}  // namespace kestrel
