#include "platform/linux/device_printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/error.h"
#include "platform/linux/fd_io.h"
#include "platform/linux/live_output.h"

namespace merlix {

DeviceCalls systemDeviceCalls() {
  return DeviceCalls{
      .open = [](const char* path, int flags) { return ::open(path, flags, 0644); },
      .fstat = [](int fd, struct stat* info) { return ::fstat(fd, info); },
      .fcntl = [](int fd, int command, int argument) { return ::fcntl(fd, command, argument); },
      .ioctl = [](int fd, unsigned long request, void* argument) { return ::ioctl(fd, request, argument); },
      .write = [](int fd, const void* data, std::size_t size) { return ::write(fd, data, size); },
      .close = [](int fd) { return ::close(fd); },
  };
}

int lpStatusError(int status) {
  if (status & LP_POUTPA) return kOutOfPaper;
  if (!(status & LP_PSELECD)) return kDeviceTimeout;
  if (!(status & LP_PERRORP)) return kDeviceTimeout;  // the error line is active low
  return 0;
}

int fileWriteError(int err) { return err == ENOSPC || err == EDQUOT || err == EFBIG ? kOutOfPaper : kDeviceTimeout; }

// Why a printer file could not be written, in the user's words.
std::string fileWriteReason(int err) {
  if (err == ENOSPC || err == EDQUOT) return "disk full";
  if (err == EFBIG) return "file too large";
  return std::strerror(err);
}

int deviceWriteError(int err) {
  switch (err) {
    case ENOSPC: return kOutOfPaper;
    case EIO:
    case ENXIO:
    case ENODEV:
    case ENOENT:
    case EAGAIN:
    case EBUSY:
    case ETIMEDOUT: return kDeviceTimeout;
    default: return kDeviceFault;
  }
}

DevicePrinter::DevicePrinter(std::string path, DeviceCalls calls, bool mayCreate)
    : path_(std::move(path)), calls_(std::move(calls)), mayCreate_(mayCreate) {}

// A run given up half way still leaves its file with every byte it was given, as far as the
// disk takes them.
namespace {
constexpr std::size_t kFileBlock = std::size_t{64} * 1024;
}  // namespace

// What a file still holds of whole jobs reaches it; a job under way is cut back out.
DevicePrinter::~DevicePrinter() {
  if (jobStart_) {
    abandonJob();
    return;
  }
  writeBufferedNoThrow();
  closeDevice();
}

void DevicePrinter::startJob(std::string_view) {
  openDevice();
  if (!isFile_ || jobStart_) return;
  jobStart_ = taken();
  if (!regular_) return;
  armOutput(fd_, wholeEnd_);
  keepWholeLength(fd_, wholeEnd_);
}

void DevicePrinter::write(std::string_view bytes, std::size_t& done) {
  openDevice();
  if (!isFile_) {
    writeDirect(bytes, done);
    return;
  }
  // The bytes are taken once they are buffered; a block that failed is written on from where it
  // stopped by the retry, before anything after it. The buffer is filled to a whole block
  // before it is written, and a whole block of the bytes given goes as it is only when nothing
  // waits before it, so that the file grows by whole blocks, as a file output does (and the
  // system keeps it in pages of a block each).
  if (buffered_.capacity() < kFileBlock) buffered_.reserve(kFileBlock);
  while (done < bytes.size()) {
    if (buffered_.size() == kFileBlock) writeBuffered();
    if (buffered_.empty() && bytes.size() - done >= kFileBlock) {
      writeDirect(bytes.substr(0, done + kFileBlock), done);
      continue;
    }
    const std::size_t part = std::min(bytes.size() - done, kFileBlock - buffered_.size());
    buffered_.append(bytes.substr(done, part));
    done += part;
  }
  if (buffered_.size() == kFileBlock) writeBuffered();
}

// Closing hands the port back, so a spooler or another program can use it between worksheets.
void DevicePrinter::finishJob() {
  if (!buffered_.empty()) {
    openDevice();
    writeBuffered();
  }
  jobStart_.reset();
  edges_.clear();
  wholeEnd_ = fileEnd_;
  closeDevice();
}

// A file is no port anyone waits for: it stays open, its bytes buffered, for the next worksheet.
void DevicePrinter::finishJobInSeries() {
  jobStart_.reset();
  if (!isFile_) {
    closeDevice();
    return;
  }
  markEdge(taken());
}

// The job's own bytes are dropped, those of the whole jobs before it still written; then the
// file is cut back to the last edge of a job it holds.
void DevicePrinter::abandonJob() noexcept {
  dropJob();
  closeDevice();
}

// A file stays open, kept at its whole length, for the worksheets that follow; a port is
// handed back as after any job.
void DevicePrinter::abandonJobInSeries() noexcept {
  dropJob();
  if (!isFile_) {
    closeDevice();
    return;
  }
  if (fd_ >= 0 && regular_) keepWholeLength(fd_, wholeEnd_);
}

void DevicePrinter::dropJob() noexcept {
  if (fd_ >= 0 && isFile_ && jobStart_) {
    const off_t unwritten = fileEnd_;
    buffered_.resize(bufferedDone_ + static_cast<std::size_t>(std::max<off_t>(*jobStart_ - unwritten, 0)));
    writeBufferedNoThrow();
    const off_t cut = *jobStart_ <= fileEnd_ ? *jobStart_ : wholeEnd_;
    if (regular_ && cut < fileEnd_) {
      // The job is given up either way: a file that cannot be cut keeps the bytes.
      [[maybe_unused]] const int cutStatus = ::ftruncate(fd_, cut);
    }
    fileEnd_ = wholeEnd_ = std::min(cut, fileEnd_);
    buffered_.clear();
    bufferedDone_ = 0;
    edges_.clear();
  }
  jobStart_.reset();
}

void DevicePrinter::markEdge(off_t edge) {
  if (edge <= fileEnd_) {
    wholeEnd_ = std::max(wholeEnd_, edge);
  } else {
    edges_.push_back(edge);
  }
  if (regular_) keepWholeLength(fd_, wholeEnd_);
}

// The file has gone on by some bytes: the edges of jobs it now holds are whole.
void DevicePrinter::fileGrew(std::size_t bytes) {
  fileEnd_ += static_cast<off_t>(bytes);
  std::size_t passed = 0;
  while (passed < edges_.size() && edges_[passed] <= fileEnd_) wholeEnd_ = edges_[passed++];
  edges_.erase(edges_.begin(), edges_.begin() + static_cast<std::ptrdiff_t>(passed));
  if (regular_) keepWholeLength(fd_, wholeEnd_);
}

void DevicePrinter::writeDirect(std::string_view bytes, std::size_t& done) {
  const std::size_t before = done;
  const std::optional<int> err = writeAll(calls_.write, fd_, bytes, done);
  if (isFile_) fileGrew(done - before);
  if (!err) return;
  // A file stays open, so that the job can go on or be cut back on the file it began in.
  if (isFile_) fail(fileWriteError(*err), path_ + ": " + fileWriteReason(*err));
  failClosing(deviceWriteError(*err), std::string("write failed: ") + std::strerror(*err));
}

void DevicePrinter::writeBuffered() {
  if (bufferedDone_ < buffered_.size()) writeDirect(buffered_, bufferedDone_);
  buffered_.clear();
  bufferedDone_ = 0;
}

void DevicePrinter::writeBufferedNoThrow() noexcept {
  if (fd_ < 0 || bufferedDone_ >= buffered_.size()) return;
  const std::size_t before = bufferedDone_;
  const std::optional<int> err = writeAll(calls_.write, fd_, buffered_, bufferedDone_);
  fileGrew(bufferedDone_ - before);
  if (!err) {
    buffered_.clear();
    bufferedDone_ = 0;
  }
}

// Opened without blocking so that open itself never hangs on a printer in trouble; writes then
// block again, so a busy but working printer is waited for rather than reported.
void DevicePrinter::openDevice() {
  if (fd_ >= 0) return;
  // O_APPEND means nothing to a device and keeps what a file had before.
  fd_ =
      calls_.open(path_.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (mayCreate_ ? O_CREAT : 0));
  if (fd_ < 0) {
    int err = errno;
    fd_ = -1;
    if (err == EACCES || err == EPERM)
      fail(kPermissionDenied, path_ + ": permission denied (is your user in the group lp?)");
    if (mayCreate_) fail(fileWriteError(err), path_ + ": cannot open the printer file: " + std::strerror(err));
    fail(kDeviceTimeout, path_ + ": cannot open the printer: " + std::strerror(err));
  }
  isFile_ = regular_ = false;
  edges_.clear();
  if (calls_.fstat) {
    struct stat info {};
    if (calls_.fstat(fd_, &info) == 0) {
      if (isProtectedFile(guard_, {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)}))
        failClosing(kPermissionDenied, "is a database file");
      isFile_ = !S_ISCHR(info.st_mode);
      regular_ = S_ISREG(info.st_mode);
      fileEnd_ = wholeEnd_ = regular_ ? info.st_size : 0;
    }
  }
  int flags = calls_.fcntl(fd_, F_GETFL, 0);
  if (flags >= 0) calls_.fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
  if (isFile_) return;
  // Without this the driver retries forever on a printer that is off or out of paper.
  // A port that cannot tell its status (not a printer port, or a USB printer without status
  // support) is written to all the same, and its write errors speak instead.
  calls_.ioctl(fd_, LPABORT, reinterpret_cast<void*>(1L));
  int status = 0;
  if (calls_.ioctl(fd_, LPGETSTATUS, &status) == 0) {
    if (int number = lpStatusError(status)) {
      failClosing(number, number == kOutOfPaper ? "the printer is out of paper" : "the printer is off or offline");
    }
  } else if (int err = errno; err == ENODEV || err == ENXIO) {
    failClosing(kDeviceTimeout, std::string("printer is gone: ") + std::strerror(err));
  }
}

// What was opened; before that, what the path is (a missing one is made a regular file when it
// may be). Without fstat (a fake of the calls) a printer counts as a device until it is opened.
DevicePrinter::Kind DevicePrinter::kind() const {
  if (fd_ >= 0) return {isFile_, isFile_ && regular_};
  if (!calls_.fstat) return {};
  struct stat info {};
  if (::stat(path_.c_str(), &info) != 0) return {mayCreate_, mayCreate_};
  return {!S_ISCHR(info.st_mode), S_ISREG(info.st_mode)};
}

void DevicePrinter::closeDevice() {
  if (fd_ >= 0) releaseOutput(fd_);
  if (fd_ >= 0) calls_.close(fd_);
  fd_ = -1;
}

// A failed port is reopened on the retry: a USB printer that was unplugged and plugged in
// again is a new device behind the same name.
void DevicePrinter::failClosing(int number, const std::string& what) {
  std::string detail = path_ + ": " + what;
  closeDevice();
  fail(number, detail);
}

}  // namespace merlix
