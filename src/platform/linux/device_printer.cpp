#include "platform/linux/device_printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/error.h"
#include "platform/linux/fd_io.h"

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

DevicePrinter::~DevicePrinter() { closeDevice(); }

void DevicePrinter::startJob(std::string_view) { openDevice(); }

void DevicePrinter::write(std::string_view bytes, std::size_t& done) {
  openDevice();
  if (std::optional<int> err = writeAll(calls_.write, fd_, bytes, done)) {
    if (isFile_) failClosing(fileWriteError(*err), std::string("printer file write failed: ") + std::strerror(*err));
    failClosing(deviceWriteError(*err), std::string("write failed: ") + std::strerror(*err));
  }
}

// Closing hands the port back, so a spooler or another program can use it between worksheets.
void DevicePrinter::finishJob() { closeDevice(); }

// Opened without blocking so that open itself never hangs on a printer in trouble; writes then
// block again, so a busy but working printer is waited for rather than reported.
void DevicePrinter::openDevice() {
  if (fd_ >= 0) return;
  // O_APPEND means nothing to a device and keeps what a file held before.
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
  isFile_ = false;
  if (calls_.fstat) {
    struct stat info {};
    if (calls_.fstat(fd_, &info) == 0) {
      if (isProtectedFile(guard_, {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)}))
        failClosing(kPermissionDenied, "is a database file");
      isFile_ = !S_ISCHR(info.st_mode);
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

void DevicePrinter::closeDevice() {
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
