// What the command line needs beyond the drawing module for "plot" and the PDF
// report: the default picture name, the views the options ask for, and the
// report's pages laid out for the PDF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "drawing/frame_picture.h"
#include "drawing/pictures.h"
#include "model/frame_model.h"
#include "report/report_state.h"

namespace kestrel {

// The picture "plot" writes without -o: the frame file's name with its
// extension (if any) replaced by ".svg", in the same directory.
std::string DefaultPictureName(const std::string& frameFile);

// Text for a picture, which must be UTF-8: every byte of text that does not
// belong to a well-formed UTF-8 sequence is replaced by U+FFFD, so that a
// combination named in another encoding is still drawn.
std::string PictureText(std::string_view text);

struct PlotViews {
  bool Deformed = false;
  bool Moment = false;
  bool Shear = false;
  bool Axial = false;
};
// The frame and its loads, then each view asked for, in the order of the
// options' help.
std::vector<FrameView> ViewsOf(const PlotViews& asked);

// The footer texts of the drawing pages that follow the report's text pages.
constexpr std::string_view DrawingsContinueFooter = "Drawings continue on next page";
constexpr std::string_view DrawingsEndFooter = "End of Drawings";

// The PDF report of a calculated frame: the pages of the printed report
// (BuildReport, its code-page-437 text in UTF-8), then one page for each of
// the frame and its loads, the deflected shape and the moment, shear and axial
// force diagrams, each with the report's page header and footer. The pages are
// numbered from state.PageNumber on, which is left at the page after the last.
std::string ReportPdf(const FrameModel& frame, ReportState& state, std::string_view designation,
                      PaperSize paper);

}  // namespace kestrel
