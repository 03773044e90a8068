// Pictures and the PDF report as bytes, rendered by cairo in memory: a frame
// picture as SVG, PDF or PNG, and the report's pages (text and drawings) as
// one PDF. The caller writes the bytes where it wants them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/frame_picture.h"
#include "drawing/scene.h"
#include "drawing/sheets.h"
#include "model/frame_model.h"

namespace kestrel {

// Where pictures and the PDF report raise run-time errors (14xx).
constexpr int LocPictureRender = 1401;  // cairo could not render a picture
constexpr int LocReportRender = 1402;   // cairo could not render the PDF report
constexpr int LocPictureMemory = 1403;  // not enough memory to draw a PNG picture

enum class PictureFormat { Svg, Pdf, Png };

// The format a file name asks for by its extension (.svg, .pdf, .png, in any
// case); none for any other name.
std::optional<PictureFormat> PictureFormatOf(std::string_view path);

// The scene as a file of the format: SVG and PDF in points, PNG at 1.5 pixels
// a point (less for a picture that would pass 8 million pixels). Raises
// RunTimeError 7 (out of memory) or 51 at LocPictureRender when cairo fails,
// and 7 at LocPictureMemory, before anything is drawn, when the memory that a
// PNG and its drawing take cannot be had.
std::string RenderScene(const Scene& scene, PictureFormat format);

enum class PaperSize { A4, Letter };

// The paper a PDF picture is printed on.
struct PaperChoice {
  PaperSize Size = PaperSize::A4;
  bool Landscape = false;
};
Paper PaperOf(const PaperChoice& choice);

// Where a picture's bytes go as they are made, piece by piece; what the sink
// raises is raised again by the drawing.
using PictureSink = std::function<void(std::string_view)>;

// The views of the frame rendered in the format: an SVG or PNG as one canvas
// (CanvasSheet), a PDF as pages of the paper (PaperSheets), each with its
// title block. Panel by panel, so that only one panel's scene is held at a
// time; its bytes go to the sink as they are made, or are returned whole.
void DrawFramePicture(const FrameModel& frame, const std::vector<FrameView>& views,
                      PictureFormat format, const DrawnResults& results, const PaperChoice& paper,
                      const PictureSink& sink);
std::string DrawFramePicture(const FrameModel& frame, const std::vector<FrameView>& views,
                             PictureFormat format, const DrawnResults& results = {},
                             const PaperChoice& paper = {});

// One page of the PDF report, its texts in UTF-8. A text page prints Lines
// from its top line down. A drawing page prints its first HeaderLines lines at
// the top, the rest (the footer) at the bottom lines of a full page, and View
// of the frame between them.
struct ReportPdfPage {
  std::vector<std::string> Lines;
  std::optional<FrameView> View;
  std::size_t HeaderLines = 0;
};

// The pages as one PDF on paper of the size, every line in the monospace face
// (MonoFace), one size for the whole report, so that the columns line up as on
// the printer. Raises RunTimeError 7 or 51 at LocReportRender when cairo fails.
std::string DrawReportPdf(const FrameModel& frame, const std::vector<ReportPdfPage>& pages,
                          PaperSize paper);

}  // namespace kestrel
