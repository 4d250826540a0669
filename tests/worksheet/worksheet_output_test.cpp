/*
 * Drives a WorksheetOutput to the printer, a file and the screen and compares what arrives with
 * bytes or rows written out by hand. A test fills the settings and the devices, then keeps one
 * order: openOutput, the writes, closeOutput, unless a fault ends it earlier. The devices are
 * handed over as pointers, so they are declared before the output that uses them. The printer
 * cases sit in a table that is run for three ways of printing. Two counters explain most of their
 * bytes: column decides margin and wrapping, linesOnPage decides where a page ends.
 */
#include "worksheet/worksheet_output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/error.h"
#include "shell/worksheet_messages.h"
#include "support/device_nodes.h"
#include "support/fixed_clock.h"
#include "support/host_files.h"
#include "support/host_text.h"
#include "support/memory_printer.h"
#include "support/memory_terminal.h"
#include "support/screen_rows.h"
#include "support/temp_dir.h"

namespace merlix {
namespace {

using merlix::testing::hostFiles;

const FixedClock kClock{CalendarDate{1995, 3, 5}};

// Gives n bare line ends, the form in which a top margin of n lines reaches the printer.
std::string lines(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += "\r\n";
  return text;
}

using merlix::testing::readFile;

// One row of the printer table: setup changes the default settings and may be null, body writes
// between openOutput and closeOutput, and expected is the complete job, with the form feed and
// line end that closing adds.
struct PrinterCase {
  const char* name;
  std::function<void(PrinterSettings&)> setup;
  std::function<void(WorksheetOutput&)> body;
  std::string expected;
};

// gtest finds this by argument-dependent lookup and prints the case's name in place of the raw
// bytes of the struct.
void PrintTo(const PrinterCase& c, std::ostream* out) { *out << c.name; }

// sheets: the output draws the sheets as well, each character on its own way; holds: the
// printer keeps its bytes itself, as a printer file does.
std::string printed(const PrinterCase& c, bool sheets = false, bool holds = false) {
  WorksheetSettings settings;
  settings.outputTarget = OutputTarget::Printer;
  if (c.setup) c.setup(settings.printer);
  MemoryPrinter printer;
  printer.holds = holds;
  PrintedPages drawn;
  WorksheetDevices devices{.clock = kClock, .printer = &printer, .printedPages = sheets ? &drawn : nullptr};
  WorksheetOutput out{settings, devices};
  openOutput(out);
  c.body(out);
  closeOutput(out);
  // Closing ends the job once, whatever the body wrote and however often the page broke.
  EXPECT_EQ(printer.jobsFinished, 1);
  return printer.bytes;
}

// The numbers are columns counted from 1, and 0 lets a piece start where the line stands. "RIN:
// 12345 " takes 12 columns, so 7 blanks follow before "Sex: M" in column 20. The last piece ends
// in column 79, one short of the width, so the line does not wrap.
const std::vector<TabbedPiece> kIdentification{
    {0, "RIN:  12345 "}, {20, "Sex: M"}, {30, "Soundex: S530"}, {50, "ID: 0123456789"}, {69, "05 Mar 1995"}};

// The second argument of writeTitle is the text to print, with its indent; the third is the bare
// title, which names the print job.
void titleAndLine(WorksheetOutput& out) {
  writeTitle(out, "   Title", "Title");
  writeWorksheetLine(out, "x");
}

// Reading an expected value: top margin lines, the title, the empty line that a printed title
// brings with it, the body's lines, then the form feed. A file and the screen get no empty line
// after the title.
const PrinterCase kPrinterCases[] = {
    {"DefaultSettings", nullptr, titleAndLine, lines(6) + "   Title\r\n\r\nx\r\n\x0c\r\n"},
    {"TopMarginZero", [](PrinterSettings& p) { p.topMargin = 0; }, titleAndLine, "   Title\r\n\r\nx\r\n\x0c\r\n"},
    {"LeftMarginOneAddsNoBlank",
     [](PrinterSettings& p) {
       // The margin is the column where text starts, so n means n - 1 blanks and 1 means none.
       p.leftMargin = 1;
       p.topMargin = 0;
     },
     [](WorksheetOutput& out) {
       titleAndLine(out);
       writeBlank(out);
     },
     "   Title\r\n\r\nx\r\n\r\n\x0c\r\n"},
    {"LeftMarginFiveAddsFourBlanksToTextLinesOnly",
     [](PrinterSettings& p) {
       // Four blanks go before text and add to the title's own three, which makes seven. A blank
       // line and an empty worksheet line get none, so no line consists of trailing blanks.
       p.leftMargin = 5;
       p.topMargin = 1;
     },
     [](WorksheetOutput& out) {
       titleAndLine(out);
       writeBlank(out);
       writeWorksheetLine(out, "");
     },
     "\r\n       Title\r\n\r\n    x\r\n\r\n\r\n\x0c\r\n"},
    {"LineOfExactlyTheWidthGetsAnExtraLineEnd", [](PrinterSettings& p) { p.topMargin = 0; },
     [](WorksheetOutput& out) {
       // Reaching column 80 ends the printed line at once. The line's own end then follows, so 80
       // characters leave an empty line behind them, while 83 break into 80 and 3. The screen
       // target differs here: a filled row brings no empty one.
       writeTitle(out, "T", "T");
       writeWorksheetLine(out, std::string(80, 'a'));
       writeWorksheetLine(out, std::string(83, 'b'));
     },
     "T\r\n\r\n" + std::string(80, 'a') + "\r\n\r\n" + std::string(80, 'b') + "\r\nbbb\r\n\x0c\r\n"},
    {"Width132DoesNotWrapAHundredBytes",
     [](PrinterSettings& p) {
       p.topMargin = 0;
       p.paperWidth = 132;
     },
     [](WorksheetOutput& out) {
       writeTitle(out, "T", "T");
       writeWorksheetLine(out, std::string(100, 'a'));
     },
     "T\r\n\r\n" + std::string(100, 'a') + "\r\n\x0c\r\n"},
    {"RightMarginNeverNarrowsBelowEighty",
     [](PrinterSettings& p) {
       // Taken off the 80 columns, a right margin of 10 would leave 70 and break the 75
       // characters; they stay on one line.
       p.topMargin = 0;
       p.rightMargin = 10;
     },
     [](WorksheetOutput& out) {
       writeTitle(out, "T", "T");
       writeWorksheetLine(out, std::string(75, 'a'));
     },
     "T\r\n\r\n" + std::string(75, 'a') + "\r\n\x0c\r\n"},
    {"IdentificationLineFillsItsColumns", [](PrinterSettings& p) { p.topMargin = 0; },
     [](WorksheetOutput& out) {
       writeTitle(out, "T", "T");
       writeTabbedLine(out, kIdentification);
     },
     "T\r\n\r\nRIN:  12345        Sex: M    Soundex: S530       ID: 0123456789     05 Mar 1995\r\n\x0c\r\n"},
    {"LeftMarginEightKeepsSexOnTheLine",
     [](PrinterSettings& p) {
       // Tab columns count from the paper's edge, not from the margin. Seven blanks and the 12
       // characters of the RIN piece end in column 19, so column 20 is still free for "Sex: M".
       p.topMargin = 0;
       p.leftMargin = 8;
     },
     [](WorksheetOutput& out) {
       writeTabbedLine(out, std::vector<TabbedPiece>(kIdentification.begin(), kIdentification.begin() + 2));
     },
     "       RIN:  12345 Sex: M\r\n\x0c\r\n"},
    {"LeftMarginNineMovesSexToTheNextLine",
     [](PrinterSettings& p) {
       // One blank more puts the RIN piece's end in column 20. The tab is already passed, so the
       // line ends and "Sex: M" goes to column 20 of the next one, after 19 blanks.
       p.topMargin = 0;
       p.leftMargin = 9;
     },
     [](WorksheetOutput& out) {
       writeTabbedLine(out, std::vector<TabbedPiece>(kIdentification.begin(), kIdentification.begin() + 2));
     },
     "        RIN:  12345 \r\n" + std::string(19, ' ') + "Sex: M\r\n\x0c\r\n"},
    {"CompressedWithCountZeroSendsNothing",
     [](PrinterSettings& p) {
       p.topMargin = 0;
       p.compressed = true;
       p.compressedOnCount = 0;
       p.compressedOffCount = 0;
     },
     titleAndLine, "   Title\r\n\r\nx\r\n\x0c\r\n"},
    {"CompressedWithCountThreeSendsThreeBytesAndPrintableOnesMoveTheColumn",
     [](PrinterSettings& p) {
       // The first three codes go out after the title and its empty line. Bytes 27 and 15 leave
       // the column alone but '!' takes one, so 3 blanks instead of 4 reach the margin before "x".
       // The off count of 2 sends 18 and also 255: a 255 within the count is a byte like the
       // others.
       p.topMargin = 0;
       p.leftMargin = 5;
       p.compressed = true;
       p.compressedOnCodes = {27, '!', 15, 'Z', 'Z'};
       p.compressedOnCount = 3;
       p.compressedOffCodes = {18, 255, 255, 255, 255};
       p.compressedOffCount = 2;
     },
     titleAndLine, "       Title\r\n\r\n\x1b!\x0f   x\r\n\x12\xff\x0c\r\n"},
    {"CompressedCodesOffWhenCompressedIsOff",
     [](PrinterSettings& p) {
       p.topMargin = 0;
       p.compressed = false;
       p.compressedOnCount = 3;
     },
     titleAndLine, "   Title\r\n\r\nx\r\n\x0c\r\n"},
    {"SevenLineBlockAtFiftyThreeStartsANewPage", nullptr,
     [](WorksheetOutput& out) {
       // writeTitle sets the count to the top margin plus 12, here 18. Writing lines does not
       // change it; startBlock adds the size it is given. 18 + 35 = 53, and 53 + 7 = 60 reaches
       // the limit of 66 - 6, so the page breaks first and the count restarts at 6 + 7 = 13.
       writeTitle(out, "T", "T");
       EXPECT_EQ(out.linesOnPage, 18);
       startBlock(out, 35);
       writeWorksheetLine(out, "a");
       startBlock(out, 7);
       writeWorksheetLine(out, "b");
       EXPECT_EQ(out.linesOnPage, 13);
     },
     lines(6) + "T\r\n\r\na\r\n\x0c\r\n" + lines(6) + "b\r\n\x0c\r\n"},
    {"SixLineBlockAtFiftyThreeStaysOnThePage", nullptr,
     [](WorksheetOutput& out) {
       // 53 + 6 = 59 stays below the limit of 60, so the block fits and no form feed is sent.
       writeTitle(out, "T", "T");
       startBlock(out, 35);
       startBlock(out, 6);
       writeWorksheetLine(out, "b");
       EXPECT_EQ(out.linesOnPage, 59);
     },
     lines(6) + "T\r\n\r\nb\r\n\x0c\r\n"},
    {"CountedLinesBreakThePageWhenTheyReachTheLimit",
     [](PrinterSettings& p) {
       // The limit is 16 - 2 = 14 and the title brings the count to 12. The second countLines
       // reaches 14 and breaks the page. The lines it counts are already on the old page, so the
       // new count is the bare top margin, 0, where startBlock would carry its block over.
       p.topMargin = 0;
       p.paperHeight = 16;
       p.bottomMargin = 2;
     },
     [](WorksheetOutput& out) {
       writeTitle(out, "T", "T");
       countLines(out, 1);
       writeWorksheetLine(out, "a");
       countLines(out, 1);
       EXPECT_EQ(out.linesOnPage, 0);
       writeWorksheetLine(out, "b");
     },
     "T\r\n\r\na\r\n\x0c\r\nb\r\n\x0c\r\n"},
    {"NotesCharactersGetTheMarginAlsoAfterAWrap",
     [](PrinterSettings& p) {
       // Two margin blanks and 78 characters fill the 80 columns; the 79th character starts a new
       // line and gets the margin again.
       p.topMargin = 0;
       p.leftMargin = 3;
     },
     [](WorksheetOutput& out) {
       for (int i = 0; i < 79; ++i) writeChar(out, 'c');
       endLine(out);
     },
     "  " + std::string(78, 'c') + "\r\n  c\r\n\x0c\r\n"},
    {"ControlBytesDoNotMoveTheColumnAndCarriageReturnResetsIt",
     [](PrinterSettings& p) {
       // The margin is written when a character comes at column 0. Three blanks and 'a' give
       // column 4, byte 7 leaves it there, and byte 13 sets it to 0, so 'b' is preceded by the
       // margin once more.
       p.topMargin = 0;
       p.leftMargin = 4;
     },
     [](WorksheetOutput& out) {
       writeChar(out, 'a');
       writeChar(out, 7);
       EXPECT_EQ(out.column, 4);
       writeChar(out, 13);
       EXPECT_EQ(out.column, 0);
       writeChar(out, 'b');
       endLine(out);
     },
     "   a\x07\r   b\r\n\x0c\r\n"},
    {"MarginWiderThanTheLineIsTheLineWidth",
     [](PrinterSettings& p) {
       // A margin of 200 is cut to the 80 columns: 79 blanks, then "x" in the last column, which
       // fills the line and brings the extra line end.
       p.topMargin = 0;
       p.leftMargin = 200;
     },
     [](WorksheetOutput& out) { writeWorksheetLine(out, "x"); }, std::string(79, ' ') + "x\r\n\r\n\x0c\r\n"},
    {"ControlBytesInALineJustShortOfTheWidthTakeNoColumn",
     [](PrinterSettings& p) {
       // With two margin blanks, 77 characters end in column 79 and 78 fill the line, which adds
       // an empty one. The carriage return inside the first line is not followed by a second
       // margin, unlike one sent through writeChar.
       p.topMargin = 0;
       p.leftMargin = 3;
     },
     [](WorksheetOutput& out) {
       writeTitle(out, "T", "T");
       writeWorksheetLine(out, std::string(60, 'a') + "\x07\r" + std::string(7, 'b'));
       writeWorksheetLine(out, std::string(77, 'c'));
       writeWorksheetLine(out, std::string(78, 'd'));
     },
     "  T\r\n\r\n  " + std::string(60, 'a') + "\x07\r" + std::string(7, 'b') + "\r\n  " + std::string(77, 'c') +
         "\r\n  " + std::string(78, 'd') + "\r\n\r\n\x0c\r\n"},
    {"ALineAfterCharactersPastTheMarginStartsANewLine",
     [](PrinterSettings& p) {
       // writeChars leaves the line open, so writeWorksheetLine ends it first; otherwise "x" would
       // stand right behind "abcd".
       p.topMargin = 0;
       p.leftMargin = 4;
     },
     [](WorksheetOutput& out) {
       writeTitle(out, "T", "T");
       writeChars(out, "abcd");
       writeWorksheetLine(out, "x");
     },
     "   T\r\n\r\n   abcd\r\n   x\r\n\x0c\r\n"},
};

class PrinterOutput : public ::testing::TestWithParam<PrinterCase> {};

TEST_P(PrinterOutput, SendsTheBytesOfThePrintedPage) { EXPECT_EQ(printed(GetParam()), GetParam().expected); }

// Lines that go into the buffer whole and lines put together character by character (as they
// are when the sheets are drawn) are the same bytes, to a printer that holds them or not.
TEST_P(PrinterOutput, SendsTheSameBytesWhenTheSheetsAreDrawnOrThePrinterHoldsThem) {
  EXPECT_EQ(printed(GetParam(), true), GetParam().expected);
  EXPECT_EQ(printed(GetParam(), false, true), GetParam().expected);
}

// The case names become part of the test names, so they must be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, PrinterOutput, ::testing::ValuesIn(kPrinterCases),
                         [](const ::testing::TestParamInfo<PrinterCase>& entry) { return entry.param.name; });

// Long enough to cross a page: the count goes from 18 by sevens to 53, the sixth block would reach
// 60 and starts page two at 13, and the last one ends at 55.
void fullPrintedWorksheet(WorksheetOutput& out) {
  writeTitle(out, "  Worksheet", "Worksheet");
  writeTabbedLine(out, kIdentification);
  for (int i = 0; i < 12; ++i) {
    startBlock(out, 7);
    writeWorksheetLine(out, "line " + std::to_string(i));
    writeBlank(out);
  }
}

// Prints the full worksheet on a printer that takes its errors from the two queues, where 0 stands
// for a call that succeeds. The trap counts and returns, and returning asks for another try. The
// titles are compared as a whole list, so a job whose start failed once must still be recorded
// once.
std::string printWithFailures(std::deque<int> writeFailures, std::deque<int> startFailures, int* traps) {
  WorksheetSettings settings;
  settings.outputTarget = OutputTarget::Printer;
  settings.printer.compressed = true;
  MemoryPrinter printer;
  printer.writeFailures = std::move(writeFailures);
  printer.startFailures = std::move(startFailures);
  // A failing write may already have taken some bytes. A retry that began the piece again would
  // then print them twice, which the comparison of the streams would show.
  printer.acceptBeforeFailure = 3;
  WorksheetDevices devices{.clock = kClock, .printer = &printer, .printerTrap = [traps](int) { ++*traps; }};
  WorksheetOutput out{settings, devices};
  openOutput(out);
  fullPrintedWorksheet(out);
  closeOutput(out);
  EXPECT_EQ(printer.titles, std::deque<std::string>{"Worksheet"});
  return printer.bytes;
}

TEST(PrinterOutputFailures, RetriedPiecesGiveTheCompleteStreamOnce) {
  int noTraps = 0;
  std::string clean = printWithFailures({}, {}, &noTraps);
  ASSERT_EQ(noTraps, 0);
  int traps = 0;
  // The four non-zero write errors and the one start error make the five traps expected below.
  std::string retried = printWithFailures({0, 24, 24, 0, 27, 0, 0, 0, 24}, {27}, &traps);
  EXPECT_EQ(traps, 5);
  EXPECT_EQ(retried, clean);
}

// A printer that holds its bytes gets the worksheet in one piece at its end; any other gets each
// block of lines as its page test comes, so that a failure shows while the paper is there.
TEST(PrinterOutputBlocks, APrinterThatHoldsItsBytesGetsThemAtTheEndOfTheJob) {
  for (const bool holds : {false, true}) {
    WorksheetSettings settings;
    settings.outputTarget = OutputTarget::Printer;
    settings.printer.compressed = true;
    MemoryPrinter printer;
    printer.holds = holds;
    WorksheetDevices devices{.clock = kClock, .printer = &printer};
    WorksheetOutput out{settings, devices};
    openOutput(out);
    fullPrintedWorksheet(out);
    // Read before closeOutput, because closing writes as well.
    const int callsBeforeTheEnd = printer.writeCalls;
    closeOutput(out);
    int traps = 0;
    EXPECT_EQ(printer.bytes, printWithFailures({}, {}, &traps)) << holds;
    if (holds) {
      EXPECT_EQ(callsBeforeTheEnd, 0);
      EXPECT_EQ(printer.writeCalls, 1);
    } else {
      // At least one call for each of the twelve startBlock calls.
      EXPECT_GE(callsBeforeTheEnd, 12);
    }
  }
}

TEST(PrinterOutputFailures, WithoutATrapTheFailurePropagates) {
  WorksheetSettings settings;
  settings.outputTarget = OutputTarget::Printer;
  MemoryPrinter printer;
  // No printerTrap is set, so there is no one to ask for a retry and the error comes out of the
  // write that met it.
  printer.writeFailures = {24};
  WorksheetDevices devices{.clock = kClock, .printer = &printer};
  WorksheetOutput out{settings, devices};
  openOutput(out);
  try {
    writeTitle(out, "T", "T");
    FAIL() << "no error";
  } catch (const MerlixError& error) {
    EXPECT_EQ(error.number, 24);
  }
}

TEST(PrinterOutputFailures, OtherPrinterFaultsAreNotRetried) {
  WorksheetSettings settings;
  settings.outputTarget = OutputTarget::Printer;
  MemoryPrinter printer;
  // The trap is asked for 24 and 27 in the tests around this one; 25 passes it by and leaves
  // writeTitle as an exception.
  printer.writeFailures = {25};
  int traps = 0;
  WorksheetDevices devices{.clock = kClock, .printer = &printer, .printerTrap = [&](int) { ++traps; }};
  WorksheetOutput out{settings, devices};
  openOutput(out);
  EXPECT_THROW(writeTitle(out, "T", "T"), MerlixError);
  EXPECT_EQ(traps, 0);
}

TEST(PrinterOutputFailures, AbandoningAtTheTrapLeavesTheWorksheet) {
  WorksheetSettings settings;
  settings.outputTarget = OutputTarget::Printer;
  MemoryPrinter printer;
  printer.writeFailures = {27};
  // An exception thrown by the trap is the way to give up: it passes through writeTitle unchanged,
  // and the output is left without closeOutput.
  WorksheetDevices devices{.clock = kClock, .printer = &printer, .printerTrap = [](int) { throw OutputAbandoned{}; }};
  WorksheetOutput out{settings, devices};
  openOutput(out);
  EXPECT_THROW(writeTitle(out, "T", "T"), OutputAbandoned);
}

class FileOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.outputTarget = OutputTarget::File;
    settings.outputFileName = "print.dat";
    settings.outputFilePath = dir + "PRINT.DAT";
    settings.printer.leftMargin = 5;  // printer settings do not touch a file
    settings.printer.compressed = true;
  }

  // Writes one short worksheet. The last 'n' has no line end, so whatever the closing or the next
  // worksheet adds would show directly behind it.
  void writeOne(const WorksheetDevices& devices, const std::string& title) {
    WorksheetOutput out{settings, devices};
    out.databaseDirectory = &databaseDirectory;
    openOutput(out);
    writeTitle(out, "  " + title, title);
    writeTabbedLine(out, kIdentification);
    startBlock(out, 7);
    writeWorksheetLine(out, "line");
    writeChar(out, 'n');
    closeOutput(out);
  }

  testing::TempDir scratch{"merlix-output"};
  // Initialised from scratch, so it has to stay declared after it.
  std::string dir = scratch.dir();
  WorksheetSettings settings;
  std::string databaseDirectory;  // the database's, whose files the output never writes
};

