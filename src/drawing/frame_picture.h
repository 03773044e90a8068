// Pictures of a frame: the frame drawn to scale with its supports, hinges,
// joint and member numbers and loads, and, for a solved frame, its deflected
// shape and its moment, shear and axial force diagrams. Each view is a panel
// of a Scene (scene.h); pictures.h renders them.
#pragma once

#include <string>
#include <vector>

#include "analysis/member_forces.h"
#include "drawing/scene.h"
#include "model/frame_model.h"

namespace kestrel {

enum class FrameView {
  Loads,           // the frame and its loads: the input
  Deformed,        // the deflected shape over the frame
  Moment,          // bending moment diagram
  Shear,           // shear force diagram
  Axial,           // axial force diagram
  MomentEnvelope,  // the largest and smallest moment along every member over combinations
};

// What a picture draws in place of the frame's own results, as for a
// combination of load cases. The frame still gives the structure and the
// joint loads.
struct DrawnResults {
  // Written before the title of every panel ("ULS1 = 1.35*G + 1.5*Q"); empty: none.
  std::string Caption;
  // The state of every member, by member (1..MemberCount, element 0 unused),
  // in place of MemberStateOf: the result views draw these, and the loads view
  // draws their loads, each weight times its factor, in place of the frame's
  // member loads. Empty: the frame's own.
  std::vector<MemberState> States;
  // The moment envelope: the name of each combination enveloped and the state
  // of every member under it ([combination][member], as States). Empty: the
  // envelope of the frame's own (or States') moments alone.
  std::vector<std::string> EnvelopeNames;
  std::vector<std::vector<MemberState>> EnvelopeStates;
  // Written before the envelope panel's title in place of Caption ("4
  // combinations"); empty: none.
  std::string EnvelopeCaption;
  // The states are a mode shape: their loads only shape it along the members
  // and are neither drawn nor given room (the loads view draws the frame's own).
  bool ShapeOnly = false;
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
std::string ViewTitle(const FrameModel& frame, FrameView view, const DrawnResults& results = {});

// Draws view of the frame into box of scene, the frame fitted to the box with
// Y up. Reads the frame's joints, restraints, joint loads, members, pinned ends
// and member loads, and for a result view its last results (JointDisplacement,
// MemberEndForce), which the caller must have calculated. Labels that would
// overlap others are left out, the least important first.
void DrawFramePanel(const FrameModel& frame, FrameView view, const Box& box, Scene& scene,
                    const DrawnResults& results = {});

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
                      Scene& scene, const DrawnResults& results = {});

// One picture of the frame, one panel per view (LayoutPicture), as one scene.
Scene FramePicture(const FrameModel& frame, const std::vector<FrameView>& views,
                   const DrawnResults& results = {});

}  // namespace kestrel
