// Combinations read from their text, refused with the position of a fault,
// and written back.
#include "analysis/combination_text.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "analysis/load_case_builders.h"

namespace kestrel {
namespace {

using testing::Parsed;

TEST(Combinations, ExpressionsAreReadAsFactoredSums) {
  // A term stores the zero-based index of its load case in this list, so Snow_2 is 3. Terms follow
  // the order of the text, not of the list: G + 0.9*W - Q gives the indices 0, 2, 1.
  const std::vector<std::string> names = {"G", "Q", "W", "Snow_2"};
  struct Case {
    const char* Text;
    const char* Name;
    std::vector<CombinationTerm> Terms;
  };
  // The sign is folded into the factor, and a missing factor counts as 1, so -W becomes -1. A load
  // case named twice yields one term with the summed factor, 0.1 - 2 = -1.9, while a zero factor
  // still keeps its term.
  const Case cases[] = {
      {"ULS1=1.35*G+1.5*Q", "ULS1", {{0, 1.35}, {1, 1.5}}},
      {"  U2 =\tG + 0.9*W - Q ", "U2", {{0, 1}, {2, 0.9}, {1, -1}}},
      {"A=-W", "A", {{2, -1}}},
      {"A=+ .5 * Snow_2", "A", {{3, 0.5}}},
      {"SLS-char(1)=1e-1*G - 2E+0*G", "SLS-char(1)", {{0, 0.1 - 2}}},
      {"Z=0*Q", "Z", {{1, 0}}},
  };
  for (const Case& c : cases) {
    const Combination combination = Parsed(c.Text, names);
    EXPECT_EQ(combination.Name, c.Name) << c.Text;
    // Must stop the test on a mismatch, because the loop below indexes both term lists by the
    // expected count.
    ASSERT_EQ(combination.Terms.size(), c.Terms.size()) << c.Text;
    for (std::size_t t = 0; t < c.Terms.size(); ++t) {
      EXPECT_EQ(combination.Terms[t].Case, c.Terms[t].Case) << c.Text;
      EXPECT_DOUBLE_EQ(combination.Terms[t].Factor, c.Terms[t].Factor) << c.Text;
    }
  }
  // Terms hold indices only, so writing needs the same names again. Spacing is made uniform and a
  // factor of 1 is left out.
  EXPECT_EQ(CombinationText(Parsed("U=1.35*G+1.5*Q - W", names), names), "1.35*G + 1.5*Q - W");
  // A leading minus stands tight against its term, while later signs have a blank on both sides.
  EXPECT_EQ(CombinationText(Parsed("U=-G-0.25*Snow_2", names), names), "-G - 0.25*Snow_2");
}

TEST(Combinations, AFaultIsRefusedWithItsPosition) {
  const std::vector<std::string> names = {"G", "Q"};
  struct Case {
    const char* Text;
    std::size_t Position;
    const char* Message;
  };
  // Positions count characters from 1. Where something is missing at the end, the position is one
  // past the text: "U=1.35*" has 7 characters and gives 8.
  const Case cases[] = {
      {"", 1, "a combination name is expected"},
      {"  =G", 3, "a combination name is expected"},
      {"U 1.35*G", 3, "\"=\" is expected after the combination name"},
      {"U=", 3, "an expression is expected after \"=\""},
      {"U=  ", 5, "an expression is expected after \"=\""},
      {"U=1.35*G+*Q", 10, "a factor or a load case name is expected"},
      {"U=1.35*G+", 10, "a factor or a load case name is expected"},
      {"U=G++Q", 5, "a factor or a load case name is expected"},
      {"U=1.35*", 8, "a load case name is expected after \"*\""},
      {"U=1.35 G", 8, "\"*\" is expected after the factor"},
      {"U=1.35G", 7, "\"*\" is expected after the factor"},
      {"U=G*1.35", 4, "the factor goes before its load case, as in 1.5*G"},
      {"U=1.35*G Q", 10, "\"+\" or \"-\" is expected"},
      {"U=G # note", 5, "\"+\" or \"-\" is expected"},
      {"U=1.35*G+1.5*W", 14, "unknown load case \"W\" (the load cases are G, Q)"},
      {"U=g", 3, "unknown load case \"g\" (the load cases are G, Q)"},
      {"U=1e999*G", 3, "the factor 1e999 is out of range"},
      {"U=inf*G", 3, "unknown load case \"inf\" (the load cases are G, Q)"},
      {"U=.*G", 3, "a factor or a load case name is expected"},
  };
  for (const Case& c : cases) {
    std::vector<Combination> list;
    const auto fault = ParseCombination(c.Text, names, list);
    ASSERT_TRUE(fault) << c.Text;
    EXPECT_EQ(fault->Position, c.Position) << c.Text;
    EXPECT_EQ(fault->Message, c.Message) << c.Text;
    // Terms read before the fault must not leave a partial combination behind, as in "U=1.35*G Q".
    EXPECT_TRUE(list.empty());
  }
}

TEST(Combinations, AFileHasOneDefinitionALineWithComments) {
  const std::vector<std::string> names = {"G", "Q", "W"};
  std::vector<Combination> list;
  const std::string text =
      "# ultimate limit states\r\n"
      "ULS1 = 1.35*G + 1.5*Q   # imposed leading\r\n"
      "\r\n"
      "   \t\n"
      "ULS2 = 1.35*G + 1.5*W\n"
      "SLS = G + Q";  // no line end at the end
  // The result converts to true when there is a fault, so false means the whole text was read.
  EXPECT_FALSE(ParseCombinationList(text, names, list));
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].Name, "ULS1");
  EXPECT_EQ(list[1].Name, "ULS2");
  EXPECT_EQ(list[2].Terms.size(), 2u);

  // The assignment empties the list and passes that same object on to be filled.
  auto fault = ParseCombinationList("A = G\nB = 2*G\n\nA = Q\n", names, list = {});
  ASSERT_TRUE(fault);
  // The blank third line is counted too.
  EXPECT_EQ(fault->Line, 4);
  EXPECT_EQ(fault->Position, 1u);
  EXPECT_EQ(fault->Message, "combination A is already defined");
  // Definitions ahead of the fault, here A and B, stay in the list.
  EXPECT_EQ(list.size(), 2u);

  fault = ParseCombinationList("# first\nC = G +\r\n", names, list = {});
  ASSERT_TRUE(fault);
  EXPECT_EQ(fault->Line, 2);
  // The plus is character 7, so the fault lies just after it, where the line end begins.
  EXPECT_EQ(fault->Position, 8u);
  EXPECT_EQ(fault->Message, "a factor or a load case name is expected");
}

}  // namespace
}  // namespace kestrel
