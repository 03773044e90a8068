// The operating system's errors as the codes the error screen shows.
#include "platform/os_errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "core/errors.h"

namespace kestrel {
namespace {

// Runs each row of the table through ErrorCodeFromErrno. Several errno values share one code, so
// the mapping cannot be reversed: ENOSPC, EDQUOT and EFBIG all give ErrDiskFull.
TEST(ErrorCodeFromErrno, GivesTheProgramsCodeForEachSystemError) {
  struct Case {
    int Errno;
    int Code;
  };
  const Case cases[] = {
      {ENOENT, ErrFileNotFound},
      {ENOTDIR, ErrPathNotFound},
      {ELOOP, ErrPathNotFound},
      {EACCES, ErrPermissionDenied},
      {EPERM, ErrPermissionDenied},
      {EROFS, ErrPermissionDenied},
      {ETXTBSY, ErrPermissionDenied},
      {EBUSY, ErrPermissionDenied},
      {EEXIST, ErrFileExists},
      {ENOTEMPTY, ErrFileExists},
      {ENOSPC, ErrDiskFull},
      {EDQUOT, ErrDiskFull},
      {EFBIG, ErrDiskFull},
      {ENAMETOOLONG, ErrBadFileName},
      {EINVAL, ErrBadFileName},
      {EISDIR, ErrBadFileName},
      {EMFILE, ErrTooManyFiles},
      {ENFILE, ErrTooManyFiles},
      {ENXIO, ErrDeviceUnavailable},
      {ENODEV, ErrDeviceUnavailable},
      {EXDEV, ErrRenameAcrossDisks},
      {ENOMEM, ErrOutOfMemory},
      {ETIMEDOUT, ErrDeviceTimeout},
      {EIO, ErrDeviceIo},
      {EPIPE, ErrDeviceIo},
      {EBADF, ErrBadFileNumber},
      // Anything else is a path or file access error.
      {EAGAIN, ErrPathFileAccess},
      {ECONNREFUSED, ErrPathFileAccess},
      {0, ErrPathFileAccess},
  };
  for (const Case& c : cases) {
    // A mismatch does not stop the loop, so one run reports every wrong row; the system's message
    // tells which row failed.
    EXPECT_EQ(ErrorCodeFromErrno(c.Errno), c.Code) << std::strerror(c.Errno);
  }
}

TEST(RaiseOsError, RaisesTheCodeAtTheLocationWithTheSystemsWords) {
  try {
    RaiseOsError(ENOSPC, 907, "FRAME.FRM");
    // Reached only when RaiseOsError returns. The checks sit in the handler, so without this line
    // a call that raised nothing would pass.
    ADD_FAILURE() << "nothing raised";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.Code, ErrDiskFull);
    EXPECT_EQ(e.Location, 907);
    // The expected text is built with strerror at run time because the system's wording varies by
    // C library; only the "FRAME.FRM: " prefix is fixed.
    EXPECT_EQ(e.Detail, "FRAME.FRM: " + std::string(std::strerror(ENOSPC)));
  }
}

}  // namespace
}  // namespace kestrel
