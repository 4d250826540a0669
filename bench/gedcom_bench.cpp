// The GEDCOM export of the whole benchmark database, against the least such a run must do:
// read the four database files once and write the same number of bytes in 64 KiB blocks.
#include <unistd.h>

#include <string>
#include <vector>

#include "bench_support.h"
#include "shell/batch.h"
#include "shell/command_line.h"
#include "support/host_files.h"

namespace merlix::bench {
namespace {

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
  // Both write a new file, as the batch case does.
  pair.prepare = [&] {
    ::unlink(output.c_str());
    ::unlink(baselineOutput.c_str());
  };
  pair.runCase = [&] {
    status = runBatch(commandLine, testing::hostFiles());
    bytes = fileSize(output);
  };
  pair.runBaseline = [&] {
    readDatabaseOnce(db.dir, buffer);
    writeInBlocks(baselineOutput, bytes);
  };
  runPair(state, pair);
  if (status != 0) state.SkipWithError("the export failed");
  state.counters["output_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_GedcomExport)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
}  // namespace merlix::bench
