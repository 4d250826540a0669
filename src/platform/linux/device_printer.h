#pragma once
// A printer device node (/dev/usb/lp0, /dev/lp0): raw bytes written straight to the port. The
// port is told to fail instead of waiting on a printer in trouble, and its status lines tell
// a printer that is off or offline (24) from one out of paper (27).
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/printer.h"

namespace merlix {

// The system calls the device printer makes; tests hand in fakes.
struct DeviceCalls {
  std::function<int(const char* path, int flags)> open;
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
  DevicePrinter(std::string path, DeviceCalls calls);
  ~DevicePrinter() override;
  DevicePrinter(const DevicePrinter&) = delete;
  DevicePrinter& operator=(const DevicePrinter&) = delete;

  void startJob(std::string_view title) override;
  void write(std::string_view bytes, std::size_t& done) override;
  void finishJob() override;
  std::string destinationName() const override { return path_; }

 private:
  void openDevice();
  void closeDevice();
  [[noreturn]] void failClosing(int number, const std::string& what);

  std::string path_;
  DeviceCalls calls_;
  int fd_ = -1;
};

}  // namespace merlix
