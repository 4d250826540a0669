#include "platform/linux/whole_file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>

#include "platform/error.h"
#include "platform/linux/ending_signals.h"
#include "platform/linux/fd_io.h"
#include "platform/linux/live_temporary.h"

namespace merlix {
namespace {

// As many links as the host follows in one path before it gives up.
constexpr int kMostLinks = 40;

[[noreturn]] void failWithErrno(int err, const std::string& detail) {
  if (err == ELOOP) fail(kPathAccessError, detail + ": a loop of symbolic links");
  fail(errorNumberForErrno(err), detail);
}

FileIdentity identityOf(const struct stat& info) {
  const FileType type = S_ISREG(info.st_mode)   ? FileType::Regular
                        : S_ISDIR(info.st_mode) ? FileType::Directory
                                                : FileType::Other;
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino), type};
}

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  return "no regular file";
}

std::string parentOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path writing to path lands on: each link replaced by what it leads to.
std::string finalTarget(const std::string& path) {
  std::string current = path;
  for (int hop = 0; hop <= kMostLinks; ++hop) {
    char target[4096];
    const ssize_t got = ::readlink(current.c_str(), target, sizeof target);
    if (got < 0) return current;  // no link (or nothing there)
    if (static_cast<std::size_t>(got) >= sizeof target) fail(kBadFileName, path + ": a link too long to follow");
    const std::string text(target, static_cast<std::size_t>(got));
    current = text.front() == '/' ? text : parentOf(current) + "/" + text;
  }
  fail(kPathAccessError, path + ": a loop of symbolic links");
}

// The file being written: its descriptor, the detail of a write that fails, and how far the
// system has been asked to start writing it back.
struct NewFile {
  int fd = -1;
  std::string failed;
  bool startWriteback = false;  // not for standard output, which may be a pipe or a terminal
  off_t written = 0;
  off_t handedOver = 0;  // bytes before this are on their way to the disk
};

// Starting the writeback of each MiB as it is written leaves little for the fsync before the
// rename to wait for, so the disk works while the rest is made.
constexpr off_t kWritebackStep = off_t{1} << 20;

// Writes the new file's bytes.
using WriteOut = std::function<void(NewFile& file)>;

void writeBytes(NewFile& file, std::string_view bytes) {
  std::size_t done = 0;
  const std::optional<int> err = writeAll(file.fd, bytes, done);
  file.written += static_cast<off_t>(done);
  if (err) failWithErrno(*err, file.failed);
  if (file.startWriteback && file.written - file.handedOver >= kWritebackStep) {
    // Only a hint: a file system that cannot take it (EINVAL, ENOSYS, ESPIPE) writes back later.
    ::sync_file_range(file.fd, file.handedOver, file.written - file.handedOver, SYNC_FILE_RANGE_WRITE);
    file.handedOver = file.written;
  }
}

// Copies the file open as source to the new file a block at a time.
void copyFile(int source, const std::string& sourceName, NewFile& file) {
  std::string block(std::size_t{1} << 16, '\0');
  for (;;) {
    const ssize_t got = ::read(source, block.data(), block.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) failWithErrno(errno, sourceName);
    if (got == 0) return;
    writeBytes(file, std::string_view(block.data(), static_cast<std::size_t>(got)));
  }
}

class OpenDirectory {
 public:
  explicit OpenDirectory(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0) failWithErrno(errno, path);
  }
  ~OpenDirectory() { ::close(fd_); }
  OpenDirectory(const OpenDirectory&) = delete;
  OpenDirectory& operator=(const OpenDirectory&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// The name in the open directory as it stands: refused unless it is a regular file that may
// be replaced or no file at all. Gives the old file's permissions when there is one.
std::optional<mode_t> checkTarget(int directory, const std::string& name, const std::string& shown,
                                  const ProtectedFiles& guard) {
  struct stat folder {};
  if (::fstat(directory, &folder) != 0) failWithErrno(errno, shown);
  struct stat existing {};
  if (::fstatat(directory, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) failWithErrno(errno, shown);
    if (isProtectedName(guard, identityOf(folder), name)) fail(kPermissionDenied, shown + ": is a database file");
    return std::nullopt;
  }
  if (S_ISLNK(existing.st_mode)) fail(kPathAccessError, shown + ": changed while it was written");
  if (!S_ISREG(existing.st_mode))
    fail(kPathAccessError, shown + ": is " + kindOf(existing.st_mode) + ", not replaced by a file");
  if (isProtectedFile(guard, identityOf(existing))) fail(kPermissionDenied, shown + ": is a database file");
  // A file made read-only is the user's to keep; root may write every file, so the bits count.
  if ((existing.st_mode & 0222) == 0 || ::faccessat(directory, name.c_str(), W_OK, 0) != 0)
    fail(kPermissionDenied, shown + ": the file is read-only");
  return existing.st_mode & 07777;
}

// A short name of the program's own beside the target, whatever the target's length.
int makeTemporary(int directory, char (&name)[32], const std::string& shown) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::snprintf(name, sizeof name, ".mx%ld-%d.tmp", static_cast<long>(::getpid()), attempt);
    const int fd = ::openat(directory, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST && errno != EINTR) failWithErrno(errno, shown);
  }
  fail(kPathAccessError, shown + ": no temporary name free");
}

}  // namespace

