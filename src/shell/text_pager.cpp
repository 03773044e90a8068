#include "shell/text_pager.h"

#include "format/text.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/os_errors.h"
#include "shell/screen_helpers.h"

namespace kestrel {
namespace {

constexpr int PagerFirstRow = 3;
constexpr int PagerLastRow = 23;

using Traits = std::streambuf::traits_type;

void CheckRead(const FileInput& file, const std::string& name, int location) {
  if (const int err = file.ReadError(); err != 0) RaiseOsError(err, location, name);
}

bool HasLines(FileInput& file, const std::string& name, int location) {
  const bool more = file.sgetc() != Traits::eof();
  CheckRead(file, name, location);
  return more;
}

// The next line without its line end (LF or CR LF), cut to keep characters.
// Only the kept characters are stored, so a line of any length costs no memory.
std::string NextLine(FileInput& file, std::size_t keep, const std::string& name, int location) {
  std::string line;
  std::size_t length = 0;
  for (int c = file.sbumpc(); c != Traits::eof() && c != '\n'; c = file.sbumpc()) {
    if (length++ <= keep) line += static_cast<char>(c);
  }
  CheckRead(file, name, location);
  if (length <= keep + 1 && !line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > keep) line.resize(keep);
  return line;
}

void DrawBands(const PagerLayout& layout) {
  SetColor(layout.BandForeground, layout.BandBackground);
  HideCursor();
  PrintAt(1, 1, PadRight(CenterText(layout.Title, 80), 80));
  PrintAt(25, 1, PadRight(CenterText(layout.Footer, 80), 80));
  if (!layout.SideBars) return;
  for (int row = 2; row <= 24; ++row) {
    PrintAt(row, 1, " ");
    PrintAt(row, 80, " ");
  }
}

// Fills the text rows from the file; false when the file ran out on this page.
bool ShowPage(FileInput& file, const std::string& name, const PagerLayout& layout) {
  bool more = true;
  int row = PagerFirstRow;
  while (row <= PagerLastRow) {
    std::string line;
    if (HasLines(file, name, layout.ReadLocation)) {
      line = NextLine(file, layout.TextWidth, name, layout.ReadLocation);
      if (layout.SkipDotLines && !line.empty() && line.front() == '.') continue;
    } else {
      more = false;
    }
    PrintAt(row++, layout.TextColumn, PadRight(line, layout.TextWidth));
  }
  return more;
}

// PgDn goes on (true); F10, or Esc where it leaves, ends the paging (false);
// other keys beep.
bool NextPageWanted(const PagerLayout& layout) {
  for (;;) {
    const Key key = ReadKey();
    if (key == Keys::PgDn) return true;
    if (key == Keys::F10 || (layout.EscLeaves && key == Keys::Esc)) return false;
    Beep();
  }
}

}  // namespace

void PageTextFile(FileInput& file, const std::string& name, const PagerLayout& layout) {
  ClearScreen();
  DrawBands(layout);
  SetColor(Brown, Black);
  bool more = true;
  while (more) {
    more = ShowPage(file, name, layout);
    if (!NextPageWanted(layout)) more = false;
  }
  SetColor(LightGrey, Black);
}

}  // namespace kestrel
