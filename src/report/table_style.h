// How the result tables are written beyond the printed report, which takes the
// default: round-off as zero, and rows of units.
#pragma once

#include <string>

#include "format/number_columns.h"
#include "format/units.h"

namespace kestrel {

// What the tables write beyond the printed report, which takes neither: with
// RoundOff, each result as RoundOffScales::Shown gives it (round-off as zero);
// with units named, a row of units under each table's column heads (UnitsRow),
// spelt as Spelling says, and the modulus's unit after it.
struct TableStyle {
  const RoundOffScales* RoundOff = nullptr;
  Units UnitNames;
  UnitSpelling Spelling = UnitSpelling::Ascii;
  // The tables beyond the printed report's keep to its 76 columns.
  bool PrinterWidth = false;
  // The value of the group as the tables write it.
  double Shown(ValueGroup group, double value) const {
    return RoundOff == nullptr ? value : RoundOff->Shown(group, value);
  }
  std::string Unit(Quantity quantity) const { return UnitText(UnitNames, quantity, Spelling); }
  bool Labelled() const { return UnitNames.Named(); }
};

}  // namespace kestrel
