#include "format/text.h"

#include <algorithm>

namespace kestrel {

std::string CenterText(std::string_view text, int width) {
  const int blanks = std::max(0, (width - static_cast<int>(text.size())) / 2);
  return std::string(static_cast<std::size_t>(blanks), ' ') + std::string(text);
}

std::string PadRight(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, std::min(text.size(), width)));
  out.resize(width, ' ');
  return out;
}

std::string TextEnd(std::string_view text, std::size_t width) {
  if (text.size() <= width) return std::string(text);
  if (width <= 3) return std::string(text.substr(text.size() - width));
  return "..." + std::string(text.substr(text.size() - (width - 3)));
}

}  // namespace kestrel
