/*
 * Runs runWorksheets over small built databases and checks the file it leaves, the errors it
 * raises and what its hooks are told. FileRun holds three people, for the tests of skipped and
 * deleted people and of outputs that would hit the database. LongRun holds 320, enough for
 * worksheets to be formatted ahead of the run. The long tests first make a reference run with a
 * progress hook, which keeps the formatting in the run itself, and then hold the bytes of a second
 * run against it.
 */
#include "run/worksheet_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

#include "database/database_reading.h"
#include "database/records.h"
#include "platform/side_thread.h"
#include "support/fixed_clock.h"
#include "support/host_files.h"
#include "support/temp_database.h"

namespace merlix {
namespace {

// Sex D is how the builder text marks a deleted person: RIN 2 has a record, but its worksheet
// comes back as Deleted.
constexpr const char* kFamily =
    "person 1\n name John /Smith/\n sex M\nperson 2\n name Mary /Jones/\n sex D\nperson 3\n name Anne /Smith/\n";

// Member order matters: database is opened on db.dir, so db must be built first, and it is
// destroyed last.
struct FileRun {
  testing::TempDatabase db{kFamily};
  Database database = testing::hostDatabase(db.dir);
  WorksheetSettings settings;
  FixedClock clock{CalendarDate{1995, 1, 15}};

  FileRun() {
    readRecordCounts(database);
    settings.outputTarget = OutputTarget::File;
    settings.outputFileName = "OUT.TXT";
    settings.outputFilePath = db.dir + "OUT.TXT";
  }
};

// RIN 1 is written, RIN 2 is deleted and RIN 3 is turned away by the skipped hook, so one run
// shows all three ways an item can go.
TEST(WorksheetRun, EachWorksheetIsAnnouncedWithItsPlaceAndAnsweredWithItsResult) {
  FileRun run;
  std::vector<std::tuple<std::size_t, std::size_t, std::int32_t>> announced;
  std::vector<std::pair<std::int32_t, WorksheetResult>> finished;
  RunHooks hooks;
  hooks.progress = [&](std::size_t index, std::size_t total, std::int32_t rin) {
    announced.emplace_back(index, total, rin);
  };
  hooks.skipped = [](std::size_t, std::int32_t rin) { return rin == 3; };
  hooks.finished = [&](std::int32_t rin, WorksheetResult result) { finished.emplace_back(rin, result); };
  const std::array<std::int32_t, 3> rins{1, 2, 3};
  runWorksheets(run.database, run.settings, rins, RunDestination{.singleOutput = true}, run.clock, testing::hostFiles(),
                {}, hooks);
  using Place = std::tuple<std::size_t, std::size_t, std::int32_t>;
  // Places count from 0. The total stays 3 although RIN 3 is skipped, and a skipped item is
  // neither announced nor given a result.
  EXPECT_EQ(announced, (std::vector<Place>{{0, 3, 1}, {1, 3, 2}}));
  EXPECT_EQ(finished, (std::vector<std::pair<std::int32_t, WorksheetResult>>{{1, WorksheetResult::Written},
                                                                             {2, WorksheetResult::Deleted}}));
  const std::string text = run.db.readFile("OUT.TXT");
  // The worksheet sets the surname in capitals: "John /Smith/" becomes "John SMITH".
  EXPECT_NE(text.find("Worksheet for John SMITH"), std::string::npos);
  EXPECT_EQ(text.find("Anne"), std::string::npos);
}

// With RIN 2 as the only item nothing is written, so not even an empty OUT.TXT may appear.
TEST(WorksheetRun, ASingleOutputIsOpenedOnlyForAWorksheetWritten) {
  FileRun run;
  const std::array<std::int32_t, 1> deleted{2};
  runWorksheets(run.database, run.settings, deleted, RunDestination{.singleOutput = true}, run.clock,
                testing::hostFiles());
  EXPECT_FALSE(run.db.has("OUT.TXT"));
}

TEST(WorksheetRun, AnOutputFileOfTheDatabaseIsRefusedBeforeAnything) {
  FileRun run;
  // Only the path points at the database; outputFileName is still OUT.TXT, so the refusal cannot
  // come from the name.
  run.settings.outputFilePath = run.db.dir + "INDIV2.DAT";
  // Taken before the run, because an open that truncates would already have destroyed the records.
  const std::string before = run.db.readFile("INDIV2.DAT");
  const std::array<std::int32_t, 1> rins{1};
  EXPECT_EQ(testing::errorOf([&] {
              runWorksheets(run.database, run.settings, rins, RunDestination{.singleOutput = true}, run.clock,
                            testing::hostFiles());
            }),
            kPermissionDenied);
  EXPECT_EQ(run.db.readFile("INDIV2.DAT"), before);
}

// A printer file made a link to a database file between two worksheets: the run goes on in the
// file it opened and checked, and the next run's open is checked against the database on what it
// opened. Nothing reaches the database file.
TEST(WorksheetRun, APrinterFileTurnedIntoALinkToTheDatabaseNeverReachesIt) {
  FileRun run;
  run.settings.outputTarget = OutputTarget::Printer;
  const std::string printerFile = run.db.dir + "p.prn";
  const std::string names = run.db.readFile("NAME2.DAT");
  RunHooks hooks;
  int written = 0;
  hooks.finished = [&](std::int32_t, WorksheetResult) {
    if (++written != 1) return;
    // create_symlink fails on a name that exists, so the printer file has to go first. The swap is
    // made once, after the first worksheet, which leaves two more to be written with the link in
    // place.
    std::filesystem::remove(printerFile);
    std::filesystem::create_symlink(run.db.dir + "NAME2.DAT", printerFile);
  };
  const std::array<std::int32_t, 3> rins{1, 3, 1};
  runWorksheets(run.database, run.settings, rins, RunDestination{.printerName = printerFile}, run.clock,
                testing::hostFiles(), {}, hooks);
  EXPECT_EQ(written, 3);
  EXPECT_EQ(run.db.readFile("NAME2.DAT"), names);
  // No hooks this time: the link from the first run is still there when this run opens its printer
  // file.
  EXPECT_EQ(testing::errorOf([&] {
              runWorksheets(run.database, run.settings, rins, RunDestination{.printerName = printerFile}, run.clock,
                            testing::hostFiles());
            }),
            kPermissionDenied);
  EXPECT_EQ(run.db.readFile("NAME2.DAT"), names);
}

}  // namespace
}  // namespace merlix

