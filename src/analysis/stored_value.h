// Rounding an engine result to the single precision the frame stores.
#pragma once

#include <cfloat>
#include <cmath>

#include "core/errors.h"

namespace kestrel {

// True when v is finite and within the range of a stored number.
inline bool FitsStoredValue(double v) { return std::fabs(v) <= FLT_MAX; }

// v as a stored number; raises 6 (overflow) at location when it does not fit.
inline float StoredValue(double v, int location) {
  if (!FitsStoredValue(v)) RaiseError(ErrOverflow, location);
  return static_cast<float>(v);
}

}  // namespace kestrel