TEST_F(FileOutput, WorksheetsAreAppendedBackToBack) {
  WorksheetDevices devices{.clock = kClock, .files = &hostFiles()};
  writeOne(devices, "One");
  writeOne(devices, "Two");
  const std::string id = "RIN:  12345        Sex: M    Soundex: S530       ID: 0123456789     05 Mar 1995\r\n";
  // The second opening appends, and closing adds nothing: "n" meets "  Two". The margin, the
  // compressed codes, the form feed and the empty line after the title are absent from a file.
  EXPECT_EQ(readFile(settings.outputFilePath), "  One\r\n" + id + "line\r\nn  Two\r\n" + id + "line\r\nn");
}

TEST_F(FileOutput, StatusLinesGoOnTheConsole) {
  MemoryTerminal terminal;
  Console console{TextScreen{}, terminal};
  WorksheetDevices devices{.clock = kClock, .files = &hostFiles(), .fileStatus = fileStatusOn(console)};
  writeOne(devices, "Worksheet for Ann SMITH");
  // rowText is cut by an index from 0, cellAt counts columns from 1: index 22 and column 23 are
  // the same cell.
  EXPECT_EQ(rowText(console.screen, 10).substr(22, 26), "Writing to file: PRINT.DAT");
  EXPECT_EQ(cellAt(console.screen, 10, 23), (Cell{'W', 14, 4}));
  EXPECT_EQ(rowText(console.screen, 15).substr(28, 23), "Worksheet for Ann SMITH");
  // The 23 characters start in column 29; the blank before them belongs to the status text and has
  // its colours.
  EXPECT_EQ(cellAt(console.screen, 15, 28), (Cell{' ', 7, 0}));
  // The status colours do not stay behind as the screen's current ones.
  EXPECT_EQ(console.screen.fg, 7);
  EXPECT_EQ(console.screen.bg, 1);
}