namespace merlix {
namespace {

// A family large enough that a long run's worksheets fill several 64 KiB blocks.
std::string longFamily() {
  std::string text;
  // Note lengths run from 200 to 249 characters (RIN 49 gets 249, RIN 50 gets 200), so worksheets
  // differ in size. Everyone has sex M, so none is deleted and each RIN yields a worksheet.
  for (int rin = 1; rin <= 320; ++rin)
    text += "person " + std::to_string(rin) + "\n name Given" + std::to_string(rin) + " /Surname" +
            std::to_string(rin % 11) + "/\n sex M\n birth 1 JAN 1800 @ Town, County, State\n note " +
            std::string(200 + rin % 50, 'n') + "\n";
  return text;
}

struct LongRun {
  testing::TempDatabase db{longFamily()};
  Database database = testing::hostDatabase(db.dir);
  WorksheetSettings settings;
  FixedClock clock{CalendarDate{1995, 1, 15}};
  std::vector<std::int32_t> rins;

  LongRun() {
    readRecordCounts(database);
    settings.outputTarget = OutputTarget::File;
    settings.outputFileName = "OUT.TXT";
    settings.outputFilePath = db.dir + "OUT.TXT";
    // In ascending order without gaps, so the nth worksheet in the file is that of RIN n; the
    // count of 250 sheets below rests on this.
    for (std::int32_t rin = 1; rin <= 320; ++rin) rins.push_back(rin);
  }
  // The file a run with these hooks leaves; the run's failure, if any, in failed.
  std::string run(const RunHooks& hooks, bool* failed = nullptr) {
    // Clears what an earlier run left, so the bytes read back belong to this run. A file that is
    // not there is no error for remove.
    std::filesystem::remove(settings.outputFilePath);
    const DatabaseReading reading(database);
    try {
      runWorksheets(database, settings, rins, RunDestination{.singleOutput = true}, clock, testing::hostFiles(),
                    RunScreen{}, hooks);
      // Set on both paths, so a value left from before cannot pass for this run's. Only bad_alloc
      // is caught; another exception leaves run and fails the test.
      if (failed) *failed = false;
    } catch (const std::bad_alloc&) {
      if (failed) *failed = true;
    }
    return db.has("OUT.TXT") ? db.readFile("OUT.TXT") : std::string();
  }
};

// Whether text is a whole number of the worksheets of full, from the first on.
bool wholeWorksheetsOf(const std::string& full, const std::string& text) {
  // The text must be a prefix of the full output, and it must stop where the next worksheet
  // begins, seen by its heading lying within the next 40 characters of full.
  if (!full.starts_with(text)) return false;
  return text.size() == full.size() || full.substr(text.size(), 40).find("Worksheet for") != std::string::npos;
}

struct MemoryCase {
  const char* name;
  bool ahead;  // formatted ahead (no progress hook), or in the run
};

class RunOutOfMemory : public ::testing::TestWithParam<MemoryCase> {};

// No memory in the middle of a long run: the file ends at its last whole worksheet, as it does
// after any other failure.
TEST_P(RunOutOfMemory, LeavesTheFileAtItsLastWholeWorksheet) {
  LongRun run;
  RunHooks inRun;
  inRun.progress = [](std::size_t, std::size_t, std::int32_t) {};
  const std::string full = run.run(inRun);
  // More than 196608 bytes for 320 worksheets of similar size puts the end of the 250th near
  // 153600, past the two blocks (131072 bytes) that the cut file must exceed.
  ASSERT_GT(full.size(), 3 * 65536u);
  RunHooks hooks;
  if (!GetParam().ahead) hooks.progress = inRun.progress;
  hooks.finished = [](std::int32_t rin, WorksheetResult) {
    // The hook is called once the worksheet of 250 is finished, so that sheet belongs in the file:
    // 250 headings are expected, not 249.
    if (rin == 250) throw std::bad_alloc();
  };
  bool failed = false;
  const std::string cut = run.run(hooks, &failed);
  EXPECT_TRUE(failed);
  EXPECT_GT(cut.size(), 2 * 65536u);
  EXPECT_TRUE(wholeWorksheetsOf(full, cut)) << "the file ends in the middle of a worksheet, at " << cut.size();
  std::size_t sheets = 0;
  for (std::size_t at = cut.find("Worksheet for"); at != std::string::npos; at = cut.find("Worksheet for", at + 1))
    ++sheets;
  EXPECT_EQ(sheets, 250u);
}

INSTANTIATE_TEST_SUITE_P(Runs, RunOutOfMemory,
                         ::testing::Values(MemoryCase{"InTheRun", false}, MemoryCase{"FormattedAhead", true}),
                         [](const auto& param) { return std::string(param.param.name); });

struct BoundCase {
  const char* name;
  // Goes into mostBytesAhead. With 1 no worksheet can be held ahead, so each is formatted in the
  // run.
  std::size_t mostBytes;
  bool failThirdStart;
};

class RunWithinABound : public ::testing::TestWithParam<BoundCase> {};

// However little the worksheets ahead may hold (one that does not fit is formatted in the run),
// and however few threads start, a long run writes the bytes of one formatted in the run.
TEST_P(RunWithinABound, WritesTheBytesOfARunFormattedInTheRun) {
  LongRun run;
  RunHooks inRun;
  inRun.progress = [](std::size_t, std::size_t, std::int32_t) {};
  const std::string full = run.run(inRun);
  int starts = 0;
  RunHooks hooks;
  hooks.mostBytesAhead = GetParam().mostBytes;
  if (GetParam().failThirdStart)
    hooks.startThread = [&starts](std::function<void()> work) {
      // The error std::thread gives when the system has no thread to spare. Only the third call
      // throws, so a fourth attempt would succeed and raise starts to 4; the check for 3 shows
      // that the run stops asking after a failed start.
      if (++starts == 3) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      return startSideThread(std::move(work));
    };
  EXPECT_EQ(run.run(hooks), full);
  // With fewer than three threads to start, the third start is never reached; the comparison of
  // bytes still counts there.
  if (GetParam().failThirdStart && aheadThreadCount() >= 3) {
    EXPECT_EQ(starts, 3);
  }
}

INSTANTIATE_TEST_SUITE_P(Bounds, RunWithinABound,
                         ::testing::Values(BoundCase{"NothingFits", 1, false}, BoundCase{"AFewFit", 3000, false},
                                           BoundCase{"TheDefault", kMostBytesAhead, false},
                                           BoundCase{"TheThirdThreadDoesNotStart", kMostBytesAhead, true}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace merlix
