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
