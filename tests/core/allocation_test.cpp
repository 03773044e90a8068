/*
 * Checks how AllocateOrRaise treats a callable that fails: both standard exceptions for
 * unobtainable storage become a RunTimeError carrying the caller's location and detail, while
 * results and unrelated exceptions pass through.
 */
#include "core/allocation.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrel {
namespace {

// The code, location and detail AllocateOrRaise raises for what obtain throws.
RunTimeError Raised(void (*obtain)()) {
  try {
    AllocateOrRaise(4321, obtain, "FRAME.FRM");
  } catch (const RunTimeError& e) {
    return e;
  }
  // Reached only if nothing was thrown; location 0 then fails the comparison with 4321.
  return RunTimeError(0, 0);
}

TEST(AllocateOrRaise, StorageThatCannotBeHadIsErrorSevenAtTheLocation) {
  // The plus turns each lambda into a plain function pointer, giving the list one element type.
  for (void (*obtain)() : {+[] { throw std::bad_alloc(); },
                           +[] {
                             std::vector<double> v;
                             // One above max_size() is refused before any memory is requested.
                             v.reserve(v.max_size() + 1);  // std::length_error
                           }}) {
    const RunTimeError e = Raised(obtain);
    EXPECT_EQ(e.Code, ErrOutOfMemory);
    EXPECT_EQ(e.Location, 4321);
    EXPECT_EQ(e.Detail, "FRAME.FRM");
  }
}

TEST(AllocateOrRaise, ReturnsWhatWasObtainedAndLetsOtherFailuresThrough) {
  const std::vector<int> obtained = AllocateOrRaise(1, [] { return std::vector<int>(3, 7); });
  EXPECT_EQ(obtained, (std::vector<int>{7, 7, 7}));
  EXPECT_THROW(AllocateOrRaise(1, [] { throw std::runtime_error("not storage"); }),
               std::runtime_error);
}

}  // namespace
}  // namespace kestrel
