// The calculation report of a design as text, on the printed report's pages
// (header, 44 body lines on the first page and 45 on the others, footer) and
// in its masks: a title block and the contents on the first page, every
// footer with "Page n of N", then a section per part of the report under a
// heading naming it (design_report.h). Values are written as the printed
// report writes them; with units named, every table has a row of its units.
#pragma once

#include <string>

#include "output/design_report.h"
#include "report/report_pages.h"

namespace kestrel {

// The title block's texts beyond the frame's own, in the report's code page.
struct DesignTitle {
  std::string Designation;  // cut to the report's 20 characters
  std::string CheckedBy;
  std::string Revision;
  std::string Program;  // the program and its version
};

// Writes the whole report to send, page by page, the first page numbered
// firstPage, in two passes: the first counts the lines of every section (for
// the contents and the last page's number) without working out a result, the
// second writes them. The run's texts and units are in code page 437 (units
// spelt in ASCII). Returns the number of pages written.
int SendDesignText(const DesignRun& run, const DesignTitle& title, int firstPage,
                   const ReportSink& send);

}  // namespace kestrel
