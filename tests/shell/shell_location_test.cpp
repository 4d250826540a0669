// The start of a run: the command-line directory, the location menu and its check.
#include <gtest/gtest.h>

#include "platform/key_codes.h"
#include "support/shell_run.h"

namespace merlix::testing {
namespace {

// Starts the shell with scripted keys and compares the screen it leaves, from the directory check
// up to the output menu. A test builds a ShellRun, with or without a typed directory, queues its
// keys, calls run and then reads rows and status. Where the keys run out at a waiting screen,
// scriptEnded is true; where "0" leaves a menu, the status is 0 and the last screen can still be
// read. The two titles tell which menu was reached: the output menu after a directory is accepted,
// the location menu when another has to be chosen.
constexpr const char* kOutputTitle = " What is the location of the output?";
constexpr const char* kLocationTitle = " Where is the PAF database located? ";

TEST(ShellStart, DirectoryArgumentGoesStraightToTheOutputMenuOverTheTitleScreen) {
  TempDatabase db{kShellFamily};
  ShellRun run(db.typed());  // upper-cased and without the final separator
  run.terminal.type("0");
  run.run();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.text(11, 21, 36), kOutputTitle);
  EXPECT_EQ(run.text(12, 22, 35), "1.  Screen                         ");
  EXPECT_EQ(run.text(16, 22, 35), "0.  Return to System               ");
  EXPECT_EQ(run.text(17, 28, 23), " <Character> \x18 \x19 or \x11\xC4\xD9");
  // Row 1 lies above the menu, so its unbroken fill shows that opening the menu did not clear the
  // title screen.
  EXPECT_EQ(run.row(1), std::string(80, '\xB2'));
}

TEST(ShellStart, WithoutArgumentTheLocationMenuOpens) {
  ShellRun run;
  run.terminal.type("0");
  run.run();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.text(11, 21, 36), kLocationTitle);
  EXPECT_EQ(run.text(12, 22, 35), "1.  A:                             ");
  EXPECT_EQ(run.text(14, 22, 35), "3.  C:\\PAF\\DATA                    ");
  EXPECT_EQ(run.text(15, 22, 35), "4.  Other                          ");
}

// The argument is a function because the path depends on a temporary database that is made anew
// for each case. Lambdas without captures convert to the plain function pointer.
struct FailureCase {
  const char* name;
  std::string (*argument)(const TempDatabase&);
  const char* message;
};

const FailureCase kFailures[] = {
    {"missing directory", [](const TempDatabase& db) { return db.typed() + "/NOSUCHDIR"; },
     "The directory you have selected does not exist."},
    {"plain file", [](const TempDatabase& db) { return db.typed() + "/INDIV2.DAT"; },
     "The directory you have selected does not exist."},
    {"no NAME2.DAT", [](const TempDatabase& db) { return db.typed() + "/EMPTY"; },
     "The directory you have selected does not contain a PAF database."},
};

TEST(ShellStart, FailedCheckShowsItsScreenThenTheLocationMenu) {
  for (const FailureCase& failure : kFailures) {
    SCOPED_TRACE(failure.name);
    TempDatabase db{kShellFamily};
    // EMPTY gets the individual and marriage files, so that a missing NAME2.DAT is what the
    // refusal rests on.
    std::filesystem::create_directory(db.dir + "EMPTY");
    db.writeFile("EMPTY/INDIV2.DAT", std::string(92, ' '));
    db.writeFile("EMPTY/MARR2.DAT", std::string(28, ' '));
    ShellRun run(failure.argument(db));
    run.run();  // the script is empty: stops at the failure screen
    ASSERT_TRUE(run.scriptEnded);
    EXPECT_EQ(run.row(1).substr(0, std::string(failure.message).size()), failure.message);
    EXPECT_EQ(run.row(2), std::string(80, ' '));
    EXPECT_EQ(run.row(3).substr(0, 26), "Hit any key to try again. ");

    ShellRun after(failure.argument(db));
    // The "x" answers the failure screen and the "0" then leaves the location menu, which gives
    // status 0.
    after.terminal.type("x0");
    after.run();
    EXPECT_EQ(after.status, 0);
    EXPECT_EQ(after.text(11, 21, 36), kLocationTitle);
  }
}

// Items 1 and 2 look in the mapped directory itself, item 3 in PAF/DATA below it. The same four
// files are therefore put in both places, and one temporary directory can stand for A, B or C.
TEST(ShellStart, TheDriveItemsNameTheirDirectories) {
  TempDatabase db{kShellFamily};
  std::filesystem::create_directories(db.dir + "PAF/DATA");
  for (const char* name : {"NAME2.DAT", "INDIV2.DAT", "MARR2.DAT", "NOTES2.DAT"}) {
    std::filesystem::copy_file(db.dir + name, db.dir + "PAF/DATA/" + name);
  }
  struct Case {
    const char* key;
    const char* drive;  // mapped to the database's directory, or none
    bool found;
  } cases[] = {
      {"1", "A", true},      {"1", nullptr, false}, {"2", "B", true},
      {"2", nullptr, false}, {"3", "C", true},  // C:\PAF\DATA\ under C:
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + (c.drive ? c.drive : "-"));
    ShellRun run;
    // An empty map first, so that a case with a null drive finds no directory behind its menu
    // item.
    run.commandLine.drives = DriveMap{};
    if (c.drive) {
      // A mapping that is refused stops the test here, before it could look like a directory that
      // was not found.
      ASSERT_TRUE(addDriveMapping(run.commandLine.drives, std::string(c.drive) + "=" + db.dir));
    }
    run.terminal.type(c.key);
    run.run();
    ASSERT_TRUE(run.scriptEnded);
    if (c.found) {
      EXPECT_EQ(run.text(11, 21, 36), kOutputTitle);
    } else {
      // The message has 47 characters; the 48th compared is the blank after it.
      EXPECT_EQ(run.row(1).substr(0, 48), "The directory you have selected does not exist. ");
    }
  }
}

