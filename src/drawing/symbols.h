// The pieces pictures are drawn with: lines, arrows, circles, support symbols,
// hinges, and the labels waiting to be placed.
#pragma once

#include <vector>

#include "drawing/frame_picture.h"
#include "drawing/labels.h"
#include "drawing/scene.h"

namespace kestrel {

// Colours of the parts.
constexpr Colour Ink{0.1, 0.1, 0.1};
constexpr Colour Grey{0.62, 0.62, 0.62};
constexpr Colour LoadRed{0.8, 0.1, 0.1};
constexpr Colour MemberBlue{0.1, 0.3, 0.75};
constexpr Colour SupportGreen{0.05, 0.4, 0.2};
constexpr Colour JointLoadRed{0.55, 0.0,
                              0.05};  // joint loads: darker and heavier than member loads
constexpr Colour ReactionGreen{0.0, 0.45, 0.35};      // reactions, beside the supports' green
constexpr Colour WarningOrange{0.85, 0.45, 0.0};      // loads that do not lie on their member
constexpr Colour SettlementViolet{0.45, 0.2, 0.65};   // prescribed displacements of supports
constexpr Colour TemperatureMagenta{0.75, 0.1, 0.5};  // temperature loads of members
constexpr Colour White{1, 1, 1};

// colour as a transparent tint of share over white would show, but opaque:
// shapes of one colour can then be painted together.
constexpr Colour Tint(Colour c, double share) {
  return {1 - share * (1 - c.R), 1 - share * (1 - c.G), 1 - share * (1 - c.B)};
}

// What a panel is drawing into: the scene, the labels it will place at the
// end, and what those labels must keep off (support symbols, arrows).
struct Sketch {
  Scene& Into;
  std::vector<LabelRequest> Labels;
  std::vector<Box> Obstacles;
  std::vector<std::pair<Point, Point>> Lines;
  // A picture too full for its values keeps only the largest of its diagram's
  // values (this many; 0: all), so that a frame of thousands of members does
  // not hold a request for each.
  std::size_t KeepLargest = 0;
};

// Drops the diagram's value requests beyond the KeepLargest largest, when
// there are many more of them.
void KeepLargestValues(Sketch& sketch);

void AddLine(Sketch& sketch, Part of, std::vector<Point> points, Colour colour, double width,
             bool dashed = false);

// The points of a line without those that lie within tolerance of the last
// one kept (the ends always kept): a curve sampled more finely than its
// member's length on the page shows is drawn, and written, with fewer points.
std::vector<Point> Thinned(std::vector<Point> points, double tolerance = 0.3);
// A closed outline filled with fill; width 0 draws no outline.
void AddPolygon(Sketch& sketch, Part of, std::vector<Point> points, Colour line, double width,
                Colour fill);
void AddCircle(Sketch& sketch, Part of, Point centre, double radius, Colour line, double width,
               Colour fill);
// A straight arrow from tail to tip with a filled head of length head; no
// label crosses it.
void AddArrow(Sketch& sketch, Part of, Point tail, Point tip, Colour colour, double width,
              double head);
// An arc of three quarters around centre with its head at the end: turning
// counter-clockwise as seen when counterClockwise.
void AddMomentArrow(Sketch& sketch, Part of, Point centre, double radius, bool counterClockwise,
                    Colour colour, double width, double head);

// The symbol of a support at joint, size high, facing away along away (a unit
// page vector: down for a support under the joint); no label covers it.
void AddSupportSymbol(Sketch& sketch, SupportKind kind, Point joint, Point away, double size,
                      double width);

// A spring from joint along away (a unit page vector) to a ground line, size
// long: a translational spring of the direction of away.
void AddSpringSymbol(Sketch& sketch, Point joint, Point away, double size, double width);
// A rotational spring: a spiral around joint whose outer end is tied to a
// ground line along away.
void AddRotationalSpringSymbol(Sketch& sketch, Point joint, Point away, double size, double width);

// A label of owner describing base, to be placed later at the first free one
// of centres (or further away, with a leader). Returns the request, for the
// caller to say more (its side, its tip, what it describes).
LabelRequest& AskLabel(Sketch& sketch, Part of, std::string text, double size, Colour ink,
                       LabelOwner owner, Point base, std::vector<Point> centres, int rank);

inline LabelOwner MemberOwner(int m) { return {OwnerKind::Member, m}; }
inline LabelOwner JointOwner(int j) { return {OwnerKind::Joint, j}; }

}  // namespace kestrel
