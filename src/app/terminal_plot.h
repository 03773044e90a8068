// "plot --terminal": the sketch of the frame that F9 shows in the dialogue,
// written as text to standard output for a session where no picture can be
// opened.
#pragma once

#include <string>
#include <vector>

#include "drawing/frame_picture.h"
#include "model/frame_model.h"

namespace kestrel {

// The width of a terminal sketch: that of the terminal on standard output,
// else $COLUMNS when it is a number, else 80.
int TerminalSketchWidth();

// The rows a sketch of the frame takes at the width (in characters): as many
// as the frame's shape needs at the scale its width gives, from 3 to the
// width itself.
int TerminalSketchRows(const FrameModel& frame, int width);

// One sketch a view, each under its title and the next after a blank line: the frame with its joint
// and member numbers and its loads (Loads), the deflected shape (Deformed) and the moments with
// their values (Moment); in Unicode braille, or in ASCII lines when unicode is false, which the
// first title then says. Lines end without trailing blanks; the text is UTF-8. The frame must be
// calculated for the result views.
std::string TerminalSketches(const FrameModel& frame, const std::vector<FrameView>& views,
                             int width, bool unicode, const PictureStyle& style = {});

}  // namespace kestrel
