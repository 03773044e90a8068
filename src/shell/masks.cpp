/*
 * Writes numbers and texts as fixed-column text. A number is first expanded to its exact decimal
 * digits and rounded there, and only then laid out in positional or exponent form. NumberText
 * gives the plain form, RightNumber justifies it, and FittedNumber falls back on fewer digits when
 * it is too long. FormatMask walks a mask from left to right and pairs each field it meets with
 * the next value. No state is kept between calls.
 */
#include "shell/masks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/decimal.h"
#include "core/errors.h"
#include "shell/screen_helpers.h"

namespace kestrel {
namespace {

// A negative count gives an empty text; FormatNumber relies on this when the digits run past the
// point.
std::string Zeros(int count) {
  return std::string(static_cast<std::size_t>(std::max(0, count)), '0');
}

// Plain positional text of a rounded number: no "0" before the point.
std::string PositionalText(const Decimal& number) {
  // The value is 0.Digits times ten to the power Exponent. With Digits "125", Exponent 2 gives
  // 12.5, 4 gives 1250 and -1 gives .0125.
  const int n = static_cast<int>(number.Digits.size());
  const int e = number.Exponent;
  if (e >= n) return number.Digits + Zeros(e - n);
  if (e <= 0) return "." + Zeros(-e) + number.Digits;
  return number.Digits.substr(0, static_cast<std::size_t>(e)) + "." +
         number.Digits.substr(static_cast<std::size_t>(e));
}

// Digits must not be empty, as the first is read unchecked; zero is dealt with before either
// caller gets here. One digit moves in front of the point, hence Exponent - 1: "15" with Exponent
// 8 gives 1.5E+07.
std::string ExponentText(const Decimal& number) {
  std::string text(1, number.Digits[0]);
  if (number.Digits.size() > 1) text += "." + number.Digits.substr(1);
  const int power = number.Exponent - 1;
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "E%c%02d", power < 0 ? '-' : '+', std::abs(power));
  return text + exponent;
}

std::string NonFiniteText(double x) {
  if (std::isnan(x)) return "NaN";
  return x < 0 ? "-Inf" : "Inf";
}

// The number rounded to significant digits and written in the shortest
// positional or exponent form that fits width, or empty if none fits.
std::string FittedText(float x, int significant, int width) {
  Decimal number = ExactDecimal(std::fabs(static_cast<double>(x)));
  RoundDigits(number, significant);
  const std::string sign = x < 0 ? "-" : "";
  const std::string positional = sign + PositionalText(number);
  if (static_cast<int>(positional.size()) <= width) return positional;
  const std::string exponent = sign + ExponentText(number);
  if (static_cast<int>(exponent.size()) <= width) return exponent;
  return {};
}

// ---- masks -----------------------------------------------------------------

struct NumericField {
  int Width = 0;
  int Decimals = 0;
  bool HasPoint = false;
  bool Plus = false;
};

// A "+" opens a field only directly before "#". A "." never does, so ".##" copies the point and
// then starts a two-column field.
bool IsNumericStart(std::string_view mask, std::size_t i) {
  if (mask[i] == '#') return true;
  return mask[i] == '+' && i + 1 < mask.size() && mask[i + 1] == '#';
}

// The numeric field that starts at i; i is left just after it.
NumericField ReadNumericField(std::string_view mask, std::size_t& i) {
  const std::size_t start = i;
  NumericField field;
  if (mask[i] == '+') {
    field.Plus = true;
    ++i;
  }
  // A second point ends the field: "#.#.#" is a field of three columns, a copied point and a field
  // of one column.
  while (i < mask.size() && (mask[i] == '#' || (mask[i] == '.' && !field.HasPoint))) {
    if (mask[i] == '.') {
      field.HasPoint = true;
    } else if (field.HasPoint) {
      ++field.Decimals;
    }
    ++i;
  }
  // The sign and point columns count too: "+##.##" is 6 wide with 2 decimals.
  field.Width = static_cast<int>(i - start);
  return field;
}

// Width of a backslash text field starting at i ("\", blanks, "\"), or 0 when
// the backslash does not open one.
int BackslashFieldWidth(std::string_view mask, std::size_t i) {
  std::size_t j = i + 1;
  while (j < mask.size() && mask[j] == ' ') ++j;
  if (j >= mask.size() || mask[j] != '\\') return 0;
  return static_cast<int>(j - i + 1);
}

std::string FormatNumber(const NumericField& field, double value) {
  if (!std::isfinite(value)) return "%" + NonFiniteText(value);
  Decimal number = ExactDecimal(std::fabs(value));
  // Turns decimals into a count of significant digits: 3.14159 has Exponent 1, so two decimals
  // keep the 3 digits 314. Rounding can carry into a new whole digit, as from 9.999 to 10.00, so
  // Exponent is read again below.
  RoundDigits(number, number.Exponent + field.Decimals);

  std::string whole;
  if (number.Exponent > 0 && !number.Digits.empty()) {
    const int n = static_cast<int>(number.Digits.size());
    whole = number.Digits.substr(0, static_cast<std::size_t>(std::min(n, number.Exponent))) +
            Zeros(number.Exponent - n);
  }
  if (whole.empty()) whole = "0";
  std::string text = whole;
  if (field.HasPoint) {
    std::string decimals;
    for (int place = 1; place <= field.Decimals; ++place) {
      // Places outside Digits are zeros. For 0.05 Exponent is -1, so place 1 has index -1 and
      // gives 0, and place 2 has index 0 and gives 5.
      const int index = number.Exponent + place - 1;
      const bool inside = index >= 0 && index < static_cast<int>(number.Digits.size());
      decimals += inside ? number.Digits[static_cast<std::size_t>(index)] : '0';
    }
    text += "." + decimals;
  }
  // The sign is that of the value before rounding, so -0.001 in "#.##" is -0.00.
  if (value < 0) {
    text.insert(0, 1, '-');
  } else if (field.Plus) {
    text.insert(0, 1, '+');
  }
  // Without a "+" in the mask, a minus sign uses up a "#" column: -0.5 in "#.##" needs five
  // characters for four columns and becomes "%-0.50".
  if (static_cast<int>(text.size()) > field.Width) return "%" + text;
  return std::string(static_cast<std::size_t>(field.Width) - text.size(), ' ') + text;
}

}  // namespace

