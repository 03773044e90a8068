#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "core/interrupt.h"
#include "platform/os_errors.h"

namespace kestrel {
namespace {

constexpr int MaxLinkHops = 40;  // as the kernel allows before ELOOP
constexpr std::size_t CopyBlockBytes = 65536;

FileFaultHook& FaultHook() {
  static FileFaultHook hook;
  return hook;
}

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

// The hidden temporary names beside a file: "." name "." pid "-" n ".tmp". The
// selector never lists them, and a rename from one stays on one file system.
std::string TemporaryStem(const std::string& directory, const std::string& name) {
  return directory + "/." + name + ".";
}

std::string TemporaryName(const std::string& stem, long pid, unsigned attempt) {
  return stem + std::to_string(pid) + "-" + std::to_string(attempt) + ".tmp";
}

// True for a run of decimal digits, nothing else.
bool IsDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The process that made a temporary file of that stem, or 0 when name is not
// one: prefix, the process number, "-", the attempt's number and ".tmp", both
// numbers in digits alone, as TemporaryName writes them.
long TemporaryOwner(std::string_view name, std::string_view prefix) {
  constexpr std::string_view Suffix = ".tmp";
  if (name.size() <= prefix.size() + Suffix.size() || !name.starts_with(prefix) ||
      !name.ends_with(Suffix)) {
    return 0;
  }
  const std::string_view middle =
      name.substr(prefix.size(), name.size() - prefix.size() - Suffix.size());
  const auto dash = middle.find('-');
  if (dash == std::string_view::npos) return 0;
  const std::string_view pid = middle.substr(0, dash);
  // More digits than a process number has: not ours.
  if (!IsDigits(pid) || pid.size() > 9 || !IsDigits(middle.substr(dash + 1))) return 0;
  return std::stol(std::string(pid));
}

// Removes the temporary files of earlier saves of name whose process has gone
// (killed half-way, before it could remove them). A live process's temporary
// file is its save in progress and stays. Only the program's own kind of file
// goes: one of its names, a regular file (not a link, directory or device),
// owned by this user, so that a file that merely looks like one is kept.
void RemoveStaleTemporaries(const std::string& directory, const std::string& name) {
  struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
  };
  const std::unique_ptr<DIR, DirCloser> dir(::opendir(directory.c_str()));
  if (!dir) return;
  const std::string prefix = "." + name + ".";
  while (const dirent* entry = ::readdir(dir.get())) {
    const long pid = TemporaryOwner(entry->d_name, prefix);
    if (pid <= 0 || pid == static_cast<long>(::getpid())) continue;
    struct stat info {};
    if (::fstatat(::dirfd(dir.get()), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
      continue;
    }
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    ::unlinkat(::dirfd(dir.get()), entry->d_name, 0);
  }
}

// The file a path names once symbolic links are followed, as a path; a link to
// a name that does not exist yet gives that name. Raises ELOOP for a loop.
std::string FollowLinks(const std::string& path, int location) {
  std::string current = path;
  for (int hop = 0; hop < MaxLinkHops; ++hop) {
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    std::string target(4096, '\0');
    const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
    if (length < 0) RaiseOsError(errno, location, path);
    target.resize(static_cast<std::size_t>(length));
    current =
        !target.empty() && target.front() == '/' ? target : DirectoryOf(current) + "/" + target;
  }
  RaiseOsError(ELOOP, location, path);
}

// Flushes a directory entry change to disk; some file systems refuse, which
// does not matter here.
void SyncDirectory(const std::string& dir) {
  const FileDescriptor fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.IsOpen()) ::fsync(fd.Get());
}

// An error creating a file in a directory that does not exist: the path is
// not found, not the file.
int CreateError(int err) { return err == ENOENT ? ENOTDIR : err; }

// The new contents of one file on their way. Direct writes a device, FIFO or
// unnamed file as it is; Unnamed and Named write a temporary file beside the
// target that takes its name at Commit. Until then the target is untouched,
// and an object that goes without Commit leaves no temporary file behind.
class Replacement {
 public:
  Replacement(const std::string& path, int location);
  ~Replacement();
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  void Write(std::string_view bytes);
  // Gives the target its new contents; returns the number of other names
  // (hard links) the replaced file had, which keep the old contents.
  int Commit();

