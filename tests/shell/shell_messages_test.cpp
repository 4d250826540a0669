// What the shell tells the user when something does not go as planned: where a location
// check looked, why the printer stopped, where a worksheet went, a save or an output file
// that cannot be written; and prompts that leave nothing behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/key_codes.h"
#include "screen/wrapped_text.h"
#include "shell/command_line.h"
#include "shell/configuration.h"
#include "shell/error_screens.h"
#include "shell/location_check.h"
#include "support/host_files.h"
#include "support/screen_compare.h"
#include "support/screen_rows.h"
#include "support/shell_run.h"

namespace merlix::testing {
namespace {

// Puts the shell in front of a directory, printer, settings file or output file that fails it, and
// compares the text and colours it then shows. A test queues keys on a ShellRun and reads the
// screen where they run out; a second run with more keys often shows what follows once the message
// is answered. ReadOnlyBelow passes file calls on to the host but refuses writes below one
// directory, and must be set in run.files before run is called. Several expected screens are taken
// from an undisturbed run, with the message laid over them by withTexts. A few tests call the
// functions that make the texts directly.
std::string padded80(std::string text) {
  // The resize cuts as well as fills, so a text longer than the screen is wide loses its end.
  text.resize(kScreenColumns, ' ');
  return text;
}

// A message from row 18 at column (15 unless told), that goes on at column 1 of row 19 reads as message begins,
// and its first row ends where a word ends. Returns how much of row 19 the message takes.
std::size_t expectBrokenAtABlank(const ShellRun& run, const std::string& message, int column = 15) {
  // Columns count from 1 and string positions from 0: column 15 starts at position 14.
  std::string first = run.row(18).substr(static_cast<std::size_t>(column - 1));
  // On a row of blanks the search gives npos, and npos + 1 is 0, so the whole text is erased
  // instead of failing.
  first.erase(first.find_last_not_of(' ') + 1);
  EXPECT_LT(first.size(), message.size());
  // EXPECT_LT reports but does not stop. Without this return the index below could pass the end of
  // message, and the unsigned subtraction at the end would wrap round.
  if (first.size() >= message.size()) return 0;
  EXPECT_EQ(message[first.size()], ' ') << first;
  // The blank at which the row was broken is not shown on row 19, so it is put back before
  // comparing.
  const std::string joined = first + " " + run.row(19);
  EXPECT_EQ(joined.substr(0, message.size()), message);
  // A message of 100 characters with 60 on row 18 leaves 39 for row 19, the blank between them not
  // counted.
  return message.size() - first.size() - 1;
}

// The host's file system, with every write below one directory refused as on read-only media.
class ReadOnlyBelow : public FileSystem {
 public:
  explicit ReadOnlyBelow(std::string directory) : directory_(std::move(directory)) {}
  // Reading is passed on, so the database still opens and only the writes meet the refusal.
  std::unique_ptr<ReadableFile> openForReading(const std::string& path) const override {
    return host().openForReading(path);
  }
  // The refusal has to come before the host is called; after it, the file would already have been
  // changed.
  void replaceFile(const std::string& path, std::string_view bytes) override {
    refuse(path);
    host().replaceFile(path, bytes);
  }
  std::unique_ptr<AppendingFile> openForAppending(const std::string& path) override {
    refuse(path);
    return host().openForAppending(path);
  }
  // Standard output has no path to compare, so it is passed on without a check.
  std::unique_ptr<AppendingFile> openStandardOutput() override { return host().openStandardOutput(); }
  std::optional<FileIdentity> identify(const std::string& path) const override { return host().identify(path); }
  std::optional<std::string> linkTarget(const std::string& path) const override { return host().linkTarget(path); }
  bool canReadDirectory(const std::string& path) const override { return host().canReadDirectory(path); }
  int directoryReadError(const std::string& path) const override { return host().directoryReadError(path); }
  std::optional<std::vector<DirectoryEntry>> listDirectory(const std::string& path) const override {
    return host().listDirectory(path);
  }
  bool deleteRegularFile(const std::string& path) override {
    refuse(path);
    return host().deleteRegularFile(path);
  }
  int refusals = 0;

