// Naming the starting individual: Know RIN, the search, the list file, the pause, and the
// printer messages while a worksheet is printed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/key_codes.h"
#include "shell/starting_individual.h"
#include "shell/where_you_are.h"
#include "support/shell_run.h"
#include "support/temp_dir.h"

namespace merlix::testing {
namespace {

constexpr const char* kToPrinter = "20";  // output menu: Printer; printer screen: proceed
constexpr const char* kMenuTitle = "Identify Starting Individual";

// Keys for one whole worksheet, from the menu back to the menu: 1 for Know RIN, the number with
// Enter, Y to confirm, and a space to end the pause. RIN 12 gives "112", Enter, "Y ". Several of
// these can therefore be typed one after another.
std::string knownRin(int rin) { return std::string("1").append(std::to_string(rin)).append("\rY "); }

// What the printer receives for these RINs chosen one by one, with nothing failing.
std::string printedOneByOne(const TempDatabase& db, const std::vector<int>& rins) {
  // The tests compare their printer bytes with this result instead of with a stored text. The
  // printer is chosen once and serves all the RINs, so the bytes of all the worksheets come back
  // joined in the order given.
  ShellRun run(db.typed());
  run.terminal.type(kToPrinter);
  for (int rin : rins) run.terminal.type(knownRin(rin));
  // 0 leaves the program from the menu. The run then ends by itself, which is why the exit status
  // is checked here and not the end of the script.
  run.terminal.type("0");
  run.run();
  EXPECT_EQ(run.status, 0);
  return run.printer.bytes;
}

// True when the menu is open with its first item highlighted. The title and the item's text alone
// would not show that; the colours of its digit, 15 on 0, do.
bool menuHighlightsKnowRin(const ShellRun& run) {
  return run.text(10, 25, 28) == kMenuTitle && run.text(11, 22, 12) == "1.  Know RIN" &&
         run.cell(11, 22) == (Cell{'1', 15, 0});
}

TEST(KnowRin, ZeroShowsTheRangeOfTheDatabase) {
  TempDatabase db{kShellFamily};
  ShellRun run(db.typed());
  // A run stops where its keys run out, so the screen can be read only at that point. This run
  // stops at the message; the second one types the same keys and a space more, to see what follows
  // it.
  run.terminal.type(
      "11"
      "0\r");
  run.run();
  ASSERT_TRUE(run.scriptEnded);
  // The question is still on row 17 while the message stands under it on row 18.
  EXPECT_EQ(run.text(17, 33, 11), "Which RIN? ");
  EXPECT_EQ(run.text(18, 15, 44), "RINs must be between 1 and 12 .  Hit <Enter>");
  EXPECT_EQ(run.cell(18, 15), (Cell{'R', 14, 4}));

  ShellRun after(db.typed());
  after.terminal.type(
      "11"
      "0\r"
      " ");
  after.run();
  EXPECT_TRUE(menuHighlightsKnowRin(after));
}

TEST(KnowRin, TheHighestRinIsOfferedForConfirmation) {
  TempDatabase db{kShellFamily};
  ShellRun run(db.typed());
  // 12 is the upper end of the range that the message for 0 names, and it is accepted.
  run.terminal.type(
      "11"
      "12\r");
  run.run();
  ASSERT_TRUE(run.scriptEnded);
  EXPECT_EQ(run.text(23, 1, 39), "RIN = 12  Is this the individual? (Y/N)");
  EXPECT_EQ(run.cell(23, 1), (Cell{'R', 14, 4}));
}

TEST(KnowRin, OnlyYOrNAnswersTheConfirmation) {
  TempDatabase db{kShellFamily};
  const std::string one = printedOneByOne(db, {12});
  // Without this check an empty printout would make the written and the unwritten cases look
  // alike.
  ASSERT_FALSE(one.empty());
  struct Case {
    // Keys pressed at the question. Those before the last one must be ignored: F1, Up and x
    // neither confirm nor refuse, so the Y after them still gets the worksheet printed.
    std::vector<int> answer;
    bool written;
  } cases[] = {
      {{'N'}, false},
      {{'n'}, false},
      {{key::kF1, key::kUp, 'x', 'Y'}, true},
      {{key::kDown, 'y'}, true},
  };
  for (const Case& c : cases) {
    ShellRun run(db.typed());
    run.terminal.type(kToPrinter);
    run.terminal.type(
        "1"
        "12\r");
    for (int k : c.answer) run.terminal.press(k);
    run.run();  // stops at the pause after a worksheet, at the menu without one
    ASSERT_TRUE(run.scriptEnded);
    EXPECT_EQ(run.printer.bytes, c.written ? one : "");
    if (c.written) {
      EXPECT_EQ(run.text(24, 35, 11), "Hit <Enter>");
      EXPECT_EQ(run.cell(24, 35), (Cell{'H', 14, 4}));
      // The columns before the prompt stay blank for a single RIN; after a list, the count of
      // skipped RINs can stand there.
      EXPECT_EQ(run.row(24).substr(0, 34), std::string(34, ' '));
    } else {
      EXPECT_TRUE(menuHighlightsKnowRin(run));
    }
  }
}

TEST(KnowRin, AfterThePauseTheMenuOpensAgainWithTheSameTarget) {
  TempDatabase db{kShellFamily};
  ShellRun run(db.typed());
  run.terminal.type(kToPrinter);
  run.terminal.type(knownRin(12));
  run.run();
  ASSERT_TRUE(run.scriptEnded);
  EXPECT_TRUE(menuHighlightsKnowRin(run));
  // The worksheet printed by this run, taken twice, must equal two worksheets printed in one run.
  // So the second goes to the printer without a new choice of output, and nothing of the first
  // changes it.
  EXPECT_EQ(printedOneByOne(db, {12, 12}), run.printer.bytes + run.printer.bytes);
}

TEST(DoNotKnowRin, QuitReturnsWithoutMessageAndAnEmptyScanSaysNoMatch) {
  TempDatabase db{kShellFamily};
  // The 1 sends the output to the screen and the 2 opens the search. F2 with Y leaves the search,
  // and the menu is back without a message to answer.
  ShellRun quit(db.typed());
  quit.terminal.type("12");
  quit.terminal.press(key::kF2);
  quit.terminal.type("Y");
  quit.run();
  ASSERT_TRUE(quit.scriptEnded);
  EXPECT_TRUE(menuHighlightsKnowRin(quit));

  ShellRun none(db.typed());
  none.terminal.type("12");
  // F1 starts the scan with no search text typed, so each of the twelve records comes up as a
  // candidate. The message appears only after the last one has been refused.
  none.terminal.press(key::kF1);
  for (int rin = 1; rin <= 12; ++rin) none.terminal.type("NY");  // refuse each, go on each time
  none.run();
  ASSERT_TRUE(none.scriptEnded);
  EXPECT_EQ(none.text(23, 1, 28), "No match found.  Hit <Enter>");
  EXPECT_EQ(none.cell(23, 1), (Cell{'N', 14, 4}));
}

TEST(DoNotKnowRin, AnAcceptedCandidateGetsItsWorksheet) {
  TempDatabase db{kShellFamily};
  ShellRun run(db.typed());
  run.terminal.type(kToPrinter);
  run.terminal.type("2");
  run.terminal.press(key::kF1);
  // Y accepts the candidate, and the space ends the pause after the worksheet.
  run.terminal.type("Y ");  // the first candidate is RIN 1
  run.terminal.type("0");
  run.run();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.printer.bytes, printedOneByOne(db, {1}));
}

struct ListCase {
  const char* name;
  const char* file;
  // The RINs whose worksheets must be printed, in the order of the file, repeats included.
  std::vector<int> written;
  const char* pause;  // row 24 from column 15
};

// Line ends, commas and spaces all separate RINs. An empty line at the end counts as one skipped
// RIN, while an empty file counts none and still comes to the pause. In the last list 0, 13 and -4
// lie outside 1 to 12, so three are skipped and 7 and 12 are printed. The count is set before the
// prompt so that "Hit" begins in column 35 in each case.
const ListCase kLists[] = {
    {"one a line", "12\r\n7\r\n12\r\n", {12, 7, 12}, "                    Hit <Enter>"},
    {"comma", "12,7", {12, 7}, "                    Hit <Enter>"},
    {"empty", "", {}, "                    Hit <Enter>"},
    {"trailing empty line", "12\r\n7\r\n\r\n", {12, 7}, "    1 RIN skipped.  Hit <Enter>"},
    {"out of range", "0 13 7 -4 12", {7, 12}, "   3 RINs skipped.  Hit <Enter>"},
};

TEST(FileInput, EachListedRinInOrderThenOnePause) {
  for (const ListCase& list : kLists) {
    SCOPED_TRACE(list.name);
    TempDatabase db{kShellFamily};
    db.writeFile("INPUT.RIN", list.file);
    ShellRun run(db.typed());
    run.terminal.type(kToPrinter);
    // Enter with no name typed takes INPUT.RIN, the file written above.
    run.terminal.type("3\r");
    run.run();
    ASSERT_TRUE(run.scriptEnded);
    EXPECT_EQ(run.text(24, 15, 31), list.pause);
    EXPECT_EQ(run.printer.bytes, list.written.empty() ? "" : printedOneByOne(db, list.written));
    // Each worksheet is a printer job of its own, so 12, 7, 12 makes three jobs although one RIN
    // comes twice.
    EXPECT_EQ(run.printer.jobsFinished, static_cast<int>(list.written.size()));
  }
}

TEST(FileInput, PromptAtRowEighteenColumnFifteen) {
  TempDatabase db{kShellFamily};
  ShellRun run(db.typed());
  run.terminal.type("13");
  run.run();
  ASSERT_TRUE(run.scriptEnded);
  // The 14 block characters to the left belong to the background. They show that the prompt begins
  // in column 15 and leaves the columns before it alone.
  EXPECT_EQ(run.text(18, 1, 47), std::string(14, '\xB2') + "Location and name of input file: ");
  EXPECT_EQ(run.cell(18, 15), (Cell{'L', 7, 1}));
}

TEST(FileInput, TheListIsLookedForInTheDatabaseDirectory) {
  TempDatabase db{kShellFamily};
  ShellRun run(db.typed());
  run.terminal.type(
      "13"
      "C:\\LISTS\\MY.RIN\r");
  run.run();
  ASSERT_TRUE(run.scriptEnded);
  EXPECT_EQ(run.text(18, 15, 57), "C:\\LISTS\\MY.RIN doesn't exists.  Hit any key to continue.");

  // Written only now, after the first run, into the database directory. The name is typed in small
  // letters and must still find the file in capitals.
  db.writeFile("MY.RIN", "7");
  ShellRun named(db.typed());
  named.terminal.type(kToPrinter);
  named.terminal.type(
      "3"
      "my.rin\r"
      " 0");
  named.run();
  EXPECT_EQ(named.status, 0);
  EXPECT_EQ(named.printer.bytes, printedOneByOne(db, {7}));
}

// A name from / or ~/ is that Linux file, names on disk matched in either case.
TEST(FileInput, ALinuxPathIsThatFile) {
  TempDatabase db{kShellFamily};
  TempDir home{"merlix-home"};
  std::filesystem::create_directory(home.dir() + "lists");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before any run reads it.
  std::ofstream(home.dir() + "lists/plan.rin") << "12\r\n7\r\n";
  const struct {
    std::string typed;
    std::vector<std::int32_t> rins;
  } cases[] = {
      {home.dir() + "lists/plan.rin", {12, 7}},
      {"~/lists/plan.rin", {12, 7}},
      {"~/LISTS/PLAN.RIN", {12, 7}},  // names matched in either case, as everywhere
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ShellRun run(db.typed());
    // Makes ~ stand for the temporary directory, so the test does not depend on the home of the
    // user who runs it.
    run.commandLine.drives.home = home.dir();
    run.terminal.type(kToPrinter);
    run.terminal.type("3" + c.typed + "\r 0");
    run.run();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.printer.bytes, printedOneByOne(db, c.rins));
  }
}

