// Decimal digits of binary numbers, rounded on their exact value: the one
// rounding engine behind the masks' number text and the frame file's numbers.
#pragma once

#include <cstdint>
#include <optional>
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

// ---- the fast path: the same roundings without the full expansion

// magnitude x 10^power, exactly: its whole part and whether what is left is one
// half or more, so that Whole + HalfOrMore is the value rounded half away from
// zero at the power's decimal place.
struct ScaledValue {
  std::uint64_t Whole = 0;
  bool HalfOrMore = false;
};

// The scaled value of a positive finite number (or zero), computed in 128-bit
// integers; nothing where they do not hold it: a whole part of 10^19 or more, a
// power outside -38..27, or a double beyond 2^128 scaled down. The caller then
// rounds the exact expansion.
std::optional<ScaledValue> ScaledByPowerOfTen(double magnitude, int power);

// The positive finite number rounded to 1..19 significant digits, half away
// from zero on its exact value: the Decimal that ExactDecimal and RoundDigits
// give, computed through ScaledByPowerOfTen where it can (for 7 digits from
// about 1E-20 to 3E+38, for 16 from 1E-11) and through the exact expansion
// elsewhere.
Decimal RoundedSignificant(double magnitude, int significant);

// The shortest text that reads back as x in its own precision, as
// std::to_chars writes it ("0.1", "1e+20", "-2.5", "inf"): how the engine's
// messages quote a number.
std::string ShortestText(double x);
std::string ShortestText(float x);

}  // namespace kestrel