void refuseProtectedDescriptor(int fd, const ProtectedFiles& guard, const std::string& name) {
  struct stat info {};
  if (::fstat(fd, &info) == 0 && isProtectedFile(guard, identityOf(info)))
    fail(kPermissionDenied, name + ": is a database file");
}

namespace {

void replaceWith(const std::string& path, const WriteOut& write, const ProtectedFiles& guard,
                 const ReplacePauses& pauses) {
  if (path == "-") {
    refuseProtectedDescriptor(STDOUT_FILENO, guard, "standard output");
    NewFile file{.fd = STDOUT_FILENO, .failed = "standard output"};
    return write(file);
  }
  const std::string target = finalTarget(path);
  const std::string name = nameOf(target);
  if (name.empty() || name == "." || name == "..") fail(kBadFileName, path + ": names no file");
  const OpenDirectory directory(parentOf(target));
  if (pauses.directoryOpened) pauses.directoryOpened();
  const std::optional<mode_t> oldMode = checkTarget(directory.fd(), name, path, guard);
  char temporary[32];
  int fd = -1;
  {
    // An ending signal between making the temporary and arming its removal would leave it.
    const BlockedEndingSignals blocked;
    fd = makeTemporary(directory.fd(), temporary, path);
    armTemporary(directory.fd(), temporary);
  }
  try {
    if (oldMode) ::fchmod(fd, *oldMode);
    NewFile file{.fd = fd, .failed = path + ": cannot write", .startWriteback = true};
    write(file);
    if (::fsync(fd) != 0 && errno != EINVAL) failWithErrno(errno, path);
    const int closed = ::close(fd);
    const int err = errno;
    fd = -1;
    if (closed != 0) failWithErrno(err, path);
    if (pauses.temporaryWritten) pauses.temporaryWritten();
    if (::renameat(directory.fd(), temporary, directory.fd(), name.c_str()) != 0) failWithErrno(errno, path);
    releaseTemporary();
  } catch (...) {
    if (fd >= 0) ::close(fd);
    ::unlinkat(directory.fd(), temporary, 0);
    releaseTemporary();
    throw;
  }
}

}  // namespace

void replaceWholeFile(const std::string& path, std::string_view bytes, const ProtectedFiles& guard,
                      const ReplacePauses& pauses) {
  replaceWith(
      path, [bytes](NewFile& file) { writeBytes(file, bytes); }, guard, pauses);
}

void replaceWholeFileWith(const std::string& path, const ProtectedFiles& guard,
                          const std::function<void(const std::function<void(std::string_view)>& sink)>& produce,
                          const ReplacePauses& pauses) {
  replaceWith(
      path, [&produce](NewFile& file) { produce([&file](std::string_view bytes) { writeBytes(file, bytes); }); }, guard,
      pauses);
}

void replaceWholeFileFrom(const std::string& path, const std::string& hostFile, const ProtectedFiles& guard,
                          const ReplacePauses& pauses) {
  int source;
  do {
    source = ::open(hostFile.c_str(), O_RDONLY | O_CLOEXEC);
  } while (source < 0 && errno == EINTR);
  if (source < 0) failWithErrno(errno, hostFile);
  try {
    replaceWith(
        path, [&](NewFile& file) { copyFile(source, hostFile, file); }, guard, pauses);
  } catch (...) {
    ::close(source);
    throw;
  }
  ::close(source);
}

}  // namespace merlix
