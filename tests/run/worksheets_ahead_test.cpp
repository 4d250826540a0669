// A long run formatted ahead on other threads against the same run formatted in the run itself
// (a run that reports its progress is): the same bytes, the same printer calls, the same
// messages in the same order, the same failure; and the printer calls a worksheet recorded,
// made to a printer later, meet its failures, message and retry as the worksheet itself does.
#include "run/worksheets_ahead.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "database/database_reading.h"
#include "database/records.h"
#include "platform/side_thread.h"
#include "platform/usable_cpus.h"
#include "run/worksheet_run.h"
#include "support/counting_files.h"
#include "support/fixed_clock.h"
#include "support/host_files.h"
#include "support/temp_database.h"
#include "worksheet/printer_calls.h"
#include "worksheet/worksheet.h"
#include "worksheet/worksheet_output.h"

namespace merlix {
namespace {

// A printer that logs every call with its bytes; the calls numbered in failAt (1 for the
// first call of any kind) fail once with that error number, a write after taking half its
// bytes.
class CallLog : public Printer {
 public:
  std::vector<std::string> calls;
  std::map<int, int> failAt;
  bool holds = false;  // what buffersBytes gives

  void startJob(std::string_view title) override {
    failHere("start " + std::string(title));
    calls.push_back("start " + std::string(title));
  }
  void write(std::string_view bytes, std::size_t& done) override {
    const std::string_view rest = bytes.substr(done);
    if (failing()) {
      calls.push_back("part " + std::string(rest.substr(0, rest.size() / 2)));
      done += rest.size() / 2;
      failHere("write");
    }
    calls.push_back("write " + std::string(rest));
    done = bytes.size();
  }
  void finishJob() override {
    failHere("finish");
    calls.push_back("finish");
  }
  void finishJobInSeries() override {
    failHere("series");
    calls.push_back("series");
  }
  void abandonJob() noexcept override { calls.push_back("abandon"); }
  void endSeries() override { calls.push_back("end"); }
  bool wantsSheets() const override { return false; }
  bool buffersBytes() const override { return holds; }

