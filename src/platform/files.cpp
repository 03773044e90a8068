#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "platform/os_errors.h"

namespace kestrel {
namespace {

// The directory part of path ("." when it has none) and the name after it.
std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Creates a new hidden file beside path, so that a rename over path stays on
// one file system and the selector never lists it. The mode is the one a new
// file gets (0666 less the umask).
int CreateTemporary(const std::string& path, std::string& tempPath) {
  const std::string stem = DirectoryOf(path) + "/." + NameOf(path) + ".";
  const long pid = static_cast<long>(::getpid());
  for (unsigned attempt = 0;; ++attempt) {
    tempPath = stem + std::to_string(pid) + "-" + std::to_string(attempt) + ".tmp";
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST || attempt >= 1000) return fd;
  }
}

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// Flushes a directory entry change to disk; some file systems refuse, which
// does not matter here.
void SyncDirectory(const std::string& dir) {
  const FileDescriptor fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.IsOpen()) ::fsync(fd.Get());
}

}  // namespace

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.Release();
  }
  return *this;
}

FileDescriptor::~FileDescriptor() { Close(); }

int FileDescriptor::Release() { return std::exchange(fd_, -1); }

int FileDescriptor::Close() {
  if (fd_ < 0) return 0;
  return ::close(Release()) == 0 ? 0 : errno;
}

int OpenRegularFile(const std::string& path, FileDescriptor& file) {
  FileDescriptor opened(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!opened.IsOpen()) return errno;
  struct stat info {};
  if (::fstat(opened.Get(), &info) != 0) return errno;
  if (S_ISDIR(info.st_mode)) return EISDIR;
  if (!S_ISREG(info.st_mode)) return EINVAL;
  file = std::move(opened);
  return 0;
}

FileInput::FileInput(FileDescriptor file, std::string path)
    : file_(std::move(file)), path_(std::move(path)) {}

FileInput::int_type FileInput::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (readError_ != 0) return traits_type::eof();
  ssize_t n;
  do {
    n = ::read(file_.Get(), buffer_, sizeof buffer_);
  } while (n < 0 && errno == EINTR);
  if (n < 0) readError_ = errno;
  if (n <= 0) return traits_type::eof();
  setg(buffer_, buffer_, buffer_ + n);
  return traits_type::to_int_type(*gptr());
}

void ReplaceFileContents(const std::string& path, std::string_view bytes, int location) {
  if (path.empty() || path.back() == '/') RaiseOsError(EINVAL, location, path);
  std::string tempPath;
  FileDescriptor temp(CreateTemporary(path, tempPath));
  // The temporary file cannot be made in a directory that does not exist:
  // the path is not found, not the file.
  if (!temp.IsOpen()) RaiseOsError(errno == ENOENT ? ENOTDIR : errno, location, path);

  int err = WriteAll(temp.Get(), bytes);
  // A file that is replaced keeps its permissions.
  struct stat old {};
  if (err == 0 && ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    if (::fchmod(temp.Get(), old.st_mode & 07777) != 0) err = errno;
  }
  if (err == 0 && ::fsync(temp.Get()) != 0) err = errno;
  if (const int closeErr = temp.Close(); err == 0) err = closeErr;
  if (err == 0 && ::rename(tempPath.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(tempPath.c_str());
    RaiseOsError(err, location, path);
  }
  SyncDirectory(DirectoryOf(path));
}

void CopyFileContents(const std::string& source, const std::string& target, int readLocation,
                      int writeLocation) {
  FileDescriptor opened;
  if (const int err = OpenRegularFile(source, opened); err != 0) {
    RaiseOsError(err, readLocation, source);
  }
  FileInput input(std::move(opened), source);
  std::string bytes;
  for (int c = input.sbumpc(); c != FileInput::traits_type::eof(); c = input.sbumpc()) {
    bytes += static_cast<char>(c);
  }
  if (const int err = input.ReadError(); err != 0) RaiseOsError(err, readLocation, source);
  ReplaceFileContents(target, bytes, writeLocation);
}

void RenameNoReplace(const std::string& from, const std::string& to, int location) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
  const int err = errno;
  if (err != EINVAL && err != ENOSYS && err != ENOTSUP && err != EOPNOTSUPP) {
    RaiseOsError(err, location, to);
  }
  // The file system cannot rename without replacing: a hard link under the new
  // name fails when that name exists, then the old name goes.
  if (::link(from.c_str(), to.c_str()) != 0) RaiseOsError(errno, location, to);
  if (::unlink(from.c_str()) != 0) {
    const int unlinkErr = errno;
    ::unlink(to.c_str());
    RaiseOsError(unlinkErr, location, from);
  }
}

}  // namespace kestrel
