// Placeholder until the masks are built.
#include "shell/masks.h"

namespace kestrel {

std::string NumberText(float x) { return std::to_string(x); }
std::string RightNumber(float x, int width) {
  const std::string text = std::string(static_cast<std::size_t>(width), ' ') + NumberText(x);
  return text.substr(text.size() - static_cast<std::size_t>(width));
}
std::string FittedNumber(float x, int width) { return RightNumber(x, width); }
std::string FormatMask(std::string_view mask, std::initializer_list<MaskValue>) {
  return std::string(mask);
}

}  // namespace kestrel
