// The pieces pictures are drawn with: lines, arrows, circles, support symbols,
// hinges, and the labels waiting to be placed.
#pragma once

#include <vector>

#include "drawing/frame_picture.h"
#include "drawing/scene.h"

namespace kestrel {

// Colours of the parts.
constexpr Colour Ink{0.1, 0.1, 0.1};
constexpr Colour Grey{0.62, 0.62, 0.62};
constexpr Colour LoadRed{0.8, 0.1, 0.1};
constexpr Colour MemberBlue{0.1, 0.3, 0.75};
constexpr Colour SupportGreen{0.05, 0.4, 0.2};
constexpr Colour White{1, 1, 1};

// colour as a transparent tint of share over white would show, but opaque:
// shapes of one colour can then be painted together.
constexpr Colour Tint(Colour c, double share) {
  return {1 - share * (1 - c.R), 1 - share * (1 - c.G), 1 - share * (1 - c.B)};
}

// What a panel is drawing into: the scene and the labels it will place at the end.
struct Sketch {
  Scene& Into;
  std::vector<LabelRequest> Labels;
};

void AddLine(Sketch& sketch, Part of, std::vector<Point> points, Colour colour, double width,
             bool dashed = false);
// A closed outline filled with fill; width 0 draws no outline.
void AddPolygon(Sketch& sketch, Part of, std::vector<Point> points, Colour line, double width,
                Colour fill);
void AddCircle(Sketch& sketch, Part of, Point centre, double radius, Colour line, double width,
               Colour fill);
// A straight arrow from tail to tip with a filled head of length head.
void AddArrow(Sketch& sketch, Part of, Point tail, Point tip, Colour colour, double width,
              double head);
// An arc of three quarters around centre with its head at the end: turning
// counter-clockwise as seen when counterClockwise.
void AddMomentArrow(Sketch& sketch, Part of, Point centre, double radius, bool counterClockwise,
                    Colour colour, double width, double head);

// The symbol of a support at joint, size high, facing away along away (a unit
// page vector: down for a support under the joint).
void AddSupportSymbol(Sketch& sketch, SupportKind kind, Point joint, Point away, double size,
                      double width);

// A label to place later at the first free one of centres.
void AskLabel(Sketch& sketch, Part of, std::string text, double size, Colour ink,
              std::vector<Point> centres, int rank, bool boxed = false);

}  // namespace kestrel
