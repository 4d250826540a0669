// The search scan on the largest database PAF 2.x holds (32,767 individuals), looking for a
// surname only the last record has: reading INDIV2.DAT in blocks against reading every record
// with its own open, read and close.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "builder/paf_builder.h"
#include "database/database.h"
#include "database/records.h"
#include "platform/linux/linux_file_system.h"
#include "support/memory_terminal.h"
#include "search/search.h"
#include "search/search_scan.h"

namespace merlix {
namespace {

constexpr int kLastRin = 32767;

// Built once for the whole run, since building it takes longer than the scans it serves, and
// removed at its end: it holds 2.9 MB.
struct LargeDatabase {
  Database database;
  SearchCriteria criteria;

  LargeDatabase() : database(databaseAt(files(), pafbuild::buildTemporaryDatabase(description()))) {
    criteria.fields[search_field::kSurname].number = readIndividual(database, kLastRin).surname;
  }
  ~LargeDatabase() {
    std::error_code ignored;
    std::filesystem::remove_all(database.directory, ignored);
  }
  LargeDatabase(const LargeDatabase&) = delete;
  LargeDatabase& operator=(const LargeDatabase&) = delete;

  static const LinuxFileSystem& files() {
    static const LinuxFileSystem linux;
    return linux;
  }
  static std::string description() {
    std::string text;
    for (int rin = 1; rin < kLastRin; ++rin) text += "person " + std::to_string(rin) + "\n name /Many/\n sex M\n";
    return text + "person " + std::to_string(kLastRin) + "\n name /Last/\n sex M\n";
  }
};

const LargeDatabase& largeDatabase() {
  static const LargeDatabase database;
  return database;
}

std::int32_t blockScan(const LargeDatabase& database) {
  MemoryTerminal terminal;
  terminal.press('Y');
  Console console{TextScreen{}, terminal};
  IndividualRecord record;
  return scanIndividuals(database.database, console, kNormalColours, kAlertColours, database.criteria, record);
}

// The same scan with one readIndividual per record.
std::int32_t recordByRecordScan(const LargeDatabase& database) {
  MemoryTerminal terminal;
  Console console{TextScreen{}, terminal};
  const std::int32_t last = readLastRecordNumber(database.database, DatabaseFile::Individuals);
  for (std::int32_t rin = 1; rin <= last; ++rin) {
    IndividualRecord record = readIndividual(database.database, rin);
    if (matchesCriteria(database.criteria, record)) {
      showIndividualForm(database.database, console, kNormalColours, record);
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
