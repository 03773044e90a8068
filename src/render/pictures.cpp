#include "render/pictures.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <tuple>

#include "core/errors.h"
#include "core/startup.h"

namespace kestrel {
namespace {

constexpr double PngPixelsPerPoint = 1.5;
constexpr double PngPixelLimit = 8.0e6;
// What rasterising and encoding a PNG take besides its surface of 4 bytes a
// pixel, at most: a mask of a byte a pixel (cairo composes a path through one
// as large as the path's extents), the file itself for a picture that packs no
// better than 4 to 1, and the fonts, the rasteriser's edges and spans, libpng
// and zlib. (A drawing of 8 million pixels takes some 12 MiB for the mask and
// the rest, and packs 20 to 1.)
constexpr std::size_t PngWorkBytesPerPixel = 2;
constexpr std::size_t PngWorkBytesFixed = std::size_t{8} << 20;
// Shapes of one style are painted together in paths of at most this many, which
// keeps the rasteriser's work space small on a frame of many members.
constexpr std::size_t MaxShapesPerPath = 2000;

// The lines a full report page holds: 9 header lines, 45 body lines, the blank
// line and 5 footer lines. The text is sized so that 80 columns and this many
// lines fit the paper.
constexpr std::size_t FullPageLines = 60;
constexpr std::size_t PageColumns = 80;
constexpr double LinePitch = 1.2;   // em
constexpr double PaperMargin = 36;  // points
constexpr double MaxReportFont = 10;

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;

// Cairo's writers call this from C, through libpng's frames for a PNG: an
// exception must not pass through them, so a string that cannot grow is the
// library's own no-memory status.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  try {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  } catch (const std::exception&) {
    return CAIRO_STATUS_NO_MEMORY;
  }
  return CAIRO_STATUS_SUCCESS;
}

