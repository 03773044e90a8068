#include "core/decimal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace kestrel {
namespace {

__extension__ typedef unsigned __int128 Wide;

constexpr int MaxPower = 27;   // 5^27 < 2^63: a mantissa times it fits 116 bits
constexpr int MinPower = -38;  // 10^38 < 2^127
constexpr int MaxSignificant = 19;
constexpr int MaxPowerIn64 = 4;  // 2^53 x 5^4 < 2^63

constexpr std::array<std::uint64_t, MaxPower + 1> PowersOfFive = [] {
  std::array<std::uint64_t, MaxPower + 1> powers{};
  powers[0] = 1;
  for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 5;
  return powers;
}();

constexpr std::array<Wide, -MinPower + 1> PowersOfTen = [] {
  std::array<Wide, -MinPower + 1> powers{};
  powers[0] = 1;
  for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
  return powers;
}();

constexpr std::uint64_t TenTo(int n) {
  return static_cast<std::uint64_t>(PowersOfTen[static_cast<std::size_t>(n)]);
}

void StripTrailingZeros(Decimal& number) {
  const auto last = number.Digits.find_last_not_of('0');
  number.Digits.erase(last == std::string::npos ? 0 : last + 1);
}

}  // namespace

// A double is m x 2^k, so its expansion ends after -k decimals; printing that
// many decimals leaves nothing for printf to round.
Decimal ExactDecimal(double magnitude) {
  int binaryExponent = 0;
  std::frexp(magnitude, &binaryExponent);
  const int decimals = std::max(0, 53 - binaryExponent);
  // The longest expansion: 309 whole digits, or "0." and 1127 decimals.
  std::string text(1200, '\0');
  const int size = std::snprintf(text.data(), text.size(), "%.*f", decimals, magnitude);
  text.resize(static_cast<std::size_t>(std::clamp(size, 0, static_cast<int>(text.size()) - 1)));

  const auto point = text.find('.');
  const std::size_t whole = point == std::string::npos ? text.size() : point;
  if (point != std::string::npos) text.erase(point, 1);
  const auto first = text.find_first_not_of('0');
  Decimal number;
  if (first == std::string::npos) return number;
  number.Digits = text.substr(first);
  number.Exponent = static_cast<int>(whole) - static_cast<int>(first);
  StripTrailingZeros(number);
  return number;
}

void RoundDigits(Decimal& number, int keep) {
  if (static_cast<int>(number.Digits.size()) <= keep) return;
  if (keep < 0) {
    number.Digits.clear();
    return;
  }
  const bool up = number.Digits[static_cast<std::size_t>(keep)] >= '5';
  number.Digits.resize(static_cast<std::size_t>(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && number.Digits[static_cast<std::size_t>(i)] == '9') {
      number.Digits[static_cast<std::size_t>(i)] = '0';
      --i;
    }
    if (i >= 0) {
      ++number.Digits[static_cast<std::size_t>(i)];
    } else {
      number.Digits.insert(0, 1, '1');
      ++number.Exponent;
    }
  }
  StripTrailingZeros(number);
}

// A double is m x 2^k with m below 2^53, so magnitude x 10^power is
// m x 5^power x 2^(k + power) for a power of 0 or more, and m x 2^k / 10^-power
// for a negative one: one product and a shift, or a division, in 128 bits.
std::optional<ScaledValue> ScaledByPowerOfTen(double magnitude, int power) {
  if (power > MaxPower || power < MinPower) return std::nullopt;
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const auto storedExponent = static_cast<int>(bits >> 52);
  Wide numerator = bits & ((std::uint64_t{1} << 52) - 1);
  int shift = storedExponent == 0 ? -1074 : storedExponent - 1075;  // subnormal or normal
  if (storedExponent != 0) numerator |= Wide{1} << 52;
  // The few decimals of a table field on a value below 2^53 at them: the
  // product m x 5^power stays below 2^63, and the whole part and the half are
  // its bits either side of the point, in 64 bits.
  if (power >= 0 && power <= MaxPowerIn64 && shift + power <= 0) {
    const std::uint64_t product =
        static_cast<std::uint64_t>(numerator) * PowersOfFive[static_cast<std::size_t>(power)];
    const int right = -(shift + power);
    ScaledValue scaled;
    if (right == 0) {
      scaled.Whole = product;
    } else if (right < 64) {
      scaled.Whole = product >> right;
      scaled.HalfOrMore = ((product >> (right - 1)) & 1) != 0;
    }
    return scaled;
  }
  Wide denominator = 1;
  if (power >= 0) {
    numerator *= PowersOfFive[static_cast<std::size_t>(power)];
    shift += power;
  } else {
    denominator = PowersOfTen[static_cast<std::size_t>(-power)];
  }

  // magnitude x 10^power = numerator x 2^shift / denominator.
  if (shift > 0) {
    if (shift >= 128 || numerator >> (128 - shift) != 0) return std::nullopt;
    numerator <<= shift;
  } else if (shift < 0 && denominator != 1) {
    // A negative power on a value with a fraction: it is below 2^53.
    if (-shift >= 128 || denominator >> (128 + shift) != 0) return std::nullopt;
    denominator <<= -shift;
  }
  ScaledValue scaled;
  Wide whole = 0;
  if (denominator != 1) {
    whole = numerator / denominator;
    const Wide rest = numerator % denominator;
    scaled.HalfOrMore = rest >= denominator - rest;
  } else if (shift >= 0) {
    whole = numerator;
  } else if (shift > -117) {
    // Dropping the low bits: the first of them is the half. (The numerator
    // has at most 116 bits, so a longer shift leaves less than a half.)
    whole = numerator >> -shift;
    scaled.HalfOrMore = ((numerator >> (-shift - 1)) & 1) != 0;
  }
  if (whole >= PowersOfTen[MaxSignificant]) return std::nullopt;
  scaled.Whole = static_cast<std::uint64_t>(whole);
  return scaled;
}

Decimal RoundedSignificant(double magnitude, int significant) {
  if (significant >= 1 && significant <= MaxSignificant && magnitude > 0) {
    // The count of digits before the point, first from the binary exponent
    // (log10 2 = 0.30103), then put right by the scaled value's size.
    const int binaryExponent = std::ilogb(magnitude);
    int exponent = static_cast<int>(std::floor(binaryExponent * 0.30102999566398120)) + 1;
    for (int attempt = 0; attempt < 3; ++attempt) {
      const auto scaled = ScaledByPowerOfTen(magnitude, significant - exponent);
      if (!scaled) break;
      if (scaled->Whole >= TenTo(significant)) {
        ++exponent;
        continue;
      }
      if (scaled->Whole < TenTo(significant - 1)) {
        --exponent;
        continue;
      }
      std::uint64_t rounded = scaled->Whole + (scaled->HalfOrMore ? 1 : 0);
      if (rounded == TenTo(significant)) {  // 9.99.. carried into a new leading digit
        rounded = 1;
        ++exponent;
      }
      char text[24];
      const auto end = std::to_chars(text, text + sizeof text, rounded).ptr;
      Decimal number{std::string(text, end), exponent};
      StripTrailingZeros(number);
      return number;
    }
  }
  Decimal number = ExactDecimal(magnitude);
  RoundDigits(number, significant);
  return number;
}

std::string ShortestText(double x) {
  char text[64];
  return std::string(text, std::to_chars(text, text + sizeof text, x).ptr);
}

std::string ShortestText(float x) {
  char text[64];
  return std::string(text, std::to_chars(text, text + sizeof text, x).ptr);
}

}  // namespace kestrel
