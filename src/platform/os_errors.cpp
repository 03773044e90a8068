#include "platform/os_errors.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "shell/errors.h"

namespace kestrel {

int ErrorCodeFromErrno(int err) {
  switch (err) {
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
    default:
      return ErrPathFileAccess;
  }
}

void RaiseOsError(int err, int location, const std::string& detail) {
  std::string text = detail;
  if (!text.empty()) text += ": ";
  text += std::strerror(err);
  RaiseError(ErrorCodeFromErrno(err), location, text);
}

long long FreeMemoryBytes() {
  if (std::FILE* f = std::fopen("/proc/meminfo", "r")) {
    char line[256];
    long long kb = -1;
    while (std::fgets(line, sizeof line, f)) {
      if (std::sscanf(line, "MemAvailable: %lld kB", &kb) == 1) break;
    }
    std::fclose(f);
    if (kb >= 0) return kb * 1024;
  }
  const long pages = sysconf(_SC_AVPHYS_PAGES);
  const long size = sysconf(_SC_PAGESIZE);
  return pages > 0 && size > 0 ? static_cast<long long>(pages) * size : 0;
}

}  // namespace kestrel
