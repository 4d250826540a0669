// libcups is loaded only when a worksheet goes to CUPS: the program does not need it to start, a
// run that writes to a file never loads it, and without it a CUPS printer is simply not on.
#include <cups/cups.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/linux/cups_printer.h"
#include "support/private_cupsd.h"

namespace merlix {
namespace {

namespace fs = std::filesystem;

struct TempDir {
  fs::path path;
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "merlix-cups-loading-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~TempDir() { fs::remove_all(path); }
  std::string file(const std::string& name) const { return (path / name).string(); }
};

struct ProgramRun {
  int status = -1;
  std::string output;  // standard output and error together
};

// The program through env, which finds it on the PATH and sets the variables given first.
ProgramRun run(const TempDir& dir, const std::vector<std::string>& words) {
  const std::string log = dir.file("run.log");
  fs::remove(log);
  ProgramRun result;
  result.status = runProgram("/usr/bin/env", words, log);
  result.output = readWholeFile(log);
  return result;
}

MerlixError failureOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const MerlixError& error) {
    return error;
  }
  return {};
}

TEST(CupsLoading, TheProgramDoesNotNeedLibcups) {
  TempDir dir;
  ProgramRun elf = run(dir, {"readelf", "-d", MERLIX_BINARY});
  ASSERT_EQ(elf.status, 0) << elf.output;
  EXPECT_NE(elf.output.find("(NEEDED)"), std::string::npos) << elf.output;
  EXPECT_NE(elf.output.find("libncursesw"), std::string::npos) << elf.output;
  EXPECT_EQ(elf.output.find("libcups"), std::string::npos) << elf.output;
}

TEST(CupsLoading, OnlyAWorksheetGoingToCupsLoadsIt) {
  TempDir dir;
  // The loader names every library it loads.
  ProgramRun toFile = run(dir, {"LD_DEBUG=files", MERLIX_BINARY, "--printer", "cups:named", "--rin", "1", "--output",
                                dir.file("SHEET.TXT"), MERLIX_SAMPLE_DIR});
  EXPECT_EQ(toFile.status, 0) << toFile.output;
  EXPECT_GT(fs::file_size(dir.file("SHEET.TXT")), 0u);
  EXPECT_NE(toFile.output.find("file=libncursesw"), std::string::npos) << "the trace names the libraries";
  EXPECT_EQ(toFile.output.find("libcups"), std::string::npos) << "a CUPS printer named but not used";

  // No scheduler answers here, so the queue is not on.
  ProgramRun toCups = run(dir, {"LD_DEBUG=files", "CUPS_SERVER=" + dir.file("none.sock"), MERLIX_BINARY, "--rin", "1",
                                "--print", "--printer", "cups:none", MERLIX_SAMPLE_DIR});
  EXPECT_EQ(toCups.status, 1) << toCups.output;
  EXPECT_NE(toCups.output.find("file=libcups.so.2"), std::string::npos) << toCups.output;
  EXPECT_NE(toCups.output.find("merlix: error 24:"), std::string::npos) << toCups.output;
}

TEST(CupsLoading, WithoutTheLibraryACupsPrinterIsNotOn) {
  CupsPrinter printer("any", "libmerlix-no-such-cups.so.2");
  for (int attempt = 1; attempt <= 2; ++attempt) {
    MerlixError error = failureOf([&] { printer.startJob("T"); });
    EXPECT_EQ(error.number, kDeviceTimeout) << attempt;
    EXPECT_NE(error.detail.find("CUPS cannot be used"), std::string::npos) << error.detail;
    EXPECT_NE(error.detail.find("libmerlix-no-such-cups.so.2"), std::string::npos) << error.detail;
  }
  std::size_t done = 0;
  EXPECT_EQ(failureOf([&] { printer.write("lost", done); }).number, kDeviceFault) << "no job was started";
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(failureOf([&] { printer.finishJob(); }).number, 0);
}

// The installed libcups hidden from the program (an empty file mounted over it, in a mount
// namespace of the run's own): the program starts, writes to a file, and reports a printer
// that is not on when a worksheet is to be printed.
TEST(CupsLoading, TheProgramRunsWithoutLibcupsAndReportsThePrinterNotOn) {
  Dl_info info{};
  ASSERT_NE(::dladdr(reinterpret_cast<void*>(&cupsGetDests2), &info), 0);
  const std::string library = fs::canonical(info.dli_fname).string();
  TempDir dir;
  const std::string empty = dir.file("empty");
  std::ofstream{empty};
  auto hidden = [&](std::vector<std::string> words) {
    std::vector<std::string> all{"unshare", "-m",   "sh", "-c", "mount --bind \"$0\" \"$1\" && shift && exec \"$@\"",
                                 empty,     library};
    all.insert(all.end(), words.begin(), words.end());
    return run(dir, all);
  };
  if (ProgramRun probe = hidden({"true"}); probe.status != 0)
    GTEST_SKIP() << "cannot hide a library here (needs unshare and mount): " << probe.output;
  if (ProgramRun probe = hidden({"sh", "-c", "test ! -s \"$0\"", library}); probe.status != 0)
    GTEST_SKIP() << "the mount did not hide " << library;

  ProgramRun toFile = hidden({MERLIX_BINARY, "--rin", "1", "--output", dir.file("SHEET.TXT"), MERLIX_SAMPLE_DIR});
  EXPECT_EQ(toFile.status, 0) << toFile.output;
  EXPECT_GT(fs::file_size(dir.file("SHEET.TXT")), 0u);

  ProgramRun toCups = hidden({MERLIX_BINARY, "--rin", "1", "--print", "--printer", "cups:any", MERLIX_SAMPLE_DIR});
  EXPECT_EQ(toCups.status, 1) << toCups.output;
  EXPECT_NE(toCups.output.find("merlix: error 24: the printer does not answer (CUPS cannot be used: "),
            std::string::npos)
      << toCups.output;

  if (!fs::exists("/dev/usb/lp0") && !fs::exists("/dev/lp0")) {
    ProgramRun toDefault = hidden({MERLIX_BINARY, "--rin", "1", "--print", MERLIX_SAMPLE_DIR});
    EXPECT_EQ(toDefault.status, 1) << toDefault.output;
    EXPECT_NE(
        toDefault.output.find("merlix: error 24: the printer does not answer (no printer found: CUPS cannot be used: "),
        std::string::npos)
        << toDefault.output;
  }
}

}  // namespace
}  // namespace merlix
