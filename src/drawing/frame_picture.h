// Pictures of a frame: the frame drawn to scale with its supports, hinges,
// joint and member numbers, loads, reactions and dimensions, and, for a
// solved frame, its deflected shape and its moment, shear and axial force
// diagrams. Each view is a panel of a Scene (scene.h) with its title, its
// legend, and its notes where values found no room on the drawing; sheets.h
// puts panels on pages and pictures.h renders them.
//
// Every label goes through one placement step (labels.h) that knows which
// member or joint it belongs to. The result views read every member from its
// left end (its lower end when it is vertical), whichever end the frame
// stores first, so that the same frame numbered two ways draws the same
// picture: moments on the tension side labelled with their size, shear
// positive where it turns the member clockwise and axial force positive in
// tension, both drawn above a beam and left of a column. Loads and reactions
// are arrows that point the way they act, labelled with their size.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "analysis/member_forces.h"
#include "drawing/scene.h"
#include "format/units.h"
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

// The word a view's own file is named with ("OUT-moment.svg"): frame,
// deformed, moment, shear, axial, envelope.
std::string ViewFileWord(FrameView view);

// The texts of a title block, in UTF-8.
struct TitleTexts {
  std::string Project;
  std::string Designation;
  std::string Date;
};

// How a picture is drawn, beyond what it shows.
struct PictureStyle {
  Units UnitNames;             // every value and the legend labelled with them; none: no units
  double DeflectionScale = 1;  // a factor on the deflected shape's own magnification
  double DiagramScale = 1;     // a factor on the diagrams' own size
  TitleTexts Title;            // for the title block of a page of paper
};

// What a picture draws in place of the frame's own results, as for a
// combination of load cases, and how. The frame still gives the structure and
// the joint loads.
struct DrawnResults {
  // Written before the title of every panel ("ULS1 = 1.35*G + 1.5*Q"); empty: none.
  std::string Caption;
  // The state of every member, by member (1..MemberCount, element 0 unused),
  // in place of MemberStateOf: the result views draw these, and the loads view
  // draws their loads, each weight times its factor, in place of the frame's
  // member loads. Empty: the frame's own.
  std::vector<MemberState> States;
  // The moment envelope: the name of each combination enveloped and the state
  // of every member under it ([combination][member], as States), or, where
  // EnvelopeStates is empty, EnvelopeOf, which gives the states of one member
  // under every combination when asked, so that they need not all be held at
  // once. Neither: the envelope of the frame's own (or States') moments alone.
  std::vector<std::string> EnvelopeNames;
  std::vector<std::vector<MemberState>> EnvelopeStates;
  std::function<void(int member, std::vector<MemberState>& states)> EnvelopeOf;
  // Written before the envelope panel's title in place of Caption ("4
  // combinations"); empty: none.
  std::string EnvelopeCaption;
  // Whether the frame holds the results drawn (SupportReaction): the loads
  // view then draws the reactions too.
  bool Solved = false;
  // Why the frame could not be calculated, written as a note under the loads
  // view; empty: nothing to say.
  std::string Refusal;
  PictureStyle Style;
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
  Inclined,      // held along a direction at an angle (JointSupportDirection), rolls across it
};
// The support of joint j (1..JointCount), read from DofRestrained and
// JointSupportDirection (an inclined support is of a joint free in X and Y).
SupportKind SupportKindOf(const FrameModel& frame, int joint);

// The size of a panel that shows the frame at a readable scale: members of
// ordinary length about an inch long, within limits for very small and very
// large frames (whose values then go into a table), with extraHeight more
// for what goes under the drawing.
struct PanelSize {
  double Width = 0;
  double Height = 0;
};
PanelSize PreferredPanelSize(const FrameModel& frame, double extraHeight = 0);

// The title written at the top of a view's panel: what it shows, the side on
// which moments are drawn, the scale of the deflected shape.
std::string ViewTitle(const FrameModel& frame, FrameView view, const DrawnResults& results = {});

// Draws view of the frame into box of scene: its title, the frame fitted with
// Y up, its legend at the foot, and the values that found no room as numbered
// notes (a marker on the drawing, the value in the notes); a panel too full
// for its values at 7 points draws the structure and its largest values, in a
// table beside it. Reads the frame's joints, restraints, joint loads, members,
// pinned ends and member loads, and for a result view, or the loads view of a
// solved frame, its last results (JointDisplacement, MemberEndForce,
// SupportReaction), which the caller must have calculated. Adds a PanelRecord.
void DrawFramePanel(const FrameModel& frame, FrameView view, const Box& box, Scene& scene,
                    const DrawnResults& results = {});

// The height that the legend of the view takes under a panel of the width.
double LegendHeight(const FrameModel& frame, FrameView view, double width,
                    const DrawnResults& results = {});

}  // namespace kestrel