// Where cairo writes a file's bytes: gathered into pieces of a quarter of a
// MiB for the sink. A failure of the sink (a full disk) cannot pass through
// cairo's C code: it is kept, cairo told the write failed, and raised again
// once cairo has returned (Rethrow).
class SinkOut {
 public:
  explicit SinkOut(const PictureSink& sink) : sink_(sink) {}
  static cairo_status_t Write(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<SinkOut*>(closure);
    if (out->failure_) return CAIRO_STATUS_WRITE_ERROR;
    const std::string_view piece(reinterpret_cast<const char*>(data), length);
    if (out->buffer_.size() + piece.size() < Piece) {
      out->buffer_.append(piece);
      return CAIRO_STATUS_SUCCESS;
    }
    // A large piece (cairo writes a whole SVG page at once) goes on as it is.
    if (!out->buffer_.empty() && out->Pass(out->buffer_) != CAIRO_STATUS_SUCCESS) {
      return CAIRO_STATUS_WRITE_ERROR;
    }
    out->buffer_.clear();
    if (piece.size() < Piece) {
      out->buffer_.append(piece);
      return CAIRO_STATUS_SUCCESS;
    }
    return out->Pass(piece);
  }
  // Passes what is left to the sink, or raises what the sink raised.
  void Finish() {
    if (!failure_ && !buffer_.empty()) Pass(buffer_);
    buffer_.clear();
    Rethrow();
  }
  void Rethrow() const {
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  static constexpr std::size_t Piece = 256 * 1024;
  cairo_status_t Pass(std::string_view piece) {
    try {
      sink_(piece);
    } catch (...) {
      failure_ = std::current_exception();
      return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
  }
  const PictureSink& sink_;
  std::string buffer_;
  std::exception_ptr failure_;
};

// Cairo's rasteriser does not survive running out of memory (its way out of a
// failed allocation jumps to a stack frame that is gone), so the memory a PNG
// will take is made sure of before it is drawn: a block of that size is taken
// from the system and given back, or the picture is refused with error 7.
void EnsureRoomForPng(std::size_t pixels) {
  const std::size_t bytes = pixels * (4 + PngWorkBytesPerPixel) + PngWorkBytesFixed;
  void* room = std::malloc(bytes);
  if (room == nullptr) {
    RaiseError(ErrOutOfMemory, LocPictureMemory,
               "not enough memory for a picture of " + std::to_string(pixels) + " pixels");
  }
  std::free(room);
}

void Check(cairo_status_t status, int location) {
  if (status == CAIRO_STATUS_SUCCESS) return;
  RaiseError(status == CAIRO_STATUS_NO_MEMORY ? ErrOutOfMemory : ErrInternal, location,
             std::string("the drawing library failed: ") + cairo_status_to_string(status));
}

void SetColour(cairo_t* cr, const Colour& c, double alpha = 1) {
  cairo_set_source_rgba(cr, c.R, c.G, c.B, alpha);
}

// The order in which the parts are painted, bottom first.
int Layer(Part part) {
  switch (part) {
    case Part::Note:
    case Part::Legend:
    case Part::Table:
      return 0;
    case Part::Dimension:
      return 1;
    case Part::Member:
      return 2;
    case Part::Deflected:
      return 3;
    case Part::Diagram:
      return 4;
    case Part::MemberLoad:
    case Part::Temperature:
    case Part::Settlement:
      return 5;
    case Part::JointLoad:
      return 6;
    case Part::Reaction:
      return 7;
    case Part::Support:
      return 8;
    case Part::Hinge:
      return 9;
    case Part::Joint:
      return 10;
    case Part::Leader:
    case Part::Marker:
      return 11;
  }
  return 0;
}

auto StyleOf(const Shape& s) {
  return std::tuple(Layer(s.Of), s.Line.R, s.Line.G, s.Line.B, s.Width, s.Dashed, s.Filled,
                    s.Fill.R, s.Fill.G, s.Fill.B, s.FillOpacity);
}

void Trace(cairo_t* cr, const Shape& shape) {
  cairo_new_sub_path(cr);
  if (shape.Radius > 0 && !shape.Points.empty()) {
    cairo_arc(cr, shape.Points[0].X, shape.Points[0].Y, shape.Radius, 0, 2 * std::numbers::pi);
    cairo_close_path(cr);
    return;
  }
  bool first = true;
  for (const Point& p : shape.Points) {
    if (first) {
      cairo_move_to(cr, p.X, p.Y);
    } else {
      cairo_line_to(cr, p.X, p.Y);
    }
    first = false;
  }
  if (shape.Closed) cairo_close_path(cr);
}

// Fills and strokes the path traced for shapes of the style of shape.
void Paint(cairo_t* cr, const Shape& shape) {
  if (shape.Filled && shape.FillOpacity > 0) {
    SetColour(cr, shape.Fill, shape.FillOpacity);
    cairo_fill_preserve(cr);
  }
  if (shape.Width > 0) {
    SetColour(cr, shape.Line);
    cairo_set_line_width(cr, shape.Width);
    if (shape.Dashed) {
      const double dashes[] = {4 * shape.Width, 2.5 * shape.Width};
      cairo_set_dash(cr, dashes, 2, 0);
    }
    cairo_stroke_preserve(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
  }
  cairo_new_path(cr);
}

// Paints the shapes layer by layer, those of one style as one path: a frame of
// thousands of members becomes a few dozen paths, not a path a line.
void DrawShapes(cairo_t* cr, const std::vector<Shape>& shapes) {
  std::vector<std::size_t> order(shapes.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&shapes](std::size_t a, std::size_t b) {
    return StyleOf(shapes[a]) < StyleOf(shapes[b]);
  });
  for (std::size_t i = 0; i < order.size();) {
    const Shape& first = shapes[order[i]];
    const auto style = StyleOf(first);
    cairo_new_path(cr);
    // Shapes with a see-through fill are painted one by one, so that where they
    // overlap the fill stays as light as elsewhere.
    const bool alone = first.Filled && first.FillOpacity < 1;
    std::size_t traced = 0;
    do {
      Trace(cr, shapes[order[i]]);
      ++i;
    } while (!alone && ++traced < MaxShapesPerPath && i < order.size() &&
             StyleOf(shapes[order[i]]) == style);
    Paint(cr, first);
  }
}

void SelectMono(cairo_t* cr, double size) {
  cairo_select_font_face(cr, MonoFace, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
}

void DrawLabel(cairo_t* cr, const Label& label) {
  // A pale ground under the text keeps it readable over lines and diagrams.
  const Box box = LabelBox(label);
  cairo_rectangle(cr, box.X0, box.Y0, box.X1 - box.X0, box.Y1 - box.Y0);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
  if (label.Boxed) {
    cairo_fill_preserve(cr);
    SetColour(cr, label.Ink);
    cairo_set_line_width(cr, 0.5);
    cairo_stroke(cr);
  } else {
    cairo_fill(cr);
  }
  SetColour(cr, label.Ink);
  SelectMono(cr, label.Size);
  cairo_move_to(cr, label.At.X, label.At.Y);
  cairo_show_text(cr, label.Text.c_str());
  cairo_new_path(cr);
}

// Text at the positions and advances the layout computed them for: no hinting
// that would move glyphs to whole pixels or stretch their advance.
void SetTextOptions(cairo_t* cr) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

void DrawScene(cairo_t* cr, const Scene& scene) {
  SetTextOptions(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  DrawShapes(cr, scene.Shapes);
  for (const Label& label : scene.Labels) DrawLabel(cr, label);
}

void PaintWhite(cairo_t* cr) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
}

void PdfMetadata(cairo_surface_t* surface) {
  const std::string creator = std::string(ProductName) + " " + std::string(VersionText);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, creator.c_str());
}

// ------------------------------------------------------------------ report

struct TextGrid {
  double Size = MaxReportFont;  // em
  double Left = 0;              // x of column 1
  double Top = 0;               // baseline of line 1
  double Pitch = 12;            // between baselines
  std::size_t Lines = FullPageLines;
  double Width = 0;  // of the text block
};

TextGrid GridFor(const std::vector<ReportPdfPage>& pages, double width, double height) {
  std::size_t lines = FullPageLines, columns = PageColumns;
  for (const ReportPdfPage& page : pages) {
    lines = std::max(lines, page.Lines.size());
    for (const std::string& line : page.Lines) {
      columns = std::max(columns, static_cast<std::size_t>(TextWidth(line, 1) / MonoAdvance + 0.5));
    }
  }
  TextGrid grid;
  grid.Lines = lines;
  const double byWidth = (width - 2 * PaperMargin) / (static_cast<double>(columns) * MonoAdvance);
  const double byHeight = (height - 2 * PaperMargin) / (static_cast<double>(lines) * LinePitch);
  grid.Size = std::min({MaxReportFont, byWidth, byHeight});
  grid.Pitch = LinePitch * grid.Size;
  grid.Width = static_cast<double>(columns) * MonoAdvance * grid.Size;
  grid.Left = (width - grid.Width) / 2;
  grid.Top = (height - static_cast<double>(lines) * grid.Pitch) / 2 + MonoAscent * grid.Size;
  return grid;
}

void DrawLine(cairo_t* cr, const TextGrid& grid, std::size_t row, const std::string& text) {
  if (text.find_first_not_of(' ') == std::string::npos) return;
  cairo_move_to(cr, grid.Left, grid.Top + static_cast<double>(row) * grid.Pitch);
  cairo_show_text(cr, text.c_str());
  cairo_new_path(cr);
}

void DrawReportPage(cairo_t* cr, const FrameModel& frame, const ReportPdfPage& page,
                    const TextGrid& grid) {
  cairo_set_source_rgb(cr, 0, 0, 0);
  SelectMono(cr, grid.Size);
  if (!page.View) {
    for (std::size_t i = 0; i < page.Lines.size(); ++i) DrawLine(cr, grid, i, page.Lines[i]);
    return;
  }
  const std::size_t header = std::min(page.HeaderLines, page.Lines.size());
  const std::size_t footer = page.Lines.size() - header;
  for (std::size_t i = 0; i < header; ++i) DrawLine(cr, grid, i, page.Lines[i]);
  const std::size_t firstFooterRow = grid.Lines - footer;
  for (std::size_t i = 0; i < footer; ++i) {
    DrawLine(cr, grid, firstFooterRow + i, page.Lines[header + i]);
  }
  // The drawing takes the rows between them.
  const double top = grid.Top - MonoAscent * grid.Size + static_cast<double>(header) * grid.Pitch;
  const double bottom =
      grid.Top - MonoAscent * grid.Size + static_cast<double>(firstFooterRow) * grid.Pitch;
  Scene scene;
  DrawnResults solved;
  solved.Solved = true;
  DrawFramePanel(frame, *page.View, {grid.Left, top, grid.Left + grid.Width, bottom}, scene,
                 solved);
  cairo_save(cr);
  DrawScene(cr, scene);
  cairo_restore(cr);
}

}  // namespace

std::optional<PictureFormat> PictureFormatOf(std::string_view path) {
  const auto dot = path.find_last_of('.');
  const auto slash = path.find_last_of('/');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    return std::nullopt;
  }
  std::string extension(path.substr(dot + 1));
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (extension == "svg") return PictureFormat::Svg;
  if (extension == "pdf") return PictureFormat::Pdf;
  if (extension == "png") return PictureFormat::Png;
  return std::nullopt;
}

