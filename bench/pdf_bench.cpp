// A long batch run printed into one PDF file on A4, against the same run printed as the raw
// stream to a printer file, and against the same pages drawn once into one cairo document: what
// the PDF costs, its drawing, its parts put together and its rewrites (after the first worksheet,
// then whenever its pages have doubled, and at the end).
#include <unistd.h>

#include <string>
#include <vector>

#include "bench_support.h"
#include "platform/pdf_document.h"
#include "platform/printed_pages.h"
#include "shell/batch.h"
#include "shell/command_line.h"
#include "shell/configuration.h"
#include "support/host_files.h"
#include "support/host_text.h"
#include "support/printed_stream.h"

namespace merlix::bench {
namespace {

constexpr int kWorksheets = 1000;

CommandLine printCommandLine(const BenchFiles& db, const std::string& printer) {
  std::vector<std::string> words{
      "merlix", "--rin", "1-" + std::to_string(kWorksheets), "--print", "--no-notes", "--paper", "a4", "--printer",
      printer,  db.typed};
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

// The same run into its PDF against the least a PDF of its pages can cost: the same sheets, from
// the raw stream of the run, drawn once into one cairo document and written once.
void BM_BatchPdfAgainstOneDrawing(benchmark::State& state) {
  const BenchFiles& db = benchDatabase();
  const std::string pdf = scratchPath("run.pdf");
  const std::string stream = scratchPath("run.prn");
  const std::string once = scratchPath("once.pdf");
  int status = runBatch(printCommandLine(db, stream), testing::hostFiles());
  PrintedPages sheets;
  testing::appendPrintedStream(sheets, testing::readFile(stream), PrinterSettings{});
  const CommandLine intoPdf = printCommandLine(db, "pdf:" + pdf);
  Pair pair;
  pair.title = "batch, 1000 worksheets into one PDF (spooled parts)";
  pair.against = "the same pages drawn once into one cairo PDF";
  pair.goal = 2;
  pair.prepare = [&] { ::unlink(pdf.c_str()); };
  pair.runCase = [&] { status |= runBatch(intoPdf, testing::hostFiles()); };
  pair.runBaseline = [&] {
    testing::hostFiles().replaceFile(once, pdfDocument(sheets.pages, "Merlix worksheets", paperNamed("a4")));
  };
  runPair(state, pair);
  if (status != 0) state.SkipWithError("a batch run failed");
}
BENCHMARK(BM_BatchPdfAgainstOneDrawing)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace merlix::bench