TEST(FileInput, TheRowUnderTheMessageSaysWhereTheListWasLookedFor) {
  TempDatabase db{kShellFamily};
  TempDir home{"merlix-home"};
  const struct {
    std::string typed;
    std::string looked;
  } cases[] = {
      {"~/none.rin", home.dir() + "none.rin"},
      {"none.rin", db.dir + "none.rin"},  // in the database directory
      {"/nowhere/x.rin", "/nowhere/x.rin"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ShellRun run(db.typed());
    run.commandLine.drives.home = home.dir();
    run.terminal.type("13" + c.typed + "\r");
    run.run();
    ASSERT_TRUE(run.scriptEnded);
    const std::string message = c.typed + " doesn't exists.  Hit any key to continue.";
    EXPECT_EQ(run.text(18, 15, message.size()), message);
    // The directories are temporary and their length varies, so the expected text goes through the
    // same shortening. Counted from column 15, 65 characters end at column 79.
    const std::string looked = shortenedInTheMiddle("Looked for " + c.looked + ".", 65);
    EXPECT_EQ(run.text(19, 15, looked.size()), looked);
    // Row 19 is blank from column 1, not only from the column where its text begins.
    EXPECT_EQ(run.text(19, 1, 14), std::string(14, ' '));

    // The rows are as they were once the key is pressed.
    ShellRun after(db.typed());
    after.commandLine.drives.home = home.dir();
    after.terminal.type("13" + c.typed + "\r ");
    after.run();
    // The menu with no list file asked for yet. Row 19 must look like this again after the key.
    ShellRun before(db.typed());
    before.terminal.type("1");
    before.run();
    EXPECT_EQ(after.row(19), before.row(19));
  }
}

TEST(FileInput, AListPastItsLimitsIsRefusedOnTheRowOfTheQuestion) {
  TempDatabase db{kShellFamily};
  std::string text;
  // Both ends of the loop count, so the list has 1,000,001 entries. Each of them is a valid RIN,
  // so only the length can be the reason for the refusal.
  for (int k = 0; k <= 1000000; ++k) text += "7\n";
  db.writeFile("INPUT.RIN", text);
  ShellRun run(db.typed());
  run.terminal.type(kToPrinter);
  run.terminal.type("3\r");
  run.run();
  ASSERT_TRUE(run.scriptEnded);
  EXPECT_EQ(run.text(18, 15, 63), "INPUT.RIN is too long for a RIN list.  Hit any key to continue.");
  // The list is refused as a whole: not even its first RINs are printed.
  EXPECT_TRUE(run.printer.bytes.empty());

  ShellRun after(db.typed());
  after.terminal.type(kToPrinter);
  after.terminal.type("3\r ");
  after.run();
  EXPECT_TRUE(menuHighlightsKnowRin(after));
  EXPECT_TRUE(after.printer.bytes.empty());
}

TEST(RinsToWrite, SkipsWhatIsNoRinOfTheDatabase) {
  // Starts at a value that no count can have, so the 3 below must have been set by the call.
  int skipped = -1;
  // With 12 as the highest RIN, 0, -1 and 13 drop out and the others keep their order. 1 and 12,
  // the two ends of the range, both stay.
  EXPECT_EQ(rinsToWrite({12, 0, 7, -1, 13, 1}, 12, skipped), (std::vector<std::int32_t>{12, 7, 1}));
  EXPECT_EQ(skipped, 3);
}

// The printer messages: a key retries, Escape gives the rest up.
struct PrinterFailure {
  // The number goes to the test printer as the failure to raise; the message is what the shell
  // must show for it.
  int number;
  const char* message;
};

const PrinterFailure kPrinterFailures[] = {
    {24, "The printer is not on.  Turn it on and hit any key to continue."},
    {27, "The printer is out of paper.  Fill it with paper and hit any key to continue."},
};

TEST(PrinterTrap, MessageAtTheTopLeftInAlertColours) {
  for (const PrinterFailure& failure : kPrinterFailures) {
    TempDatabase db{kShellFamily};
    ShellRun run(db.typed());
    // The first write fails, and no key follows, so the run stops with the message on the screen.
    run.printer.writeFailures = {failure.number};
    run.terminal.type(kToPrinter);
    run.terminal.type(
        "1"
        "12\r"
        "Y");
    run.run();
    ASSERT_TRUE(run.scriptEnded);
    const std::string message = failure.message;
    EXPECT_EQ(run.row(1).substr(0, message.size()), message);
    EXPECT_EQ(run.cell(1, 1).fg, 14);
    EXPECT_EQ(run.cell(1, 1).bg, 4);
  }
}

TEST(PrinterTrap, AKeyRetriesUntilThePrinterTakesEverythingOnce) {
  TempDatabase db{kShellFamily};
  const std::string expected = printedOneByOne(db, {12});
  ShellRun run(db.typed());
  // Starting the job fails once. Then the 0 lets the first write through and the next two fail,
  // which makes three messages in all.
  run.printer.startFailures = {24};
  run.printer.writeFailures = {0, 24, 27};
  // A failing write is taken in part before it fails. The retry must go on after that part, or the
  // bytes would differ from the expected ones by a piece printed twice.
  run.printer.acceptBeforeFailure = 3;
  run.terminal.type(kToPrinter);
  run.terminal.type(
      "1"
      "12\r"
      "Y");
  run.terminal.type("abc");  // one key at each of the three messages
  run.terminal.type(" 0");
  run.run();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.printer.bytes, expected);
  // Three retries still make one finished job.
  EXPECT_EQ(run.printer.jobsFinished, 1);
}

