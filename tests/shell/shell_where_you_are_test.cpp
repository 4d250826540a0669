#include <gtest/gtest.h>

#include <string>

#include "shell/where_you_are.h"
#include "support/shell_run.h"
#include "support/temp_database.h"

namespace merlix {
namespace {

using testing::ShellRun;
using testing::TempDatabase;

TEST(WhereYouAre, TheOutputMenuShowsTheOpenDatabaseOnRow25) {
  TempDatabase db{"person 1\n name John /Smith/\nperson 2\n name Mary /Jones/\n"};
  ShellRun run(db.typed());
  run.run();  // the script ends at the output menu
  const std::string row = run.text(25, 1, 80);
  EXPECT_EQ(row.rfind("Database: ", 0), 0u) << row;
  EXPECT_NE(row.find("  (2 individuals)"), std::string::npos) << row;
  EXPECT_EQ(run.cell(25, 1), (Cell{'D', 7, 0}));
  EXPECT_EQ(run.cell(25, 80), (Cell{' ', 7, 0}));
  // The menu itself is where it always is.
  EXPECT_EQ(run.text(11, 20, 38), "\xC9 What is the location of the output?\xCD");
}

// A copy without NOTES2.DAT says so where the database is named, before any worksheet lacks them.
TEST(WhereYouAre, TheRowSaysWhenTheNotesFileIsMissing) {
  TempDatabase db{"person 1\n name John /Smith/\nperson 2\n name Mary /Jones/\nomit NOTES2.DAT\n"};
  ShellRun run(db.typed());
  run.run();
  const std::string row = run.text(25, 1, 80);
  EXPECT_NE(row.find("/  (2 individuals; no NOTES2.DAT, no notes)"), std::string::npos) << row;
  EXPECT_EQ(run.cell(25, 80), (Cell{' ', 7, 0}));
}

TEST(WhereYouAre, TheLocationMenuHasNoDatabaseRow) {
  TempDatabase db{"person 1\n name John /Smith/\n"};
  ShellRun run("");
  run.run();
  EXPECT_EQ(run.text(25, 1, 80), std::string(80, ' '));
}

TEST(WhereYouAre, ALongPathIsShortenedInTheMiddle) {
  struct Case {
    const char* text;
    std::size_t width;
    const char* shown;
  };
  const Case cases[] = {
      {"/home/me/paf/", 20, "/home/me/paf/"},
      {"/home/me/paf/data/", 18, "/home/me/paf/data/"},
      {"/home/me/family/paf/data/", 13, "/home...data/"},
      {"abcdefghij", 6, "ab...j"},
  };
  for (const Case& c : cases) EXPECT_EQ(shortenedInTheMiddle(c.text, c.width), c.shown) << c.text;
  Database database;
  database.directory = "/" + std::string(200, 'x') + "/end/";
  database.individualCount = 1;
  const std::string row = databaseRowText(database);
  EXPECT_EQ(row.size(), 79u);
  EXPECT_NE(row.find("...xx"), std::string::npos);
  EXPECT_NE(row.find("/end/  (1 individual)"), std::string::npos) << row;
}

TEST(WhereYouAre, TheProgressOfAList) { EXPECT_EQ(listProgressText(12, 500, 345), "Worksheet 12 of 500 (RIN 345)"); }

// A printer message stops the list where it stands: row 24 shows which worksheet of the list
// is being printed, in the normal colours, and nothing else of the screen moves for it.
TEST(WhereYouAre, RowTwentyFourCountsTheWorksheetsOfAListToThePrinter) {
  TempDatabase db{testing::kShellFamily};
  db.writeFile("INPUT.RIN", "12\r\n7\r\n1\r\n");
  ShellRun one(db.typed());
  one.terminal.type(
      "20"
      "112\rY ");
  one.run();
  const int callsForRin12 = one.printer.writeCalls;
  ASSERT_GT(callsForRin12, 0);

  struct Case {
    int before;  // write calls let through before the one that fails
    const char* row;
  } cases[] = {{0, "Worksheet 1 of 3 (RIN 12)"}, {callsForRin12, "Worksheet 2 of 3 (RIN 7)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    ShellRun run(db.typed());
    run.printer.writeFailures.assign(static_cast<std::size_t>(c.before), 0);
    run.printer.writeFailures.push_back(24);
    run.terminal.type(
        "20"
        "3\r");
    run.run();
    ASSERT_TRUE(run.scriptEnded);
    EXPECT_EQ(run.text(1, 1, 22), "The printer is not on.");
    EXPECT_EQ(run.text(24, 1, 80), c.row + std::string(80 - std::string(c.row).size(), ' '));
    EXPECT_EQ(run.cell(24, 1), (Cell{'W', 7, 1}));
  }

  // After the list the row is blank again under the pause.
  ShellRun done(db.typed());
  done.terminal.type(
      "20"
      "3\r");
  done.run();
  ASSERT_TRUE(done.scriptEnded);
  EXPECT_EQ(done.printer.jobsFinished, 3);
  EXPECT_EQ(done.text(24, 1, 20), std::string(20, ' '));
}

}  // namespace
}  // namespace merlix
