// How a frame is fitted to a panel: the scale, the page position of a point of
// the frame, and the sizes of text, arrows and symbols chosen from the length
// a member takes on the page. Shared by the panels of every view.
#pragma once

#include <vector>

#include "drawing/frame_picture.h"
#include "drawing/scene.h"
#include "model/frame_model.h"

namespace kestrel {

// The joints and members a picture can draw: the counts of the frame, cut to
// the storage it holds.
struct DrawnCounts {
  int Joints = 0;
  int Members = 0;
};
DrawnCounts DrawnCountsOf(const FrameModel& frame);

// Whether member m (1..counts.Members) joins two joints 1..counts.Joints.
bool MemberDrawn(const FrameModel& frame, const DrawnCounts& counts, int member);

// Sizes in points, chosen from the length of an ordinary member on the page.
struct DrawingSizes {
  double Text = 9;      // labels
  double Title = 11;    // the panel's title
  double Arrow = 24;    // length of a load arrow
  double Head = 6;      // length of an arrowhead
  double Support = 10;  // a support symbol's height
  double Hinge = 3;     // a hinge's radius
  double Line = 1.2;    // members
  double Diagram = 30;  // the largest ordinate of a diagram
};
DrawingSizes SizesFor(double memberOnPage);

struct FrameLayout {
  DrawnCounts Counts;
  double Scale = 1;  // points per unit of the frame's coordinates
  double MinX = 0;   // the frame's lowest X ...
  double MaxY = 0;   // ... and highest Y, drawn at Origin
  Point Origin;
  double Member = 1;  // the median length of a member on the page
  DrawingSizes Sizes;
  Box Panel;  // the whole panel
  Box Frame;  // where labels may go: the panel below its title
  Point Page(double x, double y) const {
    return {Origin.X + Scale * (x - MinX), Origin.Y + Scale * (MaxY - y)};
  }
};

// Fits the frame into box, below a title line, with room around it for the
// supports, loads and labels; the frame is centred in what is left.
FrameLayout FitFrame(const FrameModel& frame, const Box& box);
// The same with room for stackedLoads distributed loads on one member, as
// drawn loads other than the frame's own need.
FrameLayout FitFrame(const FrameModel& frame, const Box& box, int stackedLoads);

// Whether a member load of the type is drawn as a distributed load.
bool IsDistributed(long loadType);

// The page directions of member m's axes: x from end 1 to end 2, y turned a
// quarter counter-clockwise from it as the frame is seen (up for a member
// drawn left to right).
struct MemberAxes {
  Point Start;  // end 1 on the page
  Point End;    // end 2
  Point X;      // unit vectors on the page
  Point Y;
  double Length = 0;  // on the page
};
MemberAxes AxesOf(const FrameModel& frame, const FrameLayout& layout, int member);

// The page point at distance x along the member (frame units) and offset v
// points to its y side.
Point AlongMember(const MemberAxes& axes, const FrameLayout& layout, double x, double v);

}  // namespace kestrel
