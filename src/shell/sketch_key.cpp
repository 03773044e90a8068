/*
 * Chains the live sketch offers, newest first, and opens the sketch with the newest one's focus.
 */
#include "shell/sketch_key.h"

#include <utility>

#include "platform/console.h"

namespace kestrel {
namespace {

SketchOpener TheOpener;
SketchOffer* Innermost = nullptr;
bool SketchShown = false;

}  // namespace

void SetSketchOpener(SketchOpener opener) { TheOpener = std::move(opener); }

SketchOffer::SketchOffer(SketchFocus focus) : focus_(focus), outer_(Innermost) { Innermost = this; }

// Offers must end in reverse order of creation, or Innermost would point to a dead one.
SketchOffer::~SketchOffer() { Innermost = outer_; }

bool OpenSketch() {
  // The sketch reads its own keys; it is never opened over itself.
  if (Innermost == nullptr || !TheOpener || SketchShown) return false;
  const Console saved = Screen();
  // The destructor also runs when the opener throws, so the screen and SketchShown are reset then
  // too.
  struct Restore {
    const Console& Saved;
    ~Restore() {
      const int bells = Screen().BellCount;
      Screen() = Saved;
      Screen().BellCount = bells;
      SketchShown = false;
    }
  } restore{saved};
  SketchShown = true;
  TheOpener(Innermost->focus_);
  return true;
}

}  // namespace kestrel
