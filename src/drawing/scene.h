// A picture as a list of shapes and labels on a page, in points with y
// downward, built by the frame pictures and rendered by cairo (pictures.h).
// Nothing here knows the drawing library, so that what a picture holds can be
// read back as data.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kestrel {

struct Point {
  double X = 0;
  double Y = 0;
};
inline Point operator+(Point a, Point b) { return {a.X + b.X, a.Y + b.Y}; }
inline Point operator-(Point a, Point b) { return {a.X - b.X, a.Y - b.Y}; }
inline Point operator*(double k, Point a) { return {k * a.X, k * a.Y}; }

struct Colour {
  double R = 0;
  double G = 0;
  double B = 0;
  friend bool operator==(const Colour&, const Colour&) = default;
};

// What a shape or label stands for: the tests and the checks find the parts of
// a picture by it; the renderer ignores it.
enum class Part {
  Member,
  Joint,
  Support,
  Hinge,
  JointLoad,
  MemberLoad,
  Deflected,
  Diagram,
  Note,
};

struct Shape {
  Part Of = Part::Note;
  std::vector<Point> Points;  // a polyline; a circle when Radius > 0 (centre Points[0])
  double Radius = 0;
  bool Closed = false;
  Colour Line;
  double Width = 1;  // line width in points; 0 draws no outline
  bool Dashed = false;
  bool Filled = false;
  Colour Fill;
  double FillOpacity = 1;
};

struct Label {
  Part Of = Part::Note;
  Point At;          // start of the baseline
  std::string Text;  // UTF-8
  double Size = 9;   // em size in points
  Colour Ink;
  bool Boxed = false;  // a thin frame around it (member numbers)
};

struct Scene {
  double Width = 0;
  double Height = 0;
  std::vector<Shape> Shapes;
  std::vector<Label> Labels;
};

// The monospace face every picture and the PDF report are written in. Its
// glyphs advance MonoAdvance em, so that a label's width is known without the
// font (and the layout does not change with the font version).
constexpr const char* MonoFace = "DejaVu Sans Mono";
constexpr double MonoAdvance = 0.602;
constexpr double MonoAscent = 0.76;
constexpr double MonoDescent = 0.24;

// The width in points of text (UTF-8) at size em.
double TextWidth(std::string_view text, double size);

// A box on the page, x0 <= x1 and y0 <= y1.
struct Box {
  double X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
};
// The box a label covers, one point of clearance around it.
Box LabelBox(const Label& label);

// Keeps the boxes of the labels placed so far in a grid of cells, so that a
// label is checked only against its neighbours: placing n labels takes time
// in proportion to n however many there are.
class LabelGrid {
 public:
  explicit LabelGrid(double cellSize);
  // Places box when it lies inside bounds and overlaps no placed box.
  bool TryPlace(const Box& box, const Box& bounds);
  // Places box whatever it overlaps (titles and notes).
  void Reserve(const Box& box);

 private:
  std::uint64_t Key(long cx, long cy) const;
  double cell_;
  std::unordered_map<std::uint64_t, std::vector<Box>> cells_;
};

// A label that may stand at any of several places: the first place where it
// overlaps no label already placed wins; where none is free it is left out.
// Lower Rank is placed first.
struct LabelRequest {
  Label Text;                  // At is ignored
  std::vector<Point> Centres;  // the places, as the centre of the text
  int Rank = 0;
};

// Places the requests in rank order (keeping their order within a rank) and
// adds those that found room to scene. Returns how many were left out.
int PlaceLabels(std::vector<LabelRequest> requests, LabelGrid& grid, const Box& bounds,
                Scene& scene);

// The text of a value on a picture: four significant digits, no exponent
// from 0.001 to 999999 (trailing zeros dropped), else like 1.235e+07.
std::string ValueText(double value);

}  // namespace kestrel
