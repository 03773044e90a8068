// The units values are labelled with: the pair the user names, refused when it
// is not one, and the unit of each quantity built from it.
#include "format/units.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrel {
namespace {

// Success is an empty optional with both names filled in; a refusal is the fault's text. Names are
// not limited to ASCII letters, since \xC2\xB5m passes, and digits, "." and "_" may follow the
// first letter.
TEST(ParseUnits, TakesAForceAndALengthName) {
  const struct {
    const char* Text;
    const char* Force;
    const char* Length;
  } good[] = {
      {"kN,m", "kN", "m"},
      {"N,mm", "N", "mm"},
      {"kip,in", "kip", "in"},
      {"lbf,ft", "lbf", "ft"},
      {"MN,\xC2\xB5m", "MN", "\xC2\xB5m"},  // µm
      {"kN_1,m.2", "kN_1", "m.2"},
  };
  for (const auto& c : good) {
    Units units;
    EXPECT_EQ(ParseUnits(c.Text, units), std::nullopt) << c.Text;
    EXPECT_EQ(units.Force, c.Force);
    EXPECT_EQ(units.Length, c.Length);
    EXPECT_TRUE(units.Named());
  }
  // No comma and two commas give the same fault, while an empty side is reported as missing by
  // name. The last case has 13 characters, one over the limit.
  const struct {
    const char* Text;
    const char* Fault;
  } bad[] = {
      {"kN", "expected FORCE,LENGTH, such as kN,m"},
      {"kN,m,s", "expected FORCE,LENGTH, such as kN,m"},
      {",m", "the force unit is missing"},
      {"kN,", "the length unit is missing"},
      {"k N,m",
       "the force unit \"k N\" may hold only letters, then letters, digits, \".\" and \"_\""},
      {"1kN,m",
       "the force unit \"1kN\" may hold only letters, then letters, digits, \".\" and \"_\""},
      {"kN,m\x1B[2J",
       "the length unit \"m\x1B[2J\" may hold only letters, then letters, digits, "
       "\".\" and \"_\""},
      {"kN,\xC3",
       "the length unit \"\xC3\" may hold only letters, then letters, digits, \".\" and "
       "\"_\""},
      {"kN,m\xC2\x85",
       "the length unit \"m\xC2\x85\" may hold only letters, then letters, digits, "
       "\".\" and \"_\""},  // a C1 control
      {"kilonewtonsss,m", "the force unit \"kilonewtonsss\" is longer than 12 characters"},
  };
  for (const auto& c : bad) {
    // Starts from a named pair, so a refused text that still stored its force, such as "1kN",
    // would show below.
    Units units{"kN", "m"};
    // An empty optional equals no string, so a bad text that is accepted fails here too.
    EXPECT_EQ(ParseUnits(c.Text, units), std::string(c.Fault)) << c.Text;
    EXPECT_EQ(units.Force, "kN") << "left alone";
  }
}

TEST(UnitText, BuildsEachQuantitysUnitFromThePair) {
  const Units kn{"kN", "m"};
  // Moment is force times length, Distributed force per length, Stress force per length squared;
  // Rotation is rad whatever the pair.
  const struct {
    Quantity Of;
    const char* Utf8;
    const char* Ascii;
  } cases[] = {
      {Quantity::Force, "kN", "kN"},
      {Quantity::Length, "m", "m"},
      {Quantity::Moment, "kN\xC2\xB7m", "kN*m"},
      {Quantity::Distributed, "kN/m", "kN/m"},
      {Quantity::Stress, "kN/m\xC2\xB2", "kN/m^2"},
      {Quantity::Area, "m\xC2\xB2", "m^2"},
      {Quantity::Inertia, "m\xE2\x81\xB4", "m^4"},
      {Quantity::Rotation, "rad", "rad"},
  };
  for (const auto& c : cases) {
    // Without a third argument the spelling is UTF-8, with a raised dot and raised powers; Ascii
    // writes "*" and "^" instead.
    EXPECT_EQ(UnitText(kn, c.Of), c.Utf8);
    EXPECT_EQ(UnitText(kn, c.Of, UnitSpelling::Ascii), c.Ascii);
    // This holds for Rotation too, though rad uses neither name.
    EXPECT_EQ(UnitText(Units{}, c.Of), "") << "no units named, none written";
  }
  EXPECT_EQ(WithUnit("25.2", kn, Quantity::Moment), "25.2 kN\xC2\xB7m");
  // With no units the number comes back without a trailing blank.
  EXPECT_EQ(WithUnit("25.2", Units{}, Quantity::Moment), "25.2");
}

}  // namespace
}  // namespace kestrel