TEST_F(FileOutput, EachWorksheetsStatusReachesTheTerminalWhileTheListIsWritten) {
  // Takes down the two status rows whenever the screen is presented, since the final screen would
  // show the last worksheet alone.
  struct ShownRows : MemoryTerminal {
    std::vector<std::string> shown;
    void present(const TextScreen& screen) override {
      shown.push_back(rowText(screen, 10).substr(22, 26) + "|" + rowText(screen, 15).substr(35, 8));
      MemoryTerminal::present(screen);
    }
  } terminal;
  Console console{TextScreen{}, terminal};
  WorksheetDevices devices{.clock = kClock, .files = &hostFiles(), .fileStatus = fileStatusOn(console)};
  writeOne(devices, "Ann BELL");
  writeOne(devices, "Ben BELL");
  EXPECT_EQ(terminal.shown,
            (std::vector<std::string>{"Writing to file: PRINT.DAT|Ann BELL", "Writing to file: PRINT.DAT|Ben BELL"}));
}

TEST_F(FileOutput, ALongBareTitleStartsInColumnOne) {
  MemoryTerminal terminal;
  Console console{TextScreen{}, terminal};
  WorksheetDevices devices{.clock = kClock, .files = &hostFiles(), .fileStatus = fileStatusOn(console)};
  // Titles are centred at 40 less half their length: 8 characters start in column 36. For 82 that
  // would be -1, so column 1 is used and the row shows 80 of the 82.
  writeOne(devices, std::string(82, 'L'));
  EXPECT_EQ(rowText(console.screen, 15), std::string(80, 'L'));
}

