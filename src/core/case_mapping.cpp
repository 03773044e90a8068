/*
 * Converts single bytes between cases without consulting the locale: ASCII letters by a fixed
 * offset, the others by their position in two parallel tables.
 */
#include "core/case_mapping.h"

#include <string_view>

namespace kestrel {
namespace {

// Index i here pairs with index i of UpperLetters437, so both must keep the same length and order:
// \x84 at 0 gives \x8e.
constexpr std::string_view LowerLetters437 = "\x84\x94\x81\x82\xa4\x86\x87";
constexpr std::string_view UpperLetters437 = "\x8e\x99\x9a\x90\xa5\x8f\x80";

}  // namespace

char UpperCase437(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  const auto at = LowerLetters437.find(c);
  return at == std::string_view::npos ? c : UpperLetters437[at];
}

char LowerCase437(char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  const auto at = UpperLetters437.find(c);
  return at == std::string_view::npos ? c : LowerLetters437[at];
}

}  // namespace kestrel
