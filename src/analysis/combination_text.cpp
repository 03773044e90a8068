/*
 * Reads load combination definitions from left to right and writes their sums back as text. One
 * Scanner is handed from the definition to its expression and on to the terms, so each step starts
 * where the one before it stopped. The parsing functions return a fault, or nothing on success,
 * and the first fault ends the parse. Terms gather in a local combination that joins the list only
 * once its whole text has been accepted. A combinations file is cut into lines first, and each
 * definition line gets a Scanner of its own.
 */
#include "analysis/combination_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>
#include <utility>

#include "core/decimal.h"

namespace kestrel {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Plain ASCII ranges, so the locale plays no part and an accented letter does not count as a
// letter.
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

// A position in a definition, with the faults it finds there.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  bool AtEnd() const { return at_ >= text_.size(); }
  // The '\0' at the end is neither a digit, a letter nor an operator, so callers can compare the
  // result without testing for the end first.
  char Peek() const { return AtEnd() ? '\0' : text_[at_]; }
  std::size_t Position() const { return at_ + 1; }
  // Does not test for the end; callers use it after Peek has shown a character there.
  void Skip() { ++at_; }
  void SkipBlanks() {
    while (!AtEnd() && IsBlank(text_[at_])) ++at_;
  }

  // The longest run of characters for which keep is true, from here.
  template <class Keep>
  std::string_view Take(Keep keep) {
    const std::size_t start = at_;
    while (!AtEnd() && keep(text_[at_])) ++at_;
    return text_.substr(start, at_ - start);
  }

  // An empty result leaves the scanner where it was, so the caller can still report the place.
  std::string_view Identifier() {
    if (!IsLetter(Peek())) return {};
    return Take([](char c) { return IsLetter(c) || IsDigit(c); });
  }

  // A decimal number: digits with an optional point and fraction (or a point
  // and a fraction), then an optional exponent. Empty when none starts here.
  std::string_view Number() {
    const std::size_t start = at_;
    std::size_t digits = Take(IsDigit).size();
    if (Peek() == '.') {
      Skip();
      digits += Take(IsDigit).size();
    }
    // A point without digits is no number. Going back to the start undoes the Skip over it, so the
    // fault that follows points at the "." itself.
    if (digits == 0) {
      at_ = start;
      return {};
    }
    // An exponent is taken only when a digit follows it. In "1e-1*G" next passes the "e" and the
    // "-" and finds the 1; in "2e*G" the number ends after the 2, and the "e" is then refused
    // where "*" is expected.
    if (Peek() == 'e' || Peek() == 'E') {
      std::size_t next = at_ + 1;
      if (next < text_.size() && (text_[next] == '+' || text_[next] == '-')) ++next;
      if (next < text_.size() && IsDigit(text_[next])) {
        at_ = next;
        Take(IsDigit);
      }
    }
    return text_.substr(start, at_ - start);
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

CombinationFault Fault(std::size_t position, std::string message) {
  return CombinationFault{position, std::move(message)};
}

std::string CaseList(std::span<const std::string> names) {
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
  return list;
}

// One term at the scanner, added to terms with its sign.
std::optional<CombinationFault> ParseTerm(Scanner& s, double sign,
                                          std::span<const std::string> names,
                                          std::vector<CombinationTerm>& terms) {
  double factor = 1;
  const std::size_t start = s.Position();
  const std::string_view number = s.Number();
  if (!number.empty()) {
    // from_chars ignores the locale, so the point is the decimal sign everywhere. A factor such as
    // 1e999 comes back as an error and is refused here.
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), factor);
    if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(factor)) {
      return Fault(start, "the factor " + std::string(number) + " is out of range");
    }
    s.SkipBlanks();
    if (s.Peek() != '*') return Fault(s.Position(), "\"*\" is expected after the factor");
    s.Skip();
    s.SkipBlanks();
  }
  const std::size_t at = s.Position();
  const std::string_view name = s.Identifier();
  if (name.empty()) {
    return Fault(at, number.empty() ? "a factor or a load case name is expected"
                                    : "a load case name is expected after \"*\"");
  }
  const auto found = std::find(names.begin(), names.end(), name);
  if (found == names.end()) {
    return Fault(at, "unknown load case \"" + std::string(name) + "\" (the load cases are " +
                         CaseList(names) + ")");
  }
  // The index in names is what the term keeps, so the combination is tied to the order of that
  // list.
  const int c = static_cast<int>(found - names.begin());
  const auto same = std::find_if(terms.begin(), terms.end(),
                                 [c](const CombinationTerm& t) { return t.Case == c; });
  if (same != terms.end()) {
    // Each factor is in range; their sum, the factor the case takes, must be too.
    if (!std::isfinite(same->Factor + sign * factor)) {
      return Fault(start, "the factors of load case " + std::string(name) +
                              " add up to more than a number can hold");
    }
    // "G + 0.5*G" leaves one term with factor 1.5, and "G - G" leaves one with factor 0, which
    // stays in the list.
    same->Factor += sign * factor;
  } else {
    terms.push_back({c, sign * factor});
  }
  // Catches "G*1.5", which ParseExpression would otherwise refuse with the less helpful demand for
  // "+" or "-". Blanks skipped here do no harm, as the caller skips them next anyway.
  if (number.empty()) {
    s.SkipBlanks();
    if (s.Peek() == '*') {
      return Fault(s.Position(),
                   "the factor goes before its load case, as in 1.5*" + std::string(name));
    }
  }
  return std::nullopt;
}