TEST_F(FileOutput, AStreamTakesTheBytesInsteadOfAFile) {
  std::ostringstream stream;
  // With a stream set and no file system given, the output path is not touched.
  WorksheetDevices devices{.clock = kClock, .fileStream = &stream};
  writeOne(devices, "One");
  EXPECT_EQ(stream.str().substr(0, 7), "  One\r\n");
  EXPECT_FALSE(std::filesystem::exists(settings.outputFilePath));
}

TEST_F(FileOutput, AFullDiskIsErrorSixtyOne) {
  const std::optional<std::string> full = testing::makeDeviceNode(scratch.path(), testing::DeviceNode::full, "full");
  if (!full) GTEST_SKIP() << "no device node can be made in " << dir;
  // The device can be opened but takes no bytes. The try block holds the whole of writeOne,
  // closing included, so it does not matter at which step the error shows.
  settings.outputFilePath = *full;
  WorksheetDevices devices{.clock = kClock, .files = &hostFiles()};
  try {
    writeOne(devices, "One");
    FAIL() << "no error";
  } catch (const MerlixError& error) {
    EXPECT_EQ(error.number, 61);
  }
}

TEST_F(FileOutput, AFileThatCannotBeOpenedReportsItsErrno) {
  // The directory "missing" does not exist and the output does not create it.
  settings.outputFilePath = dir + "missing/PRINT.DAT";
  WorksheetDevices devices{.clock = kClock, .files = &hostFiles()};
  try {
    writeOne(devices, "One");
    FAIL() << "no error";
  } catch (const MerlixError& error) {
    EXPECT_EQ(error.number, 53);
  }
}