TEST(PrinterTrap, EscapeAbandonsTheRestAndReturnsToTheMenu) {
  TempDatabase db{kShellFamily};
  db.writeFile("INPUT.RIN", "12\r\n7\r\n");
  const std::string whole = printedOneByOne(db, {12});
  ShellRun run(db.typed());
  // The first write succeeds and the second fails, so Escape comes when part of the first
  // worksheet may already be on paper.
  run.printer.writeFailures = {0, 24};
  run.terminal.type(kToPrinter);
  run.terminal.type("3\r");
  run.terminal.press(key::kEscape);
  run.run();
  ASSERT_TRUE(run.scriptEnded);
  EXPECT_TRUE(menuHighlightsKnowRin(run));
  EXPECT_LE(run.printer.bytes.size(), whole.size());  // nothing of RIN 7 followed
  // What was printed must be a beginning of RIN 12's worksheet: cut off somewhere, but with
  // nothing changed or added.
  EXPECT_EQ(whole.compare(0, run.printer.bytes.size(), run.printer.bytes), 0);
}

// A printer path that is one of the database's files: row 24 says so, nothing is printed and
// the menu comes back, for a single RIN and for a list alike.
TEST(PrinterTrap, APrinterThatIsADatabaseFileIsRefusedOnRowTwentyFour) {
  TempDatabase db{kShellFamily};
  db.writeFile("INPUT.RIN", "12\r\n7\r\n");
  // Kept to compare with the file at the end, since the printer path names this very file.
  const std::string individuals = db.readFile("INDIV2.DAT");
  for (const std::string& keys : {std::string("1"
                                              "12\r"
                                              "Y"),
                                  std::string("3\r")}) {
    SCOPED_TRACE(keys);
    ShellRun run(db.typed());
    // The file on disk is INDIV2.DAT. The path in small letters must be recognised as the same
    // file.
    run.commandLine.printer = db.dir + "indiv2.dat";
    run.terminal.type(kToPrinter);
    run.terminal.type(keys);
    run.run();
    ASSERT_TRUE(run.scriptEnded);
    // A path too long for the row is cut short with "...." before the key prompt.
    const std::string message = "The printer is a database file: " + db.dir + "indiv2.dat.  Hit any key.";
    // The length of the temporary directory's path decides which form of the message appears, so
    // the test accepts either one.
    if (message.size() <= static_cast<std::size_t>(kScreenColumns)) {
      EXPECT_EQ(run.row(24).substr(0, message.size()), message);
    } else {
      EXPECT_EQ(run.row(24).rfind("The printer is a database file: /", 0), 0u) << run.row(24);
      EXPECT_NE(run.row(24).find("....  Hit any key."), std::string::npos) << run.row(24);
    }
    EXPECT_EQ(run.cell(24, 1), (Cell{'T', 14, 4}));
    EXPECT_TRUE(run.printer.bytes.empty());
    // No title either, so no print job was even begun.
    EXPECT_TRUE(run.printer.titles.empty());

    ShellRun after(db.typed());
    after.commandLine.printer = db.dir + "indiv2.dat";
    after.terminal.type(kToPrinter);
    after.terminal.type(keys + " ");
    after.run();
    EXPECT_TRUE(menuHighlightsKnowRin(after));
    EXPECT_TRUE(after.printer.bytes.empty());
  }
  EXPECT_EQ(db.readFile("INDIV2.DAT"), individuals);
}

