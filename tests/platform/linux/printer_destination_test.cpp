/*
 * Checks how a destination given as text becomes a printer, and how that printer's troubles come
 * out as error numbers. A table feeds queue attributes straight to the CUPS mapping, while the
 * other tests open a file, a device node or the system's printer and run jobs on it. Opening a bad
 * path or an absent system printer does not fail by itself: the error comes from startJob or
 * write, where errorOf catches it. The last test points the whole process at a dead CUPS server
 * and clears that setting at its end.
 */
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/error.h"
#include "platform/linux/cups_printer.h"
#include "platform/printer.h"
#include "support/device_nodes.h"
#include "support/private_cupsd.h"
#include "support/temp_database.h"

namespace merlix {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

using merlix::testing::errorOf;

// Does not check the count taken; errors pass through to the caller, which may wrap the whole job
// in errorOf.
void printJob(Printer& printer, std::string_view bytes) {
  printer.startJob("T");
  std::size_t done = 0;
  printer.write(bytes, done);
  printer.finishJob();
}

using testing::TempDir;

// Paper reasons come before the stopped state: state 5 with "paused,media-needed-error" is out of
// paper, while "paused" alone is not on. Reasons are split at commas and compared whole, after a
// severity suffix such as -error is set aside.
TEST(PrinterCupsState, StateAttributesMapToErrorNumbers) {
  struct Case {
    const char* state;
    const char* accepting;
    const char* reasons;
    int error;
  } cases[] = {
      {"3", "true", "none", 0},
      {"4", "true", "none", 0},  // printing another job
      {"3", "true", "media-low-warning,toner-low-report", 0},
      {"3", "true", "media-empty-error", kOutOfPaper},
      {"3", "true", "media-empty", kOutOfPaper},
      {"5", "true", "paused,media-needed-error", kOutOfPaper},
      {"3", "false", "none", kDeviceTimeout},
      {"5", "true", "paused", kDeviceTimeout},
      {"3", "true", "offline-report", kDeviceTimeout},
      {"3", "true", "none,offline", kDeviceTimeout},
      {"3", "true", "shutdown", kDeviceTimeout},
      {"4", "true", "connecting-to-device", kDeviceTimeout},
      {"3", "true", "offline-something-else", 0},  // only whole keywords count
      {"3", "true", "", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cupsStateError(c.state, c.accepting, c.reasons), c.error)
        << c.state << " " << c.accepting << " " << c.reasons;
  }
}

TEST(PrinterDestination, PathIsAppendedToJobAfterJob) {
  TempDir dir;
  fs::path file = dir.path() / "PRINTER.PRN";
  std::ofstream(file) << "earlier\r\n";
  std::unique_ptr<Printer> printer = openPrinter(file.string());
  printJob(*printer, "first\r\n\x0c\r\n");
  // The s suffix keeps the zero byte: as a plain literal the text would end at "second". The first
  // printer object still exists while this second one appends to the same file.
  printJob(*openPrinter(file.string()),
           "\x1b\x0f"
           "second\0\r\n"s);
  EXPECT_EQ(readWholeFile(file.string()),
            "earlier\r\nfirst\r\n\x0c\r\n\x1b\x0f"
            "second\0\r\n"s);
}

TEST(PrinterDestination, UnopenablePathIsNotOn) {
  std::unique_ptr<Printer> printer = openPrinter("/nonexistent-merlix-dir/PRINTER.PRN");
  EXPECT_EQ(errorOf([&] { printer->startJob("T"); }), kDeviceTimeout);
}

TEST(PrinterDestination, CharacterDevicesAreWrittenAsPrinters) {
  TempDir dir;
  const std::optional<std::string> nullNode = testing::makeDeviceNode(dir.path(), testing::DeviceNode::null, "null");
  const std::optional<std::string> fullNode = testing::makeDeviceNode(dir.path(), testing::DeviceNode::full, "full");
  // Making device nodes usually needs privileges, so their absence skips the test.
  if (!nullNode || !fullNode) GTEST_SKIP() << "no device node can be made in " << dir.dir();
  // Not printer ports: their status cannot be read, so they are simply written to.
  std::unique_ptr<Printer> sink = openPrinter(*nullNode);
  EXPECT_EQ(errorOf([&] { printJob(*sink, "bytes"); }), 0);
  // A device that is full reports what a printer out of paper reports, with nothing taken.
  std::unique_ptr<Printer> full = openPrinter(*fullNode);
  full->startJob("T");
  std::size_t done = 0;
  // Linux's full device answers every write with "no space left", which must be reported as out of
  // paper.
  EXPECT_EQ(errorOf([&] { full->write("bytes", done); }), kOutOfPaper);
  EXPECT_EQ(done, 0u);
}

TEST(PrinterDestination, AnUnpluggedDeviceIsNotOnAndNoFileIsMadeForIt) {
  const std::string path = "/dev/merlix-unplugged-lp9";
  ASSERT_FALSE(fs::exists(path));
  std::unique_ptr<Printer> printer = openPrinter(path);
  EXPECT_EQ(errorOf([&] { printer->startJob("T"); }), kDeviceTimeout);
  // A plain file created here would take later jobs as if it were the device.
  EXPECT_FALSE(fs::exists(path));
}

TEST(PrinterDestination, NoSystemPrinterIsNotOn) {
  // The empty destination could find such a device and really print.
  if (fs::exists("/dev/usb/lp0") || fs::exists("/dev/lp0")) GTEST_SKIP() << "this machine has a printer device";
  TempDir dir;
  // A CUPS server that does not answer.
  std::string socket = (dir.path() / "none.sock").string();
  ::setenv("CUPS_SERVER", socket.c_str(), 1);
  // The library may already have read its server setting, so it is changed here as well as in the
  // environment.
  cupsSetServer(socket.c_str());
  std::unique_ptr<Printer> printer = openPrinter("");
  EXPECT_EQ(errorOf([&] { printer->startJob("T"); }), kDeviceTimeout);
  std::size_t done = 0;
  EXPECT_EQ(errorOf([&] { printer->write("x", done); }), kDeviceTimeout);
  EXPECT_EQ(errorOf([&] { openPrinter("cups")->startJob("T"); }), kDeviceTimeout);
  ::unsetenv("CUPS_SERVER");
  // Returns the library to its default server, so that later tests in the process do not inherit
  // the dead socket.
  cupsSetServer(nullptr);
}

}  // namespace
}  // namespace merlix
