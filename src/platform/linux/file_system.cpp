#include "platform/linux/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/error.h"
#include "platform/linux/fd_io.h"
#include "platform/linux/live_output.h"

namespace merlix {
namespace {

[[noreturn]] void failWithErrno(int err, const std::string& detail) {
  if (err == ELOOP) fail(kPathAccessError, detail + ": a loop of symbolic links");
  fail(errorNumberForErrno(err), detail);
}

int openRetrying(const std::string& path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Every byte or the errno of the failed write.
std::optional<int> writeWhole(int fd, std::string_view bytes) {
  std::size_t done = 0;
  return writeAll(fd, bytes, done);
}

FileType typeOf(mode_t mode) {
  if (S_ISREG(mode)) return FileType::Regular;
  if (S_ISDIR(mode)) return FileType::Directory;
  return FileType::Other;
}

FileIdentity identityOf(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino), typeOf(info.st_mode)};
}

// Only a regular file is read: a directory fails as it always has (75), and a FIFO, socket or
// device counts as no file at all (53), for reading one could wait for ever or never end.
void refuseIfNotRegular(mode_t mode, const std::string& path) {
  if (S_ISREG(mode)) return;
  if (S_ISDIR(mode)) fail(kPathAccessError, path + ": is a directory");
  fail(kFileNotFound, path + ": not a regular file");
}

// A regular file opened for reading. It is opened without waiting (a FIFO would wait for a
// writer) and without becoming a controlling terminal, and its type is looked at on the open
// file, so that a name changed in between cannot slip through.
int openRegularFile(const std::string& path) {
  const int fd = openRetrying(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  // A socket, or a device without its driver, cannot even be opened; no regular file fails so.
  if (fd < 0 && (errno == ENXIO || errno == ENODEV)) fail(kFileNotFound, path + ": not a regular file");
  if (fd < 0) failWithErrno(errno, path);
  struct stat opened {};
  const bool known = ::fstat(fd, &opened) == 0;
  const int err = errno;
  if (known && S_ISREG(opened.st_mode)) return fd;
  ::close(fd);
  if (!known) failWithErrno(err, path);
  refuseIfNotRegular(opened.st_mode, path);
  return -1;  // not reached: refuseIfNotRegular failed
}

class LinuxReadableFile : public ReadableFile {
 public:
  LinuxReadableFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~LinuxReadableFile() override { ::close(fd_); }
  LinuxReadableFile(const LinuxReadableFile&) = delete;
  LinuxReadableFile& operator=(const LinuxReadableFile&) = delete;

  std::size_t readAt(std::int64_t offset, std::span<std::uint8_t> buffer) const override {
    std::size_t done = 0;
    while (done < buffer.size()) {
      const ssize_t got = ::pread(fd_, buffer.data() + done, buffer.size() - done,
                                  static_cast<off_t>(offset) + static_cast<off_t>(done));
      if (got < 0) {
        if (errno == EINTR) continue;
        failWithErrno(errno, "read " + path_);
      }
      if (got == 0) break;
      done += static_cast<std::size_t>(got);
    }
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(done), buffer.end(), 0);
    return done;
  }

  std::int64_t size() const override {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) failWithErrno(errno, "stat " + path_);
    return static_cast<std::int64_t>(info.st_size);
  }

 private:
  int fd_;
  std::string path_;
};

// The length a file opened for appending has, where it is a regular file.
std::optional<std::int64_t> regularLength(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return static_cast<std::int64_t>(info.st_size);
}

class LinuxAppendingFile : public AppendingFile {
 public:
  LinuxAppendingFile(int fd, std::string path, bool owned = true)
      : fd_(fd), path_(std::move(path)), owned_(owned), openingLength_(regularLength(fd)) {}
  ~LinuxAppendingFile() override {
    if (fd_ >= 0) releaseOutput(fd_);
    if (fd_ >= 0 && owned_) ::close(fd_);
  }
  LinuxAppendingFile(const LinuxAppendingFile&) = delete;
  LinuxAppendingFile& operator=(const LinuxAppendingFile&) = delete;

  void append(std::string_view bytes) override {
    if (fd_ < 0) fail(kBadFileMode, path_ + ": already closed");
    if (const std::optional<int> err = writeWhole(fd_, bytes)) failWithErrno(*err, path_ + ": cannot write");
  }

  void truncateBackTo(std::uint64_t appended) override {
    if (fd_ < 0 || !openingLength_) return;
    const auto length = static_cast<off_t>(*openingLength_ + static_cast<std::int64_t>(appended));
    struct stat info {};
    // Never longer: only what was written is cut.
    if (::fstat(fd_, &info) == 0 && info.st_size <= length) return;
    if (holding_ && wholeLength_ > length) keepWholeOnSignal(appended);
    if (::ftruncate(fd_, length) != 0) failWithErrno(errno, path_ + ": cannot cut back");
    // A descriptor without O_APPEND (standard output made with ">") writes at its offset.
    ::lseek(fd_, length, SEEK_SET);
  }

  std::optional<FileIdentity> identity() const override {
    struct stat info {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0) return std::nullopt;
    return identityOf(info);
  }

  void keepWholeOnSignal(std::uint64_t appended) override {
    if (fd_ < 0 || !openingLength_) return;
    wholeLength_ = static_cast<off_t>(*openingLength_ + static_cast<std::int64_t>(appended));
    if (holding_) {
      keepWholeLength(fd_, wholeLength_);
    } else {
      armOutput(fd_, wholeLength_);
      holding_ = true;
    }
  }

