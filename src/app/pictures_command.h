// What the command line needs beyond the drawing module for "plot": the default
// picture name, picture texts and the views the options ask for.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis.h"
#include "drawing/frame_picture.h"
#include "model/frame_model.h"
#include "render/pictures.h"

namespace kestrel {

// The picture "plot" writes without -o: the frame file's name with its
// extension (if any) replaced by ".svg", in the same directory.
std::string DefaultPictureName(const std::string& frameFile);

// The file of one view of --separate: the picture's name with "-" and the
// view's word before its extension ("out-moment.svg").
std::string SeparatePictureName(const std::string& picture, FrameView view);

// The title block's texts of the frame's pictures, in UTF-8: its project and
// designation, and its date, or today's (YYYY-MM-DD) when it has none.
TitleTexts TitleOf(const FrameModel& frame);

// Calculates the frame for the reactions of its loads view: the outcome, with
// a refusal's message, or the failure's (a band too large for the memory)
// in words, so that the frame is drawn all the same.
AnalysisOutcome SolvedForReactions(FrameModel& frame);

// Text for a picture, which must be UTF-8: every byte of text that does not
// belong to a well-formed UTF-8 sequence is replaced by U+FFFD, so that a
// combination named in another encoding is still drawn, and every control
// character (C0, DEL, U+0080 to U+009F) by "?".
std::string PictureText(std::string_view text);

struct PlotViews {
  bool Deformed = false;
  bool Moment = false;
  bool Shear = false;
  bool Axial = false;
};
// The frame and its loads, then each view asked for, in the order of the
// options' help.
std::vector<FrameView> ViewsOf(const PlotViews& asked);
}  // namespace kestrel