TEST(FileInput, AWildcardIsNotFoundAndTheMenuComesBack) {
  TempDatabase db{kShellFamily};
  // This file would match the pattern, so the message shows that the answer is taken as a plain
  // name and not expanded.
  db.writeFile("MY.RIN", "1");
  ShellRun run(db.typed());
  run.terminal.type(
      "13"
      "*.RIN\r");
  run.run();
  ASSERT_TRUE(run.scriptEnded);
  EXPECT_EQ(run.text(18, 15, 47), "*.RIN doesn't exists.  Hit any key to continue.");
}

// The message of a deleted record waits for a key in the middle of a list: a database changed
// meanwhile is read afresh by the worksheets after it.
TEST(FileInput, AWorksheetAfterADeletedRecordsMessageReadsTheDatabaseAfresh) {
  // The two databases differ in one letter of John's surname, which tells in the printout which of
  // them a worksheet was read from. Person 2 is the deleted record in both.
  const char* const before = "person 1\n name John /Smith/\nperson 2\n name Gone /Away/\n sex D\n";
  const char* const after = "person 1\n name John /Smyth/\nperson 2\n name Gone /Away/\n sex D\n";
  TempDatabase db{before};
  const TempDatabase changed{after};
  db.writeFile("INPUT.RIN", "1\r\n2\r\n1\r\n");
  ShellRun run(db.typed());
  run.terminal.type(kToPrinter);
  run.terminal.type("3\r ");
  bool replaced = false;
  // Called before the shell waits for a key. It does nothing until the message about the deleted
  // record is on row 23, then swaps the files once. It holds references to run, db, changed and
  // replaced, so all of them must outlive the run.
  run.terminal.beforeWait = [&] {
    if (replaced || run.row(23).find("Individual record is deleted") == std::string::npos) return;
    for (const char* name : {"NAME2.DAT", "INDIV2.DAT", "MARR2.DAT", "NOTES2.DAT"})
      db.writeFile(name, changed.readFile(name));
    replaced = true;
  };
  run.run();
  ASSERT_TRUE(run.scriptEnded);
  ASSERT_TRUE(replaced);
  const std::string& printed = run.printer.bytes;
  const std::size_t first = printed.find("SMITH");
  const std::size_t second = printed.find("SMYTH");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  EXPECT_LT(first, second);
  // No SMITH after the first SMYTH: the second worksheet of RIN 1 takes nothing from what was read
  // before the swap.
  EXPECT_EQ(printed.find("SMITH", second), std::string::npos);
}

}  // namespace
}  // namespace merlix::testing

