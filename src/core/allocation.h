// Obtaining storage: memory that cannot be had is run-time error 7.
#pragma once

#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/errors.h"

namespace kestrel {

// Runs obtain, which allocates, and returns what it returns. When the storage
// cannot be had (std::bad_alloc, or std::length_error for a size no container
// can hold) raises run-time error 7 (out of memory) at location, with detail
// for the command line.
template <class Obtain>
decltype(auto) AllocateOrRaise(int location, Obtain&& obtain, const std::string& detail = {}) {
  try {
    return std::forward<Obtain>(obtain)();
  } catch (const std::bad_alloc&) {
    RaiseError(ErrOutOfMemory, location, detail);
  } catch (const std::length_error&) {
    RaiseError(ErrOutOfMemory, location, detail);
  }
}

}  // namespace kestrel
