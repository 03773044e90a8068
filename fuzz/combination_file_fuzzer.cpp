// Feeds arbitrary bytes to the combinations-file parser. Any input must end in
// a fault with its line and position or in combinations; each combination read
// must be written by CombinationText as a line that reads back to the same
// combination, alone and with the others as a file.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/combination_text.h"

namespace {

using namespace kestrel;

const std::vector<std::string> CaseNames = {"G", "Q", "W", "D", "L1", "L2", "_x1"};

[[noreturn]] void Fail(const char* what, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", what, text.c_str());
  std::abort();
}

// The same name and the same terms, factor for factor to the bit (a -0 too).
bool Same(const Combination& a, const Combination& b) {
  if (a.Name != b.Name || a.Terms.size() != b.Terms.size()) return false;
  for (std::size_t t = 0; t < a.Terms.size(); ++t) {
    if (a.Terms[t].Case != b.Terms[t].Case) return false;
    if (std::memcmp(&a.Terms[t].Factor, &b.Terms[t].Factor, sizeof(double)) != 0) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<Combination> list;
  if (const auto fault = ParseCombinationList(text, CaseNames, list)) {
    if (fault->Line < 1 || fault->Position < 1 || fault->Message.empty()) {
      Fail("a fault without its place or its words", fault->Message);
    }
  }
  std::string file;
  for (const Combination& c : list) {
    if (c.Terms.empty()) Fail("a combination without terms", c.Name);
    for (const CombinationTerm& term : c.Terms) {
      if (!std::isfinite(term.Factor)) Fail("a factor that is not finite", c.Name);
    }
    const std::string line = c.Name + " = " + CombinationText(c, CaseNames);
    std::vector<Combination> again;
    if (const auto fault = ParseCombination(line, CaseNames, again)) {
      Fail("a written combination does not read back", line + ": " + fault->Message);
    }
    if (again.size() != 1 || !Same(again.front(), c)) Fail("a combination changed", line);
    file += line + "\n";
  }
  std::vector<Combination> fromFile;
  if (const auto fault = ParseCombinationList(file, CaseNames, fromFile)) {
    Fail("the written combinations do not read back as a file", fault->Message);
  }
  if (fromFile.size() != list.size()) Fail("the written file holds other combinations", file);
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!Same(fromFile[i], list[i])) Fail("a combination of the file changed", file);
  }
  return 0;
}
