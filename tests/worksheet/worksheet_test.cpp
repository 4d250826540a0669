/*
 * Builds small databases from text descriptions, writes whole worksheets from them and compares
 * these with expected text for a file, a stream, the printer and the screen. TempDatabase turns a
 * description into database files; the tests then go through writeWorksheetFor, or call
 * writeWorksheet with records, settings and devices of their own. kFamily serves the tests of
 * layout and output, while the tests of links and chains set link fields to negative, too large or
 * circular values. Expected text is put together from crlf, emptyEvents and the placeholder
 * strings, so a change of layout has to be made there as well.
 */
#include "worksheet/worksheet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "builder/paf_builder.h"
#include "platform/error.h"
#include "shell/worksheet_messages.h"
#include "support/fixed_clock.h"
#include "support/host_files.h"
#include "support/memory_file_system.h"
#include "support/memory_printer.h"
#include "support/memory_terminal.h"
#include "support/screen_rows.h"
#include "support/temp_database.h"
#include "support/worksheet_for.h"
#include "worksheet/worksheet_output.h"

namespace merlix {
namespace {

using merlix::testing::hostDatabase;
using merlix::testing::openedDatabase;

const FixedClock kClock{CalendarDate{1995, 3, 5}};

// Placeholders as the worksheet shows them.
const std::string kNoDate = " ___ ____ _____";
// Three places for parts of a place name; a place with fewer parts keeps the rest of them, as
// "Salem" does below.
const std::string kNoPlace = "____________, ____________, ____________";
const std::string kUnknown = "___________________________";

// Every family shape: a father beyond the count, a wife side for F and blank sex, a marriage
// without a spouse but with children, three children, a child with two marriages and
// grandchildren, children without marriages, a child's marriage without a spouse, notes over
// two records, a deleted individual.
const std::string kFamily = R"(
person 1
  name Robert Edward /Lee/
  sex M
  id R1
  birth 12 JAN 1890 @ Springfield, Sangamon, Illinois, USA
  death ABT 1950
  note "Seen in the 1900 census."
  note ")" + std::string(227, '.') +
                            R"(Sunday"
person 2
  name Mary /Stone/
  sex F
person 3
  name Jane /Doe/
  sex F
  birth 3 MAR 1892 @ Salem
person 4
  name Alice /Lee/
  sex F
person 5
  name Bob /Lee/
  sex M
  birth 1915
person 6
  name Chris /Lee/
  sex " "
person 7
  name Dan /Lee/
  sex M
person 8
  name Eve /Hall/
  sex F
person 9
  name Fay /Lee/
  sex F
  birth 2 FEB 1940 @ Boston, Suffolk, Massachusetts
person 10
  name Gus /Lee/
  sex M
person 11
  name Ida /Moss/
  sex F
person 12
  name Hal /Lee/
  sex M
person 13
  name Zed /Gone/
  sex D
family 1
  wife 2
  children 1
  set husband 99
family 2
  husband 1
  wife 3
  children 4 5 6
  marriage 5 MAY 1912 @ Springfield, Sangamon, Illinois, USA
family 3
  husband 1
  children 7
family 4
  husband 5
  wife 8
  children 9 10
  marriage 1938
family 5
  husband 5
  wife 11
  marriage 1945
family 6
  wife 6
  children 12
)";

using Database = merlix::testing::TempDatabase;

WorksheetSettings settingsFor(OutputTarget target) {
  WorksheetSettings settings;
  settings.outputTarget = target;
  return settings;
}

// Worksheets written this way start on an output of their own, so the result is the bytes of one
// worksheet and nothing before it.
std::string fileWorksheet(const Database& db, std::int32_t rin, const PrinterSettings& printer = {}) {
  return testing::writeWorksheetFor(db.dir, rin, OutputTarget::File, printer).bytes;
}

// Ends each given string with a carriage return and line feed; an empty string thus becomes an
// empty line.
std::string crlf(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The four event lines of a person without dates or places. kNoDate begins with a blank, so
// nothing is put between the colon and it.
std::string emptyEvents(const std::string& indent) {
  return crlf({indent + "Birth:" + kNoDate + " at " + kNoPlace, indent + "Christening:" + kNoDate + " at " + kNoPlace,
               indent + "Death:" + kNoDate + " at " + kNoPlace, indent + "Burial:" + kNoDate + " at " + kNoPlace});
}

TEST(WorksheetGolden, EveryFamilyShapeToAFile) {
  Database db(kFamily);
  WorksheetSettings settings = settingsFor(OutputTarget::File);
  // The father link 99 is beyond the 13 individuals and shows as unknown. Children come in reverse
  // order, 6, 5, 4, and so do grandchildren, 10 before 9, but marriages keep theirs, 1938 before
  // 1945. Robert's second marriage has no spouse, so Dan follows without a date or spouse line;
  // Chris's marriage, also without a spouse, does get both lines because it is listed as a
  // child's. The note's second line is 233 characters long and stays whole, as a file does not
  // wrap.
  const std::string expected =
      crlf({"                        Worksheet for Robert Edward LEE",
            "RIN:  1            Sex: M    Soundex: L000       ID: R1             05 Mar 1995", "",
            "Father: ___________________________", "", "Mother: Mary STONE", "",
            "Birth: 12 Jan 1890 at Springfield, Sangamon, Illinois, USA",
            "Christening: ___ ____ _____ at ____________, ____________, ____________",
            "Death: ABT  ___ ____ 1950 at ____________, ____________, ____________",
            "Burial: ___ ____ _____ at ____________, ____________, ____________", "",
            "Marriage date: 5 May 1912 at Springfield, Sangamon, Illinois, USA", "Spouse: Jane DOE",
            "  Birth: 3 Mar 1892 at Salem, ____________, ____________"}) +
      crlf({"  Christening:" + kNoDate + " at " + kNoPlace, "  Death:" + kNoDate + " at " + kNoPlace,
            "  Burial:" + kNoDate + " at " + kNoPlace}) +
      crlf({"", "  Child: ( ) Chris LEE"}) + emptyEvents("    ") +
      crlf({"    Marriage date: ___ ____ _____ at ____________, ____________, ____________",
            "    Spouse: ___________________________", "        Grandchild: (M) Hal LEE",
            "          Birth: ___ ____ _____ at ____________, ____________, ____________", "", "  Child: (M) Bob LEE",
            "    Birth: ___ ____ 1915 at ____________, ____________, ____________"}) +
      crlf({"    Christening:" + kNoDate + " at " + kNoPlace, "    Death:" + kNoDate + " at " + kNoPlace,
            "    Burial:" + kNoDate + " at " + kNoPlace}) +
      crlf({"    Marriage date: ___ ____ 1938 at ____________, ____________, ____________", "    Spouse: Eve HALL",
            "        Grandchild: (M) Gus LEE",
            "          Birth: ___ ____ _____ at ____________, ____________, ____________",
            "        Grandchild: (F) Fay LEE", "          Birth: 2 Feb 1940 at Boston, Suffolk, Massachusetts",
            "    Marriage date: ___ ____ 1945 at ____________, ____________, ____________", "    Spouse: Ida MOSS", "",
            "  Child: (F) Alice LEE"}) +
      emptyEvents("    ") + crlf({"    No marriage", "", "  Child: (M) Dan LEE"}) + emptyEvents("    ") +
      crlf({"    No marriage", "", "NOTES:", "Seen in the 1900 census.", std::string(227, '.') + "Sunday"});
  EXPECT_EQ(fileWorksheet(db, 1, settings.printer), expected);
}

TEST(WorksheetGolden, WifeSideNoParentsAndSpouseLessMarriage) {
  Database db(kFamily);
  WorksheetSettings settings = settingsFor(OutputTarget::File);
  // Drops the whole notes section with its heading, which is why the text compared to the end
  // below has no "NOTES:".
  settings.printer.printNotes = false;
  // Jane (F): no parents; her marriage is found through the husband field.
  std::string jane = fileWorksheet(db, 3, settings.printer);
  // The ID is empty, yet the date keeps its column. The comparison stops at the first "Birth:",
  // which is Jane's own.
  EXPECT_EQ(jane.substr(0, jane.find("Birth:")),
            crlf({"                             Worksheet for Jane DOE",
                  "RIN:  3            Sex: F    Soundex: D000       ID:                05 Mar 1995", "",
                  "Father: " + kUnknown, "", "Mother: " + kUnknown, ""}));
  EXPECT_NE(
      jane.find(crlf({"Marriage date: 5 May 1912 at Springfield, Sangamon, Illinois, USA", "Spouse: Robert Edward LEE",
                      "  Birth: 12 Jan 1890 at Springfield, Sangamon, Illinois, USA"})),
      std::string::npos);
  // Chris (blank sex): the marriage without a husband shows its child and no date line.
  std::string chris = fileWorksheet(db, 6, settings.printer);
  // The first "Burial:" is Chris's own, and the comparison runs from there to the end of the
  // sheet, so an added date or spouse line would fail it.
  EXPECT_EQ(chris.substr(chris.find("Burial:")),
            crlf({"Burial:" + kNoDate + " at " + kNoPlace, "", "  Child: (M) Hal LEE"}) + emptyEvents("    ") +
                crlf({"    No marriage"}));
}

TEST(WorksheetGolden, NoMarriageOnThePrinterWithMarginAndCompressedPrint) {
  Database db(kFamily);
  WorksheetSettings settings = settingsFor(OutputTarget::Printer);
  // Margin 3 puts two blanks before each text line, the title's 28 becoming 30. "Sex: F" stays in
  // column 20, since tab columns do not move with the margin.
  settings.printer.leftMargin = 3;
  settings.printer.topMargin = 2;
  settings.printer.compressed = true;
  const testing::WrittenWorksheet printer =
      testing::writeWorksheetFor(db.dir, 4, OutputTarget::Printer, settings.printer);
  // The compressed-on byte follows the title and its empty line, so the title is printed at normal
  // width; the off byte goes out just before the form feed. "NOTES:" is printed although Alice has
  // no notes, because printNotes is on.
  const std::string expected =
      "\r\n\r\n"
      "                              Worksheet for Alice LEE\r\n"
      "\r\n"
      "\x0f"
      "  RIN:  4          Sex: F    Soundex: L000       ID:                05 Mar 1995\r\n"
      "\r\n"
      "  Father: Robert Edward LEE\r\n"
      "\r\n"
      "  Mother: Jane DOE\r\n"
      "\r\n"
      "  Birth: ___ ____ _____ at ____________, ____________, ____________\r\n"
      "  Christening: ___ ____ _____ at ____________, ____________, ____________\r\n"
      "  Death: ___ ____ _____ at ____________, ____________, ____________\r\n"
      "  Burial: ___ ____ _____ at ____________, ____________, ____________\r\n"
      "    No marriage\r\n"
      "\r\n"
      "  NOTES:\r\n"
      "\x12\x0c\r\n";
  EXPECT_EQ(printer.bytes, expected);
  // The job is named with the bare title, without indent or margin.
  EXPECT_EQ(printer.titles, std::deque<std::string>{"Worksheet for Alice LEE"});
  EXPECT_EQ(printer.jobsFinished, 1);
}

TEST(WorksheetGolden, PrintedWorksheetBreaksThePageBeforeABlock) {
  Database db(kFamily);
  WorksheetSettings settings = settingsFor(OutputTarget::Printer);
  settings.printer.topMargin = 0;
  settings.printer.paperHeight = 20;
  settings.printer.bottomMargin = 0;  // the head is 12 lines; the 7-line marriage reaches 19
  settings.printer.printNotes = false;
  const testing::WrittenWorksheet printer =
      testing::writeWorksheetFor(db.dir, 3, OutputTarget::Printer, settings.printer);
  const std::string head_end = "Burial:" + kNoDate + " at " + kNoPlace + "\r\n";
  // The search text starts with the empty line that opens the marriage block, so marriageAt is
  // also the position where the head ends.
  std::size_t marriageAt = printer.bytes.find("\r\nMarriage date:");
  ASSERT_NE(marriageAt, std::string::npos);
  // 12 + 7 = 19 < 20: the marriage stays; then a 6-line child block: 19 + 6 >= 20.
  EXPECT_EQ(printer.bytes.substr(marriageAt - head_end.size(), head_end.size()), head_end);
  // The form feed stands between the last burial line of the marriage block and the child's block,
  // which brings its own empty line to the new page.
  EXPECT_NE(printer.bytes.find("  Burial:" + kNoDate + " at " + kNoPlace + "\r\n\x0c\r\n\r\n  Child: ( ) Chris LEE"),
            std::string::npos);
}

// Head 12 lines, then the blocks: marriage 7 (to 19), child 6 (to 25), child's marriage 2 (to
// 27), grandchild 2 (to 29). A page of height h breaks before the first block that reaches h.
struct PageBreakCase {
  int paperHeight;
  const char* firstLineOfNewPage;  // nullptr: the worksheet stays on one page
};

// Height 19 breaks at the marriage because reaching the height is enough: 12 + 7 = 19. From 20 to
// 25 the child's block is the first to reach it, and 30 is above the total of 29. The rest of the
// sheet fits on page two: at 19 it takes 7 + 6 + 2 + 2 = 17. Marriage and child blocks open with
// an empty line, the two inner ones do not.
const PageBreakCase kPageBreakCases[] = {
    {19, "\r\nMarriage date:"}, {20, "\r\n  Child: (M) C X"}, {25, "\r\n  Child: (M) C X"}, {26, "    Marriage date:"},
    {27, "    Marriage date:"}, {28, "        Grandchild:"},  {29, "        Grandchild:"},  {30, nullptr},
};

TEST(WorksheetGolden, EachBlockTakesItsPageTestWithItsSize) {
  Database db(
      "person 1\n name P /X/\n sex M\nperson 2\n name S /Y/\nperson 3\n name C /X/\n sex M\n"
      "person 4\n name W /Z/\nperson 5\n name G /X/\n"
      "family 1\n husband 1\n wife 2\n children 3\nfamily 2\n husband 3\n wife 4\n children 5\n");
  for (const PageBreakCase& c : kPageBreakCases) {
    WorksheetSettings settings = settingsFor(OutputTarget::Printer);
    settings.printer.topMargin = 0;
    settings.printer.bottomMargin = 0;
    settings.printer.paperHeight = static_cast<std::int16_t>(c.paperHeight);
    settings.printer.printNotes = false;
    const std::string bytes = testing::writeWorksheetFor(db.dir, 1, OutputTarget::Printer, settings.printer).bytes;
    ASSERT_EQ(bytes.substr(bytes.size() - 3), "\x0c\r\n");
    // The job ends with a form feed, so the first one found is either a break inside the sheet or
    // that last one.
    std::size_t pageBreak = bytes.find('\x0c');
    if (!c.firstLineOfNewPage) {
      EXPECT_EQ(pageBreak, bytes.size() - 3) << c.paperHeight;
      continue;
    }
    ASSERT_LT(pageBreak, bytes.size() - 3) << c.paperHeight;
    // The 5 is the length of the line end, form feed and line end around the break. Starting two
    // bytes before the form feed also proves that the old page ended with a finished line.
    EXPECT_EQ(bytes.substr(pageBreak - 2, 5 + std::strlen(c.firstLineOfNewPage)),
              std::string("\r\n\x0c\r\n") + c.firstLineOfNewPage)
        << c.paperHeight;
    // The next form feed is the closing one, so the page broke once.
    EXPECT_EQ(bytes.find('\x0c', pageBreak + 1), bytes.size() - 3) << c.paperHeight;
  }
}

TEST(WorksheetDeleted, ShowsTheMessageAndWritesNothing) {
  Database db(kFamily);
  WorksheetSettings settings = settingsFor(OutputTarget::File);
  // Set so that the check for the file at the end has a path to look for.
  settings.outputFilePath = db.dir + "never.txt";
  MemoryTerminal terminal;
  // The message waits for a key, so one has to be there before it is shown; the empty key list
  // below proves that it was taken.
  terminal.press(13);
  Console console{TextScreen{}, terminal};
  WorksheetDevices devices{.clock = kClock, .console = &console};
  IndividualRecord individual;
  MarriageRecord marriage;
  // Person 13 has sex D, which marks a deleted record. writeWorksheet reports it by its result and
  // leaves the message to the caller.
  ASSERT_EQ(writeWorksheet(openedDatabase(db.dir), 13, individual, marriage, settings, devices),
            WorksheetResult::Deleted);
  showDeletedRecordMessage(console);  // what the shell shows for it
  EXPECT_TRUE(terminal.keys.empty());
  EXPECT_EQ(terminal.presents, 1);
  // After the key the row is blank again, in the normal colours.
  EXPECT_EQ(rowText(console.screen, 23), std::string(80, ' '));
  EXPECT_EQ(cellAt(console.screen, 23, 1), (Cell{' ', 7, 1}));
  EXPECT_FALSE(std::filesystem::exists(settings.outputFilePath));
}

TEST(WorksheetDeleted, TheMessageStandsOnRow23UntilAKey) {
  Database db(kFamily);
  WorksheetSettings settings = settingsFor(OutputTarget::Screen);
  // The message is wiped once a key is read, so it can be seen only at the moment of presenting;
  // this terminal copies row 23 then.
  struct PeekingTerminal : MemoryTerminal {
    std::string row23;
    void present(const TextScreen& screen) override {
      row23 = rowText(screen, 23);
      MemoryTerminal::present(screen);
    }
  } terminal;
  // Another key than the one named in the message ends the wait too.
  terminal.press('x');
  Console console{TextScreen{}, terminal};
  WorksheetDevices devices{.clock = kClock, .console = &console};
  IndividualRecord individual;
  MarriageRecord marriage;
  ASSERT_EQ(writeWorksheet(openedDatabase(db.dir), 13, individual, marriage, settings, devices),
            WorksheetResult::Deleted);
  showDeletedRecordMessage(console);  // what the shell shows for it
  // The message has 42 characters, and 38 blanks fill the row of 80.
  EXPECT_EQ(terminal.row23, "Individual record is deleted.  Hit <Enter>" + std::string(38, ' '));
}

TEST(WorksheetFiles, ADatabaseInMemoryGivesTheSameBytesAndIsNeverWritten) {
  Database db(kFamily);
  WorksheetSettings settings = settingsFor(OutputTarget::File);
  const std::string expected = fileWorksheet(db, 1, settings.printer);
  MemoryFileSystem memory;
  for (const char* name : {"NAME2.DAT", "INDIV2.DAT", "MARR2.DAT", "NOTES2.DAT"}) {
    // One of them spelt in lower case, as copies from DOS disks often are.
    const std::string copied = std::string(name) == "MARR2.DAT" ? "marr2.dat" : name;
    memory.putFile("/db/" + copied, db.readFile(name));
  }
  merlix::Database database = databaseAt(memory, "/db/");
  // Has to come before the first worksheet: the counts are what links are checked against.
  readRecordCounts(database);
  settings.outputFilePath = "/out/PRINT.DAT";
  memory.makeDirectory("/out");
  WorksheetDevices devices{.clock = kClock, .files = &memory};
  IndividualRecord individual;
  MarriageRecord marriage;
  ASSERT_EQ(writeWorksheet(database, 1, individual, marriage, settings, devices), WorksheetResult::Written);
  EXPECT_EQ(memory.fileBytes("/out/PRINT.DAT"), expected);
  // The second half aims the output at a database file by the spelling it really has in memory.
  settings.outputFilePath = "/db/marr2.dat";
  try {
    writeWorksheet(database, 1, individual, marriage, settings, devices);
    // ADD_FAILURE lets the test go on to the byte comparison, where FAIL would leave the function.
    ADD_FAILURE() << "a database file was written";
  } catch (const MerlixError& error) {
    EXPECT_EQ(error.number, kPermissionDenied);
  }
  EXPECT_EQ(memory.fileBytes("/db/marr2.dat"), db.readFile("MARR2.DAT"));
}

// A worksheet that fails half way (here at a link that names no record, after its head is
// written) leaves the output file as it was before it.
TEST(WorksheetFiles, AWorksheetThatFailsHalfWayLeavesNothingOfItself) {
  // "set wife -5" replaces the link that "wife 2" made. The head needs no spouse, so it is written
  // before the marriage is reached and the bad link is met.
  Database db("person 1\n name P /X/\n sex M\nperson 2\n name S /Y/\nfamily 1\n husband 1\n wife 2\n set wife -5\n");
  MemoryFileSystem memory;
  for (const char* name : {"NAME2.DAT", "INDIV2.DAT", "MARR2.DAT", "NOTES2.DAT"})
    memory.putFile(std::string("/db/") + name, db.readFile(name));
  merlix::Database database = databaseAt(memory, "/db/");
  readRecordCounts(database);
  WorksheetSettings settings = settingsFor(OutputTarget::File);
  settings.outputFilePath = "/out/PRINT.DAT";
  // Text from before, so the test can tell taking back the failed part from emptying or removing
  // the file.
  memory.putFile("/out/PRINT.DAT", "earlier worksheets\r\n");
  WorksheetDevices devices{.clock = kClock, .files = &memory};
  IndividualRecord individual;
  MarriageRecord marriage;
  EXPECT_EQ(testing::errorOf([&] { writeWorksheet(database, 1, individual, marriage, settings, devices); }),
            kBadRecordNumber);
  EXPECT_EQ(memory.fileBytes("/out/PRINT.DAT"), "earlier worksheets\r\n");
}

// Worksheets written one after another to the printer and to a stream, with the output's
// block lent by the caller or made by each worksheet: the same bytes, and the one lent block
// comes back after every worksheet, also after one that failed half way.
TEST(WorksheetOutputBlock, OneLentBlockServesEveryWorksheetAndComesBack) {
  // Person 14 is added to fail: the marriage's wife link is -5. Its family does not disturb the
  // sheets of the other persons written here.
  Database db(kFamily + "person 14\n name P /X/\n sex M\nfamily 7\n husband 14\n wife 2\n set wife -5\n");
  const merlix::Database database = openedDatabase(db.dir);
  for (const OutputTarget target : {OutputTarget::Printer, OutputTarget::File}) {
    std::string bytes[2];
    // Starts empty for each target, so the first worksheet has to make the block and leave it here
    // for the next.
    std::unique_ptr<char[]> lent;
    const char* first = nullptr;
    for (int lending = 0; lending < 2; ++lending) {
      WorksheetSettings settings = settingsFor(target);
      settings.printer.leftMargin = 4;
      std::ostringstream stream;
      MemoryPrinter printed;
      WorksheetDevices devices{.clock = kClock, .printer = &printed, .fileStream = &stream};
      if (lending == 1) devices.outputBlock = &lent;
      IndividualRecord individual;
      MarriageRecord marriage;
      // The order matters: 14 fails half way and 13 is deleted, and ordinary worksheets follow
      // both, so a block lost on either path would show at once.
      for (const std::int32_t rin : {1, 5, 14, 13, 4, 3}) {
        if (rin == 14) {
          EXPECT_EQ(testing::errorOf([&] { writeWorksheet(database, rin, individual, marriage, settings, devices); }),
                    kBadRecordNumber);
        } else {
          writeWorksheet(database, rin, individual, marriage, settings, devices);
        }
        if (lending == 0) continue;
        ASSERT_NE(lent, nullptr) << "after RIN " << rin;
        if (!first) first = lent.get();
        // The same address after each worksheet means that the block was given back and not made
        // anew.
        EXPECT_EQ(lent.get(), first) << "after RIN " << rin;
      }
      bytes[lending] = target == OutputTarget::Printer ? printed.bytes : stream.str();
    }
    EXPECT_EQ(bytes[1], bytes[0]);
    // Jane comes last, so finding her shows that the run went to its end and that the two equal
    // texts are not merely empty.
    EXPECT_NE(bytes[0].find("Worksheet for Jane DOE"), std::string::npos);
  }
}

TEST(WorksheetScreen, TitleOnRowOneAndTheWorksheetScrolls) {
  Database db(kFamily);
  WorksheetSettings settings = settingsFor(OutputTarget::Screen);
  MemoryTerminal terminal;
  Console console{TextScreen{}, terminal};
  WorksheetDevices devices{.clock = kClock, .console = &console};
  IndividualRecord individual;
  MarriageRecord marriage;
  writeWorksheet(openedDatabase(db.dir), 4, individual, marriage, settings, devices);
  // The title has 23 characters and starts in column 40 - 11 = 29, after 28 blanks.
  EXPECT_EQ(rowText(console.screen, 1).substr(0, 51), std::string(28, ' ') + "Worksheet for Alice LEE");
  // On the screen the RIN line follows the title directly; a printed sheet has an empty line
  // between them.
  EXPECT_EQ(rowText(console.screen, 2).substr(0, 19), "RIN:  4            ");
  EXPECT_EQ(rowText(console.screen, 12).substr(0, 14), "  No marriage ");
  EXPECT_EQ(rowText(console.screen, 14).substr(0, 7), "NOTES: ");
}

// Links of a damaged or unusual database.
struct LinkCase {
  const char* name;
  std::string description;
  std::int32_t rin;
  std::vector<std::string> present;  // lines the worksheet holds
  std::vector<std::string> absent;
};

void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.name; }

// A link outside 1 to the count is treated as no link when it leads to a parent or to a first
// marriage; a spouse link of -5 is an error instead, tested further down. Persons without a sex
// line show as (F). In the last case marriage 2 names itself as the next one: it is listed once
// and the notes follow directly, whereas the individual's own circular chain is repeated until its
// list is full.
const LinkCase kLinkCases[] = {
    {"NegativeParentsAreUnknown",
     "person 1\n name A /X/\nperson 2\n name B /X/\nfamily 1\n children 1\n set husband -1\n set wife 65535\n",
     1,
     {"Father: " + kUnknown, "Mother: " + kUnknown},
     {}},
    {"OwnMarriageBeyondTheCountIsNoMarriage",
     // The file holds no marriage: 7 is past its count.
     "person 1\n name A /X/\n set ownMarriage 7\n",
     1,
     {"  No marriage"},
     {"Marriage date:"}},
    {"NegativeOwnMarriageIsNoMarriage", "person 1\n name A /X/\n set ownMarriage -2\n", 1, {"  No marriage"}, {}},
    {"ChildsNegativeFirstMarriageIsNoMarriage",
     "person 1\n name A /X/\n sex M\nperson 2\n name B /X/\n set ownMarriage -1\nfamily 1\n husband 1\n children 2\n",
     1,
     {"  Child: (F) B X", "    No marriage"},
     {"    Marriage date:"}},
    {"ChildsMarriageWithoutSpouseShowsTheUnknownName",
     "person 1\n name A /X/\n sex M\nperson 2\n name B /X/\n sex M\nperson 3\n name C /X/\n"
     "family 1\n husband 1\n children 2\nfamily 2\n husband 2\n children 3\n",
     1,
     {"    Spouse: " + kUnknown, "        Grandchild: (F) C X"},
     {}},
    {"ChildsMarriageChainBackIntoItselfEndsAtTheFirstRepeat",
     "person 1\n name A /X/\n sex M\nperson 2\n name B /X/\n sex M\nperson 3\n name W /Y/\n"
     "family 1\n husband 1\n children 2\nfamily 2\n husband 2\n wife 3\n marriage 1930\n set husbandNextMarriage 2\n",
     1,
     {"    Marriage date: ___ ____ 1930 at " + kNoPlace + "\r\n    Spouse: W Y\r\n\r\nNOTES:"},
     {}},
};

class WorksheetLinks : public ::testing::TestWithParam<LinkCase> {};

TEST_P(WorksheetLinks, WritesWhatTheLinksGive) {
  Database db(GetParam().description);
  WorksheetSettings settings = settingsFor(OutputTarget::File);
  std::string sheet = fileWorksheet(db, GetParam().rin, settings.printer);
  // Present text must run up to a line end, so a longer line does not count; absent text is looked
  // for anywhere, even in part of a line.
  for (const std::string& line : GetParam().present) EXPECT_NE(sheet.find(line + "\r\n"), std::string::npos) << line;
  for (const std::string& line : GetParam().absent) EXPECT_EQ(sheet.find(line), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Cases, WorksheetLinks, ::testing::ValuesIn(kLinkCases),
                         [](const ::testing::TestParamInfo<LinkCase>& entry) { return entry.param.name; });

// Moves on by one character after a match, so overlapping matches would be counted too; the texts
// searched for here cannot overlap themselves.
std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(WorksheetChains, AChildChainLongerThanTheListKeepsItsFirst30InReverse) {
  std::string description = "person 1\n name P /X/\n sex M\nfamily 1\n husband 1\n children";
  // 35 children, RIN 2 to 36, five more than the list holds.
  for (int rin = 2; rin <= 36; ++rin) description.append(" ").append(std::to_string(rin));
  description += "\n";
  for (int rin = 2; rin <= 36; ++rin)
    description += "person " + std::to_string(rin) + "\n name C" + std::to_string(rin) + " /X/\n";
  Database db(description);
  std::string sheet = fileWorksheet(db, 1);
  EXPECT_EQ(occurrences(sheet, "  Child: "), 30u);
  // The list keeps the first 30 of the chain, RIN 2 to 31, and is written from its end: C31 stands
  // first on the sheet, C2 last, and C32 is dropped.
  std::size_t last = sheet.find("  Child: (F) C31 X\r\n");
  std::size_t first = sheet.find("  Child: (F) C2 X\r\n");
  EXPECT_NE(last, std::string::npos);
  EXPECT_LT(last, first);
  EXPECT_EQ(sheet.find("C32 X"), std::string::npos);
}

TEST(WorksheetChains, CyclicMarriageAndChildChainsFillTheirListsAndEnd) {
  // Person 4 links back to 3, person 5 to itself.
  Database patched(
      "person 1\n name P /X/\n sex M\nperson 2\n name S /Y/\nperson 3\n name A /X/\n sex M\nperson 4\n name B /X/\n"
      " set nextSibling 3\nperson 5\n name G /X/\n set nextSibling 5\n"
      "family 1\n husband 1\n wife 2\n children 3 4\n set husbandNextMarriage 1\n"
      "family 2\n husband 3\n children 5\n");
  std::string sheet = fileWorksheet(patched, 1);
  // Marriage 1 names itself as the next, so it fills the 20 places of the list.
  EXPECT_EQ(occurrences(sheet, "Spouse: S Y\r\n"), 20u);
  // Each of those 20 marriages follows the children 3, 4, 3, 4 and so on until 30 are listed: 600
  // in all.
  EXPECT_EQ(occurrences(sheet, "  Child: "), 20u * 30u);
  // Half of the 30 children are person 3, the one with a marriage. Its child 5 is its own sibling
  // and fills a list of 30, so 20 * 15 * 30 = 9000 lines.
  EXPECT_EQ(occurrences(sheet, "        Grandchild: (F) G X\r\n"), 20u * 15u * 30u);
}

TEST(WorksheetChains, AChildsMarriagesAreBoundedLikeTheIndividualsKeepingTheirOrder) {
  // The child (2) has 25 marriages, each with a wife of its own and a year of its own.
  std::string description =
      "person 1\n name P /X/\n sex M\nperson 2\n name C /X/\n sex M\n"
      "family 1\n husband 1\n children 2\n";
  // Wives get RIN 101 to 125 and marriages the numbers 2 to 26, since marriage 1 is the parents'.
  // The years 1901 to 1925 tell the marriages apart.
  for (int k = 1; k <= 25; ++k) {
    description += "person " + std::to_string(100 + k) + "\n name W" + std::to_string(k) + " /Y/\n";
    description += "family " + std::to_string(1 + k) + "\n husband 2\n wife " + std::to_string(100 + k) +
                   "\n marriage " + std::to_string(1900 + k) + "\n";
  }
  Database db(description);
  std::string sheet = fileWorksheet(db, 1);
  EXPECT_EQ(occurrences(sheet, "    Marriage date:"), 20u);
  std::size_t previous = 0;
  for (int k = 1; k <= 20; ++k) {
    const std::size_t at = sheet.find("    Marriage date: ___ ____ " + std::to_string(1900 + k) + " at ");
    ASSERT_NE(at, std::string::npos) << k;
    // Rising positions prove the order: marriages come as the chain has them, not reversed like
    // children.
    EXPECT_LT(previous, at) << k;
    const std::string spouse = "    Spouse: W" + std::to_string(k) + " Y\r\n";
    // Compares the line right after the date line, so each year must stand with its own wife and
    // not just somewhere on the sheet.
    EXPECT_EQ(sheet.compare(sheet.find("\r\n", at) + 2, spouse.size(), spouse), 0) << k;
    previous = at;
  }
  // Marriage 21 is the first beyond the 20 places.
  EXPECT_EQ(sheet.find("W21 Y"), std::string::npos);
}

TEST(WorksheetErrors, ALinkBelowOneGoesToTheErrorTrap) {
  // A spouse link of -5 is neither a record nor the mark for no spouse, so the worksheet ends with
  // an error and not with the unknown name that a negative parent gets.
  Database db("person 1\n name P /X/\n sex M\nperson 2\n name S /Y/\nfamily 1\n husband 1\n wife 2\n set wife -5\n");
  try {
    fileWorksheet(db, 1);
    FAIL() << "no error";
  } catch (const MerlixError& error) {
    EXPECT_EQ(error.number, 63);
  }
}

// Worksheet after worksheet into one output, as a batch run writes them: most lines are made in
// the output's block where they go, those that meet its end go the long way. The bytes are those
// of each worksheet written alone, one after another, however the lines fall on the blocks.
TEST(WorksheetSingleOutput, LinesAtTheEndsOfBlocksGiveTheBytesOfEachWorksheetAlone) {
  Database db(kFamily);
  const merlix::Database database = openedDatabase(db.dir);
  const WorksheetSettings settings = settingsFor(OutputTarget::File);
  std::ostringstream stream;
  SingleOutput single;
  WorksheetDevices devices{.clock = kClock, .fileStream = &stream, .files = &testing::hostFiles()};
  devices.singleOutput = &single;
  // Opened once before the first worksheet and closed once after the last; the worksheets in
  // between find it through devices.singleOutput.
  openSingleOutput(single, database.directory, settings, devices);
  std::vector<std::string> alone;
  // Made with default printer settings, like those of the run below, since the switch for notes
  // applies to files as well. The list includes the deleted person 13, so that index rin - 1 fits
  // every RIN.
  for (std::int32_t rin = 1; rin <= database.individualCount; ++rin) alone.push_back(fileWorksheet(db, rin));
  std::string expected;
  IndividualRecord individual;
  MarriageRecord marriage;
  // More than three blocks of output, so that block ends are passed several times and at different
  // places in the worksheets.
  while (expected.size() < 3 * kOutputBlock) {
    for (std::int32_t rin = 1; rin <= database.individualCount; ++rin) {
      writeWorksheet(database, rin, individual, marriage, settings, devices);
      expected += alone[static_cast<std::size_t>(rin - 1)];
    }
  }
  // Closing comes before the comparison, because the last lines may still wait in the block.
  closeSingleOutput(single);
  EXPECT_EQ(stream.str(), expected);
}

}  // namespace
}  // namespace merlix
