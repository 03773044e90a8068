#include "documents/report_pdf.h"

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

std::string ReportPdf(const FrameModel& frame, ReportState& state, std::string_view designation,
                      PaperSize paper, std::vector<std::string> appendix) {
  std::vector<ReportPdfPage> pages =
      TextPages(BuildReport(frame, state, designation, true, std::move(appendix)));
  const FrameView drawings[] = {FrameView::Loads, FrameView::Deformed, FrameView::Moment,
                                FrameView::Shear, FrameView::Axial};
  for (const FrameView view : drawings) {
    pages.push_back(DrawingPage(frame, state, designation, view, view == FrameView::Axial));
  }
  return DrawReportPdf(frame, pages, paper);
}

}  // namespace kestrel
