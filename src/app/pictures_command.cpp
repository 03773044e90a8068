#include "app/pictures_command.h"

#include "platform/cp437.h"
#include "report/report_pages.h"

namespace kestrel {
namespace {

// The lines of printer bytes (CR LF after each), in UTF-8; a form feed that
// ends a page is left out.
std::vector<std::string> PrintedLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string_view::npos) {
      const std::string_view rest = bytes.substr(start);
      if (rest != "\f") lines.push_back(Utf8FromCp437(rest));
      break;
    }
    lines.push_back(Utf8FromCp437(bytes.substr(start, end - start)));
    start = end + 2;
  }
  return lines;
}

// The printed report cut at its form feeds, one text page each.
std::vector<ReportPdfPage> TextPages(std::string_view printed) {
  std::vector<ReportPdfPage> pages;
  std::size_t start = 0;
  while (start < printed.size()) {
    std::size_t end = printed.find('\f', start);
    if (end == std::string_view::npos) end = printed.size();
    pages.push_back({PrintedLines(printed.substr(start, end - start)), std::nullopt, 0});
    start = end + 1;
  }
  return pages;
}

// A page with the report's header and footer and no body lines, for a drawing.
ReportPdfPage DrawingPage(const FrameModel& frame, ReportState& state, std::string_view designation,
                          FrameView view, bool last) {
  std::string header, footer;
  std::string* into = &header;
  ReportJob job(frame, state, designation, [&into](std::string_view b) { *into += b; });
  PrintPageHeader(job);
  into = &footer;
  job.FooterText = last ? DrawingsEndFooter : DrawingsContinueFooter;
  job.LineCount = job.MaxLines + 2;  // no blank lines before the footer
  PrintPageFooter(job);
  ReportPdfPage page{PrintedLines(header), view, 0};
  page.HeaderLines = page.Lines.size();
  for (std::string& line : PrintedLines(footer)) page.Lines.push_back(std::move(line));
  return page;
}

}  // namespace

std::string PictureText(std::string_view text) {
  static constexpr std::string_view Replacement = "\xEF\xBF\xBD";
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // The length of the sequence the lead byte starts and the range its
    // second byte must lie in (no overlong forms, surrogates or values past
    // U+10FFFF); 0 for a byte that starts none.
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
    bool wellFormed = length > 0 && i + length <= text.size();
    for (std::size_t k = 1; wellFormed && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      wellFormed = k == 1 ? next >= low && next <= high : next >= 0x80 && next <= 0xBF;
    }
    if (wellFormed) {
      out.append(text.substr(i, length));
      i += length;
    } else {
      out.append(Replacement);
      ++i;
    }
  }
  return out;
}

std::string DefaultPictureName(const std::string& frameFile) {
  const std::size_t slash = frameFile.find_last_of('/');
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = frameFile.find_last_of('.');
  const bool hasExtension = dot != std::string::npos && dot > base;
  return (hasExtension ? frameFile.substr(0, dot) : frameFile) + ".svg";
}

std::vector<FrameView> ViewsOf(const PlotViews& asked) {
  std::vector<FrameView> views = {FrameView::Loads};
  if (asked.Deformed) views.push_back(FrameView::Deformed);
  if (asked.Moment) views.push_back(FrameView::Moment);
  if (asked.Shear) views.push_back(FrameView::Shear);
  if (asked.Axial) views.push_back(FrameView::Axial);
  return views;
}

std::string ReportPdf(const FrameModel& frame, ReportState& state, std::string_view designation,
                      PaperSize paper) {
  std::vector<ReportPdfPage> pages = TextPages(BuildReport(frame, state, designation));
  const FrameView drawings[] = {FrameView::Loads, FrameView::Deformed, FrameView::Moment,
                                FrameView::Shear, FrameView::Axial};
  for (const FrameView view : drawings) {
    pages.push_back(DrawingPage(frame, state, designation, view, view == FrameView::Axial));
  }
  return DrawReportPdf(frame, pages, paper);
}

}  // namespace kestrel
