/*
 * Appends printer bytes to a file through one descriptor, opened on demand and kept until the job
 * finishes. A path that cannot be opened already fails in startJob, and write passes the caller's
 * done on to writeAll, so a retry resumes there.
 */
#include "platform/linux/file_printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/error.h"
#include "platform/linux/fd_io.h"

namespace merlix {
namespace {

// A full disk is the file's way of running out of paper: once space is freed, the retry
// goes on from the first byte not written.
int fileWriteError(int err) { return err == ENOSPC || err == EDQUOT ? kOutOfPaper : kDeviceTimeout; }

class AppendFilePrinter : public Printer {
 public:
  explicit AppendFilePrinter(std::string path) : path_(std::move(path)) {}
  ~AppendFilePrinter() override { closeFile(); }
  AppendFilePrinter(const AppendFilePrinter&) = delete;
  AppendFilePrinter& operator=(const AppendFilePrinter&) = delete;

  void startJob(std::string_view) override { openFile(); }

  void write(std::string_view bytes, std::size_t& done) override {
    // Does nothing while the descriptor is open; after finishJob or a failed open it tries the
    // path again.
    openFile();
    if (std::optional<int> err = writeAll(fd_, bytes, done))
      fail(fileWriteError(*err), path_ + ": printer file write failed: " + std::strerror(*err));
  }

  void finishJob() override { closeFile(); }
  std::string destinationName() const override { return path_; }

 private:
  void openFile() {
    if (fd_ >= 0) return;
    fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd_ < 0) {
      // Saved first, because building the message may change errno.
      int err = errno;
      fail(fileWriteError(err), path_ + ": cannot open the printer file: " + std::strerror(err));
    }
  }

  void closeFile() {
    if (fd_ >= 0) ::close(fd_);
    // With -1 a second close, as by the destructor after finishJob, does nothing.
    fd_ = -1;
  }

  std::string path_;
  int fd_ = -1;
};

}  // namespace

std::unique_ptr<Printer> openFilePrinter(std::string path) {
  return std::make_unique<AppendFilePrinter>(std::move(path));
}

}  // namespace merlix
