// Load combinations and their text. A combination is a named factored sum of
// load cases, written as a user types it: "ULS1 = 1.35*G + 1.5*Q". This pair
// reads such definitions, one at a time or a whole combinations file, refuses
// a faulty one with the position of the fault, and writes a combination's sum
// back as text. What a combination's results are is in load_cases.h.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

struct CombinationTerm {
  int Case = 0;  // index in the cases
  double Factor = 1;
};

struct Combination {
  std::string Name;
  std::vector<CombinationTerm> Terms;  // each case at most once, in the order first named
};

// A refusal of a combination's text: the position (1-based, in characters of
// the text given) of the fault and what is wrong there.
struct CombinationFault {
  std::size_t Position = 0;
  std::string Message;
};

// True for a name that an expression can use for a load case: a letter or "_"
// followed by letters, digits and "_".
bool IsCaseName(std::string_view name);

// Parses one definition "NAME = EXPR" (blanks and tabs allowed around every
// part) and appends it to list: NAME any characters but blanks, "=" and "#",
// not the name of a combination already in list; EXPR a sum of terms, each
// "FACTOR*CASE" or "CASE" (factor 1), joined by "+" or "-", the first
// optionally signed; FACTOR a decimal number (1.35, .9, 1e-1), CASE one of
// caseNames, exactly as spelled there. A case named twice adds its factors;
// a factor, or such a sum, beyond the range of a double is refused.
// Returns the fault and leaves list alone, or returns nothing.
std::optional<CombinationFault> ParseCombination(std::string_view text,
                                                 std::span<const std::string> caseNames,
                                                 std::vector<Combination>& list);

// A refusal of a line of a combinations file.
struct CombinationListFault {
  int Line = 0;  // 1-based
  std::size_t Position = 0;
  std::string Message;
};

// Parses the text of a combinations file: one definition a line (as
// ParseCombination, appended to list), blank lines and everything from "#" to
// the end of a line ignored, lines ending in LF or CR LF. Returns the first
// fault; the lines before it are in list.
std::optional<CombinationListFault> ParseCombinationList(std::string_view text,
                                                         std::span<const std::string> caseNames,
                                                         std::vector<Combination>& list);

// "1.35*G + 1.5*Q - W": the terms with their factors (a factor 1 left out).
std::string CombinationText(const Combination& combination, std::span<const std::string> caseNames);

}  // namespace kestrel