namespace {

// Renders a picture of the size as a file of the format, drawn by draw on a
// context whose units are points.
template <class Draw>
void Render(double width, double height, PictureFormat format, const PictureSink& sink,
            Draw&& draw) {
  SinkOut out(sink);
  void* const bytes = &out;
  width = std::max(width, 1.0);
  height = std::max(height, 1.0);
  double zoom = 1;
  SurfacePtr surface;
  switch (format) {
    case PictureFormat::Svg:
      surface.reset(cairo_svg_surface_create_for_stream(SinkOut::Write, bytes, width, height));
      cairo_svg_surface_set_document_unit(surface.get(), CAIRO_SVG_UNIT_PT);
      break;
    case PictureFormat::Pdf:
      surface.reset(cairo_pdf_surface_create_for_stream(SinkOut::Write, bytes, width, height));
      PdfMetadata(surface.get());
      break;
    case PictureFormat::Png: {
      zoom = std::min(PngPixelsPerPoint, std::sqrt(PngPixelLimit / (width * height)));
      const int columns = static_cast<int>(std::ceil(width * zoom));
      const int rows = static_cast<int>(std::ceil(height * zoom));
      EnsureRoomForPng(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
      surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, columns, rows));
      break;
    }
  }
  Check(cairo_surface_status(surface.get()), LocPictureRender);
  {
    const ContextPtr cr(cairo_create(surface.get()));
    PaintWhite(cr.get());
    cairo_scale(cr.get(), zoom, zoom);
    draw(cr.get());
    Check(cairo_status(cr.get()), LocPictureRender);
  }
  if (format == PictureFormat::Png) {
    cairo_surface_flush(surface.get());
    const cairo_status_t written =
        cairo_surface_write_to_png_stream(surface.get(), SinkOut::Write, bytes);
    out.Rethrow();
    Check(written, LocPictureRender);
  }
  cairo_surface_finish(surface.get());
  out.Rethrow();
  Check(cairo_surface_status(surface.get()), LocPictureRender);
  out.Finish();
}