  void close() override {
    if (fd_ < 0) return;
    releaseOutput(fd_);
    const int fd = fd_;
    fd_ = -1;
    if (owned_ && ::close(fd) != 0) failWithErrno(errno, path_ + ": cannot close");
  }

  // Standard output may have been opened without O_APPEND at another place than its end (a
  // file opened for reading and writing); what was written there cannot be taken back.
  void keepLengthOnlyAtTheEnd() {
    if (!openingLength_) return;
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0 && (flags & O_APPEND)) return;
    if (::lseek(fd_, 0, SEEK_CUR) != static_cast<off_t>(*openingLength_)) openingLength_.reset();
  }

 private:
  int fd_;
  std::string path_;
  bool owned_;
  std::optional<std::int64_t> openingLength_;
  bool holding_ = false;  // the live output of the signal handlers
  off_t wholeLength_ = 0;
};

}  // namespace

std::unique_ptr<ReadableFile> LinuxFileSystem::openForReading(const std::string& path) const {
  return std::make_unique<LinuxReadableFile>(openRegularFile(path), path);
}

void LinuxFileSystem::replaceFile(const std::string& path, std::string_view bytes) {
  merlix::replaceWholeFile(path, bytes, ProtectedFiles{}, replacePauses);
}

void LinuxFileSystem::replaceWholeFile(const std::string& path, std::string_view bytes, const ProtectedFiles& guard) {
  merlix::replaceWholeFile(path, bytes, guard, replacePauses);
}

void LinuxFileSystem::replaceWholeFileFrom(const std::string& path, const std::string& hostFile,
                                           const ProtectedFiles& guard) {
  merlix::replaceWholeFileFrom(path, hostFile, guard, replacePauses);
}

void LinuxFileSystem::replaceWholeFileWith(const std::string& path, const ProtectedFiles& guard,
                                           const std::function<void(const ByteSink& sink)>& produce) {
  merlix::replaceWholeFileWith(path, guard, produce, replacePauses);
}

std::unique_ptr<AppendingFile> LinuxFileSystem::openForAppending(const std::string& path) {
  const int fd = openRetrying(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) failWithErrno(errno, path + ": cannot open");
  return std::make_unique<LinuxAppendingFile>(fd, path);
}

std::unique_ptr<AppendingFile> LinuxFileSystem::openStandardOutput() {
  auto file = std::make_unique<LinuxAppendingFile>(STDOUT_FILENO, "standard output", false);
  file->keepLengthOnlyAtTheEnd();
  return file;
}

void reportFileSizeLimitAsFullDisk() { ::signal(SIGXFSZ, SIG_IGN); }

std::optional<FileIdentity> LinuxFileSystem::identify(const std::string& path) const {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return identityOf(info);
}

std::optional<FileIdentity> LinuxFileSystem::standardStreamIdentity(StandardStream stream) const {
  struct stat info {};
  if (::fstat(stream == StandardStream::Output ? STDOUT_FILENO : STDERR_FILENO, &info) != 0) return std::nullopt;
  return identityOf(info);
}

std::optional<std::string> LinuxFileSystem::linkTarget(const std::string& path) const {
  std::string target(256, '\0');
  for (;;) {
    const ssize_t got = ::readlink(path.c_str(), target.data(), target.size());
    if (got < 0) return std::nullopt;
    if (static_cast<std::size_t>(got) < target.size()) {
      target.resize(static_cast<std::size_t>(got));
      return target;
    }
    if (target.size() >= 65536) return std::nullopt;
    target.resize(target.size() * 2);
  }
}

bool LinuxFileSystem::canReadDirectory(const std::string& path) const {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && ::access(path.c_str(), R_OK | X_OK) == 0;
}

int LinuxFileSystem::directoryReadError(const std::string& path) const {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return errorNumberForErrno(errno);
  if (!S_ISDIR(info.st_mode)) return kPathNotFound;
  if (::access(path.c_str(), R_OK | X_OK) != 0) return errorNumberForErrno(errno);
  return 0;
}

std::optional<std::vector<DirectoryEntry>> LinuxFileSystem::listDirectory(const std::string& path) const {
  DIR* dir = ::opendir(path.c_str());
  if (!dir) return std::nullopt;
  std::vector<DirectoryEntry> entries;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    FileType type = FileType::Other;
    switch (entry->d_type) {
      case DT_REG: type = FileType::Regular; break;
      case DT_DIR: type = FileType::Directory; break;
      case DT_LNK:
      case DT_UNKNOWN:
        // A link counts as what it leads to; some file systems do not tell the type at all.
        if (std::optional<FileIdentity> target = identify(joinPath(path, name))) type = target->type;
        break;
      default: break;
    }
    entries.push_back({std::string(name), type});
  }
  ::closedir(dir);
  return entries;
}

bool LinuxFileSystem::deleteRegularFile(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  if (::unlink(path.c_str()) != 0) failWithErrno(errno, path + ": cannot delete");
  return true;
}

std::optional<std::string> LinuxFileSystem::currentDirectory() const {
  std::string path(256, '\0');
  for (;;) {
    if (::getcwd(path.data(), path.size()) != nullptr) {
      path.resize(path.find('\0'));
      return path;
    }
    if (errno != ERANGE) return std::nullopt;
    path.resize(path.size() * 2);
  }
}

}  // namespace merlix
