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

// A box on the page, x0 <= x1 and y0 <= y1.
struct Box {
  double X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
  double Width() const { return X1 - X0; }
  double Height() const { return Y1 - Y0; }
  Point Centre() const { return {(X0 + X1) / 2, (Y0 + Y1) / 2}; }
};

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
  Note,         // titles, and texts about the picture
  Reaction,     // reaction arrows and their values
  Dimension,    // dimension lines and their lengths
  Leader,       // a line from a label moved away to what it describes
  Marker,       // "[3]" where a value stands that is written in the notes or the table
  Legend,       // the key: samples and their texts
  Table,        // the notes and the table of governing values beside the drawing
  Settlement,   // prescribed displacements of supports and their values
  Temperature,  // temperature loads of members and their values
};

// What a label describes: a member or a joint by its number, or nothing in
// particular (titles, dimensions, notes).
enum class OwnerKind { None, Member, Joint };
struct LabelOwner {
  OwnerKind Kind = OwnerKind::None;
  int Number = 0;
  friend bool operator==(const LabelOwner&, const LabelOwner&) = default;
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
  LabelOwner Owner;
  // Where on the picture the label points: the end of its leader line when it
  // has one (Leader), else the place on its owner it was asked for.
  Point Anchor;
  bool Leader = false;
};

// Where a panel drew the frame: the page point of a point of the frame.
struct FrameTransform {
  double Scale = 1;  // points per unit of the frame's coordinates
  double MinX = 0;   // the frame's lowest X ...
  double MaxY = 0;   // ... and highest Y, drawn at Origin
  Point Origin;
  Point Page(double x, double y) const {
    return {Origin.X + Scale * (x - MinX), Origin.Y + Scale * (MaxY - y)};
  }
};

// A panel of a picture: one view of the frame in Area.
struct PanelRecord {
  Box Area;
  FrameTransform Frame;
  double PerValue = 0;   // page points per unit of a diagram's value; 0: no diagram
  bool Crowded = false;  // too full for its values: the largest only, in a table
  int Notes = 0;         // values written in its notes
};

struct Scene {
  double Width = 0;
  double Height = 0;
  std::vector<Shape> Shapes;
  std::vector<Label> Labels;
  std::vector<PanelRecord> Panels;  // in the order drawn
};

// The monospace face every picture and the PDF report are written in. Its
// glyphs advance MonoAdvance em, so that a label's width is known without the
// font (and the layout does not change with the font version).
constexpr const char* MonoFace = "DejaVu Sans Mono";
constexpr double MonoAdvance = 0.602;
constexpr double MonoAscent = 0.76;
constexpr double MonoDescent = 0.24;

// How a page measures text: the advance of a character and the ascent and
// descent of a line, in ems of the label's size, and the clearance kept
// around a label, in the page's units. Points for cairo's monospace face; a
// page of character cells measures a character as one cell.
struct TextMetrics {
  double Advance = MonoAdvance;
  double Ascent = MonoAscent;
  double Descent = MonoDescent;
  double Clearance = 1;
};

// The width in points of text (UTF-8) at size em.
double TextWidth(std::string_view text, double size);
double TextWidth(std::string_view text, double size, const TextMetrics& metrics);

bool Overlap(const Box& a, const Box& b);
bool Inside(const Box& box, const Box& bounds);

// The box a label covers, with the clearance around it.
Box LabelBox(const Label& label, const TextMetrics& metrics = {});

// Keeps the boxes of the labels placed so far in a grid of cells, so that a
// label is checked only against its neighbours: placing n labels takes time
// in proportion to n however many there are.
class LabelGrid {
 public:
  explicit LabelGrid(double cellSize);
  // Places box when it lies inside bounds and overlaps no placed box.
  bool TryPlace(const Box& box, const Box& bounds);
  // Whether box overlaps no placed box.
  bool Free(const Box& box) const;
  // Places box whatever it overlaps (titles and notes).
  void Reserve(const Box& box);

 private:
  std::uint64_t Key(long cx, long cy) const;
  double cell_;
  std::unordered_map<std::uint64_t, std::vector<Box>> cells_;
};

// The text of a value on a picture: four significant digits, no exponent
// from 0.001 to 999999 (trailing zeros dropped), else like 1.235e+07.
std::string ValueText(double value);

}  // namespace kestrel
