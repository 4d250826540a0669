// A printer destination that is a path: the bytes are appended to it.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/error.h"
#include "platform/printer.h"

namespace merlix {
namespace {

// Opens the path only when a job starts or bytes arrive, so construction cannot fail on a missing
// printer. fd_ is -1 while nothing is open.
class AppendFilePrinter : public Printer {
 public:
  explicit AppendFilePrinter(std::string path) : path_(std::move(path)) {}
  ~AppendFilePrinter() override { closeFile(); }

  void startJob(std::string_view) override {
    if (fd_ >= 0) return;
    fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) fail(kDeviceTimeout, path_ + ": cannot open printer");
  }

  // done belongs to the caller and advances with each accepted piece. If 60 of 100 bytes went out
  // before a throw, calling again with the same done resumes at byte 60.
  void write(std::string_view bytes, std::size_t& done) override {
    startJob({});
    while (done < bytes.size()) {
      ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        // A full disk is reported as a printer out of paper.
        fail(errno == ENOSPC ? kOutOfPaper : kDeviceTimeout, path_ + ": printer write failed");
      }
      done += static_cast<std::size_t>(n);
    }
  }

  void finishJob() override { closeFile(); }

 private:
  void closeFile() {
    if (fd_ >= 0) ::close(fd_);
    // Lets the destructor follow finishJob without closing twice, and a later startJob reopen the
    // path.
    fd_ = -1;
  }

  std::string path_;
  int fd_ = -1;
};

}  // namespace

std::unique_ptr<Printer> openPrinter(const std::string& destination) {
  return std::make_unique<AppendFilePrinter>(destination.empty() ? std::string("/dev/usb/lp0") : destination);
}

}  // namespace merlix
