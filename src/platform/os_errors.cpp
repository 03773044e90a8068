/*
 * Maps errno values to the program's error codes through one switch, and raises them with the
 * system's message, which keeps apart errors that share a code.
 */
#include "platform/os_errors.h"

#include <cerrno>
#include <cstring>

#include "core/errors.h"

namespace kestrel {

int ErrorCodeFromErrno(int err) {
  switch (err) {
    // A missing directory in the path gives ENOENT too, so this code alone does not tell it from a
    // missing file.
    case ENOENT:
      return ErrFileNotFound;
    case ENOTDIR:
    case ELOOP:
      return ErrPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
    case EBUSY:
      return ErrPermissionDenied;
    case EEXIST:
    case ENOTEMPTY:
      return ErrFileExists;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return ErrDiskFull;
    case ENAMETOOLONG:
    case EINVAL:
    case EISDIR:
      return ErrBadFileName;
    case EMFILE:
    case ENFILE:
      return ErrTooManyFiles;
    case ENXIO:
    case ENODEV:
      return ErrDeviceUnavailable;
    case EXDEV:
      return ErrRenameAcrossDisks;
    case ENOMEM:
      return ErrOutOfMemory;
    case ETIMEDOUT:
      return ErrDeviceTimeout;
    case EIO:
    case EPIPE:
      return ErrDeviceIo;
    case EBADF:
      return ErrBadFileNumber;
    // Any errno value not listed, 0 included, lands here.
    default:
      return ErrPathFileAccess;
  }
}

void RaiseOsError(int err, int location, const std::string& detail) {
  std::string text = detail;
  // Detail "a.txt" with ENOENT gives "a.txt: No such file or directory"; empty detail gives the
  // message alone.
  if (!text.empty()) text += ": ";
  text += std::strerror(err);
  RaiseError(ErrorCodeFromErrno(err), location, text);
}

}  // namespace kestrel
