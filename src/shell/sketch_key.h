// F9, the key that shows a sketch of the frame over the screen the user is on
// and comes back to it. The screens that offer the sketch say so while their
// keys are read (SketchOffer); the program says what the sketch is
// (SetSketchOpener). Everywhere else F9 is refused like any key the screen
// does not know.
#pragma once

#include <functional>

namespace kestrel {

// What the sketch shows highlighted: the joint or member the screen is on.
struct SketchFocus {
  enum class Kind { None, Joint, Member };
  Kind What = Kind::None;
  int Number = 0;  // 1.. the joint or member
  friend bool operator==(const SketchFocus&, const SketchFocus&) = default;
};
inline SketchFocus JointFocus(int joint) { return {SketchFocus::Kind::Joint, joint}; }
inline SketchFocus MemberFocus(int member) { return {SketchFocus::Kind::Member, member}; }

// Shows the sketch with the focus and returns when the user leaves it; it may
// draw on the whole screen.
using SketchOpener = std::function<void(const SketchFocus& focus)>;

// Installs the opener for the run (empty: none; F9 is then refused everywhere).
void SetSketchOpener(SketchOpener opener);

// While one lives, the screen that made it offers the sketch with its focus.
// Offers nest: an entry screen opened from a table offers its own until it
// returns.
class SketchOffer {
 public:
  explicit SketchOffer(SketchFocus focus = {});
  ~SketchOffer();
  SketchOffer(const SketchOffer&) = delete;
  SketchOffer& operator=(const SketchOffer&) = delete;
  // The focus changes with the screen (the table's current row).
  void Focus(SketchFocus focus) { focus_ = focus; }

 private:
  friend bool OpenSketch();
  SketchFocus focus_;
  SketchOffer* outer_;
};

// For a key loop that read F9: where the sketch is offered and an opener is
// installed, shows it and then puts the screen back exactly as it was (every
// cell, the colours, the cursor), the bells rung meanwhile kept; true. False
// where it is not offered, and the caller refuses the key.
bool OpenSketch();

}  // namespace kestrel
