#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/lp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/linux/device_printer.h"
#include "support/host_text.h"
#include "support/temp_database.h"
#include "support/temp_dir.h"

namespace merlix {
namespace {

constexpr int kReady = LP_PSELECD | LP_PERRORP;

// A printer port in memory: its status lines, and a script for the write calls.
struct FakePort {
  struct WriteStep {
    std::size_t take;  // bytes accepted by this call
    int err;           // then, when not 0, the next call fails with this errno
  };
  int openErrno = 0;
  int status = kReady;
  int statusErrno = 0;           // LPGETSTATUS fails with this errno
  std::deque<WriteStep> writes;  // when empty, every write takes all
  std::string printed;
  int opens = 0, closes = 0, openFd = -1;
  bool abortOnError = false, blocking = false;

  DeviceCalls calls() {
    return DeviceCalls{
        .open =
            [this](const char*, int flags) {
              if (openErrno) return errno = openErrno, -1;
              EXPECT_TRUE(flags & O_NONBLOCK);
              EXPECT_EQ(flags & O_ACCMODE, O_WRONLY);
              ++opens;
              return openFd = 7;
            },
        .fstat = nullptr,  // a device, as far as the printer can tell
        .fcntl =
            [this](int fd, int command, int argument) {
              EXPECT_EQ(fd, openFd);
              if (command == F_GETFL) return O_WRONLY | O_NONBLOCK;
              if (command == F_SETFL) blocking = !(argument & O_NONBLOCK);
              return 0;
            },
        .ioctl =
            [this](int fd, unsigned long request, void* argument) {
              EXPECT_EQ(fd, openFd);
              if (request == LPABORT) return abortOnError = argument != nullptr, 0;
              if (request == LPGETSTATUS) {
                if (statusErrno) return errno = statusErrno, -1;
                *static_cast<int*>(argument) = status;
                return 0;
              }
              return errno = ENOTTY, -1;
            },
        .write = [this](int fd, const void* data, std::size_t size) -> ssize_t {
          EXPECT_EQ(fd, openFd);
          EXPECT_TRUE(abortOnError && blocking);
          std::size_t take = size;
          if (!writes.empty()) {
            WriteStep& step = writes.front();
            if (step.take == 0 && step.err) {
              errno = step.err;
              writes.pop_front();
              return -1;
            }
            take = std::min(size, step.take);
            step.take -= take;
            if (step.take == 0 && !step.err) writes.pop_front();
          }
          printed.append(static_cast<const char*>(data), take);
          return static_cast<ssize_t>(take);
        },
        .close =
            [this](int fd) {
              EXPECT_EQ(fd, openFd);
              ++closes;
              openFd = -1;
              return 0;
            },
    };
  }
};

using merlix::testing::errorOf;

TEST(PrinterDevice, StatusLinesMapToErrorNumbers) {
  struct Case {
    int status;
    int error;
  } cases[] = {
      {kReady, 0},
      {kReady | LP_PBUSY | LP_PACK, 0},
      {kReady | LP_POUTPA, kOutOfPaper},
      {LP_PSELECD | LP_POUTPA, kOutOfPaper},  // paper out usually also raises the error line
      {LP_PERRORP, kDeviceTimeout},           // not selected: offline or switched off
      {LP_PSELECD, kDeviceTimeout},           // error line low
      {0, kDeviceTimeout},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lpStatusError(c.status), c.error) << "status " << c.status;
    FakePort port;
    port.status = c.status;
    DevicePrinter printer("/dev/usb/lp0", port.calls());
    EXPECT_EQ(errorOf([&] { printer.startJob("T"); }), c.error) << "status " << c.status;
    EXPECT_EQ(port.opens - port.closes, c.error ? 0 : 1) << "a failed port is let go";
  }
}

TEST(PrinterDevice, WriteAndOpenErrorsMapToErrorNumbers) {
  struct Case {
    int err;
    int error;
  } cases[] = {
      {ENOSPC, kOutOfPaper},    {EIO, kDeviceTimeout},   {ENXIO, kDeviceTimeout}, {ENODEV, kDeviceTimeout},
      {EAGAIN, kDeviceTimeout}, {EBUSY, kDeviceTimeout}, {EFAULT, kDeviceFault},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(deviceWriteError(c.err), c.error) << "errno " << c.err;
    FakePort port;
    port.writes = {{0, c.err}};
    DevicePrinter printer("/dev/lp0", port.calls());
    std::size_t done = 0;
    EXPECT_EQ(errorOf([&] { printer.write("abc", done); }), c.error) << "errno " << c.err;
    EXPECT_EQ(done, 0u);
  }
  FakePort busy;
  busy.openErrno = EBUSY;
  EXPECT_EQ(errorOf([&] { DevicePrinter("/dev/lp0", busy.calls()).startJob("T"); }), kDeviceTimeout);
  FakePort denied;
  denied.openErrno = EACCES;
  EXPECT_EQ(errorOf([&] { DevicePrinter("/dev/lp0", denied.calls()).startJob("T"); }), kPermissionDenied);
}

TEST(PrinterDevice, PortWithoutStatusIsWrittenAnyway) {
  for (int err : {ENOTTY, EINVAL, EIO}) {
    FakePort port;
    port.statusErrno = err;
    DevicePrinter printer("/dev/usb/lp0", port.calls());
    std::size_t done = 0;
    EXPECT_EQ(errorOf([&] {
                printer.startJob("T");
                printer.write("x", done);
              }),
              0)
        << "errno " << err;
    EXPECT_EQ(port.printed, "x");
  }
  FakePort gone;
  gone.statusErrno = ENODEV;
  EXPECT_EQ(errorOf([&] { DevicePrinter("/dev/usb/lp0", gone.calls()).startJob("T"); }), kDeviceTimeout);
}

TEST(PrinterDevice, RetryResumesAfterPartialWriteWithoutLossOrDuplication) {
  FakePort port;
  port.writes = {{3, 0}, {2, ENOSPC}, {0, EIO}};  // 3 bytes, 2 bytes then out of paper, then off
  DevicePrinter printer("/dev/usb/lp0", port.calls());
  printer.startJob("T");
  const std::string piece = "0123456789";
  std::size_t done = 0;
  EXPECT_EQ(errorOf([&] { printer.write(piece, done); }), kOutOfPaper);
  EXPECT_EQ(done, 5u);
  EXPECT_EQ(errorOf([&] { printer.write(piece, done); }), kDeviceTimeout);
  EXPECT_EQ(done, 5u);
  // The retry of a port that stays out of paper fails at its status, before any byte.
  port.status = kReady | LP_POUTPA;
  EXPECT_EQ(errorOf([&] { printer.write(piece, done); }), kOutOfPaper);
  port.status = kReady;
  EXPECT_EQ(errorOf([&] { printer.write(piece, done); }), 0);
  EXPECT_EQ(done, piece.size());
  printer.finishJob();
  EXPECT_EQ(port.printed, piece);
  EXPECT_EQ(port.opens, 4) << "each failure lets the port go and the retry opens it again";
  EXPECT_EQ(port.opens, port.closes);
}

// A printer file taking a series of jobs in blocks: whatever the disk refuses, a job given up
// leaves the file holding the jobs before it whole, and nothing of the job itself.
TEST(PrinterDevice, AFileInASeriesKeepsWholeJobsWhenTheDiskFills) {
  struct Case {
    std::size_t room;  // bytes the disk takes
    int jobs;          // jobs the file ends with
  };
  const std::string job(30000, 'x');
  for (const Case& c : {Case{1000000, 5}, Case{100000, 3}, Case{45000, 1}, Case{10, 0}}) {
    SCOPED_TRACE(c.room);
    merlix::testing::TempDir dir;
    const std::string path = dir.dir() + "p.prn";
    DeviceCalls calls = systemDeviceCalls();
    std::size_t written = 0;
    int writes = 0;
    calls.write = [&](int fd, const void* data, std::size_t size) -> ssize_t {
      ++writes;
      const std::size_t take = std::min(size, c.room - std::min(c.room, written));
      if (take == 0) return errno = ENOSPC, -1;
      written += take;
      return ::write(fd, data, take);
    };
    bool failed = false;
    {
      DevicePrinter printer(path, calls, true);
      for (int i = 0; i < 5 && !failed; ++i) {
        std::string bytes = job;
        bytes[0] = static_cast<char>('1' + i);
        try {
          printer.startJob("job");
          std::size_t done = 0;
          printer.write(bytes, done);
          if (i < 4)
            printer.finishJobInSeries();
          else
            printer.finishJob();
        } catch (const MerlixError& error) {
          EXPECT_EQ(error.number, kOutOfPaper);
          printer.abandonJob();
          failed = true;
        }
      }
    }
    EXPECT_EQ(failed, c.jobs < 5);
    const std::string file = merlix::testing::readFile(path);
    ASSERT_EQ(file.size(), job.size() * static_cast<std::size_t>(c.jobs));
    for (int i = 0; i < c.jobs; ++i) EXPECT_EQ(file[job.size() * static_cast<std::size_t>(i)], '1' + i);
    if (c.jobs == 5) {
      EXPECT_LE(writes, 3);  // in blocks, not a write a job
    }
  }
}

// A printer file fills its buffer to whole 64 KiB blocks before it writes, whatever the sizes
// of the jobs, and a block the disk refuses half way is written on by the retry of the same
// call: no byte lost or written twice.
TEST(PrinterDevice, AFileGrowsByWholeBlocksAndARetriedBlockGoesOnWhereItStopped) {
  constexpr std::size_t kBlock = std::size_t{64} << 10;
  merlix::testing::TempDir dir;
  const std::string path = dir.dir() + "p.prn";
  DeviceCalls calls = systemDeviceCalls();
  std::vector<std::size_t> sizes;
  bool refuseOnce = true;
  calls.write = [&](int fd, const void* data, std::size_t size) -> ssize_t {
    sizes.push_back(size);
    if (sizes.size() == 2 && refuseOnce) {
      refuseOnce = false;
      return ::write(fd, data, size / 2);  // then the disk is full
    }
    if (sizes.size() == 3 && size < kBlock) return errno = ENOSPC, -1;
    return ::write(fd, data, size);
  };
  std::string expected;
  {
    DevicePrinter printer(path, calls, true);
    for (int i = 0; i < 12; ++i) {
      std::string bytes(std::size_t{5001} * static_cast<std::size_t>(i + 1), static_cast<char>('a' + i));
      printer.startJob("job");
      std::size_t done = 0;
      for (;;) {
        try {
          printer.write(bytes, done);
          break;
        } catch (const MerlixError& error) {
          EXPECT_EQ(error.number, kOutOfPaper);  // and the user asks for the retry
        }
      }
      printer.finishJobInSeries();
      expected += bytes;
    }
    printer.endSeries();
  }
  EXPECT_EQ(merlix::testing::readFile(path), expected);
  // The second block: half of it taken, the rest refused, then written by the retry.
  ASSERT_GE(sizes.size(), 6u);
  EXPECT_EQ(std::vector<std::size_t>(sizes.begin(), sizes.begin() + 4),
            (std::vector<std::size_t>{kBlock, kBlock, kBlock / 2, kBlock / 2}));
  for (std::size_t i = 4; i + 1 < sizes.size(); ++i) EXPECT_EQ(sizes[i], kBlock) << "write " << i;
}

// Pieces of any size, some of more than a block: the file still grows by whole blocks, in
// order, however the pieces fall on them.
TEST(PrinterDevice, AFileGrowsByWholeBlocksWhateverThePiecesItIsGiven) {
  constexpr std::size_t kBlock = std::size_t{64} << 10;
  merlix::testing::TempDir dir;
  const std::string path = dir.dir() + "p.prn";
  DeviceCalls calls = systemDeviceCalls();
  std::vector<std::size_t> sizes;
  calls.write = [&](int fd, const void* data, std::size_t size) -> ssize_t {
    sizes.push_back(size);
    return ::write(fd, data, size);
  };
  std::string expected;
  {
    DevicePrinter printer(path, calls, true);
    for (const std::size_t size : {std::size_t{5001}, 2 * kBlock + 7, kBlock, std::size_t{3}, 3 * kBlock}) {
      std::string bytes(size, static_cast<char>('a' + expected.size() % 26));
      printer.startJob("job");
      std::size_t done = 0;
      printer.write(bytes, done);
      EXPECT_EQ(done, bytes.size());
      printer.finishJobInSeries();
      expected += bytes;
    }
    printer.endSeries();
  }
  EXPECT_EQ(merlix::testing::readFile(path), expected);
  ASSERT_FALSE(sizes.empty());
  for (std::size_t i = 0; i + 1 < sizes.size(); ++i) EXPECT_EQ(sizes[i], kBlock) << "write " << i;
  EXPECT_EQ(sizes.back(), expected.size() % kBlock);
}

// A job given up while more of the run follow leaves a printer file open for them (a FIFO's
// reader would take a close for the end), cut back to the jobs before it.
TEST(PrinterDevice, AJobGivenUpInASeriesKeepsTheFileOpen) {
  merlix::testing::TempDir dir;
  const std::string path = dir.dir() + "printer.prn";
  DeviceCalls calls = systemDeviceCalls();
  int opens = 0;
  int closes = 0;
  const auto open = calls.open;
  const auto close = calls.close;
  calls.open = [&](const char* name, int flags) { return ++opens, open(name, flags); };
  calls.close = [&](int fd) { return ++closes, close(fd); };
  {
    DevicePrinter printer(path, calls, true);
    auto job = [&](const std::string& bytes) {
      printer.startJob("job");
      std::size_t done = 0;
      printer.write(bytes, done);
    };
    job("first\f");
    printer.finishJobInSeries();
    job("given up");
    printer.abandonJobInSeries();
    job("third\f");
    printer.finishJob();
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(closes, 1);
  }
  EXPECT_EQ(merlix::testing::readFile(path), "first\fthird\f");
}

// Only a regular file is cut back to where a job given up began; what a FIFO's reader or a port
// was given stays given. A run asks before its first job, when nothing is opened yet: the path
// tells, a missing one being made a regular file.
TEST(PrinterDevice, OnlyARegularFileKeepsWholeJobsOnly) {
  merlix::testing::TempDir dir;
  {
    DevicePrinter file(dir.dir() + "printer.prn", systemDeviceCalls(), true);
    EXPECT_TRUE(file.buffersBytes());
    EXPECT_TRUE(file.keepsWholeJobsOnly());
    EXPECT_FALSE(DevicePrinter(dir.dir() + "missing.prn", systemDeviceCalls()).keepsWholeJobsOnly());
    file.startJob("job");
    EXPECT_TRUE(file.keepsWholeJobsOnly());
    file.finishJob();
  }
  const std::string fifo = dir.dir() + "printer.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  {
    DevicePrinter pipe(fifo, systemDeviceCalls(), true);
    EXPECT_TRUE(pipe.buffersBytes());
    EXPECT_FALSE(pipe.keepsWholeJobsOnly());
    pipe.startJob("job");
    EXPECT_TRUE(pipe.buffersBytes());
    EXPECT_FALSE(pipe.keepsWholeJobsOnly());
    pipe.finishJob();
  }
  ::close(reader);
  FakePort port;
  DevicePrinter device("/dev/lp0", port.calls());
  EXPECT_FALSE(device.buffersBytes());
  device.startJob("job");
  EXPECT_FALSE(device.keepsWholeJobsOnly());
  device.finishJob();
}

TEST(PrinterDevice, InterruptedWriteIsRepeated) {
  FakePort port;
  port.writes = {{1, EINTR}, {0, EINTR}};
  DevicePrinter printer("/dev/lp0", port.calls());
  std::size_t done = 0;
  printer.write("abc", done);
  EXPECT_EQ(port.printed, "abc");
  EXPECT_EQ(port.opens, 1);
}

}  // namespace
}  // namespace merlix
