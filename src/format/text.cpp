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

std::string ReplaceCp437Controls(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = '?';
  }
  return out;
}

std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
  const auto byte = static_cast<unsigned char>(text[at]);
  // The length of the sequence the lead byte starts and the range its second
  // byte must lie in (no overlong forms, surrogates or values past U+10FFFF).
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (byte < 0x80) {
    length = 1;
  } else if (byte >= 0xC2 && byte <= 0xDF) {
    length = 2;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    length = 3;
    if (byte == 0xE0) low = 0xA0;
    if (byte == 0xED) high = 0x9F;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    length = 4;
    if (byte == 0xF0) low = 0x90;
    if (byte == 0xF4) high = 0x8F;
  }
  if (length == 0 || at + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[at + k]);
    if (k == 1 ? next < low || next > high : next < 0x80 || next > 0xBF) return 0;
  }
  return length;
}

std::string ReplaceControls(std::string_view text, std::string_view keep) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const std::size_t length = Utf8SequenceLength(text, i);
    if (length > 1) {
      // U+0080 to U+009F: 0xC2 and a second byte up to 0x9F.
      const bool c1 = byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
      out.append(c1 ? std::string_view("?") : text.substr(i, length));
      i += length;
      continue;
    }
    // A byte by itself: C0 (unless kept), DEL, or 0x80 to 0x9F, which no
    // UTF-8 character starts with and which 8-bit codes use for C1.
    const bool control = (byte < 0x20 && keep.find(text[i]) == std::string_view::npos) ||
                         (byte >= 0x7F && byte <= 0x9F);
    out += control ? '?' : text[i];
    ++i;
  }
  return out;
}

std::string TextEnd(std::string_view text, std::size_t width) {
  if (text.size() <= width) return std::string(text);
  if (width <= 3) return std::string(text.substr(text.size() - width));
  return "..." + std::string(text.substr(text.size() - (width - 3)));
}

}  // namespace kestrel