 private:
  enum class Kind { Direct, Unnamed, Named };
  void OpenDirect(const struct stat& info);
  void OpenTemporary();
  [[noreturn]] void Fail(int err) const { RaiseOsError(err, location_, path_); }
  void LinkUnnamed();
  void KeepOwnerAndMode();

  std::string path_;    // as given, for messages
  std::string target_;  // the file replaced, links followed
  int location_;
  Kind kind_ = Kind::Direct;
  FileDescriptor file_;
  std::string tempPath_;  // a named temporary file while it exists
  bool targetExists_ = false;
  mode_t keptMode_ = 0;
  uid_t keptOwner_ = 0;
  gid_t keptGroup_ = 0;
  int otherNames_ = 0;  // hard links of the replaced file besides the name replaced
  bool committed_ = false;
};

Replacement::Replacement(const std::string& path, int location) : path_(path), location_(location) {
  if (path.empty() || path.back() == '/') Fail(EINVAL);
  // O_PATH neither opens a device nor waits for a FIFO, and follows every link,
  // the /proc/self/fd links of /dev/stdout and of a shell's >(command) too.
  const FileDescriptor probe(::open(path.c_str(), O_PATH | O_CLOEXEC));
  struct stat info {};
  if (probe.IsOpen()) {
    if (::fstat(probe.Get(), &info) != 0) Fail(errno);
    if (S_ISDIR(info.st_mode)) Fail(EISDIR);
    // A file without a name (an output already deleted) has none to replace.
    if (!S_ISREG(info.st_mode) || info.st_nlink == 0) {
      OpenDirect(info);
      return;
    }
    target_ = FollowLinks(path, location);
    struct stat named {};
    if (::stat(target_.c_str(), &named) != 0 || named.st_dev != info.st_dev ||
        named.st_ino != info.st_ino) {
      Fail(ESTALE);  // the name changed under us: leave it alone
    }
    targetExists_ = true;
    keptMode_ = info.st_mode & 07777;
    keptOwner_ = info.st_uid;
    keptGroup_ = info.st_gid;
    otherNames_ = static_cast<int>(info.st_nlink - 1);
  } else {
    if (errno != ENOENT) Fail(errno);
    target_ = FollowLinks(path, location);  // a link to a name not there yet names it
  }
  OpenTemporary();
}

Replacement::~Replacement() {
  if (committed_) return;
  if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
  // An unnamed temporary file goes with its descriptor.
}

void Replacement::OpenDirect(const struct stat& info) {
  kind_ = Kind::Direct;
  if (const int err = InjectedFileFault(FileOperation::Open, path_); err != 0) Fail(err);
  // Non-blocking, so that a FIFO nobody reads is an error (ENXIO) at once
  // rather than an open that never returns; writes then wait as usual.
  const int truncate = S_ISREG(info.st_mode) ? O_TRUNC : 0;
  file_ = FileDescriptor(
      ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | truncate));
  if (!file_.IsOpen()) Fail(errno);
  const int flags = ::fcntl(file_.Get(), F_GETFL);
  if (flags >= 0) ::fcntl(file_.Get(), F_SETFL, flags & ~O_NONBLOCK);
}