std::string NumberText(float x) {
  if (x == 0) return "0";
  if (!std::isfinite(x)) return NonFiniteText(static_cast<double>(x));
  Decimal number = ExactDecimal(std::fabs(static_cast<double>(x)));
  RoundDigits(number, 7);
  const int n = static_cast<int>(number.Digits.size());
  const int e = number.Exponent;
  // Whole numbers may have up to 7 digits, others up to 7 decimals. For .01234, n is 4 and e is
  // -1, so its 5 decimals stay positional; .01234567 would need 8 and becomes 1.234567E-02.
  const bool positional = e >= n ? e <= 7 : n - e <= 7;
  const std::string text = positional ? PositionalText(number) : ExponentText(number);
  return x < 0 ? "-" + text : text;
}

std::string RightNumber(float x, int width) {
  if (width <= 0) return {};
  // The blanks in front guarantee at least width characters, so one substr both pads and cuts.
  const std::string text = std::string(static_cast<std::size_t>(width), ' ') + NumberText(x);
  return text.substr(text.size() - static_cast<std::size_t>(width));
}

std::string FittedNumber(float x, int width) {
  if (width <= 0) return {};
  const auto w = static_cast<std::size_t>(width);
  const std::string plain = NumberText(x);
  if (plain.size() <= w) return RightNumber(x, width);
  if (std::isfinite(x)) {
    // Seven digits are tried again because FittedText may use a form NumberText passed over:
    // 1.234567E-02 fits 9 columns as .01234567. In 6 columns -12345.67 gets down to 5 digits,
    // -12346; in 5 columns even -1E+04 is too long and stars result.
    for (int significant = 7; significant >= 1; --significant) {
      const std::string text = FittedText(x, significant, width);
      if (!text.empty()) return std::string(w - text.size(), ' ') + text;
    }
  }
  return std::string(w, '*');
}

std::string FormatMask(std::string_view mask, std::initializer_list<MaskValue> values) {
  std::string out;
  auto value = values.begin();
  // Each branch moves i itself, since fields differ in length.
  for (std::size_t i = 0; i < mask.size();) {
    const char c = mask[i];
    if (c == '_') {
      if (i + 1 < mask.size()) out += mask[i + 1];
      i += 2;
      continue;
    }
    const int textWidth = c == '!' ? 1 : c == '\\' ? BackslashFieldWidth(mask, i) : 0;
    const bool numeric = IsNumericStart(mask, i);
    if (textWidth == 0 && !numeric) {
      out += c;
      ++i;
      continue;
    }
    // A field: the line ends before a field that has no value left.
    if (value == values.end()) break;
    if (numeric) {
      const NumericField field = ReadNumericField(mask, i);
      const auto* number = std::get_if<double>(&value->Value);
      // RaiseError must not return here, as the pointer is dereferenced next.
      if (number == nullptr) RaiseError(ErrTypeMismatch, LocMaskValueType);
      out += FormatNumber(field, *number);
    } else {
      const auto* text = std::get_if<std::string>(&value->Value);
      if (text == nullptr) RaiseError(ErrTypeMismatch, LocMaskValueType);
      // "!" is one column wide: the first character, or a blank for an empty text.
      out += PadRight(*text, static_cast<std::size_t>(textWidth));
      i += static_cast<std::size_t>(textWidth);
    }
    // Plain text after a filled field is still copied up to the next field: "# [#]" with the
    // single value 5 gives "5 [".
    ++value;
  }
  // More values than fields: a value the line cannot show is a caller's mistake.
  if (value != values.end()) RaiseError(ErrInvalidArgument, LocMaskValueCount);
  return out;
}

}  // namespace kestrel
