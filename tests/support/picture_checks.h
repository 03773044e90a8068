// Checks of pictures and PDF files that the tests make with real tools: the
// programs that parse, render and read them (python3, rsvg-convert, pdfinfo,
// pdftotext), and a comparison of two PNG images that tolerates the small
// differences of antialiasing and font hinting.
#pragma once

#include <string>
#include <vector>

namespace kestrel::testing {

struct ToolRun {
  int Status = -1;  // exit status, 128 + signal when killed, -1 when not started
  std::string Out;
  std::string Err;
};

// Runs program (found on PATH) with its arguments, standard input from
// /dev/null, and returns what it wrote.
ToolRun RunTool(const std::vector<std::string>& command);

// True when program is on PATH.
bool ToolExists(const std::string& program);

// True when the file parses as XML (python3's xml.etree) and its root element
// is an SVG document's; what is wrong otherwise in why.
bool IsSvgDocument(const std::string& path, std::string& why);

// The number of pages pdfinfo reports for a PDF file (-1 when it cannot read it).
int PdfPageCount(const std::string& path);
// The page size pdfinfo reports, as "595.276 x 841.89 pts (A4)".
std::string PdfPageSize(const std::string& path);
// The text pdftotext finds on page (1..), or on every page for page 0, in
// reading order with the layout kept.
std::string PdfText(const std::string& path, int page = 0);

// A word pdftotext finds on a page, with its box in points from the page's
// top left corner (as the pictures are laid out).
struct PdfWord {
  int Page = 0;  // 1..
  std::string Text;
  double X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
};
// Every word of every page (pdftotext -bbox).
std::vector<PdfWord> PdfWords(const std::string& path);

// Runs of blanks made one blank, and none at either end.
std::string Squeezed(const std::string& text);

// A PNG image as darkness per pixel: 0 white (or transparent) to 1 black.
struct Picture {
  int Width = 0;
  int Height = 0;
  std::vector<double> Ink;
  double MeanInk() const;
};
// Decodes PNG bytes (empty Picture when they are not a PNG image).
Picture DecodePng(const std::string& bytes);

// How far two pictures of the same size lie apart, compared in blocks of
// block x block pixels: the mean darkness of each block, the share of blocks
// whose darkness differs by more than 0.08, and the mean difference.
struct PictureDifference {
  double BlocksApart = 1;
  double MeanDifference = 1;
};
PictureDifference Compare(const Picture& a, const Picture& b, int block);

}  // namespace kestrel::testing
