/*
 * Times each case against its baseline, keeps one row of medians per title and prints the rows as
 * a closing table. runPair fills the row table and the list of titles, both of which live as long
 * as the program, and printRatios reads them, so it has to run after the benchmarks. The generated
 * database and the output paths all lie under one temporary directory, made on first use. The
 * plain read and write loops are the work that a file-writing case is measured against.
 */
#include "bench_support.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <vector>

#include "database/records.h"
#include "support/host_files.h"

namespace merlix::bench {
namespace {

namespace fs = std::filesystem;

// The scratch directory of the run, removed when the program ends.
struct Scratch {
  std::string dir;
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "merlix-bench-XXXXXX").string();
    // mkdtemp puts the real name in place of the X's in pattern itself, so dir can be taken from
    // it afterwards.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch directory");
    dir = pattern + "/";
  }
  ~Scratch() {
    // With an error code a failed removal is reported there and does not throw out of the
    // destructor.
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
};

const Scratch& scratch() {
  // Made on the first call. benchDatabase calls this while building its own static, so the
  // directory is finished first and destroyed last.
  static const Scratch made;
  return made;
}

struct Row {
  std::string title, against;
  double caseSeconds = 0, baselineSeconds = 0, goal = 0;
  std::int64_t iterations = 0;
};

// By title: the benchmark library runs a case more than once to settle its iteration count,
// and the last run stands.
std::map<std::string, Row>& rows() {
  static std::map<std::string, Row> table;
  return table;
}
std::vector<std::string>& order() {
  // The map sorts by title; this list keeps the order in which the cases first ran.
  static std::vector<std::string> titles;
  return titles;
}

std::string goalText(double goal) {
  // No goal gives an empty column; a goal of 1.5 gives "<=1.5x".
  if (goal <= 0) return "";
  char text[32];
  std::snprintf(text, sizeof text, "<=%gx", goal);
  return text;
}

// Works on its own copy, since it sorts. {3, 1, 2} gives 2, {4, 1, 3, 2} gives 2.5.
double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double secondsOf(const std::function<void()>& run) {
  auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string milliseconds(double seconds) {
  char text[32];
  // Below 10 ms three decimals are kept: 0.0042 s is "4.200 ms", 0.25 s is "250.0 ms".
  std::snprintf(text, sizeof text, seconds < 0.01 ? "%.3f ms" : "%.1f ms", seconds * 1e3);
  return text;
}

}  // namespace

const BenchFiles& benchDatabase() {
  static const BenchFiles files = [] {
    BenchFiles made;
    made.dir = scratch().dir + "db/";
    made.facts = benchdb::writeBenchDatabase(kSeed, benchdb::kMaxIndividuals, made.dir);
    made.facts.description = {};  // only the facts are needed from here on
    // Without the closing '/'.
    made.typed = made.dir.substr(0, made.dir.size() - 1);
    made.database = testing::hostDatabase(made.dir);
    readRecordCounts(made.database);
    return made;
  }();
  return files;
}

std::string scratchPath(const std::string& name) { return scratch().dir + name; }

void runPair(benchmark::State& state, const Pair& pair) {
  std::vector<double> cases, baselines;
  for (auto _ : state) {
    pair.prepare();
    // The case comes before its baseline because a baseline may need its result, such as the
    // number of bytes to write.
    double caseSeconds = secondsOf(pair.runCase);
    baselines.push_back(secondsOf(pair.runBaseline));
    cases.push_back(caseSeconds);
    // Only the case's time goes to the library, so the benchmarks must be registered with
    // UseManualTime.
    state.SetIterationTime(caseSeconds);
  }
  Row row{pair.title, pair.against, median(cases), median(baselines), pair.goal, state.iterations()};
  state.counters["baseline_ms"] = row.baselineSeconds * 1e3;
  const double ratio = row.baselineSeconds > 0 ? row.caseSeconds / row.baselineSeconds : 0;
  state.counters["ratio"] = ratio;
  if (pair.goal > 0) {
    state.counters["goal"] = pair.goal;
    // Said where the case is reported, and again in the closing table.
    state.SetLabel((ratio <= pair.goal ? "goal " : "MISSED goal ") + goalText(pair.goal));
  }
  // A repeated run replaces the row but must not list the title twice.
  if (!rows().count(pair.title)) order().push_back(pair.title);
  rows()[pair.title] = row;
}

void readDatabaseOnce(const std::string& dir, std::vector<char>& buffer) {
  for (const char* name : {"NAME2.DAT", "INDIV2.DAT", "MARR2.DAT", "NOTES2.DAT"}) {
    int fd = ::open((dir + name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    // Each read overwrites the one before; only the reading counts.
    while (::read(fd, buffer.data(), buffer.size()) > 0) {
    }
    ::close(fd);
  }
}

void writeInBlocks(const std::string& path, std::int64_t bytes) {
  constexpr std::size_t kBlock = std::size_t{64} * 1024;
  // Filled on the first call only, so later baselines pay for the writes alone.
  static const std::array<char, kBlock> block = [] {
    std::array<char, kBlock> text{};
    text.fill('x');
    return text;
  }();
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  for (std::int64_t left = bytes; left > 0;) {
    // A short write just leaves more for the next round. 100,000 bytes go out as 65,536 and then
    // 34,464.
    ssize_t n = ::write(fd, block.data(), static_cast<std::size_t>(std::min<std::int64_t>(left, kBlock)));
    if (n <= 0) break;
    left -= n;
  }
  ::close(fd);
}

std::int64_t fileSize(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_size : 0;
}

void printRatios(std::ostream& out) {
  if (order().empty()) return;
  char line[320];
  out << "\nEach case against its baseline, medians of the same run:\n";
  std::snprintf(line, sizeof line, "%-44s %12s %12s %9s %7s  %-7s %s\n", "case", "time", "baseline", "ratio", "goal",
                "verdict", "baseline is");
  out << line;
  int missed = 0;
  int goals = 0;
  for (const std::string& title : order()) {
    const Row& row = rows()[title];
    double ratio = row.baselineSeconds > 0 ? row.caseSeconds / row.baselineSeconds : 0;
    const char* verdict = "";
    if (row.goal > 0) {
      ++goals;
      // A baseline of zero makes the ratio 0, which would pass any goal, so it is counted as
      // missed.
      const bool met = row.baselineSeconds > 0 && ratio <= row.goal;
      missed += met ? 0 : 1;
      verdict = met ? "met" : "MISSED";
    }
    // The ratio takes 8 places and its "x" one, to match the 9 of the heading.
    std::snprintf(line, sizeof line, "%-44s %12s %12s %8.2fx %7s  %-7s %s\n", title.c_str(),
                  milliseconds(row.caseSeconds).c_str(), milliseconds(row.baselineSeconds).c_str(), ratio,
                  goalText(row.goal).c_str(), verdict, row.against.c_str());
    out << line;
  }
  if (missed > 0) {
    out << "MISSED: " << missed << " of " << goals << " goals are not reached.\n";
  } else if (goals > 0) {
    out << "Every goal (" << goals << ") is reached.\n";
  }
}

}  // namespace merlix::bench
