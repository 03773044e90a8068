// Pictures and the PDF report as bytes, rendered by cairo in memory: a frame
// picture as SVG, PDF or PNG, and the report's pages (text and drawings) as
// one PDF. The caller writes the bytes where it wants them.
#pragma once

#include <functional>
#include <memory>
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

// The PDF report as it is written, page by page, its bytes going to the sink
// as cairo makes them: every page a grid of lines of Columns characters in the
// monospace face (MonoFace), one size for the whole report so that columns
// line up as in a text, sized so that the grid fills the paper inside its
// margins; a line may be bold. A page may hold the panels of a sheet in the
// rows between two of its lines. Raises RunTimeError 7 or 51 at
// LocReportRender when cairo fails; what the sink raises is raised again.
struct ReportLine {
  std::string Text;  // UTF-8
  bool Bold = false;
};

class ReportPdfWriter {
 public:
  ReportPdfWriter(PaperSize paper, std::size_t columns, const PictureSink& sink);
  ~ReportPdfWriter();
  ReportPdfWriter(const ReportPdfWriter&) = delete;
  ReportPdfWriter& operator=(const ReportPdfWriter&) = delete;

  // The lines of the grid on a page.
  std::size_t Lines() const;
  // The paper and the box of the rows first .. last - 1 of a page, in points.
  Paper PaperSheet() const;
  Box RowsBox(std::size_t first, std::size_t last) const;

  // One page: lines[i] on row i (fewer lines leave the rows below empty);
  // then, when a sheet is given, its panels drawn as DrawSheetPanel draws
  // them, of frame with results.
  void Page(const std::vector<ReportLine>& lines, const FrameModel* frame = nullptr,
            const Sheet* sheet = nullptr, const DrawnResults* results = nullptr);
  // Ends the document: cairo writes its last objects to the sink.
  void Finish();

 private:
  struct Writer;
  std::unique_ptr<Writer> writer_;
};

// The grid a report of the columns takes on the paper, without writing one:
// the lines a page holds.
std::size_t ReportGridLines(PaperSize paper, std::size_t columns);

}  // namespace kestrel
