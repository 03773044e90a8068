#include "core/decimal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kestrel {
namespace {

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

}  // namespace kestrel
