/*
 * Shows the form for one joint and edits its coordinates, restraints and loads in place.
 * DrawJointScreen paints the fixed text and the current values once; JointScreen then lists the
 * eight editable fields in a table and runs the field loop over it. The two share no layout
 * constants, so the row and column of a value must be the same in both.
 */
#include "entry/joint_screen.h"

#include <array>
#include <string>

#include "core/startup.h"
#include "entry/field_loop.h"
#include "format/masks.h"
#include "format/text.h"
#include "platform/console.h"
#include "shell/screen_helpers.h"
#include "shell/sketch_key.h"

namespace kestrel {
namespace {

// One editable number: where it stands, what it writes to and the range it accepts. Value points
// into the frame's own tables, so these must not be resized while the form is open.
struct JointField {
  int Row;
  int Column;
  float* Value;
  float Low;
  float High;
  int Width;
  NumberField Kind;
};

void DrawJointScreen(const FrameModel& frame, int joint) {
  const JointDofs dofs = DofsOf(joint);
  DrawScreenFrame();
  ShowEntryHelp();
  SetColor(Brown, Black);
  DrawDoubleRule(12);
  SetColor(LightGrey, Black);
  PrintAt(5, 2, CenterText("DESCRIBE JOINT NUMBER: " + NumberText(static_cast<float>(joint)), 78));
  PrintAt(7, 4, "Coordinates     Is Joint Restrained?          Loads and Moments");
  PrintAt(8, 6, "X:");
  PrintAt(8, 10, NumberText(frame.JointX[joint]));
  PrintAt(8, 20, "  In X (0=no, 1=yes):");
  PrintAt(8, 45, NumberText(frame.DofRestrained[dofs.X]));
  PrintAt(8, 52, "X - Load:");
  PrintAt(8, 62, NumberText(frame.DofLoad[dofs.X]));
  PrintAt(9, 6, "Y:");
  PrintAt(9, 10, NumberText(frame.JointY[joint]));
  PrintAt(9, 20, "  In Y (0=no, 1=yes):");
  PrintAt(9, 45, NumberText(frame.DofRestrained[dofs.Y]));
  PrintAt(9, 52, "Y - Load:");
  PrintAt(9, 62, NumberText(frame.DofLoad[dofs.Y]));
  PrintAt(10, 20, "  Moments (0=no, 1=yes):");
  PrintAt(10, 45, NumberText(frame.DofRestrained[dofs.Rotation]));
  PrintAt(10, 52, "Moment:");
  PrintAt(10, 62, NumberText(frame.DofLoad[dofs.Rotation]));
  // The heading goes over the rule already drawn on row 12, so the rule has to come first.
  SetColor(Black, LightGrey);
  PrintAt(12, 24, " Joint Description Information ");
  SetColor(Cyan, Black);
  PrintAt(13, 3, "X is positive from start to right");
  PrintAt(14, 3, "Y is positive from start up");
  PrintAt(16, 3, "Is it restrained in the X direction?    Positive forces act in the");
  PrintAt(17, 3, "Is it restrained in the Y direction?    direction of structure axis;");
  PrintAt(18, 3, "Is the moment restrained?               Positive moment = counter clockwise");
  SetColor(LightGrey, Black);
}

}  // namespace

void JointScreen(FrameModel& frame, int joint) {
  const SketchOffer offer(JointFocus(joint));
  DrawJointScreen(frame, joint);
  const JointDofs dofs = DofsOf(joint);
  const NumberField any = NumberField::Any;
  const NumberField whole = NumberField::Whole;
  // Enter follows the order given here: down the coordinates, then the restraints, then the loads,
  // and from the last back to the first.
  const std::array<JointField, 8> fields = {{
      {8, 10, &frame.JointX[joint], -HugeValue, HugeValue, 12, any},
      {9, 10, &frame.JointY[joint], -HugeValue, HugeValue, 12, any},
      {8, 45, &frame.DofRestrained[dofs.X], 0, 1, 1, whole},
      {9, 45, &frame.DofRestrained[dofs.Y], 0, 1, 1, whole},
      {10, 45, &frame.DofRestrained[dofs.Rotation], 0, 1, 1, whole},
      {8, 62, &frame.DofLoad[dofs.X], -HugeValue, HugeValue, 12, any},
      {9, 62, &frame.DofLoad[dofs.Y], -HugeValue, HugeValue, 12, any},
      {10, 62, &frame.DofLoad[dofs.Rotation], -HugeValue, HugeValue, 12, any},
  }};
  RunFieldLoop(static_cast<int>(fields.size()), [&](int index) {
    // Fields are numbered from 1 and the array from 0: field 8, the moment load, is fields[7].
    const JointField& f = fields[static_cast<std::size_t>(index - 1)];
    return EditNumberAt(f.Row, f.Column, *f.Value, f.Low, f.High, f.Width, f.Kind);
  });
}

}  // namespace kestrel
