// The worksheet of the largest family of the benchmark database (20 marriages of 30 children,
// each child married once with 30 children) written to a file, against producing the same
// bytes from records already in memory, as leanly as it can be done, and writing them to a file
// in 64 KiB blocks: the difference is what reading the records and the program's way of
// formatting cost the worksheet.
#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "bench_support.h"
#include "database/records.h"
#include "memory_worksheet.h"
#include "support/fixed_clock.h"
#include "support/host_files.h"
#include "worksheet/worksheet.h"

namespace merlix::bench {
namespace {

std::string wholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeInBlocks(const std::string& path, const std::string& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  for (std::size_t at = 0; at < bytes.size();) {
    ssize_t n = ::write(fd, bytes.data() + at, std::min<std::size_t>(bytes.size() - at, std::size_t{64} * 1024));
    if (n <= 0) break;
    at += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

void BM_LargestFamilyWorksheet(benchmark::State& state) {
  const BenchFiles& db = benchDatabase();
  const std::int32_t rin = db.facts.largestFamilyRin;
  const std::string output = scratchPath("family.txt");
  const std::string baselineOutput = scratchPath("family-baseline.txt");
  const FixedClock clock{CalendarDate{1995, 3, 5}};

  WorksheetSettings settings;
  settings.outputTarget = OutputTarget::File;
  settings.outputFileName = "FAMILY.TXT";
  settings.outputFilePath = output;
  const WorksheetDevices devices{.clock = clock, .files = &testing::hostFiles()};
  IndividualRecord individual;
  MarriageRecord marriage;
  const DatabaseImage image = readDatabaseImage(db.dir);
  std::string bytes;

  Pair pair;
  pair.title = "largest family worksheet to a file";
  pair.against = "a lean formatter over files in memory";
  pair.goal = 3;
  pair.prepare = [&] {
    ::unlink(output.c_str());
    ::unlink(baselineOutput.c_str());
  };
  pair.runCase = [&] { writeWorksheet(db.database, rin, individual, marriage, settings, devices); };
  pair.runBaseline = [&] {
    memoryWorksheet(image, rin, clock, settings.printer.printNotes, bytes);
    writeInBlocks(baselineOutput, bytes);
  };

  // The baseline is only a yardstick while it makes the very bytes of the worksheet.
  pair.prepare();
  pair.runCase();
  pair.runBaseline();
  const std::string sheet = wholeFile(output);
  if (sheet.empty() || sheet != wholeFile(baselineOutput)) {
    state.SkipWithError("the in-memory baseline does not make the worksheet's bytes");
    return;
  }
  runPair(state, pair);
  state.counters["output_MB"] = static_cast<double>(sheet.size()) / 1e6;
}
BENCHMARK(BM_LargestFamilyWorksheet)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
}  // namespace merlix::bench