TEST_F(FileOutput, ADatabaseFileIsNeverWritten) {
  databaseDirectory = dir;
  { std::ofstream(dir + "INDIV2.DAT", std::ios::binary) << "header"; }
  // The path is spelt so that comparing the text with the database directory would miss it; the
  // file it leads to is what counts.
  settings.outputFilePath = dir + "sub/../INDIV2.DAT";
  std::filesystem::create_directory(dir + "sub");
  WorksheetDevices devices{.clock = kClock, .files = &hostFiles()};
  EXPECT_THROW(writeOne(devices, "One"), MerlixError);
  // The header is intact, so the refusal comes before the file is truncated or appended to.
  EXPECT_EQ(readFile(dir + "INDIV2.DAT"), "header");
}

TEST_F(FileOutput, ADatabaseFileSpeltInLowerCaseOrReachedByALinkIsNeverWritten) {
  databaseDirectory = dir;
  { std::ofstream(dir + "notes2.dat", std::ios::binary) << "notes"; }
  // The link's own name looks harmless; it is refused for the file it points to.
  std::filesystem::create_symlink(dir + "notes2.dat", dir + "link.txt");
  WorksheetDevices devices{.clock = kClock, .files = &hostFiles()};
  for (const char* name : {"notes2.dat", "link.txt"}) {
    settings.outputFilePath = dir + name;
    EXPECT_THROW(writeOne(devices, "One"), MerlixError) << name;
  }
  EXPECT_EQ(readFile(dir + "notes2.dat"), "notes");
}