void Replacement::OpenTemporary() {
  const std::string directory = DirectoryOf(target_);
  const std::string name = NameOf(target_);
  RemoveStaleTemporaries(directory, name);
  // An unnamed file first: it has no name until it is complete, so a save
  // killed half-way leaves nothing.
  kind_ = Kind::Unnamed;
  int err = InjectedFileFault(FileOperation::OpenUnnamed, directory);
  if (err == 0) {
    file_ = FileDescriptor(::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (file_.IsOpen()) return;
    err = errno;
  }
  // File systems without unnamed files refuse with one of these.
  if (err != EOPNOTSUPP && err != EISDIR && err != EINVAL) Fail(CreateError(err));
  kind_ = Kind::Named;
  const std::string stem = TemporaryStem(directory, name);
  const long pid = static_cast<long>(::getpid());
  for (unsigned attempt = 0;; ++attempt) {
    tempPath_ = TemporaryName(stem, pid, attempt);
    err = InjectedFileFault(FileOperation::Open, tempPath_);
    if (err == 0) {
      file_ = FileDescriptor(
          ::open(tempPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
      if (file_.IsOpen()) return;
      err = errno;
    }
    if (err != EEXIST || attempt >= 1000) {
      tempPath_.clear();
      Fail(CreateError(err));
    }
  }
}

void Replacement::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    // A terminating signal abandons the replacement: the target stays as it
    // was, and the temporary file goes with this object.
    CheckInterrupted();
    if (const int err = InjectedFileFault(FileOperation::Write, path_); err != 0) Fail(err);
    const ssize_t n = ::write(file_.Get(), bytes.data(), bytes.size());
    if (n < 0) {
      if (errno != EINTR) Fail(errno);
      CheckInterrupted();  // a FIFO's reader that takes nothing must not hold the program
      continue;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Gives the unnamed file a temporary name beside the target, or the target's
// own name when there is none to replace. The name appears complete, in one step.
void Replacement::LinkUnnamed() {
  const std::string procPath = "/proc/self/fd/" + std::to_string(file_.Get());
  const auto link = [&](const std::string& name) {
    // AT_EMPTY_PATH needs a privilege; the /proc link does the same for anyone.
    if (::linkat(file_.Get(), "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
    if (::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      return 0;
    }
    return errno;
  };
  if (!targetExists_) {
    const int err = link(target_);
    if (err == 0) {
      committed_ = true;
      return;
    }
    if (err != EEXIST) Fail(CreateError(err));
    // The name appeared meanwhile: it is replaced like any other.
  }
  const std::string stem = TemporaryStem(DirectoryOf(target_), NameOf(target_));
  const long pid = static_cast<long>(::getpid());
  for (unsigned attempt = 0;; ++attempt) {
    const std::string name = TemporaryName(stem, pid, attempt);
    const int err = link(name);
    if (err == 0) {
      tempPath_ = name;
      return;
    }
    if (err != EEXIST || attempt >= 1000) Fail(CreateError(err));
  }
}

// The new file takes the old one's owner and group where this process may
// give them (as root, or the group for its owner when it belongs to it), then
// its permissions, which a change of owner may have cut.
void Replacement::KeepOwnerAndMode() {
  if (::fchown(file_.Get(), keptOwner_, keptGroup_) != 0) {
    ::fchown(file_.Get(), static_cast<uid_t>(-1), keptGroup_);
  }
  if (::fchmod(file_.Get(), keptMode_) != 0) Fail(errno);
}

int Replacement::Commit() {
  if (kind_ == Kind::Direct) {
    int err = InjectedFileFault(FileOperation::Close, path_);
    if (const int closeErr = file_.Close(); err == 0 && closeErr != EINTR) err = closeErr;
    if (err != 0) Fail(err);
    committed_ = true;
    return 0;
  }
  CheckInterrupted();
  if (targetExists_) KeepOwnerAndMode();
  int err = InjectedFileFault(FileOperation::Sync, path_);
  if (err == 0 && ::fsync(file_.Get()) != 0) err = errno;
  if (err != 0) Fail(err);
  if (kind_ == Kind::Unnamed) LinkUnnamed();
  err = InjectedFileFault(FileOperation::Close, path_);
  if (const int closeErr = file_.Close(); err == 0) err = closeErr;
  if (err != 0 && err != EINTR) {
    if (committed_) {
      // Linked under the target's own name already: take it back.
      committed_ = false;
      ::unlink(target_.c_str());
    }
    Fail(err);
  }
  if (!committed_) {
    CheckInterrupted();
    err = InjectedFileFault(FileOperation::Rename, path_);
    if (err == 0 && ::rename(tempPath_.c_str(), target_.c_str()) != 0) err = errno;
    if (err != 0) Fail(err);
    committed_ = true;
  }
  SyncDirectory(DirectoryOf(target_));
  return otherNames_;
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

void SetFileFaultHook(FileFaultHook hook) { FaultHook() = std::move(hook); }

int InjectedFileFault(FileOperation operation, const std::string& path) {
  const FileFaultHook& hook = FaultHook();
  return hook ? hook(operation, path) : 0;
}

int OpenRegularFile(const std::string& path, FileDescriptor& file) {
  if (const int err = InjectedFileFault(FileOperation::Open, path); err != 0) return err;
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
  if (const int err = InjectedFileFault(FileOperation::Read, path_); err != 0) {
    readError_ = err;
    return traits_type::eof();
  }
  ssize_t n;
  do {
    n = ::read(file_.Get(), buffer_, sizeof buffer_);
  } while (n < 0 && errno == EINTR);
  if (n < 0) readError_ = errno;
  if (n <= 0) return traits_type::eof();
  setg(buffer_, buffer_, buffer_ + n);
  return traits_type::to_int_type(*gptr());
}

std::streamsize FileOutput::xsputn(const char* bytes, std::streamsize count) {
  std::streamsize written = 0;
  while (written < count && PendingInterrupt() == 0) {
    const ssize_t n = ::write(fd_, bytes + written, static_cast<std::size_t>(count - written));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += n;
  }
  return written;
}

FileOutput::int_type FileOutput::overflow(int_type ch) {
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  const char byte = traits_type::to_char_type(ch);
  return xsputn(&byte, 1) == 1 ? ch : traits_type::eof();
}

std::string ReadFileBytes(const FileDescriptor& file, const std::string& path, std::size_t limit,
                          bool& cut, int& readError) {
  constexpr std::size_t Block = 65536;
  cut = false;
  readError = 0;
  struct stat info {};
  const std::size_t size = ::fstat(file.Get(), &info) == 0 && info.st_size > 0
                               ? static_cast<std::size_t>(info.st_size)
                               : 0;
  // One byte more than the limit shows that the file goes on past it.
  std::string bytes;
  bytes.resize(std::min(size, limit) + 1);
  std::size_t held = 0;
  while (held <= limit) {
    if (held == bytes.size()) bytes.resize(std::min(2 * held + Block, limit + 1));
    if (const int err = InjectedFileFault(FileOperation::Read, path); err != 0) {
      readError = err;
      break;
    }
    const ssize_t n = ::read(file.Get(), bytes.data() + held, std::min(Block, bytes.size() - held));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) readError = errno;
    if (n <= 0) break;
    held += static_cast<std::size_t>(n);
  }
  cut = held > limit;
  bytes.resize(std::min(held, limit));
  return bytes;
}

int ReplaceFileContents(const std::string& path, std::string_view bytes, int location) {
  Replacement replacement(path, location);
  replacement.Write(bytes);
  return replacement.Commit();
}

bool IsSameFile(const std::string& a, const std::string& b) {
  struct stat first {
  }, second{};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

int ReplaceFileContentsBy(const std::string& path,
                          const std::function<void(const ByteSink&)>& write, int location) {
  Replacement replacement(path, location);
  write([&replacement](std::string_view bytes) { replacement.Write(bytes); });
  return replacement.Commit();
}

void CopyFileContents(const std::string& source, const std::string& target, int readLocation,
                      int writeLocation) {
  FileDescriptor input;
  if (const int err = OpenRegularFile(source, input); err != 0) {
    RaiseOsError(err, readLocation, source);
  }
  Replacement output(target, writeLocation);
  const auto buffer = std::make_unique<char[]>(CopyBlockBytes);
  for (;;) {
    CheckInterrupted();
    if (const int err = InjectedFileFault(FileOperation::Read, source); err != 0) {
      RaiseOsError(err, readLocation, source);
    }
    const ssize_t n = ::read(input.Get(), buffer.get(), CopyBlockBytes);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      RaiseOsError(errno, readLocation, source);
    }
    output.Write(std::string_view(buffer.get(), static_cast<std::size_t>(n)));
  }
  output.Commit();
}

void RenameNoReplace(const std::string& from, const std::string& to, int location) {
  if (const int err = InjectedFileFault(FileOperation::Rename, to); err != 0) {
    RaiseOsError(err, location, to);
  }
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
