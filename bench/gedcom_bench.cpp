// The GEDCOM export of the whole benchmark database, against the least such a run must do:
// read the four database files once and write the same number of bytes in 64 KiB blocks.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

#include "bench_support.h"
#include "shell/batch.h"
#include "shell/command_line.h"
#include "support/host_files.h"

namespace merlix::bench {
namespace {

constexpr std::size_t kBlock = std::size_t{64} * 1024;

void readFilesOnce(const std::string& dir, std::vector<char>& buffer) {
  for (const char* name : {"NAME2.DAT", "INDIV2.DAT", "MARR2.DAT", "NOTES2.DAT"}) {
    int fd = ::open((dir + name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    while (::read(fd, buffer.data(), buffer.size()) > 0) {
    }
    ::close(fd);
  }
}

void writeBlocks(const std::string& path, std::int64_t bytes) {
  static const std::array<char, kBlock> block = [] {
    std::array<char, kBlock> text{};
    text.fill('x');
    return text;
  }();
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  for (std::int64_t left = bytes; left > 0;) {
    ssize_t n = ::write(fd, block.data(), static_cast<std::size_t>(std::min<std::int64_t>(left, kBlock)));
    if (n <= 0) break;
    left -= n;
  }
  ::close(fd);
}

void BM_GedcomExport(benchmark::State& state) {
  const BenchFiles& db = benchDatabase();
  const std::string output = scratchPath("export.ged");
  const std::string baselineOutput = scratchPath("export-baseline.ged");
  std::vector<std::string> words{"merlix", "--gedcom", output, db.typed};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  const CommandLine commandLine = parseCommandLine(static_cast<int>(argv.size()), argv.data());
  std::vector<char> buffer(4 << 20);
  int status = 0;
  std::int64_t bytes = 0;
  Pair pair;
  pair.title = "GEDCOM export of all 32767 individuals";
  pair.against = "4 files read once + the bytes in 64 KiB writes";
  pair.goal = 3;
  pair.prepare = [&] { ::unlink(baselineOutput.c_str()); };
  pair.runCase = [&] {
    status = runBatch(commandLine, testing::hostFiles());
    struct stat info {};
    bytes = ::stat(output.c_str(), &info) == 0 ? info.st_size : 0;
  };
  pair.runBaseline = [&] {
    readFilesOnce(db.dir, buffer);
    writeBlocks(baselineOutput, bytes);
  };
  runPair(state, pair);
  if (status != 0) state.SkipWithError("the export failed");
  state.counters["output_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_GedcomExport)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
}  // namespace merlix::bench
