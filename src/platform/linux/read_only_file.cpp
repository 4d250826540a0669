/*
 * Reads a file at given offsets through one descriptor, opened by the constructor and closed by
 * the destructor. A failed open ends in the constructor, so the other methods use the descriptor
 * unchecked. Each read passes its own offset and leaves the descriptor's position alone.
 */
#include "platform/read_only_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos_paths.h"
#include "platform/error.h"

namespace merlix {

namespace {

int openForReading(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

ReadOnlyFile::ReadOnlyFile(const std::string& path) : path_(path) {
  fd_ = openForReading(path);
  if (fd_ >= 0) return;
  // Kept at once, because the lookup and second open below can change errno; a failed retry still
  // reports this error.
  const int err = errno;
  // Databases copied from DOS disks often carry their names in lower case (name2.dat), and the
  // directory check finds them that way; the reads must find the same files.
  if (err == ENOENT) {
    if (auto spelt = hostPath(DriveMap{}, path); spelt && *spelt != path) {
      fd_ = openForReading(*spelt);
      if (fd_ >= 0) {
        path_ = *spelt;
        return;
      }
    }
  }
  fail(errorNumberForErrno(err), "open " + path);
}

ReadOnlyFile::~ReadOnlyFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t ReadOnlyFile::readAt(std::int64_t offset, std::span<std::uint8_t> buffer) const {
  std::size_t done = 0;
  while (done < buffer.size()) {
    ssize_t got = ::pread(fd_, buffer.data() + done, buffer.size() - done, static_cast<off_t>(offset) +
                                                                               static_cast<off_t>(done));
    if (got < 0) {
      if (errno == EINTR) continue;
      fail(errorNumberForErrno(errno), "read " + path_);
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  // The rest of the buffer is cleared: 512 bytes asked for with 200 left in the file gives 200
  // read, 312 zeros and a result of 200.
  std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(done), buffer.end(), 0);
  return done;
}

std::int64_t ReadOnlyFile::size() const {
  struct stat info {};
  if (::fstat(fd_, &info) != 0) fail(errorNumberForErrno(errno), "stat " + path_);
  return static_cast<std::int64_t>(info.st_size);
}

}  // namespace merlix
