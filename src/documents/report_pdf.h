// The PDF report of a design (output/design_report.h): a title block and the
// contents on the first page, then a section per part of the report, each
// starting a page: the units note, the structure, each load case's loads with
// its picture (and its results and their pictures when there are no
// combinations), the combinations, each combination's results with the
// pictures of its loads, deflected shape and diagrams, and the envelope with
// its picture. Every page has a header with the project's texts, the
// designer, checker, date and revision, and a footer naming its section and
// "Page n of N". Every value has at least four significant digits, in one form
// per column (format/number_columns.h), and round-off is written as zero. The
// report of one frame file is the report of its one load case.
#pragma once

#include <string>

#include "output/design_report.h"
#include "render/pictures.h"

namespace kestrel {

// The title block's texts beyond the frame's own, in UTF-8.
struct PdfTitle {
  std::string Designation;
  std::string CheckedBy;
  std::string Revision;
  std::string Program;  // the program and its version
};

struct PdfReportOptions {
  PaperSize Paper = PaperSize::A4;
  int FirstPage = 1;
  PdfTitle Title;
};

// The columns of the report's lines: the widest table takes 93.
constexpr std::size_t PdfColumns = 96;

// The last page's footer says so between its section and its page.
constexpr std::string_view PdfLastFooter = "End of Calculations";

// Writes the PDF report of the run to sink as it is made, in two passes: the
// first lays out every page without working out any result, for the contents
// and the number of pages; the second writes them. The run's texts are UTF-8;
// the frame's own (its project) are code page 437. Returns the number of pages.
int WriteReportPdf(const DesignRun& run, const PdfReportOptions& options, const PictureSink& sink);

}  // namespace kestrel
