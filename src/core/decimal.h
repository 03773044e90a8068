// Decimal digits of binary numbers, rounded on their exact value: the one
// rounding engine behind the masks' number text and the frame file's numbers.
#pragma once

#include <string>

namespace kestrel {

// A positive number as its significant digits: value = 0.Digits x 10^Exponent,
// so Exponent is the count of digits before the decimal point (0.05 has -1,
// 12.5 has 2). No leading or trailing zero digits; an empty Digits stands for
// zero.
struct Decimal {
  std::string Digits;
  int Exponent = 0;
};

// The exact decimal expansion of a positive finite number (every double has
// one, of at most 767 significant digits).
Decimal ExactDecimal(double magnitude);

// Keeps the first keep digits of number, rounding half away from zero: the
// first dropped digit alone decides, since the digits are exact. A carry may
// add a leading digit (Exponent grows by one); trailing zeros are dropped. keep
// may be 0 (the number rounds to 0 or to one unit of the next digit up) or
// negative (the number becomes zero).
void RoundDigits(Decimal& number, int keep);

}  // namespace kestrel
