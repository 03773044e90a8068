// Texts laid out in columns: centred or cut and padded to a width. The screens,
// the printed report and the command line's tables all use them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrel {

// (width - length) / 2 blanks, rounded down, followed by the text.
std::string CenterText(std::string_view text, int width);

// A text cut to width characters, or filled with blanks on the right to width.
std::string PadRight(std::string_view text, std::size_t width);

// A text in at most width characters: its end, with "..." in place of its
// beginning when it is longer (the end of a path names the file).
std::string TextEnd(std::string_view text, std::size_t width);

}  // namespace kestrel
