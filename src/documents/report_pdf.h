// The PDF report of a calculated frame: the printed report's pages followed by
// the drawings of the frame, each page with the report's header and footer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/frame_model.h"
#include "render/pictures.h"
#include "report/report_state.h"

namespace kestrel {

// The footer texts of the drawing pages that follow the report's text pages.
constexpr std::string_view DrawingsContinueFooter = "Drawings continue on next page";
constexpr std::string_view DrawingsEndFooter = "End of Drawings";

// The PDF report of a calculated frame: the pages of the printed report
// (BuildReport, its code-page-437 text in UTF-8), then one page for each of
// the frame and its loads, the deflected shape and the moment, shear and axial
// force diagrams, each with the report's page header and footer. The pages are
// numbered from state.PageNumber on, which is left at the page after the last.
// appendix: lines after the report's body, as BuildReport takes them.
std::string ReportPdf(const FrameModel& frame, ReportState& state, std::string_view designation,
                      PaperSize paper, std::vector<std::string> appendix = {});

}  // namespace kestrel