TEST(ShellStart, EscapeLeadsToTheTypedPath) {
  TempDatabase db{kShellFamily};
  ShellRun run;
  run.terminal.press(key::kEscape);
  run.run();
  ASSERT_TRUE(run.scriptEnded);
  EXPECT_EQ(run.text(18, 25, 26), "Location of PAF database: ");

  ShellRun typed;
  typed.terminal.press(key::kEscape);
  typed.terminal.type(db.dir + "\r");
  typed.terminal.type("0");
  typed.run();
  EXPECT_EQ(typed.status, 0);
  EXPECT_EQ(typed.text(11, 21, 36), kOutputTitle);
}

TEST(ShellStart, EnterAloneChecksTheRoot) {
  ShellRun run;
  run.terminal.type("4\r");  // "4.  Other", then Enter alone: the root, which holds no database
  run.run();
  ASSERT_TRUE(run.scriptEnded);
  EXPECT_EQ(run.row(1).substr(0, 64), "The directory you have selected does not contain a PAF database.");
}

// A folder with NAME2.DAT whose files are too short for a PAF 2.x database is refused like one
// without NAME2.DAT, the file named below; the user then chooses another directory.
TEST(ShellStart, FilesTooShortAreRefusedAndTheUserChoosesAgain) {
  // The cut line is added to the family text and shortens one file; the second member is the row
  // that must report that file and its length, as 3 bytes for INDIV2.DAT.
  const struct {
    const char* cut;
    const char* line;
  } cases[] = {
      {"truncate INDIV2.DAT 3\n", "INDIV2.DAT is 3 bytes long: not a PAF 2.x database."},
      {"truncate MARR2.DAT 10\n", "MARR2.DAT is 10 bytes long: not a PAF 2.x database."},
      {"truncate NAME2.DAT 20\n", "NAME2.DAT is 20 bytes long: not a PAF 2.x database."},
  };
  TempDatabase good{kShellFamily};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cut);
    TempDatabase db(std::string(kShellFamily) + c.cut);
    ShellRun run(db.typed());
    run.run();  // stops at the failure screen
    ASSERT_TRUE(run.scriptEnded);
    EXPECT_EQ(run.row(1).substr(0, 65), "The directory you have selected does not contain a PAF database. ");
    EXPECT_EQ(run.row(3).substr(0, 26), "Hit any key to try again. ");
    EXPECT_EQ(run.row(5).substr(0, 10), "Looked in ");
    EXPECT_EQ(run.row(6), c.line + std::string(80 - std::string(c.line).size(), ' '));

    ShellRun again(db.typed());
    // The "x" leaves the failure screen, "4" picks Other, the good path is typed with Enter, and
    // "0" leaves the output menu.
    again.terminal.type("x4" + good.typed() + "\r0");
    again.run();
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.text(11, 21, 36), kOutputTitle);
  }
}

// Unlike a file that is too short, a missing INDIV2.DAT does not lead back to the location menu:
// after one key the run ends with status 1.
TEST(ShellStart, AMissingIndividualFileGivesTheReportForError62) {
  TempDatabase db(std::string(kShellFamily) + "omit INDIV2.DAT\n");
  ShellRun run(db.typed());
  run.terminal.type(" ");
  run.run();
  EXPECT_EQ(run.status, 1);
  const char* expected[] = {
      "Error number  62  has occurred.",
      "The program can not recover from this error.",
      "",
      "Please note all conditions of your computer and printer,",
      "as well as, where in the program you were when the error",
      "occurred.  Then report the problem to:",
      "",
      "Merlix project",
      "Report problems as described in the README file",
      "of the Merlix source distribution.",
      "",
      "Whoever first reports a problem or suggests an improvement",
      "will receive the FIRST copy of the improved program FREE.",
      "",
      "Hit any key to continue",
  };
  // The bound must match the 15 entries of expected. Row r is compared with entry r - 1, filled to
  // 80 columns, so an empty entry demands a blank row.
  for (int r = 1; r <= 15; ++r) {
    std::string line = expected[r - 1];
    EXPECT_EQ(run.row(r), line + std::string(80 - line.size(), ' ')) << "row " << r;
  }
  EXPECT_EQ(run.cell(1, 1), (Cell{'E', 14, 4}));
}

}  // namespace
}  // namespace merlix::testing
