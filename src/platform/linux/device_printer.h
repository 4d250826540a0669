#pragma once
// A printer named by a path: raw bytes written straight to it. What the opened file is decides
// how it is written, never its name: a character device (/dev/usb/lp0, /dev/lp0) is a port,
// told to fail instead of waiting on a printer in trouble, whose status lines tell a printer
// that is off or offline (24) from one out of paper (27); anything else (a regular file, also
// one under /dev) is appended to, a full disk being its way of running out of paper. The
// opened file is checked against the protected files before a byte is written. A file stays open
// for the worksheets of a series and takes their bytes in blocks of 64 KiB, and it keeps whole
// worksheets only: a job given up, or ended by a signal, is cut back out of it.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/printer.h"

namespace merlix {

// The system calls the device printer makes; tests hand in fakes. Without fstat what is opened
// counts as a device and is checked against nothing.
struct DeviceCalls {
  std::function<int(const char* path, int flags)> open;
  std::function<int(int fd, struct stat* info)> fstat;
  std::function<int(int fd, int command, int argument)> fcntl;
  std::function<int(int fd, unsigned long request, void* argument)> ioctl;
  std::function<ssize_t(int fd, const void* data, std::size_t size)> write;
  std::function<int(int fd)> close;
};

DeviceCalls systemDeviceCalls();

// The error number for the status byte of LPGETSTATUS: 0 ready, 27 paper out, 24 not
// selected or in error.
int lpStatusError(int status);

// The error number for an errno of a failed write to a printer device.
int deviceWriteError(int err);

class DevicePrinter : public Printer {
 public:
  // mayCreate: a missing path is made as a file (not so for a device that is unplugged).
  DevicePrinter(std::string path, DeviceCalls calls, bool mayCreate = false);
  ~DevicePrinter() override;
  DevicePrinter(const DevicePrinter&) = delete;
  DevicePrinter& operator=(const DevicePrinter&) = delete;

  void startJob(std::string_view title) override;
  void write(std::string_view bytes, std::size_t& done) override;
  void finishJob() override;
  void abandonJob() noexcept override;
  void abandonJobInSeries() noexcept override;
  void finishJobInSeries() override;
  void endSeries() override { finishJob(); }
  bool wantsSheets() const override { return false; }
  // Before the printer is opened, from what the path is now: a run formatting ahead asks before
  // its first job.
  bool buffersBytes() const override { return kind().isFile; }
  bool keepsWholeJobsOnly() const override { return kind().regular; }
  std::string destinationName() const override { return path_; }
  void protect(const ProtectedFiles& guard) override { guard_ = guard; }

 private:
  struct Kind {
    bool isFile = false;
    bool regular = false;
  };
  Kind kind() const;
  void openDevice();
  void dropJob() noexcept;
  void closeDevice();
  void writeBuffered();
  void writeDirect(std::string_view bytes, std::size_t& done);
  [[noreturn]] void failClosing(int number, const std::string& what);

  std::string path_;
  DeviceCalls calls_;
  bool mayCreate_;
  ProtectedFiles guard_;
  int fd_ = -1;
  bool isFile_ = false;  // what is open is no device
  // A file's bytes, written a block at a time; bufferedDone_ of them are in the file already.
  std::string buffered_;
  std::size_t bufferedDone_ = 0;
  // Positions in a file, counted from its start as the bytes are taken: how far the file
  // itself goes, where the job under way began, and where the jobs before it ended. The file
  // is only ever cut back to a job's edge.
  off_t fileEnd_ = 0;
  std::optional<off_t> jobStart_;
  off_t wholeEnd_ = 0;        // the last edge of a job that the file holds
  std::vector<off_t> edges_;  // the edges of jobs past what the file holds
  bool regular_ = false;      // a regular file, which can be cut back

  off_t taken() const { return fileEnd_ + static_cast<off_t>(buffered_.size() - bufferedDone_); }
  void markEdge(off_t edge);
  void fileGrew(std::size_t bytes);
  void writeBufferedNoThrow() noexcept;
};

}  // namespace merlix
