// The batch run of every worksheet of the benchmark database into one file, against the least
// such a run must do: read the four database files once and write the same number of bytes in
// 64 KiB blocks.
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "shell/batch.h"
#include "shell/command_line.h"
#include "support/host_files.h"

namespace merlix::bench {
namespace {

CommandLine batchCommandLine(const BenchFiles& db, const std::string& rinFile, const std::string& output) {
  std::vector<std::string> words{"merlix", "--rin-file", rinFile, "--output", output, db.typed};
  std::vector<char*> argv;
  argv.reserve(words.size());
  for (std::string& word : words) argv.push_back(word.data());
  return parseCommandLine(static_cast<int>(argv.size()), argv.data());
}

void BM_BatchAllWorksheets(benchmark::State& state) {
  const BenchFiles& db = benchDatabase();
  const std::string rinFile = scratchPath("ALL.RIN");
  const std::string output = scratchPath("batch.txt");
  const std::string baselineOutput = scratchPath("batch-baseline.txt");
  {
    std::ofstream rins(rinFile);
    for (int rin = 1; rin <= db.facts.individuals; ++rin) rins << rin << "\n";
  }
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

}  // namespace
}  // namespace merlix::bench
