// Paging forward through a text file, 21 rows at a time: the help viewer and
// the file selector's view of a file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace kestrel {

// How one pager looks and which keys leave it.
struct PagerLayout {
  std::string Title;        // centred on row 1
  std::string_view Footer;  // centred on row 25
  int BandForeground = 0;   // the colours of rows 1 and 25
  int BandBackground = 0;
  bool SideBars = false;       // a blank in the band colours at columns 1 and 80, rows 2..24
  int TextColumn = 1;          // the text rows 3..23 start here
  std::size_t TextWidth = 79;  // and hold this many characters
  bool SkipDotLines = false;   // lines that start with "." are not shown and take no row
  bool EscLeaves = false;      // Esc leaves like F10
  int ReadLocation = 0;        // where a read error is raised
};

// Clears the screen in the colours in force, draws the bands and shows the file
// page by page in brown on black: each page rewrites rows 3 to 23, a row past
// the end of the file is blank. PgDn shows the next page, F10 (and Esc when
// layout says so) leaves; any other key beeps. After the page that reached the
// end of the file, PgDn leaves too. Leaves light grey on black and the cursor
// hidden. A read error raises its run-time error at layout.ReadLocation, with
// name as the detail.
void PageTextFile(FileInput& file, const std::string& name, const PagerLayout& layout);

}  // namespace kestrel
