// The output file prompt of the output menu.
#include <gtest/gtest.h>

#include "platform/error.h"
#include "shell/output_menu.h"
#include "shell/shell_menu.h"
#include "support/fixed_clock.h"
#include "support/host_files.h"
#include "support/memory_printer.h"
#include "support/memory_terminal.h"
#include "support/screen_rows.h"
#include "support/shell_run.h"

namespace merlix::testing {
namespace {

// Drives promptOutputFile with scripted keys and checks what it leaves in the shell state, on the
// screen and on disk. A test queues keys in terminal, calls the prompt on state, then reads the
// results. When the keys run out while the prompt waits, KeyScriptEnded comes out of the call,
// which is how a test stops at a question. state is built from console, clock and printer, so it
// must be declared after them. SetUp points databasePath, the typed spelling, and database, built
// on the host directory, at the same temporary database.
struct OutputFile : ::testing::Test {
  TempDatabase db{kShellFamily};
  MemoryTerminal terminal;
  Console console{TextScreen{}, terminal};
  FixedClock clock{CalendarDate{1995, 1, 15}};
  MemoryPrinter printer;
  ShellState state = startState(console, clock, printer, hostFiles(), defaultDriveMap());
  void SetUp() override {
    state.databasePath = db.typed() + "\\";
    state.database = testing::hostDatabase(db.dir);
  }
};

TEST_F(OutputFile, PromptAtRowEighteenColumnFifteenInTheNormalColours) {
  EXPECT_THROW(promptOutputFile(state), KeyScriptEnded);
  EXPECT_EQ(rowText(console.screen, 18).substr(14, 28), "Location and name of file:  ");
  EXPECT_EQ(cellAt(console.screen, 18, 15), (Cell{'L', 7, 1}));
  // The 28 characters start at column 15 and fill columns 15 to 42, so the cursor rests on the
  // second of the two trailing blanks.
  EXPECT_EQ(console.screen.column, 42);
}

TEST_F(OutputFile, EnterGivesPrintDatInTheDatabaseDirectoryInUpperCase) {
  terminal.type("\r");
  promptOutputFile(state);
  EXPECT_EQ(state.settings.outputTarget, OutputTarget::File);
  EXPECT_EQ(state.settings.outputFileName, db.typed() + "\\PRINT.DAT");
  EXPECT_EQ(state.settings.outputFilePath, db.dir + "PRINT.DAT");
  EXPECT_EQ(rowText(console.screen, 18), std::string(80, ' '));
}

TEST_F(OutputFile, TypedNameIsUpperCasedAndResolvedAsTyped) {
  terminal.type(db.dir + "out.txt\r");
  promptOutputFile(state);
  // The name is folded to upper case, but the path keeps the case typed, which a case-sensitive
  // file system needs to find the file.
  std::string upper = db.typed() + "/OUT.TXT";
  EXPECT_EQ(state.settings.outputFileName, upper);
  EXPECT_EQ(state.settings.outputFilePath, db.dir + "out.txt");
}

TEST_F(OutputFile, DeclinedOverwriteKeepsTheEarlierName) {
  db.writeFile("PRINT.DAT", "earlier worksheets\r\n");
  state.settings.outputFileName = "EARLIER.TXT";
  state.settings.outputFilePath = "/somewhere/EARLIER.TXT";
  // Enter takes the default PRINT.DAT, which exists, so n answers the overwrite question. Name and
  // path must both stay, as they belong together.
  terminal.type("\rn");
  promptOutputFile(state);
  EXPECT_EQ(state.settings.outputFileName, "EARLIER.TXT");
  EXPECT_EQ(state.settings.outputFilePath, "/somewhere/EARLIER.TXT");
  EXPECT_EQ(db.readFile("PRINT.DAT"), "earlier worksheets\r\n");
}

TEST_F(OutputFile, OverwriteQuestionThenYesDeletesTheFile) {
  db.writeFile("PRINT.DAT", "earlier worksheets\r\n");
  terminal.type("\r");
  EXPECT_THROW(promptOutputFile(state), KeyScriptEnded);
  const std::string question = db.typed() + "\\PRINT.DAT already exists.  Overwrite it? (Y/N) ";
  const std::string shown = rowText(console.screen, 18).substr(14) + rowText(console.screen, 19);
  EXPECT_EQ(shown.substr(0, question.size()), question);  // a long name runs on to row 19

  // The first call was abandoned at the question, so the name has to be entered again before Y can
  // answer.
  terminal.type("\rY");
  promptOutputFile(state);
  EXPECT_FALSE(db.has("PRINT.DAT"));
  EXPECT_EQ(state.settings.outputFileName, db.typed() + "\\PRINT.DAT");
}

TEST_F(OutputFile, DeclinedOverwriteWithoutAnyNameAsksAgain) {
  db.writeFile("PRINT.DAT", "earlier worksheets\r\n");
  // No earlier name is set here, so n has nothing to fall back on and the prompt reads a second
  // answer.
  terminal.type("\rn");
  terminal.type(db.dir + "other.txt\r");
  promptOutputFile(state);
  EXPECT_EQ(state.settings.outputFilePath, db.dir + "other.txt");
  EXPECT_TRUE(db.has("PRINT.DAT"));
}

TEST_F(OutputFile, AWildcardMatchIsNeverDeleted) {
  std::filesystem::create_directory(db.dir + "SUB");
  db.writeFile("SUB/X.DAT", "kept");
  // The Y is queued so that an overwrite question, if the pattern led to one, would be answered
  // with yes.
  terminal.type(db.dir + "SUB/*.DAT\rY");
  promptOutputFile(state);
  EXPECT_EQ(db.readFile("SUB/X.DAT"), "kept");
}

TEST_F(OutputFile, ADatabaseFileIsRefusedAndTheNameAskedForAgain) {
  struct Case {
    std::string typed;
    const char* file;
  } cases[] = {
      {db.dir + "INDIV2.DAT", "INDIV2.DAT"},
      {db.dir + "name2.dat", "NAME2.DAT"},  // matched without regard to case
      {db.typed() + "\\MARR2.DAT", "MARR2.DAT"},
      {db.typed() + "\\NOTES2.DAT", "NOTES2.DAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string before = db.readFile(c.file);
    // Guards the comparison below: two empty reads would also be equal.
    ASSERT_FALSE(before.empty());
    // Refused with a message and a key; the name is asked for again.
    terminal.type(c.typed + "\r");
    terminal.press('Y');
    terminal.type("OTHER.TXT\r");
    promptOutputFile(state);
    EXPECT_EQ(db.readFile(c.file), before);
    EXPECT_EQ(state.settings.outputFileName, "OTHER.TXT");
  }
}

}  // namespace
}  // namespace merlix::testing
