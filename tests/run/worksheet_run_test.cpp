#include "run/worksheet_run.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "database/records.h"
#include "support/fixed_clock.h"
#include "support/host_files.h"
#include "support/temp_database.h"

namespace merlix {
namespace {

constexpr const char* kFamily =
    "person 1\n name John /Smith/\n sex M\nperson 2\n name Mary /Jones/\n sex D\nperson 3\n name Anne /Smith/\n";

struct FileRun {
  testing::TempDatabase db{kFamily};
  Database database = testing::hostDatabase(db.dir);
  WorksheetSettings settings;
  FixedClock clock{CalendarDate{1995, 1, 15}};

  FileRun() {
    readRecordCounts(database);
    settings.individualCount = database.individualCount;
    settings.marriageCount = database.marriageCount;
    settings.databaseDirectory = database.directory;
    settings.outputTarget = OutputTarget::File;
    settings.outputFileName = "OUT.TXT";
    settings.outputFilePath = db.dir + "OUT.TXT";
  }
};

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
  runWorksheets(run.database, run.settings, rins, RunDestination{.heldOutput = true}, run.clock, testing::hostFiles(),
                {}, hooks);
  using Place = std::tuple<std::size_t, std::size_t, std::int32_t>;
  EXPECT_EQ(announced, (std::vector<Place>{{0, 3, 1}, {1, 3, 2}}));
  EXPECT_EQ(finished, (std::vector<std::pair<std::int32_t, WorksheetResult>>{{1, WorksheetResult::Written},
                                                                             {2, WorksheetResult::Deleted}}));
  const std::string text = run.db.readFile("OUT.TXT");
  EXPECT_NE(text.find("Worksheet for John SMITH"), std::string::npos);
  EXPECT_EQ(text.find("Anne"), std::string::npos);
}

TEST(WorksheetRun, AHeldOutputIsOpenedOnlyForAWorksheetWritten) {
  FileRun run;
  const std::array<std::int32_t, 1> deleted{2};
  runWorksheets(run.database, run.settings, deleted, RunDestination{.heldOutput = true}, run.clock,
                testing::hostFiles());
  EXPECT_FALSE(run.db.has("OUT.TXT"));
}

TEST(WorksheetRun, AnOutputFileOfTheDatabaseIsRefusedBeforeAnything) {
  FileRun run;
  run.settings.outputFilePath = run.db.dir + "INDIV2.DAT";
  const std::string before = run.db.readFile("INDIV2.DAT");
  const std::array<std::int32_t, 1> rins{1};
  EXPECT_EQ(testing::errorOf([&] {
              runWorksheets(run.database, run.settings, rins, RunDestination{.heldOutput = true}, run.clock,
                            testing::hostFiles());
            }),
            kPermissionDenied);
  EXPECT_EQ(run.db.readFile("INDIV2.DAT"), before);
}

// A printer file made a link to a database file between two worksheets: the run goes on in the
// file it opened and checked, and the next run's open is held against the database on what it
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
    std::filesystem::remove(printerFile);
    std::filesystem::create_symlink(run.db.dir + "NAME2.DAT", printerFile);
  };
  const std::array<std::int32_t, 3> rins{1, 3, 1};
  runWorksheets(run.database, run.settings, rins, RunDestination{.printerName = printerFile}, run.clock,
                testing::hostFiles(), {}, hooks);
  EXPECT_EQ(written, 3);
  EXPECT_EQ(run.db.readFile("NAME2.DAT"), names);
  EXPECT_EQ(testing::errorOf([&] {
              runWorksheets(run.database, run.settings, rins, RunDestination{.printerName = printerFile}, run.clock,
                            testing::hostFiles());
            }),
            kPermissionDenied);
  EXPECT_EQ(run.db.readFile("NAME2.DAT"), names);
}

}  // namespace
}  // namespace merlix
