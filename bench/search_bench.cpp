// The search scan on the largest database PAF 2.x holds (32,767 individuals), looking for a
// surname only the last record has: reading INDIV2.DAT in blocks against reading every record
// with its own open, read and close.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "builder/paf_builder.h"
#include "database/records.h"
#include "support/memory_terminal.h"
#include "search/search.h"
#include "search/search_scan.h"

namespace merlix {
namespace {

constexpr int kLastRin = 32767;

struct LargeDatabase {
  std::string directory;
  SearchCriteria criteria;
};

// Built once for the whole run; building it takes longer than the scans it serves.
const LargeDatabase& largeDatabase() {
  static const LargeDatabase database = [] {
    std::string description;
    for (int rin = 1; rin < kLastRin; ++rin) description += "person " + std::to_string(rin) + "\n name /Many/\n sex M\n";
    description += "person " + std::to_string(kLastRin) + "\n name /Last/\n sex M\n";
    LargeDatabase made{pafbuild::buildTemporaryDatabase(description), {}};
    made.criteria.fields[search_field::kSurname].number = readIndividual(made.directory, kLastRin).surname;
    return made;
  }();
  return database;
}

std::int32_t blockScan(const LargeDatabase& database) {
  MemoryTerminal terminal;
  terminal.press('Y');
  Console console{TextScreen{}, terminal};
  IndividualRecord record;
  return scanIndividuals(database.directory, console, kNormalColours, kAlertColours, database.criteria, record);
}

// The same scan with one readIndividual per record.
std::int32_t recordByRecordScan(const LargeDatabase& database) {
  MemoryTerminal terminal;
  Console console{TextScreen{}, terminal};
  const std::int32_t last = readLastRecordNumber(database.directory, "INDIV2.DAT");
  for (std::int32_t rin = 1; rin <= last; ++rin) {
    IndividualRecord record = readIndividual(database.directory, rin);
    if (matchesCriteria(database.criteria, record)) {
      showIndividualForm(database.directory, console, kNormalColours, record);
      return rin;
    }
  }
  return 0;
}

template <typename Scan>
double bestSeconds(const LargeDatabase& database, Scan scan) {
  double best = 1e9;
  for (int i = 0; i < 3; ++i) {
    auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(scan(database));
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

void BM_SearchScanInBlocks(benchmark::State& state) {
  const LargeDatabase& database = largeDatabase();
  for (auto _ : state) {
    if (blockScan(database) != kLastRin) state.SkipWithError("the last record was not found");
  }
  state.counters["speedup_vs_readIndividual"] =
      bestSeconds(database, recordByRecordScan) / bestSeconds(database, blockScan);
}
BENCHMARK(BM_SearchScanInBlocks)->Unit(benchmark::kMillisecond);

void BM_SearchScanRecordByRecord(benchmark::State& state) {
  const LargeDatabase& database = largeDatabase();
  for (auto _ : state) {
    if (recordByRecordScan(database) != kLastRin) state.SkipWithError("the last record was not found");
  }
}
BENCHMARK(BM_SearchScanRecordByRecord)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace merlix
