// Pictures of a frame: the frame drawn to scale with its supports, hinges,
// joint and member numbers and loads, and, for a solved frame, its deflected
// shape and its moment, shear and axial force diagrams. Each view is a panel
// of a Scene (scene.h); pictures.h renders them.
#pragma once

#include <string>
#include <vector>

#include "drawing/scene.h"
#include "model/frame_model.h"

namespace kestrel {

enum class FrameView {
  Loads,     // the frame and its loads: the input
  Deformed,  // the deflected shape over the frame
  Moment,    // bending moment diagram
  Shear,     // shear force diagram
  Axial,     // axial force diagram
};

// Whether the view shows results of a calculation (every view but Loads).
bool ShowsResults(FrameView view);

// What a support holds, from the three restraint flags of a joint (a non-zero
// flag restrains). Rollers are named by the direction in which they move.
enum class SupportKind {
  None,
  Fixed,         // X, Y and rotation
  Pinned,        // X and Y
  RollerInX,     // Y only: moves in X
  RollerInY,     // X only: moves in Y
  RotationOnly,  // rotation only
  SlidingInX,    // Y and rotation: a clamp that slides in X
  SlidingInY,    // X and rotation: a clamp that slides in Y
};
// The support of joint j (1..JointCount), read from DofRestrained.
SupportKind SupportKindOf(const FrameModel& frame, int joint);

// The size of a panel that shows the frame at a readable scale: members of
// ordinary length about an inch long, within limits for very small and very
// large frames (whose labels are then thinned).
struct PanelSize {
  double Width = 0;
  double Height = 0;
};
PanelSize PreferredPanelSize(const FrameModel& frame);

// The title written at the top of a view's panel: what it shows, the side on
// which moments are drawn, the scale of the deflected shape.
std::string ViewTitle(const FrameModel& frame, FrameView view);

// Draws view of the frame into box of scene, the frame fitted to the box with
// Y up. Reads the frame's joints, restraints, joint loads, members, pinned ends
// and member loads, and for a result view its last results (JointDisplacement,
// MemberEndForce), which the caller must have calculated. Labels that would
// overlap others are left out, the least important first.
void DrawFramePanel(const FrameModel& frame, FrameView view, const Box& box, Scene& scene);

// Where the panels of a picture of n views go: a grid of rows and columns of
// panels of the preferred size that keeps the picture near a landscape page's
// shape.
struct PictureLayout {
  double Width = 0;
  double Height = 0;
  std::vector<Box> Panels;  // in the order of the views
};
PictureLayout LayoutPicture(const FrameModel& frame, std::size_t views);

// DrawFramePanel, in a thin frame of its own when bordered (a picture of
// several panels).
void DrawPicturePanel(const FrameModel& frame, FrameView view, const Box& box, bool bordered,
                      Scene& scene);

// One picture of the frame, one panel per view (LayoutPicture), as one scene.
Scene FramePicture(const FrameModel& frame, const std::vector<FrameView>& views);

}  // namespace kestrel
