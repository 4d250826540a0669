// One worksheet of the sample database written to a string stream, against the plain reads of
// its records in the same run: the ratio shows what assembling and formatting cost on top.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "builder/paf_builder.h"
#include "database/database.h"
#include "database/records.h"
#include "platform/linux/linux_file_system.h"
#include "support/fixed_clock.h"
#include "worksheet/worksheet.h"

namespace {

std::string sampleDescription() {
  std::filesystem::path sample = std::filesystem::path(__FILE__).parent_path().parent_path() / "samples" / "family.txt";
  std::ifstream in(sample);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void BM_SampleWorksheetAgainstRecordReads(benchmark::State& state) {
  const std::string dir = pafbuild::buildTemporaryDatabase(sampleDescription());
  const merlix::LinuxFileSystem files;
  merlix::Database database = merlix::databaseAt(files, dir);
  merlix::readRecordCounts(database);
  merlix::WorksheetSettings settings;
  settings.databaseDirectory = dir;
  settings.individualCount = database.individualCount;
  settings.marriageCount = database.marriageCount;
  settings.outputTarget = merlix::OutputTarget::File;
  const merlix::FixedClock clock{merlix::CalendarDate{1995, 3, 5}};

  using Clock = std::chrono::steady_clock;
  std::chrono::duration<double> worksheetTime{0};
  std::chrono::duration<double> readTime{0};
  for (auto _ : state) {
    std::ostringstream stream;
    merlix::WorksheetDevices devices{clock, nullptr, nullptr, {}, &stream};
    merlix::IndividualRecord individual;
    merlix::MarriageRecord marriage;
    auto start = Clock::now();
    merlix::writeWorksheet(database, 1, individual, marriage, settings, devices);
    benchmark::DoNotOptimize(stream.str());
    auto written = Clock::now();
    for (std::int32_t rin = 1; rin <= settings.individualCount; ++rin)
      benchmark::DoNotOptimize(merlix::readIndividual(database, rin));
    for (std::int32_t number = 1; number <= settings.marriageCount; ++number)
      benchmark::DoNotOptimize(merlix::readMarriage(database, number));
    auto read = Clock::now();
    worksheetTime += written - start;
    readTime += read - written;
  }
  state.counters["worksheet_over_reads"] = worksheetTime.count() / readTime.count();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SampleWorksheetAgainstRecordReads);

}  // namespace
