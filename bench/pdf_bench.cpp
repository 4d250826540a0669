// A long batch run printed into one PDF file, against the same run printed as the raw stream
// to a printer file: what the PDF costs, its drawing and its rewrites (after every worksheet
// while the document is small, then as it grows by a quarter, and at the end).
#include <unistd.h>

#include <string>
#include <vector>

#include "bench_support.h"
#include "shell/batch.h"
#include "shell/command_line.h"
#include "support/host_files.h"

namespace merlix::bench {
namespace {

constexpr int kWorksheets = 1000;

CommandLine printCommandLine(const BenchFiles& db, const std::string& printer) {
  std::vector<std::string> words{
      "merlix", "--rin", "1-" + std::to_string(kWorksheets), "--print", "--no-notes", "--printer", printer, db.typed};
  std::vector<char*> argv;
  argv.reserve(words.size());
  for (std::string& word : words) argv.push_back(word.data());
  return parseCommandLine(static_cast<int>(argv.size()), argv.data());
}

void BM_BatchIntoOnePdf(benchmark::State& state) {
  const BenchFiles& db = benchDatabase();
  const std::string pdf = scratchPath("run.pdf");
  const std::string stream = scratchPath("run.prn");
  const CommandLine intoPdf = printCommandLine(db, "pdf:" + pdf);
  const CommandLine intoStream = printCommandLine(db, stream);
  int status = 0;
  Pair pair;
  pair.title = "batch, 1000 worksheets printed into one PDF";
  pair.against = "the same printed as the raw stream to a file";
  pair.prepare = [&] {
    ::unlink(pdf.c_str());
    ::unlink(stream.c_str());
  };
  pair.runCase = [&] { status = runBatch(intoPdf, testing::hostFiles()); };
  pair.runBaseline = [&] { status |= runBatch(intoStream, testing::hostFiles()); };
  runPair(state, pair);
  if (status != 0) state.SkipWithError("a batch run failed");
}
BENCHMARK(BM_BatchIntoOnePdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace merlix::bench