namespace merlix::testing {
namespace {

// Refusing both Smiths and going on leaves the scan's question on row 23; the message that
// ends the scan stands there alone, and its key takes it away with the menu.
TEST(SearchForRin, NoMatchFoundStandsAloneOnRowTwentyThree) {
  TempDatabase db{kShellFamily};
  for (bool keyed : {false, true}) {
    SCOPED_TRACE(keyed);
    ShellRun run(db.typed());
    // 1 sends the output to the screen, 2 opens the search, and Smith is typed as the text to
    // search for.
    run.terminal.type("12Smith");
    run.terminal.press(key::kF1);
    run.terminal.type("NYNY");
    if (keyed) run.terminal.press(key::kEnter);
    run.run();
    ASSERT_TRUE(run.scriptEnded);
    // 60 columns are read although the message takes 28, so any rest of the question to its right
    // would show.
    const std::string row = run.text(23, 1, 60);
    if (keyed) {
      // The menu again, with nothing of either text left on the row.
      EXPECT_EQ(run.text(10, 25, 28), kMenuTitle);
      EXPECT_EQ(row.find("No match"), std::string::npos) << row;
      EXPECT_EQ(row.find("(Y/N)"), std::string::npos) << row;
    } else {
      const std::string message = "No match found.  Hit <Enter>";
      EXPECT_EQ(row, message + std::string(60 - message.size(), ' '));
      EXPECT_EQ(run.cell(23, 1), (Cell{'N', 14, 4}));
    }
  }
}

}  // namespace
}  // namespace merlix::testing
