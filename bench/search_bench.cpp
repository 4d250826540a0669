// The search scan of the benchmark database's 32,767 records for a form that no record
// matches, and the list of a form that every record matches, each against one read of the
// whole of INDIV2.DAT into a page-aligned buffer kept from one read to the next; and a search
// by a name pattern in a database whose NAME2.DAT is several hundred MB long, against the same
// search in the benchmark database.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "bench_support.h"
#include "builder/date_packing.h"
#include "database/database_reading.h"
#include "database/names.h"
#include "database/records.h"
#include "platform/key_codes.h"
#include "search/match_list.h"
#include "search/name_patterns.h"
#include "search/record_conditions.h"
#include "search/search_matches.h"
#include "search/search_scan.h"
#include "support/host_files.h"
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

// The benchmark database with its NAME2.DAT lengthened to this many bytes by names nothing
// uses: the size of a name file kept for years, names added and never taken out.
constexpr std::int64_t kLargeNameFile = std::int64_t{320} << 20;

struct LargeNameFile {
  std::string dir;
  Database database;
};

const LargeNameFile& largeNameFileDatabase() {
  static const LargeNameFile files = [] {
    const BenchFiles& db = benchDatabase();
    LargeNameFile made;
    made.dir = scratchPath("large-names/");
    std::filesystem::create_directories(made.dir);
    for (const char* name : {"NAME2.DAT", "INDIV2.DAT", "MARR2.DAT", "NOTES2.DAT"})
      std::filesystem::copy_file(db.dir + name, made.dir + name);
    benchdb::padNameFile(made.dir, kLargeNameFile);
    made.database = testing::hostDatabase(made.dir);
    readRecordCounts(made.database);
    return made;
  }();
  return files;
}

// A surname pattern typed into the search form, as the form takes it: the name texts it stands
// for, then the scan of every record for them. A birth date no record has keeps any record
// from matching, so the scan runs to the end and never waits for the user.
std::int32_t searchByPattern(const Database& database, const std::string& pattern, Console& console,
                             IndividualRecord& record) {
  SearchCriteria criteria;
  criteria.fields[search_field::kSurname].numbers = namesMatching(database, pattern);
  if (criteria.fields[search_field::kSurname].numbers.empty()) return -1;
  criteria.fields[search_field::eventDate(kBirth)].date = pafbuild::packDate("1 JAN 1000");
  return scanIndividuals(database, console, kNormalColours, kAlertColours, criteria, record);
}

// In the process, not the whole program: the search is only ever made from its form on the
// screen, so there is no command line to time it by.
void BM_PatternSearchLargeNameFile(benchmark::State& state) {
  const BenchFiles& db = benchDatabase();
  const LargeNameFile& large = largeNameFileDatabase();
  // The first two letters of the largest family's surname, and whatever follows.
  const std::string surname = lookUpName(db.database, readIndividual(db.database, db.facts.largestFamilyRin).surname);
  const std::string pattern = surname.substr(0, 2) + "*";
  MemoryTerminal terminal;
  Console console{TextScreen{}, terminal};
  IndividualRecord record;
  std::int32_t inLarge = 0;
  std::int32_t inBenchmark = 0;

  Pair pair;
  pair.title = "pattern search, NAME2.DAT of 320 MiB";
  pair.against = "the same search, benchmark NAME2.DAT";
  pair.goal = 1.1;
  pair.runCase = [&] { inLarge = searchByPattern(large.database, pattern, console, record); };
  pair.runBaseline = [&] { inBenchmark = searchByPattern(db.database, pattern, console, record); };
  runPair(state, pair);
  if (inLarge != 0 || inBenchmark != 0) state.SkipWithError("the pattern named no text, or a record matched");
}
BENCHMARK(BM_PatternSearchLargeNameFile)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1);

}  // namespace
}  // namespace merlix::bench
