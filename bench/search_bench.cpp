// The search scan of the benchmark database's 32,767 records for a form that no record
// matches, and the list of a form that every record matches, each against one read of the
// whole of INDIV2.DAT into a page-aligned buffer kept from one read to the next.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <new>

#include "bench_support.h"
#include "builder/date_packing.h"
#include "database/database_reading.h"
#include "database/records.h"
#include "platform/key_codes.h"
#include "search/match_list.h"
#include "search/record_conditions.h"
#include "search/search_matches.h"
#include "search/search_scan.h"
#include "support/memory_terminal.h"

namespace merlix::bench {
namespace {

// One read of the whole of INDIV2.DAT into a page-aligned buffer.
struct WholeFileRead {
  explicit WholeFileRead(const std::string& pathIn) : path(pathIn) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    length = static_cast<std::size_t>(info.st_size);
    buffer.reset(static_cast<char*>(::operator new[](length, std::align_val_t{4096})));
  }
  void operator()() const {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    benchmark::DoNotOptimize(::pread(fd, buffer.get(), length, 0));
    ::close(fd);
  }
  struct PageFree {
    void operator()(char* bytes) const { ::operator delete[](bytes, std::align_val_t{4096}); }
  };
  std::string path;
  std::size_t length = 0;
  std::unique_ptr<char[], PageFree> buffer;
};

// The list of every match of an empty form, all 32,767 records: gathered in one pass, then the
// list shown at its first rows and at its last before Escape.
void BM_MatchListEveryRecord(benchmark::State& state) {
  const BenchFiles& db = benchDatabase();
  const WholeFileRead wholeFile(db.dir + "INDIV2.DAT");
  const RecordConditions conditions = recordConditions(SearchCriteria{});
  const std::int64_t last = readLastRecordNumber(db.database, DatabaseFile::Individuals);
  std::size_t listed = 0;

  Pair pair;
  pair.title = "list of every match, 32767 records";
  pair.against = "one aligned read of INDIV2.DAT";
  pair.goal = 4;
  pair.runCase = [&] {
    MemoryTerminal terminal;
    terminal.press(key::kEnd);
    terminal.press(key::kEscape);
    Console console{TextScreen{}, terminal};
    DatabaseReading reading(db.database);
    const std::vector<std::int32_t> matches = gatherMatches(db.database, conditions, last);
    listed = matches.size();
    benchmark::DoNotOptimize(chooseMatch(db.database, console, kNormalColours, matches, reading));
  };
  pair.runBaseline = [&] { wholeFile(); };
  runPair(state, pair);
  if (listed != 32767) state.SkipWithError("not every record was listed");
}
BENCHMARK(BM_MatchListEveryRecord)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1);

void BM_SearchScanNoMatch(benchmark::State& state) {
  const BenchFiles& db = benchDatabase();
  const std::string path = db.dir + "INDIV2.DAT";
  // The surname of the largest family, which thousands of records carry, with a birth date
  // none has: most records pass the first test and fail a later one.
  SearchCriteria criteria;
  criteria.fields[search_field::kSurname].number = readIndividual(db.database, db.facts.largestFamilyRin).surname;
  criteria.fields[search_field::eventDate(kBirth)].date = pafbuild::packDate("1 JAN 1000");

  struct stat info {};
  ::stat(path.c_str(), &info);
  const auto length = static_cast<std::size_t>(info.st_size);
  struct PageFree {
    void operator()(char* bytes) const { ::operator delete[](bytes, std::align_val_t{4096}); }
  };
  const std::unique_ptr<char[], PageFree> buffer(static_cast<char*>(::operator new[](length, std::align_val_t{4096})));
  std::int32_t found = 0;
  MemoryTerminal terminal;
  Console console{TextScreen{}, terminal};
  IndividualRecord record;

  Pair pair;
  pair.title = "search scan, 32767 records, no match";
  pair.against = "one aligned read of INDIV2.DAT";
  pair.goal = 2;
  pair.runCase = [&] {
    found = scanIndividuals(db.database, console, kNormalColours, kAlertColours, criteria, record);
  };
  pair.runBaseline = [&] {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    benchmark::DoNotOptimize(::pread(fd, buffer.get(), length, 0));
    ::close(fd);
  };
  runPair(state, pair);
  if (found != 0) state.SkipWithError("a record matched");
}
BENCHMARK(BM_SearchScanNoMatch)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1);

}  // namespace
}  // namespace merlix::bench