TEST(ScreenOutput, TitleOnRowOneAndTheLinesBelowIt) {
  MemoryTerminal terminal;
  Console console{TextScreen{}, terminal};
  setColours(console.screen, kNormalColours);
  // Old text on the row that will later hold "n": the blanks checked behind that letter show that
  // the screen was cleared first.
  writeAt(console.screen, 5, 1, "old");
  WorksheetSettings settings;
  settings.outputTarget = OutputTarget::Screen;
  WorksheetDevices devices{.clock = kClock, .console = &console};
  WorksheetOutput out{settings, devices};
  openOutput(out);
  writeTitle(out, "   Title", "Title");
  writeTabbedLine(out, kIdentification);
  writeBlank(out);
  writeWorksheetLine(out, "Father: x");
  writeChar(out, 'n');
  closeOutput(out);
  EXPECT_EQ(rowText(console.screen, 1).substr(0, 9), "   Title ");
  EXPECT_EQ(rowText(console.screen, 2),
            "RIN:  12345        Sex: M    Soundex: S530       ID: 0123456789     05 Mar 1995 ");
  EXPECT_EQ(rowText(console.screen, 3), std::string(80, ' '));
  EXPECT_EQ(rowText(console.screen, 4).substr(0, 10), "Father: x ");
  EXPECT_EQ(rowText(console.screen, 5).substr(0, 4), "n   ");
}

TEST(ScreenOutput, ALongWorksheetScrollsWithoutStopping) {
  MemoryTerminal terminal;
  Console console{TextScreen{}, terminal};
  WorksheetSettings settings;
  settings.outputTarget = OutputTarget::Screen;
  WorksheetDevices devices{.clock = kClock, .console = &console};
  WorksheetOutput out{settings, devices};
  openOutput(out);
  writeTitle(out, "T", "T");
  for (int i = 1; i <= 40; ++i) writeWorksheetLine(out, "line " + std::to_string(i));
  closeOutput(out);
  // 41 rows do not fit on the screen, so the first ones scroll away and the last line ends up on
  // row 23. No key was put into the terminal, so the run needs none.
  EXPECT_EQ(rowText(console.screen, 23).substr(0, 8), "line 40 ");
  EXPECT_TRUE(terminal.keys.empty());
}

}  // namespace
}  // namespace merlix