std::optional<CombinationFault> ParseExpression(Scanner& s, std::span<const std::string> names,
                                                std::vector<CombinationTerm>& terms) {
  s.SkipBlanks();
  if (s.AtEnd()) return Fault(s.Position(), "an expression is expected after \"=\"");
  // Holds for an unsigned first term only: the loop comes round again only at a "+" or "-", which
  // sets the sign anew. One sign is read per term, so in "G + -Q" the "-" reaches ParseTerm and is
  // refused there.
  double sign = 1;
  while (true) {
    if (s.Peek() == '+' || s.Peek() == '-') {
      sign = s.Peek() == '-' ? -1 : 1;
      s.Skip();
      s.SkipBlanks();
    }
    if (auto fault = ParseTerm(s, sign, names, terms)) return fault;
    s.SkipBlanks();
    if (s.AtEnd()) return std::nullopt;
    if (s.Peek() != '+' && s.Peek() != '-') {
      return Fault(s.Position(), "\"+\" or \"-\" is expected");
    }
  }
}

}  // namespace

// Must accept the same names as Scanner::Identifier; a case name passed here but cut short there
// could not be used in an expression.
bool IsCaseName(std::string_view name) {
  if (name.empty() || !IsLetter(name.front())) return false;
  return std::all_of(name.begin(), name.end(), [](char c) { return IsLetter(c) || IsDigit(c); });
}

std::optional<CombinationFault> ParseCombination(std::string_view text,
                                                 std::span<const std::string> caseNames,
                                                 std::vector<Combination>& list) {
  Scanner s(text);
  s.SkipBlanks();
  const std::size_t at = s.Position();
  // The name also ends at "=", so "ULS1=G" needs no blanks. In "ULS 1 = G" the name is "ULS", and
  // the fault is at position 5, where "=" is expected.
  const std::string_view name = s.Take([](char c) { return !IsBlank(c) && c != '=' && c != '#'; });
  if (name.empty()) return Fault(at, "a combination name is expected");
  const auto same = std::find_if(list.begin(), list.end(),
                                 [name](const Combination& c) { return c.Name == name; });
  if (same != list.end()) {
    return Fault(at, "combination " + std::string(name) + " is already defined");
  }
  s.SkipBlanks();
  if (s.Peek() != '=') return Fault(s.Position(), "\"=\" is expected after the combination name");
  s.Skip();
  Combination combination{std::string(name), {}};
  if (auto fault = ParseExpression(s, caseNames, combination.Terms)) return fault;
  list.push_back(std::move(combination));
  return std::nullopt;
}

std::optional<CombinationListFault> ParseCombinationList(std::string_view text,
                                                         std::span<const std::string> caseNames,
                                                         std::vector<Combination>& list) {
  int number = 0;
  while (!text.empty()) {
    // Counted before blank lines are skipped, so the number matches the line in the file.
    ++number;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // "\r" is not a blank to IsBlank: left in place, it would make an empty CR LF line look like a
    // combination name.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Only the end of the line is cut off, so positions still count from its first character.
    // Without a "#" find gives npos and the line stays whole.
    line = line.substr(0, line.find('#'));
    if (std::all_of(line.begin(), line.end(), IsBlank)) continue;
    if (auto fault = ParseCombination(line, caseNames, list)) {
      return CombinationListFault{number, fault->Position, std::move(fault->Message)};
    }
  }
  return std::nullopt;
}

std::string CombinationText(const Combination& combination,
                            std::span<const std::string> caseNames) {
  std::string text;
  for (const CombinationTerm& term : combination.Terms) {
    // The sign is written apart from the size, so that a factor of -1.5 reads "G - 1.5*Q" after
    // another term and "-1.5*Q" at the start.
    const bool negative = std::signbit(term.Factor);
    const double size = std::fabs(term.Factor);
    if (text.empty()) {
      if (negative) text += '-';
    } else {
      text += negative ? " - " : " + ";
    }
    if (size != 1) text += ShortestText(size) + "*";
    // A case index outside caseNames is written as "?" instead of reading past the names.
    const bool named = term.Case >= 0 && static_cast<std::size_t>(term.Case) < caseNames.size();
    text += named ? caseNames[static_cast<std::size_t>(term.Case)] : "?";
  }
  return text;
}

}  // namespace kestrel