 private:
  static FileSystem& host() { return hostFiles(); }
  void refuse(const std::string& path) {
    // This compares text, not directories: a path that reaches the same place by another spelling,
    // such as a link, is let through. The directory should end with its separator, or a neighbour
    // whose name merely begins the same would be refused too.
    if (path.starts_with(directory_)) {
      ++refusals;
      fail(kPermissionDenied, path + ": read-only file system");
    }
  }
  std::string directory_;
};

// --- The location check says where it looked ---

TEST(LocationMessages, TheHostPathLookedInGoesUnderTheMessage) {
  TempDatabase db{kShellFamily};
  TempDir empty{"merlix-empty"};
  TempDir home{"merlix-home"};
  struct Case {
    const char* name;
    std::string typed;
    std::string message;
    std::string tried;
  } cases[] = {
      {"missing directory", db.typed() + "\\NOPE", "The directory you have selected does not exist.",
       "Looked in " + db.dir + "NOPE/ (letters in either case)."},
      {"no database", empty.dir(), "The directory you have selected does not contain a PAF database.",
       "Looked in " + empty.dir() + " (letters in either case)."},
      {"C: is the home directory", "C:\\PAF\\DATA", "The directory you have selected does not exist.",
       "Looked in " + home.dir() + "PAF/DATA/ (letters in either case)."},
      {"a drive that stands for nothing", "A:", "The directory you have selected does not exist.",
       "A: stands for no Linux directory; give it one with --drive A=DIR."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShellRun run(c.typed);
    // C is mapped before run in every case, though one case uses it. A is given no directory here,
    // which the last case relies on.
    run.commandLine.drives.drives['C'] = home.path().string();
    run.run();
    ASSERT_TRUE(run.scriptEnded);
    const std::vector<std::string> rows{c.message, "", "Hit any key to try again.", "", c.tried};
    for (int row = 1; row <= kScreenRows; ++row) {
      const std::size_t i = static_cast<std::size_t>(row - 1);
      // Rows past the five expected ones must be blank, so anything left over from an earlier
      // screen fails the test.
      EXPECT_EQ(run.row(row), padded80(i < rows.size() ? rows[i] : "")) << "row " << row;
    }
  }
}

// The directories are made in small letters and asked for in capitals. The check must find them,
// report the path as it is spelled on the disk, and name the lack of a database as the problem,
// since the directory exists but is empty.
TEST(LocationMessages, TheDirectoryIsFoundInAnyCaseAndAReasonFollowsThePath) {
  TempDir home{"merlix-home"};
  std::filesystem::create_directories(home.path() / "paf" / "data");
  CheckedLocation checked =
      checkDatabaseLocation(hostFiles(), DriveMap{{{'C', home.path().string()}}}, "C:\\PAF\\DATA");
  EXPECT_EQ(checked.problem, LocationProblem::NoDatabase);
  EXPECT_EQ(checked.triedPath, home.dir() + "paf/data/");
  // A reason goes after the closing bracket, behind a colon and before the full stop.
  EXPECT_EQ(triedPathText(checked, "permission denied"),
            "Looked in " + home.dir() + "paf/data/ (letters in either case): permission denied.");
}

// Blanks in front are dropped and blanks at the end kept: " c:\paf  " becomes "C:\PAF  ", and an
// argument of blanks alone becomes empty, as if no directory had been given.
TEST(CommandLineDatabase, LeadingBlanksAreNoPartOfTheDirectory) {
  struct Case {
    std::string argument;
    std::string database;
  } cases[] = {{"  /home/me/paf", "/HOME/ME/PAF"}, {"   ", ""}, {" c:\\paf  ", "C:\\PAF  "}};
  for (const Case& c : cases) {
    // The strings own the characters that argv points to, so storage must stay unchanged and alive
    // until the parser has returned.
    std::vector<std::string> storage{"merlix", c.argument};
    std::vector<char*> argv;
    argv.reserve(storage.size() + 1);
    for (std::string& s : storage) argv.push_back(s.data());
    // A program's argv ends with a null pointer that its count leaves out, hence the 2 passed for
    // three entries.
    argv.push_back(nullptr);
    EXPECT_EQ(parseCommandLine(2, argv.data()).databaseText, c.database) << "[" << c.argument << "]";
  }
  TempDatabase db{kShellFamily};
  ShellRun run("  " + db.typed());
  std::vector<std::string> storage{"merlix", "  " + db.dir};
  std::vector<char*> argv{storage[0].data(), storage[1].data(), nullptr};
  // This replaces the text given to the constructor, so the run starts from what the parser made
  // of the argument.
  run.commandLine.databaseText = parseCommandLine(2, argv.data()).databaseText;
  run.run();
  ASSERT_TRUE(run.scriptEnded);
  EXPECT_EQ(run.text(11, 21, 36), " What is the location of the output?");
}

// --- Printer messages say why ---

TEST(PrinterMessages, TheReasonAndWhatEscapeDoesGoUnderTheMessage) {
  // At 79 characters the reason leaves no room for the sentence about Escape, which moves to a row
  // of its own; the reason then gets no full stop.
  const std::string reason79(79, 'r');
  struct Case {
    std::string reason;
    std::vector<std::string> rows;
  } cases[] = {
      {"", {"Escape gives the worksheet up."}},
      {"CUPS queue LASER is stopped", {"CUPS queue LASER is stopped.  Escape gives the worksheet up."}},
      {reason79, {reason79, "Escape gives the worksheet up."}},
      // A reason longer than a row is shown whole.
      {"lpr: the queue " + std::string(70, 'Q') + " is not accepting jobs",
       {"lpr: the queue", std::string(70, 'Q') + " is not", "accepting jobs", "Escape gives the worksheet up."}},
      // No printer at all: whole, then how to print into a PDF file instead.
      {"no printer found: CUPS has no default printer and there is no /dev/usb/lp0 or /dev/lp0",
       {"no printer found: CUPS has no default printer and there is no /dev/usb/lp0 or", "/dev/lp0.",
        "To print into a PDF file, start merlix with --printer pdf:FILE (or choose D.",
        "Destination on the printer settings screen).", "Escape gives the worksheet up."}},
      {"no printer found: x",
       {"no printer found: x.", "To print into a PDF file, start merlix with --printer pdf:FILE (or choose D.",
        "Destination on the printer settings screen).", "Escape gives the worksheet up."}},
  };
  // Rows break at blanks. In the lpr case "lpr: the queue" has 14 characters, and with a blank and
  // 70 more the row would reach 85, so it breaks there. The next row reaches 77 with " is not",
  // and " accepting" would make it 87.
  for (const Case& c : cases) EXPECT_EQ(printerTrapHelp(c.reason), c.rows) << c.reason;
}

TEST(PrinterMessages, RowTwoOfTheTrapSaysWhyAndAKeyStillRetries) {
  TempDatabase db{kShellFamily};
  // Number 27 has a message of its own about paper; 24 and 70 share the one about a printer that
  // is not on.
  for (int number : {24, 27, 70}) {
    SCOPED_TRACE(number);
    ShellRun run(db.typed());
    // One failure is queued, so the first attempt stops at the message and the retry in the second
    // run gets through.
    run.printer.writeFailures = {number};
    // The keys choose the printer, leave its settings with 0, take item 1 of the starting menu,
    // give RIN 12 and answer Y.
    run.terminal.type(
        "20"
        "1"
        "12\r"
        "Y");
    run.run();
    ASSERT_TRUE(run.scriptEnded);
    const std::string first = number == 27
                                  ? "The printer is out of paper.  Fill it with paper and hit any key to continue."
                                  : "The printer is not on.  Turn it on and hit any key to continue.";
    EXPECT_EQ(run.row(1).substr(0, first.size()), first);
    EXPECT_EQ(run.row(2), padded80("printer failed.  Escape gives the worksheet up."));
    EXPECT_EQ(run.cell(2, 1), (Cell{'p', 14, 4}));
    // The last column is blank but still in the message's colours: they run to the end of the row,
    // past the text.
    EXPECT_EQ(run.cell(2, 80), (Cell{' ', 14, 4}));

    ShellRun retried(db.typed());
    retried.printer.writeFailures = {number};
    // After the same start, "x" retries, the blank ends the pause after the worksheet and "0"
    // leaves the starting menu.
    retried.terminal.type(
        "20"
        "1"
        "12\r"
        "Y"
        "x"
        " "
        "0");
    retried.run();
    EXPECT_EQ(retried.status, 0);
    // The failed attempt must not count as a finished job, nor the retry print the worksheet
    // twice.
    EXPECT_EQ(retried.printer.jobsFinished, 1);
  }
}

// A printer that is not there: the reason whole under the message, and the way to a PDF file.
TEST(PrinterMessages, NoPrinterFoundIsExplainedWhole) {
  TempDatabase db{kShellFamily};
  ShellRun run(db.typed());
  // Here the failure comes when the job is started, not at a write, and carries its own detail
  // text, which the message must show in full.
  run.printer.startFailures = {24};
  run.printer.startFailureDetail =
      "no printer found: CUPS has no default printer and there is no /dev/usb/lp0 or /dev/lp0";
  run.terminal.type(
      "20"
      "1"
      "12\r"
      "Y");
  run.run();
  ASSERT_TRUE(run.scriptEnded);
  EXPECT_EQ(run.row(1).substr(0, 63), "The printer is not on.  Turn it on and hit any key to continue.");
  EXPECT_EQ(run.row(2), padded80("no printer found: CUPS has no default printer and there is no /dev/usb/lp0 or"));
  EXPECT_EQ(run.row(3), padded80("/dev/lp0."));
  EXPECT_EQ(run.row(4), padded80("To print into a PDF file, start merlix with --printer pdf:FILE (or choose D."));
  EXPECT_EQ(run.row(5), padded80("Destination on the printer settings screen)."));
  EXPECT_EQ(run.row(6), padded80("Escape gives the worksheet up."));
  EXPECT_EQ(run.cell(6, 80), (Cell{' ', 14, 4}));
}

// --- Where a worksheet went ---

TEST(WhereItWent, PrintedOnTheQueueOnRowTwentyFive) {
  TempDatabase db{kShellFamily};
  // With an empty queue name the message must leave out the "on" part altogether, not end in a gap
  // before the full stop.
  for (const char* name : {"LASER", ""}) {
    ShellRun run(db.typed());
    run.printer.name = name;
    run.terminal.type(
        "20"
        "1"
        "12\r"
        "Y");
    run.run();
    ASSERT_TRUE(run.scriptEnded);
    EXPECT_EQ(run.row(25), padded80(*name ? "Printed on LASER." : "Printed."));
    EXPECT_EQ(run.cell(25, 1), (Cell{'P', 7, 1}));
    // The pause on row 24 must still be there, with the message on the row below it.
    EXPECT_EQ(run.text(24, 35, 11), "Hit <Enter>");
  }
}

TEST(WhereItWent, WrittenToTheFileOnRowTwelve) {
  TempDatabase db{kShellFamily};
  ShellRun run(db.typed());
  // Enter straight after the 3 accepts the file name the prompt offers, which is PRINT.DAT in the
  // database's directory.
  run.terminal.type(
      "3\r"
      "1"
      "12\r"
      "Y");
  run.run();
  ASSERT_TRUE(run.scriptEnded);
  EXPECT_EQ(run.text(10, 23, 17), "Writing to file: ");
  // The 22 blanks put the text at column 23, under the start of "Writing to file: " on row 10.
  EXPECT_EQ(run.row(12), padded80(std::string(22, ' ') + "Written to " + db.dir + "PRINT.DAT."));
  EXPECT_EQ(run.cell(12, 23), (Cell{'W', 7, 1}));
  EXPECT_TRUE(db.has("PRINT.DAT"));
}

// --- Printer settings that cannot be saved ---

struct UnsavedSettings : ::testing::Test {
  // Members are set up in the order they are declared. The database must stay first, because files
  // and message both read its directory.
  TempDatabase db{kShellFamily};
  ReadOnlyBelow files{db.dir};
  const std::string message = "The printer settings could not be saved in " + db.dir + ": permission denied.";
  const std::string kept = "They are kept until you leave.  Hit any key to continue.";
};

TEST_F(UnsavedSettings, SOrEscapeShowTheReasonUnderTheMenuThenTheScreenAsSaved) {
  // This run saves without hindrance, and its screen is the picture the failing runs are compared
  // with. It has to come before them.
  ShellRun saved(db.typed());
  saved.terminal.type(
      "2"
      "S");
  saved.run();
  ASSERT_TRUE(saved.scriptEnded);
  ASSERT_TRUE(db.has("MERLIX.CFG"));
  // The file from the good save is removed, so the check at the end of the loop shows that a
  // refused save makes none.
  std::filesystem::remove(db.dir + "MERLIX.CFG");

  for (int save : {int('S'), key::kEscape}) {
    SCOPED_TRACE(save);
    ShellRun run(db.typed());
    run.files = &files;
    run.terminal.type("2");
    run.terminal.press(save);
    run.run();
    ASSERT_TRUE(run.scriptEnded);
    // The menu still highlights the item that saved; under it, the message and nothing else.
    // The message broken at blanks, every row but its last blank to the end.
    const std::vector<std::string> rows = wrappedRows(message, 80, 80);
    ASSERT_GE(rows.size(), 2u);
    std::vector<std::tuple<int, int, std::string, ColourPair>> texts;
    // Rows before the last are filled to 80 so that their colours reach the edge; the last keeps
    // its own length. With two rows the message stands on 18 and 19, and the sentence about
    // keeping the settings on 20.
    for (std::size_t i = 0; i < rows.size(); ++i) {
      std::string text = rows[i];
      if (i + 1 < rows.size()) text.resize(80, ' ');
      texts.push_back({18 + static_cast<int>(i), 1, text, kAlertColours});
    }
    texts.push_back({18 + static_cast<int>(rows.size()), 1, kept, kAlertColours});
    const TextScreen expected = withTexts(saved.console.screen, texts);
    for (int row = 1; row <= kScreenRows; ++row) EXPECT_EQ(run.row(row), rowText(expected, row)) << "row " << row;
    // Text is compared on the whole screen, but colours from row 17 down, where the message
    // stands.
    for (int row = 17; row <= kScreenRows; ++row)
      for (int column = 1; column <= kScreenColumns; ++column)
        ASSERT_EQ(run.cell(row, column), cellAt(expected, row, column)) << row << ", " << column;
    // The same run with one more key, which answers the message. The menu must then look as after
    // a good save.
    ShellRun after(db.typed());
    after.files = &files;
    after.terminal.type("2");
    after.terminal.press(save);
    after.terminal.type(" ");
    after.run();
    ASSERT_TRUE(after.scriptEnded);
    // As saved, but for the row that says where the settings were saved.
    ASSERT_EQ(saved.row(18).rfind("Saved in ", 0), 0u);
    expectSameScreen(after.console.screen,
                     withTexts(saved.console.screen, {{18, 1, std::string(79, ' '), kNormalColours}}));
    EXPECT_FALSE(db.has("MERLIX.CFG"));
  }
}

TEST_F(UnsavedSettings, TheyStayInForceOverAnOlderFileWhenTheDirectoryIsChosenAgain) {
  ShellRun run(db.typed());
  run.terminal.type(
      "2"
      "4120"
      "S"
      " "
      "0");  // top margin 120, save fails, proceed
  // The older file is on disk before run is called, with a top margin of 6. Typing only queues
  // keys, so its place between the two type calls does not matter to the shell.
  db.writeFile("MERLIX.CFG",
               "N\r\n 1 \r\n\\015\\   \\   \\   \\   \r\n 1 \r\n\\018\\   \\   \\   \\   \r\n"
               " 6 \r\n 6 \r\n 0 \r\n 0 \r\n 66 \r\n 80 \r\nY\r\n");
  run.files = &files;
  run.terminal.type(
      "4"
      "4"
      "4" +
      db.typed() +
      "\r"
      "2");  // change output, change directory, the same again
  run.run();
  ASSERT_TRUE(run.scriptEnded);
  // This row shows the top margin. Reading the older file again would give 6; 120 shows that the
  // settings kept in memory win over it.
  EXPECT_EQ(run.text(8, 43, 10), "120 lines ");
}

// Through a link to the same directory the kept settings are found as under its own path.
TEST_F(UnsavedSettings, TheyAreKeptForTheDirectoryUnderAnotherSpellingOfItsPath) {
  TempDir elsewhere{"merlix-link"};
  const std::string link = elsewhere.dir() + "family";
  // The settings are kept while the directory goes by its own path and looked for when it goes by
  // the link, so comparing the two paths as text would not find them.
  std::filesystem::create_directory_symlink(db.dir, link);
  db.writeFile("MERLIX.CFG",
               "N\r\n 1 \r\n\\015\\   \\   \\   \\   \r\n 1 \r\n\\018\\   \\   \\   \\   \r\n"
               " 6 \r\n 6 \r\n 0 \r\n 0 \r\n 66 \r\n 80 \r\nY\r\n");
  ShellRun run(db.typed());
  run.files = &files;
  run.terminal.type(
      "2"
      "4120"
      "S"
      " "
      "0");  // top margin 120, save fails, proceed
  run.terminal.type(
      "4"
      "4"
      "4" +
      link +
      "\r"
      "2");  // change output, change directory to the link, printer settings
  run.run();
  ASSERT_TRUE(run.scriptEnded);
  EXPECT_EQ(run.text(8, 43, 10), "120 lines ");

  // A fresh run through the link, with nothing kept in memory. It shows that the link does lead to
  // the older file, so the 120 above cannot have come from the disk.
  ShellRun other(link);
  other.terminal.type("2");
  other.run();
  ASSERT_TRUE(other.scriptEnded);
  EXPECT_EQ(other.text(8, 43, 10), "  6 lines ");  // the older file, in a run without the failed save
}

TEST(ReadOnlyConfiguration, AFileMadeReadOnlyIsNotReplaced) {
  TempDatabase db{kShellFamily};
  const std::string old = configurationText(PrinterSettings{});
  db.writeFile("MERLIX.CFG", old);
  ::chmod((db.dir + "MERLIX.CFG").c_str(), 0444);
  // The directory itself stays writable, so putting a new file in the old one's place could
  // succeed. The refusal has to come from the mode of the file.
  EXPECT_EQ(errorOf([&] { hostFiles().replaceFile(db.dir + "MERLIX.CFG", "new"); }), kPermissionDenied);
  EXPECT_EQ(db.readFile("MERLIX.CFG"), old);

  ShellRun run(db.typed());
  run.terminal.type(
      "2"
      "1"
      "S");  // compressed print on, then save
  run.run();
  ASSERT_TRUE(run.scriptEnded);
  const std::string message = "The printer settings could not be saved in " + db.dir + ": permission denied.";
  // This message starts at column 1, not at 15 as those of the file name prompt do.
  expectBrokenAtABlank(run, message, 1);
  EXPECT_EQ(db.readFile("MERLIX.CFG"), old);
  // A refused save must not leave a temporary file beside the old one.
  for (const auto& entry : std::filesystem::directory_iterator(db.dir))
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

// --- An output file that cannot be written is asked for again ---

TEST(UnwritableOutput, TheDefaultOnReadOnlyMediaNamesThePathAndTheReason) {
  TempDatabase db{kShellFamily};
  TempDir elsewhere{"merlix-out"};
  ReadOnlyBelow files{db.dir};
  // This run stops at the prompt with no file system set, and gives the picture that the later
  // screens are measured against.
  ShellRun prompt(db.typed());
  prompt.terminal.type("3");
  prompt.run();
  ASSERT_TRUE(prompt.scriptEnded);

  ShellRun run(db.typed());
  run.files = &files;
  run.terminal.type("3\r");
  run.run();
  ASSERT_TRUE(run.scriptEnded);
  const std::string message =
      db.dir + "PRINT.DAT can not be written: permission denied.  Hit any key and name another file.";
  // The helper returns how far the message reaches into row 19. From there on the row must be as
  // it was at the prompt, so the message covers no more than its own length.
  const std::size_t onRow19 = expectBrokenAtABlank(run, message);
  EXPECT_EQ(run.row(19).substr(onRow19), prompt.row(19).substr(onRow19));

  ShellRun again(db.typed());
  again.files = &files;
  again.terminal.type(
      "3\r"
      " ");
  again.run();
  ASSERT_TRUE(again.scriptEnded);
  // Row 18 blank with the prompt again, and what was under it as it was.
  expectSameScreen(again.console.screen,
                   withTexts(prompt.console.screen, {{18, 1, std::string(80, ' '), kNormalColours},
                                                     {18, 15, "Location and name of file: ", kNormalColours}}));

  // Once the message is answered, a name outside the refused directory is accepted and the shell
  // goes on to the next menu.
  ShellRun other(db.typed());
  other.files = &files;
  other.terminal.type(
      "3\r"
      " " +
      elsewhere.dir() + "out.txt\r");
  other.run();
  ASSERT_TRUE(other.scriptEnded);
  EXPECT_EQ(other.text(10, 25, 28), "Identify Starting Individual");
  EXPECT_FALSE(std::filesystem::exists(elsewhere.dir() + "out.txt"));  // made when a worksheet is
  EXPECT_FALSE(db.has("PRINT.DAT"));
}

// Here the host's own file system gives the reason: the typed path goes through a directory that
// was never made, and no write is refused artificially.
TEST(UnwritableOutput, AMissingDirectoryIsAskedForAgain) {
  TempDatabase db{kShellFamily};
  ShellRun run(db.typed());
  run.terminal.type("3" + db.dir + "none/OUT.TXT\r");
  run.run();
  ASSERT_TRUE(run.scriptEnded);
  const std::string message = db.dir + "none/OUT.TXT can not be written: no such file or directory.";
  expectBrokenAtABlank(run, message);
}

}  // namespace
}  // namespace merlix::testing

namespace merlix::testing {
namespace {

// A: maps nowhere: the name is refused at the prompt and asked for again; the program goes on.
TEST(UnwritableOutput, ANameOnADriveThatMapsNowhereIsAskedForAgain) {
  TempDatabase db{kShellFamily};
  ShellRun run(db.typed());
  run.terminal.type("3A:OUT.TXT\r");
  run.run();
  ASSERT_TRUE(run.scriptEnded);
  // These 66 characters fill columns 15 to 80 exactly, so the blank before "another" falls at the
  // break and row 19 starts with the word itself.
  EXPECT_EQ(run.text(18, 15, 66), "A:OUT.TXT can not be written: no such drive.  Hit any key and name");
  EXPECT_EQ(run.text(19, 1, 12), "another file");

  ShellRun again(db.typed());
  // The blank answers the message, and "x" with Enter then names a file without a drive, which is
  // accepted.
  again.terminal.type("3A:OUT.TXT\r x\r");
  again.run();
  ASSERT_TRUE(again.scriptEnded);
  EXPECT_EQ(again.status, -1);  // still running
  EXPECT_EQ(again.text(10, 25, 28), "Identify Starting Individual");
}

TEST(UnwritableOutput, ALoopOfLinksIsNamedAsOne) {
  TempDatabase db{kShellFamily};
  // Each link points to the other, so following either never arrives at a directory.
  std::filesystem::create_symlink(db.dir + "loop2", db.dir + "loop1");
  std::filesystem::create_symlink(db.dir + "loop1", db.dir + "loop2");
  ShellRun run(db.typed());
  run.terminal.type("3" + db.dir + "loop1/OUT.TXT\r");
  run.run();
  ASSERT_TRUE(run.scriptEnded);
  const std::string message = db.dir + "loop1/OUT.TXT can not be written: a loop of symbolic links.";
  EXPECT_EQ((run.row(18).substr(14) + run.row(19)).substr(0, message.size()), message);
}

// --- Control bytes in a path are shown, never sent to the terminal ---

std::string withoutBlanks(std::string text) {
  std::erase(text, ' ');
  return text;
}

// The database reached through a directory whose name holds an escape sequence: every message
// that repeats the path shows those bytes as visible escapes.
TEST(VisibleControlBytes, MessagesThatRepeatAPathShowControlBytesAsEscapes) {
  TempDatabase db{kShellFamily};
  TempDir scratch{"merlix-odd"};
  // The hex escape \x1b ends at the bracket because that is no hex digit; a digit or a letter from
  // a to f put there would become part of the escape.
  const std::string oddName = "D\x1b]0;X\x07";
  // The doubled backslashes stand for single ones on the screen: byte 1b is shown as \e and byte
  // 07 as \x07.
  const std::string shown = "D\\e]0;X\\x07";
  // The link gives a real database a name with control bytes in it, so the shell can open it and
  // go on to the later messages.
  std::filesystem::create_directory_symlink(db.dir, scratch.path() / oddName);
  const std::string typed = scratch.dir() + oddName;
  struct Case {
    const char* name;
    std::string typed;
    std::string keys;
    bool printDatExists;
    int row;
    std::string expected;
  } cases[] = {
      {"the place looked in", typed + "\\NOPE", "", false, 5,
       "Looked in " + scratch.dir() + shown + "/NOPE/ (letters in either case)."},
      {"written to", typed, "3\r112\rY", false, 12,
       std::string(22, ' ') + "Written to " + scratch.dir() + shown + "/PRINT.DAT."},
      {"already exists", typed, "3\r", true, 18, shown + "\\PRINT.DAT already exists."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An older PRINT.DAT is what makes the prompt say that the file already exists.
    if (c.printDatExists) db.writeFile("PRINT.DAT", "old");
    ShellRun run(c.typed);
    run.terminal.type(c.keys);
    run.run();
    ASSERT_TRUE(run.scriptEnded);
    // A long path breaks the message over the next rows: it is read across them, blanks aside.
    std::string across;
    // Up to three rows are joined, without going past the last row of the screen. Blanks are then
    // dropped on both sides, so neither the filling of the rows nor the place of a break matters.
    for (int row = c.row; row <= std::min(c.row + 2, kScreenRows); ++row) across += run.row(row);
    EXPECT_NE(withoutBlanks(across).find(withoutBlanks(c.expected)), std::string::npos) << across;
    // The whole screen is searched, not just the message, since the path could show up raw
    // elsewhere.
    for (int row = 1; row <= kScreenRows; ++row)
      EXPECT_EQ(run.row(row).find_first_of("\x1b\x07"), std::string::npos) << "row " << row;
    // The second case writes this file and the third makes it beforehand, so it is removed to let
    // the next case start without it. Removing a file that is not there does no harm.
    std::filesystem::remove(db.dir + "PRINT.DAT");
  }
}

}  // namespace
}  // namespace merlix::testing
