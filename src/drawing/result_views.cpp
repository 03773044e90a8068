#include "drawing/result_views.h"

namespace kestrel {

void DrawResultView(const FrameModel&, FrameView, const FrameLayout&, Sketch&) {}

std::string ViewTitle(const FrameModel&, FrameView view) {
  switch (view) {
    case FrameView::Loads:
      return "Frame and loads";
    case FrameView::Deformed:
      return "Deflected shape";
    case FrameView::Moment:
      return "Bending moments";
    case FrameView::Shear:
      return "Shear forces";
    case FrameView::Axial:
      return "Axial forces";
  }
  return {};
}

}  // namespace kestrel
