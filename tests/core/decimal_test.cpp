#include "core/decimal.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace kestrel {
namespace {

struct ExpansionCase {
  double Value;
  const char* Digits;
  int Exponent;
};

TEST(ExactDecimalTest, WritesEveryDigitOfTheBinaryValue) {
  const ExpansionCase cases[] = {
      {1.0, "1", 1},
      {12.5, "125", 2},
      {0.05, "5000000000000000277555756156289135105907917022705078125", -1},
      {static_cast<double>(0.1f), "100000001490116119384765625", 0},
      {1e22, "1", 23},
      {static_cast<double>(FLT_MAX), "34028234663852885981170418348451692544", 39},
      {0.125, "125", 0},
  };
  for (const auto& c : cases) {
    const Decimal d = ExactDecimal(c.Value);
    EXPECT_EQ(d.Digits, c.Digits) << c.Value;
    EXPECT_EQ(d.Exponent, c.Exponent) << c.Value;
  }
  // The smallest double: 767 significant digits, the first at the 324th place.
  const Decimal tiny = ExactDecimal(std::numeric_limits<double>::denorm_min());
  EXPECT_EQ(tiny.Digits.size(), 751u);
  EXPECT_EQ(tiny.Digits.substr(0, 6), "494065");
  EXPECT_EQ(tiny.Exponent, -323);
  const Decimal huge = ExactDecimal(DBL_MAX);
  EXPECT_EQ(huge.Exponent, 309);
  EXPECT_EQ(huge.Digits.substr(0, 6), "179769");
}

struct RoundCase {
  const char* Digits;
  int Exponent;
  int Keep;
  const char* RoundedDigits;
  int RoundedExponent;
};

TEST(RoundDigitsTest, RoundsHalfAwayFromZeroOnTheExactDigits) {
  const RoundCase cases[] = {
      {"125", 0, 2, "13", 0},                               // a tie goes up, not to even
      {"135", 0, 2, "14", 0},  {"1249999", 0, 2, "12", 0},  // only the first dropped digit decides
      {"9995", 1, 3, "1", 2},                               // the carry adds a leading digit
      {"1201", 3, 3, "12", 3},                              // trailing zeros dropped
      {"5", 0, 0, "1", 1},  // .5 to no digits: one unit of the next digit up
      {"4999", 0, 0, "", 0},   {"6", -1, -1, "", -1},  // below the last kept place: zero
      {"12", 2, 5, "12", 2},                           // nothing to drop
  };
  for (const auto& c : cases) {
    Decimal d{c.Digits, c.Exponent};
    RoundDigits(d, c.Keep);
    EXPECT_EQ(d.Digits, c.RoundedDigits) << c.Digits << " keeping " << c.Keep;
    if (!d.Digits.empty()) {
      EXPECT_EQ(d.Exponent, c.RoundedExponent) << c.Digits;
    }
  }
}

#if defined(__SANITIZE_ADDRESS__)
constexpr int Rounds = 20'000;
#else
constexpr int Rounds = 120'000;
#endif

// The fast rounding to significant digits (NumberText's 7, the frame file's 16)
// against the exact expansion: random doubles and floats of every magnitude,
// and exact ties at the digit kept, with their neighbours.
// magnitude x 10^power from the exact expansion: the digits before the
// point at that power, and whether the next one is a 5 or more.
ScaledValue ScaledFromExpansion(double magnitude, int power) {
  const Decimal exact = ExactDecimal(magnitude);
  ScaledValue scaled;
  const int whole = exact.Exponent + power;
  for (int i = 0; i < whole; ++i) {
    const char digit =
        i < static_cast<int>(exact.Digits.size()) ? exact.Digits[static_cast<std::size_t>(i)] : '0';
    scaled.Whole = 10 * scaled.Whole + static_cast<std::uint64_t>(digit - '0');
  }
  // Beyond the digits, or after a zero that follows the point, the rest is
  // less than a half.
  if (whole >= 0 && whole < static_cast<int>(exact.Digits.size())) {
    scaled.HalfOrMore = exact.Digits[static_cast<std::size_t>(whole)] >= '5';
  }
  return scaled;
}

// A table field's few decimals: the value's bits either side of the point,
// down to values whose point lies 64 bits and more below their last bit.
TEST(ScaledByPowerOfTenTest, SplitsAtTheDecimalsOfATableField) {
  std::mt19937_64 random(11);
  for (int power = 0; power <= 6; ++power) {
    for (const int below : {0, 1, 2, 30, 52, 53, 54, 62, 63, 64, 65, 66, 70, 116, 117, 118, 200}) {
      for (int i = 0; i < 200; ++i) {
        // A mantissa of 53 bits (a power of two, one with a last 1, or any),
        // its last bit about `below` bits under the point at this power.
        std::uint64_t mantissa = (std::uint64_t{1} << 52) | (random() >> 12);
        if (i == 0) mantissa = std::uint64_t{1} << 52;
        if (i == 1) mantissa = (std::uint64_t{1} << 52) | 1;
        const double magnitude =
            std::ldexp(static_cast<double>(mantissa), -below) / std::pow(10.0, power);
        const auto scaled = ScaledByPowerOfTen(magnitude, power);
        ASSERT_TRUE(scaled.has_value()) << magnitude << " at " << power;
        const ScaledValue expected = ScaledFromExpansion(magnitude, power);
        EXPECT_EQ(scaled->Whole, expected.Whole) << std::hexfloat << magnitude << " at " << power;
        EXPECT_EQ(scaled->HalfOrMore, expected.HalfOrMore)
            << std::hexfloat << magnitude << " at " << power;
      }
    }
  }
  // Exact halves, and whole parts of 2^53 and more.
  EXPECT_TRUE(ScaledByPowerOfTen(0.5, 0)->HalfOrMore);
  EXPECT_EQ(ScaledByPowerOfTen(2.5, 0)->Whole, 2u);
  EXPECT_EQ(ScaledByPowerOfTen(0.125, 2)->Whole, 12u);
  EXPECT_TRUE(ScaledByPowerOfTen(0.125, 2)->HalfOrMore);
  EXPECT_FALSE(ScaledByPowerOfTen(std::nextafter(0.125, 0.0), 2)->HalfOrMore);
  EXPECT_EQ(ScaledByPowerOfTen(std::ldexp(1.0, 60), 0)->Whole, std::uint64_t{1} << 60);
  EXPECT_FALSE(ScaledByPowerOfTen(9007199254740991.0, 4).has_value());  // 9.007E+19
}

TEST(RoundedSignificantTest, EqualsTheRoundedExactExpansion) {
  std::mt19937_64 random(7);
  int failures = 0;
  const auto check = [&failures](double x, int significant) {
    if (!(std::isfinite(x) && x > 0)) return;
    Decimal exact = ExactDecimal(x);
    RoundDigits(exact, significant);
    const Decimal fast = RoundedSignificant(x, significant);
    if (fast.Digits != exact.Digits || fast.Exponent != exact.Exponent) {
      ADD_FAILURE() << std::hexfloat << x << std::defaultfloat << " (" << x << ") to "
                    << significant << ": fast " << fast.Digits << " e" << fast.Exponent
                    << ", exact " << exact.Digits << " e" << exact.Exponent;
      ++failures;
    }
  };
  std::uniform_real_distribution<double> power(-30, 40);
  for (int i = 0; i < Rounds && failures < 20; ++i) {
    const int significant = 1 + static_cast<int>(random() % 19);
    check(std::pow(10.0, power(random)), significant);
    check(static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(random()) >> 1)),
          significant);
    if (i % 16 == 0) check(std::bit_cast<double>(random() >> 1), significant);
    // An odd multiple of a power of two ends in a 5: a tie at one digit fewer
    // than it has, and its neighbours are not.
    const double tie = std::ldexp(static_cast<double>(2 * (random() % (1u << 30)) + 1),
                                  -static_cast<int>(random() % 40));
    const int digits = static_cast<int>(ExactDecimal(tie).Digits.size());
    for (const double x : {tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e300)}) {
      if (digits > 1) check(x, digits - 1);
    }
  }
  // 9.99.. carried into a new leading digit, at the edges of the fast range.
  check(std::nextafter(1e16, 0.0), 16);
  check(9.9999999999999995e-12, 16);
  check(static_cast<double>(FLT_MAX), 7);
  check(static_cast<double>(std::numeric_limits<float>::denorm_min()), 7);
  check(DBL_MAX, 16);
  EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace kestrel
