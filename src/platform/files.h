// The file layer: descriptors that close themselves, reading a named regular
// file, replacing a file's contents safely, copying, renaming without
// replacing, and a hook through which tests make an operation fail.
#pragma once

#include <cstddef>
#include <functional>
#include <streambuf>
#include <string>
#include <string_view>

namespace kestrel {

// An open file descriptor, closed when the object goes. Moves, never copies.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.Release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor();

  int Get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  // Hands the descriptor over; the object then holds none.
  int Release();
  // Closes now and returns the error close gives: 0 when none or when nothing
  // was open.
  int Close();

 private:
  int fd_ = -1;
};

// The operations a test can make fail. OpenUnnamed is the unnamed temporary
// file of a replacement (O_TMPFILE); failing it with EOPNOTSUPP makes the layer
// use a named temporary file, as on a file system without unnamed files.
enum class FileOperation { Open, OpenUnnamed, Read, Write, Sync, Rename, Close };

// Asked before each such operation of the file layer and the printer, with the
// path the operation works on: 0 lets it go on, an errno value makes it fail
// with that error. A hook may also wait (a test that kills the program half-way
// through a save). Unset, as in the program, nothing is asked.
using FileFaultHook = std::function<int(FileOperation operation, const std::string& path)>;
void SetFileFaultHook(FileFaultHook hook);
// The hook's answer for an operation: 0, or the errno value to fail with.
int InjectedFileFault(FileOperation operation, const std::string& path);

// Opens path for reading. The open does not wait for a FIFO's writer or a
// device, and the file must be a regular file. Returns 0 with file open, or the
// errno value: EISDIR for a directory, EINVAL for a FIFO, device or socket.
int OpenRegularFile(const std::string& path, FileDescriptor& file);

// Reads an open file through a buffer of 64 KiB. A read that fails ends the
// input as the end of the file does; ReadError then gives its errno value.
class FileInput : public std::streambuf {
 public:
  FileInput(FileDescriptor file, std::string path);
  int ReadError() const { return readError_; }

 protected:
  int_type underflow() override;

 private:
  FileDescriptor file_;
  std::string path_;
  int readError_ = 0;
  char buffer_[65536];
};

// Writes to an open descriptor (standard output) as it is given, unbuffered.
// A write that a noted terminating signal cut short (PendingInterrupt) is not
// taken up again: the output fails there as a failed write does, so that a
// command blocked on a pipe that nobody reads ends on the signal. The
// descriptor stays the caller's.
class FileOutput : public std::streambuf {
 public:
  explicit FileOutput(int fd) : fd_(fd) {}

 protected:
  std::streamsize xsputn(const char* bytes, std::streamsize count) override;
  int_type overflow(int_type ch) override;

 private:
  int fd_;
};

// The bytes of an open file from where it stands, at most limit of them; cut
// says that the file goes on past them. Read as FileInput reads, 64 KiB a call
// into one buffer sized from the file's size: a read that fails ends the bytes
// as the end of the file does, and readError then gives its errno value.
std::string ReadFileBytes(const FileDescriptor& file, const std::string& path, std::size_t limit,
                          bool& cut, int& readError);

// Writes bytes as the contents of path. A regular file, or a name that does
// not exist yet, gets a temporary file in its directory that is flushed to disk
// and then takes the name in one step, so that a failure (full disk,
// write-protected directory, bad name, the program killed) leaves any previous
// file of that name intact and leaves no temporary file behind; a replaced file
// keeps its permissions, and its owner and group where this process may set
// them. The temporary file has no name until it is complete (O_TMPFILE); where
// the file system cannot do that, it is a hidden named file, and one left by a
// save that was killed is removed at the next save of the same name (only a
// regular file of this user named as the program names them, whose process has
// gone). A terminating signal noted before the new contents take the name
// (CheckInterrupted) abandons the replacement in the same way. A symbolic link
// is followed, and the file it names is the one replaced (or created): the link
// stays. Other hard links of a replaced file keep the old contents, as a
// replacement in one step must; the number of those other names is returned (0
// for none, or a new file). A device, FIFO or other file that is not a regular
// file is opened and written as it is (a FIFO nobody reads is refused, not
// waited for). Nothing but the named file's contents changes. Raises the
// run-time error for the operating-system error at location (76 for a
// directory that does not exist).
int ReplaceFileContents(const std::string& path, std::string_view bytes, int location);

// True when both paths exist and name one file (the same device and inode,
// links followed), however they are spelled.
bool IsSameFile(const std::string& a, const std::string& b);

// ReplaceFileContents with the bytes made as they are written: write is called
// once with a sink that appends each piece it is given to the new contents,
// and the file takes them only when write has returned; when it raises, the
// previous file stays as it was. Large outputs (a picture of a large frame)
// need not be held whole in memory. Returns what ReplaceFileContents does.
using ByteSink = std::function<void(std::string_view)>;
int ReplaceFileContentsBy(const std::string& path,
                          const std::function<void(const ByteSink&)>& write, int location);

// Copies the regular file source into target as ReplaceFileContents writes it,
// a block at a time, so that no file is held in memory whole. A failure to
// read raises at readLocation, one to write at writeLocation; either leaves the
// target as it was. A terminating signal ends the copy between blocks
// (ExitRequested), the target again as it was.
void CopyFileContents(const std::string& source, const std::string& target, int readLocation,
                      int writeLocation);

// Renames from to to; fails with error 58 (file already exists) when to exists,
// never replacing it.
void RenameNoReplace(const std::string& from, const std::string& to, int location);

}  // namespace kestrel
