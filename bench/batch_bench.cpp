// The batch run of every worksheet of the benchmark database into one file, against the least
// such a run must do: read the four database files once and write the same number of bytes in
// 64 KiB blocks. And the same batch printed to a printer that is a file, against the batch to
// the output file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "shell/batch.h"
#include "shell/command_line.h"
#include "support/host_files.h"

namespace merlix::bench {
namespace {

constexpr std::size_t kBlock = std::size_t{64} * 1024;

CommandLine batchCommandLine(const BenchFiles& db, const std::string& rinFile, const std::string& output,
                             bool print = false) {
  std::vector<std::string> words{"merlix", "--rin-file", rinFile, "--output", output, db.typed};
  if (print) words = {"merlix", "--rin-file", rinFile, "--print", "--printer", output, db.typed};
  std::vector<char*> argv;
  argv.reserve(words.size());
  for (std::string& word : words) argv.push_back(word.data());
  return parseCommandLine(static_cast<int>(argv.size()), argv.data());
}

std::int64_t fileSize(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_size : 0;
}

// The database files read whole, each with one open, as few reads as it takes and one close.
void readDatabaseOnce(const std::string& dir, std::vector<char>& buffer) {
  for (const char* name : {"NAME2.DAT", "INDIV2.DAT", "MARR2.DAT", "NOTES2.DAT"}) {
    int fd = ::open((dir + name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    while (::read(fd, buffer.data(), buffer.size()) > 0) {
    }
    ::close(fd);
  }
}

void writeInBlocks(const std::string& path, std::int64_t bytes) {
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

// Every RIN of the database, one a line.
std::string allRinsFile(const BenchFiles& db) {
  const std::string rinFile = scratchPath("ALL.RIN");
  std::ofstream rins(rinFile);
  for (int rin = 1; rin <= db.facts.individuals; ++rin) rins << rin << "\n";
  return rinFile;
}

void BM_BatchAllWorksheets(benchmark::State& state) {
  const BenchFiles& db = benchDatabase();
  const std::string rinFile = allRinsFile(db);
  const std::string output = scratchPath("batch.txt");
  const std::string baselineOutput = scratchPath("batch-baseline.txt");
  const CommandLine commandLine = batchCommandLine(db, rinFile, output);
  // Large enough for the largest file in a few reads.
  std::vector<char> buffer(4 << 20);
  int status = 0;
  std::int64_t bytes = 0;
  Pair pair;
  pair.title = "batch, all 32767 worksheets to a file";
  pair.against = "4 files read once + the bytes in 64 KiB writes";
  pair.goal = 5;
  pair.prepare = [&] {
    ::unlink(output.c_str());
    ::unlink(baselineOutput.c_str());
  };
  pair.runCase = [&] {
    status = runBatch(commandLine, testing::hostFiles());
    bytes = fileSize(output);  // what the baseline writes next
  };
  pair.runBaseline = [&] {
    readDatabaseOnce(db.dir, buffer);
    writeInBlocks(baselineOutput, bytes);
  };
  runPair(state, pair);
  if (status != 0) state.SkipWithError("the batch run failed");
  state.counters["output_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_BatchAllWorksheets)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(5);

void BM_BatchPrintedToAFile(benchmark::State& state) {
  const BenchFiles& db = benchDatabase();
  const std::string rinFile = allRinsFile(db);
  const std::string printed = scratchPath("batch.prn");
  const std::string output = scratchPath("batch-output.txt");
  const CommandLine print = batchCommandLine(db, rinFile, printed, true);
  const CommandLine toFile = batchCommandLine(db, rinFile, output);
  int status = 0;
  Pair pair;
  pair.title = "batch, all 32767 printed to a printer file";
  pair.against = "the same batch to --output";
  pair.goal = 1.5;
  pair.prepare = [&] {
    ::unlink(printed.c_str());
    ::unlink(output.c_str());
  };
  pair.runCase = [&] { status = runBatch(print, testing::hostFiles()); };
  pair.runBaseline = [&] { status |= runBatch(toFile, testing::hostFiles()); };
  runPair(state, pair);
  if (status != 0) state.SkipWithError("a batch run failed");
}
BENCHMARK(BM_BatchPrintedToAFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace merlix::bench