// What the sink is given, gathered.
template <class Draw>
std::string Rendered(Draw&& draw) {
  std::string bytes;
  draw([&bytes](std::string_view piece) { bytes.append(piece); });
  return bytes;
}

}  // namespace

std::string RenderScene(const Scene& scene, PictureFormat format) {
  return Rendered([&](const PictureSink& sink) {
    Render(scene.Width, scene.Height, format, sink,
           [&scene](cairo_t* cr) { DrawScene(cr, scene); });
  });
}

Paper PaperOf(const PaperChoice& choice) {
  const Paper paper = choice.Size == PaperSize::A4 ? A4Paper : LetterPaper;
  return choice.Landscape ? Landscape(paper) : paper;
}

namespace {

void DrawOnPaper(const FrameModel& frame, const std::vector<FrameView>& views,
                 const DrawnResults& results, const PaperChoice& choice, const PictureSink& sink) {
  const Paper paper = PaperOf(choice);
  const std::vector<Sheet> sheets = PaperSheets(frame, views, paper, results);
  SinkOut out(sink);
  const SurfacePtr surface(
      cairo_pdf_surface_create_for_stream(SinkOut::Write, &out, paper.Width, paper.Height));
  Check(cairo_surface_status(surface.get()), LocPictureRender);
  PdfMetadata(surface.get());
  {
    const ContextPtr cr(cairo_create(surface.get()));
    const int pages = static_cast<int>(sheets.size());
    for (int page = 0; page < pages; ++page) {
      const Sheet& sheet = sheets[static_cast<std::size_t>(page)];
      for (std::size_t i = 0; i < sheet.Panels.size(); ++i) {
        Scene panel;
        DrawSheetPanel(frame, sheet, i, panel, results);
        DrawScene(cr.get(), panel);
      }
      Scene block;
      DrawTitleBlock(sheet, page + 1, pages, results, block);
      DrawScene(cr.get(), block);
      cairo_show_page(cr.get());
      out.Rethrow();
    }
    Check(cairo_status(cr.get()), LocPictureRender);
  }
  cairo_surface_finish(surface.get());
  out.Rethrow();
  Check(cairo_surface_status(surface.get()), LocPictureRender);
  out.Finish();
}

}  // namespace