 private:
  int made_ = 0;
  std::optional<int> due_;
  bool failing() {
    auto found = failAt.find(++made_);
    if (found == failAt.end()) return false;
    due_ = found->second;
    failAt.erase(found);
    return true;
  }
  void failHere(const std::string& what) {
    if (!due_ && !failing()) return;
    const int number = *due_;
    due_.reset();
    calls.push_back("failed " + what + " " + std::to_string(number));
    throw MerlixError{number, "the printer failed"};
  }
};

// A few hundred people in families, with places, notes and a few deleted; the child chain of
// family 60 is broken, so that the worksheets of its parents (178 and 179) fail half way. The
// notes of 200 are longer than an output block, so its worksheet lies in several.
std::string peopleInFamilies() {
  std::string text;
  for (int rin = 1; rin <= 320; ++rin) {
    text += "person " + std::to_string(rin) + "\n  name Given" + std::to_string(rin) + " Second /Sur" +
            std::to_string(rin % 37) + "/\n";
    text += rin % 50 == 0 ? "  sex D\n" : rin % 3 == 1 ? "  sex M\n" : "  sex F\n";
    text += "  birth 12 JAN " + std::to_string(1800 + rin % 150) + " @ Town" + std::to_string(rin % 13) +
            ", County, State, Land\n";
    if (rin % 3 == 0) text += "  note \"Notes of " + std::to_string(rin) + ", a line long enough to matter\"\n";
    if (rin == 180) text += "  set nextSibling -1\n";
    for (int line = 0; rin == 200 && line < 1500; ++line)
      text += "  note \"Line " + std::to_string(line) + " of the notes of 200, which run on for pages\"\n";
  }
  for (int family = 1; family <= 100; ++family) {
    text += "family " + std::to_string(family) + "\n  husband " + std::to_string(3 * family - 2) + "\n  wife " +
            std::to_string(3 * family - 1) + "\n  children " + std::to_string(3 * family);
    if (family <= 20) text += " " + std::to_string(300 + family);
    text += "\n  marriage 3 MAR 1830 @ Church" + std::to_string(family % 7) + ", County, State, Land\n";
  }
  return text;
}

// The threads of this process now.
std::size_t threadCount() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

struct RunCase {
  const char* name;
  OutputTarget target;
  std::map<int, int> printerFailures;  // as CallLog's failAt
  int failingAppend = 0;               // of the output file, as CountingFileSystem's
  const char* damage = "";             // builder lines after the families
  bool heldWhole = true;               // the damage leaves the reading whole: threads format ahead
  const char* unreadable = nullptr;    // a file whose reads of more than a page fail
};

const RunCase kRuns[] = {
    {"ToAFile", OutputTarget::File, {}},
    {"ToAFileThatFillsUp", OutputTarget::File, {}, 3},
    {"ToAPrinter", OutputTarget::Printer, {}},
    {"ToAPrinterThatFailsPartWay", OutputTarget::Printer, {{1500, kOutOfPaper}}},
    {"ToAPrinterThatFailsAtTheNextCall", OutputTarget::Printer, {{1501, kDeviceTimeout}}},
    // A file missing fails every read of it the same way on every thread; one cut short is read
    // as it is.
    {"WithoutANotesFile", OutputTarget::File, {}, 0, "omit NOTES2.DAT\n"},
    {"WithoutANamesFile", OutputTarget::Printer, {}, 0, "omit NAME2.DAT\n"},
    {"WithAShortIndividualsFile", OutputTarget::Printer, {}, 0, "truncate INDIV2.DAT 20000\n"},
    // One whose pages cannot be read together leaves the run to itself, reading a record at a
    // time where a page fails.
    {"WithAnIndividualsFileThatCannotBeRead", OutputTarget::File, {}, 0, "", false, "INDIV2.DAT"},
};

struct RunRecord {
  std::vector<std::string> said;   // what the hooks were told, in order
  std::string bytes;               // the output file
  std::vector<std::string> calls;  // the printer's
  int error = 0;
  std::size_t threads = 0;           // the most seen while the run said something
  std::map<std::string, int> opens;  // the opens of each database file by the run itself
};

class AheadRuns : public ::testing::TestWithParam<RunCase> {};

TEST_P(AheadRuns, FormattedAheadAsFormattedInTheRun) {
  const RunCase& run = GetParam();
  const testing::TempDatabase built(peopleInFamilies() + run.damage);
  std::vector<std::int32_t> rins;
  for (std::int32_t rin = 1; rin <= 330; ++rin) rins.push_back(rin);
  for (std::int32_t rin = 320; rin >= 100; rin -= 7) rins.push_back(rin);
  const FixedClock clock{CalendarDate{1995, 1, 15}};

  auto record = [&](bool inTheRun) {
    RunRecord result;
    testing::CountingFileSystem files(testing::hostFiles());
    files.failingAppend = run.failingAppend;
    files.failingAppendTakes = 1000;
    files.beforeRead = [&run](const std::string& name, std::int64_t, std::size_t length) {
      if (run.unreadable && name == run.unreadable && length > kHeldPage)
        fail(kDeviceIoError, name + ": cannot be read");
    };
    Database database = databaseAt(files, built.dir);
    readRecordCounts(database);
    for (const char* name : kDatabaseFileNames) result.opens[name] = -files.opensOf(name);
    WorksheetSettings settings;
    settings.outputTarget = run.target;
    settings.outputFileName = inTheRun ? "INRUN.TXT" : "AHEAD.TXT";
    settings.outputFilePath = built.dir + settings.outputFileName;
    CallLog printer;
    printer.failAt = run.printerFailures;
    RunDestination destination{.printer = &printer, .singleOutput = true};
    RunHooks hooks;
    if (inTheRun) hooks.progress = [](std::size_t, std::size_t, std::int32_t) {};
    hooks.skipped = [&](std::size_t index, std::int32_t rin) {
      if (rin <= database.individualCount) return false;
      result.said.push_back("skipped " + std::to_string(index) + " RIN " + std::to_string(rin));
      return true;
    };
    hooks.finished = [&](std::int32_t rin, WorksheetResult written) {
      result.said.push_back("RIN " + std::to_string(rin) +
                            (written == WorksheetResult::Written ? " written" : " deleted"));
      result.threads = std::max(result.threads, threadCount());
    };
    hooks.worksheetFailed = [&](std::int32_t rin, const MerlixError& failure) {
      result.said.push_back("RIN " + std::to_string(rin) + " failed " + std::to_string(failure.number) + " " +
                            failure.detail);
    };
    // The whole run is one reading, as in the batch mode.
    const DatabaseReading reading(database);
    result.error = testing::errorOf(
        [&] { runWorksheets(database, settings, rins, destination, clock, files, RunScreen{}, hooks); });
    if (built.has(settings.outputFileName)) result.bytes = built.readFile(settings.outputFileName);
    result.calls = printer.calls;
    for (const char* name : kDatabaseFileNames) result.opens[name] += files.opensOf(name);
    return result;
  };
  const std::size_t before = threadCount();
  const RunRecord inRun = record(true);
  const RunRecord ahead = record(false);

  EXPECT_EQ(inRun.threads, before);
  if (!run.heldWhole) {
    EXPECT_EQ(ahead.threads, before) << "threads formatted ahead without a whole reading";
  } else if (aheadThreadCount() > 0) {
    EXPECT_GT(ahead.threads, before) << "no thread formatted ahead";
  }
  EXPECT_EQ(ahead.said, inRun.said);
  EXPECT_EQ(ahead.error, inRun.error);
  EXPECT_EQ(ahead.bytes, inRun.bytes);
  EXPECT_EQ(ahead.calls, inRun.calls);
  // Each file once for the run; one the run in itself never came to (every worksheet failed
  // before it) is opened by the reading held whole. Without side threads (one CPU) the
  // run formats everything itself, as the run that reports its progress does.
  for (const auto& [name, opens] : ahead.opens) {
    EXPECT_EQ(opens, aheadThreadCount() > 0 ? 1 : inRun.opens.at(name)) << name;
    EXPECT_LE(inRun.opens.at(name), 1) << name;
  }
  // What the case is about happened: every item answered, two worksheets failed half way; or a
  // failure of the output well into the run ended it.
  const bool failing = run.failingAppend != 0 || !run.printerFailures.empty();
  EXPECT_EQ(inRun.error != 0, failing);
  if (failing) {
    EXPECT_GT(inRun.said.size(), 100U);
  } else {
    EXPECT_EQ(inRun.said.size(), rins.size());
    for (const char* failed : {"RIN 178 failed", "RIN 179 failed"}) {
      if (*run.damage != 0) break;
      EXPECT_EQ(std::count_if(inRun.said.begin(), inRun.said.end(),
                              [&](const std::string& line) { return line.starts_with(failed); }),
                1)
          << failed;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, AheadRuns, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<RunCase>& entry) { return entry.param.name; });

// The most threads of the process seen while a long run to a file went on, the run made on a
// thread whose affinity mask holds the first `cpus` CPUs of the test's own mask (its side threads
// inherit it); 0 when the mask cannot hold that many.
std::size_t threadsOfARunOn(int cpus) {
  const testing::TempDatabase built(peopleInFamilies());
  std::vector<std::int32_t> rins;
  for (std::int32_t rin = 1; rin <= 320; ++rin) rins.push_back(rin);
  std::size_t most = 0;
  int failed = 0;
  std::thread([&] {
    cpu_set_t mine;
    cpu_set_t held;
    CPU_ZERO(&held);
    if (sched_getaffinity(0, sizeof mine, &mine) != 0) return;
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cpus; ++cpu)
      if (CPU_ISSET(cpu, &mine)) CPU_SET(cpu, &held), ++taken;
    if (CPU_COUNT(&held) != cpus || sched_setaffinity(0, sizeof held, &held) != 0) return;
    testing::CountingFileSystem files(testing::hostFiles());
    Database database = databaseAt(files, built.dir);
    readRecordCounts(database);
    WorksheetSettings settings;
    settings.outputTarget = OutputTarget::File;
    settings.outputFileName = "HELD.TXT";
    settings.outputFilePath = built.dir + settings.outputFileName;
    RunHooks hooks;
    hooks.finished = [&](std::int32_t, WorksheetResult) { most = std::max(most, threadCount()); };
    hooks.worksheetFailed = [](std::int32_t, const MerlixError&) {};  // the two of the broken family
    const DatabaseReading reading(database);
    const FixedClock clock{CalendarDate{1995, 1, 15}};
    failed = testing::errorOf([&] {
      runWorksheets(database, settings, rins, RunDestination{.singleOutput = true}, clock, files, RunScreen{}, hooks);
    });
  }).join();
  EXPECT_EQ(failed, 0);
  return most;
}

TEST(AheadThreads, NoneStartOnOneCpu) {
  // A first run, so that whatever the process starts once with its first thread (a sanitizer's
  // own thread) is there before the count is taken.
  threadsOfARunOn(1);
  const std::size_t before = threadCount();
  // The main thread of the test and the one the run is made on.
  EXPECT_EQ(threadsOfARunOn(1), before + 1);
  // From two CPUs on, the run can be seen starting threads.
  if (usableCpuCount() >= 2) {
    EXPECT_GT(threadsOfARunOn(2), before + 1);
  }
  const std::size_t onAll = threadsOfARunOn(static_cast<int>(usableCpuCount()));
  if (aheadThreadCount() > 0) {
    EXPECT_GT(onAll, before + 1);
  }
}

// What a run holds ahead never passes the bound it is given; only the few threads of two and
// three CPUs hold less.
struct WindowCase {
  std::size_t threads;
  std::size_t mostBytes;
  std::size_t held;
};

class AheadWindow : public ::testing::TestWithParam<WindowCase> {};

TEST_P(AheadWindow, HeldWithinTheBound) {
  const WindowCase& each = GetParam();
  EXPECT_EQ(aheadBytesFor(each.threads, each.mostBytes), each.held);
}

INSTANTIATE_TEST_SUITE_P(Cases, AheadWindow,
                         ::testing::Values(WindowCase{1, kMostBytesAhead, kFewThreadsBytesAhead},
                                           WindowCase{kAheadThreadsOnFewCpus, kMostBytesAhead, kFewThreadsBytesAhead},
                                           WindowCase{kAheadThreadsOnFewCpus, 4096, 4096},
                                           WindowCase{kAheadThreadsOnFewCpus + 1, kMostBytesAhead, kMostBytesAhead},
                                           WindowCase{kMostAheadThreads, 4096, 4096}));

// One worksheet printed, against the same worksheet recorded and its calls made afterwards.
enum class TrapDoes { Nothing, Retry, GiveUp };

struct ReplayCase {
  const char* name;
  std::int32_t rin;
  std::map<int, int> failAt;
  TrapDoes trap = TrapDoes::Nothing;
  bool moreFollow = false;
  bool failHandingOver = false;  // the printer fails at what a failed worksheet hands over
  bool holds = false;            // the printer holds its bytes itself, as a printer file does
};

const ReplayCase kReplays[] = {
    {"Whole", 1, {}},
    {"InSeries", 1, {}, TrapDoes::Nothing, true},
    {"StartRetried", 1, {{1, kDeviceTimeout}}, TrapDoes::Retry},
    {"WritesRetried", 1, {{2, kOutOfPaper}, {4, kDeviceTimeout}}, TrapDoes::Retry, true},
    {"GivenUpAtTheMessage", 1, {{3, kOutOfPaper}}, TrapDoes::GiveUp},
    {"FailingWithoutAMessage", 1, {{3, kDeviceTimeout}}},
    {"NotMendable", 1, {{2, kDeviceIoError}}, TrapDoes::Retry},
    {"FailedOnTheDatabase", 178, {}},
    {"FailedOnTheDatabaseAndRetried", 178, {{2, kOutOfPaper}}, TrapDoes::Retry},
    {"FailedOnTheDatabaseThenThePrinter", 178, {}, TrapDoes::Nothing, false, true},
    {"FailedOnTheDatabaseThenGivenUp", 178, {}, TrapDoes::GiveUp, false, true},
    {"HeldWhole", 1, {}, TrapDoes::Nothing, false, false, true},
    {"HeldInSeries", 1, {}, TrapDoes::Nothing, true, false, true},
    {"HeldWritesRetried", 1, {{2, kOutOfPaper}, {3, kDeviceTimeout}}, TrapDoes::Retry, true, false, true},
};

struct Printed {
  std::vector<std::string> calls;
  std::vector<int> trapped;
  std::string outcome;
  bool outputFailed = false;
};

template <class Call>
std::string outcomeOf(Call&& call) {
  try {
    call();
  } catch (const MerlixError& failure) {
    return "error " + std::to_string(failure.number);
  } catch (const OutputAbandoned&) {
    return "abandoned";
  }
  return "done";
}

class Replays : public ::testing::TestWithParam<ReplayCase> {};

TEST_P(Replays, ThePrinterGetsTheCallsOfTheWorksheetPrintedThere) {
  const ReplayCase& replay = GetParam();
  const testing::TempDatabase built(peopleInFamilies());
  Database database = testing::hostDatabase(built.dir);
  readRecordCounts(database);
  WorksheetSettings settings;
  settings.outputTarget = OutputTarget::Printer;
  const FixedClock clock{CalendarDate{1995, 1, 15}};
  IndividualRecord individual;
  MarriageRecord marriage;

  std::map<int, int> failAt = replay.failAt;
  if (replay.failHandingOver) {
    // The last call before the job is given up is the write of what the worksheet held.
    CallLog clean;
    const WorksheetDevices devices{.clock = clock, .printer = &clean};
    EXPECT_NE(outcomeOf([&] { writeWorksheet(database, replay.rin, individual, marriage, settings, devices); }),
              "done");
    ASSERT_GE(clean.calls.size(), 3U);
    ASSERT_EQ(clean.calls.back(), "abandon");
    ASSERT_TRUE(clean.calls[clean.calls.size() - 2].starts_with("write "));
    failAt[static_cast<int>(clean.calls.size()) - 1] = kDeviceTimeout;
  }
  auto devicesFor = [&](CallLog& printer, Printed& printed) {
    WorksheetDevices devices{.clock = clock, .printer = &printer};
    if (replay.trap != TrapDoes::Nothing)
      devices.printerTrap = [&printed, &replay](const MerlixError& failure) {
        printed.trapped.push_back(failure.number);
        if (replay.trap == TrapDoes::GiveUp) throw OutputAbandoned{};
      };
    devices.moreJobsFollow = replay.moreFollow;
    devices.outputFailed = &printed.outputFailed;
    return devices;
  };

  Printed there;
  CallLog printerThere;
  printerThere.failAt = failAt;
  printerThere.holds = replay.holds;
  const WorksheetDevices devicesThere = devicesFor(printerThere, there);
  there.outcome =
      outcomeOf([&] { writeWorksheet(database, replay.rin, individual, marriage, settings, devicesThere); });
  there.calls = printerThere.calls;

  RecordingPrinter recorder;
  PrinterLog log;
  bool abandoned = false;
  recorder.log = &log;
  recorder.abandoned = &abandoned;
  WorksheetDevices recording{.clock = clock, .printer = &recorder};
  recording.printerLog = &log;
  recording.moreJobsFollow = replay.moreFollow;
  std::exception_ptr failure;
  try {
    writeWorksheet(database, replay.rin, individual, marriage, settings, recording);
  } catch (...) {
    failure = std::current_exception();
  }
  Printed later;
  CallLog printerLater;
  printerLater.failAt = failAt;
  printerLater.holds = replay.holds;
  const WorksheetDevices devicesLater = devicesFor(printerLater, later);
  later.outcome = outcomeOf([&] {
    replayPrinterCalls(RecordedJob{log.calls, abandoned}, settings, devicesLater);
    if (failure) std::rethrow_exception(failure);
  });
  later.calls = printerLater.calls;

  EXPECT_EQ(later.calls, there.calls);
  EXPECT_EQ(later.trapped, there.trapped);
  EXPECT_EQ(later.outcome, there.outcome);
  EXPECT_EQ(later.outputFailed, there.outputFailed);
  // The failures asked for were met.
  EXPECT_EQ(printerThere.failAt.size(), 0U);
  EXPECT_GE(there.calls.size(), 2U);
}

INSTANTIATE_TEST_SUITE_P(Cases, Replays, ::testing::ValuesIn(kReplays),
                         [](const ::testing::TestParamInfo<ReplayCase>& entry) { return entry.param.name; });

}  // namespace
}  // namespace merlix
