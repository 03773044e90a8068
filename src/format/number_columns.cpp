#include "format/number_columns.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kestrel {
namespace {

// The power of ten of the first digit of |value| once it is rounded to
// ColumnDigits significant digits (9.9996 has 1: it is written 10.00).
int LeadingPower(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*E", ColumnDigits - 1, std::fabs(value));
  const char* e = std::strchr(text, 'E');
  return e == nullptr ? 0 : std::atoi(e + 1);
}

}  // namespace

void ColumnRange::Add(double value) {
  if (!std::isfinite(value)) return;
  const double size = std::fabs(value);
  Largest = std::max(Largest, size);
  if (size > 0) Smallest = std::min(Smallest, size);
}

ColumnForm FormOf(const ColumnRange& range) {
  if (!(range.Largest > 0)) return {false, 0};
  const int decimals = std::max(0, ColumnDigits - 1 - LeadingPower(range.Smallest));
  // The digits before the point of the largest value written with the
  // decimals (a lone "0" counts): the fixed text, sign aside, is at most
  // MostColumnDigits + 1 characters, never wider than the exponent form.
  char text[512];
  std::snprintf(text, sizeof text, "%.*f", decimals, range.Largest);
  const int whole = static_cast<int>(std::strcspn(text, "."));
  const bool fits = whole + decimals <= MostColumnDigits;
  if (!fits) return {true, ColumnDigits - 1};
  return {false, decimals};
}

std::string ColumnText(double value, const ColumnForm& form) {
  if (!std::isfinite(value)) return "-";
  value += 0.0;  // no "-0"
  char text[512];
  if (form.Exponent) {
    std::snprintf(text, sizeof text, "%.*E", form.Decimals, value);
  } else {
    std::snprintf(text, sizeof text, "%.*f", form.Decimals, value);
  }
  std::string out(text);
  // A negative value that rounds to zero keeps no sign.
  if (out[0] == '-' && out.find_first_not_of("-0.E+") == std::string::npos) out.erase(0, 1);
  return out;
}

}  // namespace kestrel