void DrawFramePicture(const FrameModel& frame, const std::vector<FrameView>& views,
                      PictureFormat format, const DrawnResults& results, const PaperChoice& paper,
                      const PictureSink& sink) {
  if (format == PictureFormat::Pdf) {
    DrawOnPaper(frame, views, results, paper, sink);
    return;
  }
  // Panel by panel, so that only one panel's scene is held at a time.
  const Sheet sheet = CanvasSheet(frame, views, results);
  Render(sheet.Width, sheet.Height, format, sink, [&](cairo_t* cr) {
    for (std::size_t i = 0; i < sheet.Panels.size(); ++i) {
      Scene panel;
      DrawSheetPanel(frame, sheet, i, panel, results);
      DrawScene(cr, panel);
    }
  });
}

std::string DrawFramePicture(const FrameModel& frame, const std::vector<FrameView>& views,
                             PictureFormat format, const DrawnResults& results,
                             const PaperChoice& paper) {
  return Rendered([&](const PictureSink& sink) {
    DrawFramePicture(frame, views, format, results, paper, sink);
  });
}

std::string DrawReportPdf(const FrameModel& frame, const std::vector<ReportPdfPage>& pages,
                          PaperSize paper) {
  // A4 is 210 x 297 mm, US Letter 8.5 x 11 inches.
  const double width = paper == PaperSize::A4 ? 595.276 : 612;
  const double height = paper == PaperSize::A4 ? 841.890 : 792;
  std::string bytes;
  const SurfacePtr surface(cairo_pdf_surface_create_for_stream(AppendBytes, &bytes, width, height));
  Check(cairo_surface_status(surface.get()), LocReportRender);
  PdfMetadata(surface.get());
  const TextGrid grid = GridFor(pages, width, height);
  {
    const ContextPtr cr(cairo_create(surface.get()));
    for (const ReportPdfPage& page : pages) {
      DrawReportPage(cr.get(), frame, page, grid);
      cairo_show_page(cr.get());
    }
    Check(cairo_status(cr.get()), LocReportRender);
  }
  cairo_surface_finish(surface.get());
  Check(cairo_surface_status(surface.get()), LocReportRender);
  return bytes;
}

}  // namespace kestrel
