// The batch run of every worksheet of the benchmark database into one file, against the least
// such a run must do: read the four database files once and write the same number of bytes in
// 64 KiB blocks. And the same batch printed to a printer that is a file, against the batch to
// the output file.
//
// In the process both sides run faster than as the whole processes of tools/bench-goals.sh
// (measured: the batch 22 ms against 25-28 ms, the baseline 10 ms against 17 ms): here the
// memory of a run has been faulted in by the runs before it and the allocator hands it out
// again, the libraries are loaded and bound, and the files' pages are looked up by a warm
// process; a new process pays for all of that each time. What a user waits for is the whole
// process, so the goals are held there; these cases stay as a quick check of one layer.
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "shell/batch.h"
#include "shell/command_line.h"
#include "support/host_files.h"

namespace merlix::bench {
namespace {

CommandLine batchCommandLine(const BenchFiles& db, const std::string& rinFile, const std::string& output,
                             bool print = false) {
  std::vector<std::string> words{"merlix", "--rin-file", rinFile, "--output", output, db.typed};
  if (print) words = {"merlix", "--rin-file", rinFile, "--print", "--printer", output, db.typed};
  std::vector<char*> argv;
  argv.reserve(words.size());
  for (std::string& word : words) argv.push_back(word.data());
  return parseCommandLine(static_cast<int>(argv.size()), argv.data());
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
