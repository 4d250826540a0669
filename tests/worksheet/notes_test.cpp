/*
 * Runs writeNotesSection over a chain of note records built from a short description and compares
 * the exact bytes that come out. A table of cases covers file output: line breaks, words across
 * records, and links that loop, end or lead outside the file. Two further tests cover the line
 * count on a printer and a notes file that cannot be read. The output is opened before anything is
 * written, and closed before the captured bytes are compared.
 */
#include "worksheet/notes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "platform/error.h"
#include "support/fixed_clock.h"
#include "support/host_files.h"
#include "support/memory_printer.h"
#include "support/temp_database.h"

namespace merlix {
namespace {

using merlix::testing::hostDatabase;

const FixedClock kClock{CalendarDate{1995, 3, 5}};
const std::string kHeading = "\r\nNOTES:\r\n";

struct NotesCase {
  const char* name;
  std::string description;
  std::int32_t firstNotes;
  std::string expected;  // after the heading
};

// GoogleTest finds this through the argument's namespace and prints the case's name in place of
// the struct's contents.
void PrintTo(const NotesCase& c, std::ostream* out) { *out << c.name; }

// The quotes are part of the result, ready to follow the word text in a description. 250
// characters and the tail Worl make 254, a full record with no zero in it.
std::string fullText(char fill, std::size_t count, std::string_view tail = {}) {
  return "\"" + std::string(count, fill) + std::string(tail) + "\"";
}

// A chain of count records, 1 to count, whose last leads back to record back; each holds its
// number as its text.
std::string longCycle(int count, int back) {
  std::string text;
  for (int n = 1; n <= count; ++n)
    text += "notes " + std::to_string(n) + "\n next " + std::to_string(n == count ? back : n + 1) + "\n text \"" +
            std::to_string(n) + "\"\n";
  return text;
}

std::string linesUpTo(int count) {
  std::string text;
  for (int n = 1; n <= count; ++n) text += std::to_string(n) + "\r\n";
  return text;
}

// A byte 1 ends a line, and so does a zero unless the byte before it is zero too; hence the zero
// fill after a text ends just one line. The high byte of the link counts as the byte before the
// text: next 256 is stored as 00 01, so a leading zero ends a line, while next 2 is 02 00 and the
// zero adds nothing. A full record has no zero, so its text runs on into the next record or, in
// the last, stays without a line end.
const NotesCase kCases[] = {
    {"NoNotes", "notes 1\n text \"unread\"\n", 0, ""},
    {"ThreeLettersThenZeros", "notes 1\n text \"Abc\"\n", 1, "Abc\r\n"},
    {"TwoBreaksGiveAnEmptyLine", "notes 1\n text \"a\\x01\\x01b\"\n", 1, "a\r\n\r\nb\r\n"},
    {"BreakThenZeroGivesAnEmptyLine", "notes 1\n text \"a\\x01\"\n", 1, "a\r\n\r\n"},
    {"ARunOfZerosEndsOneLine", "notes 1\n text \"a\\x00\\x00\\x00b\"\n", 1, "a\r\nb\r\n"},
    {"AWordSplitAcrossRecordsStaysWhole",
     "notes 1\n next 2\n text " + fullText('x', 250, "Worl") + "\nnotes 2\n text \"d!\"\n", 1,
     std::string(250, 'x') + "World!\r\n"},
    {"AFullLastRecordLeavesItsLineOpen", "notes 1\n text " + fullText('y', 254) + "\n", 1, std::string(254, 'y')},
    {"LeadingZeroAfterANonZeroHighByteEndsALine", "notes 1\n next 256\n text \"\\x00ab\"\nnotes 256\n text \"c\"\n", 1,
     "\r\nab\r\nc\r\n"},
    {"LeadingZeroAfterAZeroHighByteAddsNothing", "notes 1\n next 2\n text \"\\x00ab\"\nnotes 2\n text \"c\"\n", 1,
     "ab\r\nc\r\n"},
    {"ACycleStopsAtTheFirstRecordSeenAgain", "notes 1\n next 2\n text \"a\"\nnotes 2\n next 1\n text \"b\"\n", 1,
     "a\r\nb\r\n"},
    {"ASelfLinkIsWrittenOnce", "notes 3\n next 3\n text \"s\"\n", 3, "s\r\n"},
    {"ALongCycleStopsAtTheFirstRecordSeenAgain", longCycle(40, 3), 1, linesUpTo(40)},
    {"ALongCycleBackIntoItsLastRecordsStopsThere", longCycle(40, 30), 1, linesUpTo(40)},
    {"ANegativeLinkEndsTheChain", "notes 1\n next -1\n text \"a\"\n", 1, "a\r\n"},
    {"ALinkPastTheEndReadsAsAnEmptyLastRecord", "notes 1\n next 900\n text \"a\"\n", 1, "a\r\n"},
    {"AMissingFileReadsAsEmpty", "omit NOTES2.DAT\n", 3, ""},
};

class NotesSection : public ::testing::TestWithParam<NotesCase> {};

TEST_P(NotesSection, WritesTheTextWithItsLineBreaks) {
  const testing::TempDatabase database(GetParam().description);
  const std::string& dir = database.dir;
  WorksheetSettings settings;
  settings.outputTarget = OutputTarget::File;
  std::ostringstream stream;
  WorksheetDevices devices{.clock = kClock, .fileStream = &stream};
  WorksheetOutput out{settings, devices};
  openOutput(out);
  writeNotesSection(hostDatabase(dir), GetParam().firstNotes, out);
  closeOutput(out);
  EXPECT_EQ(stream.str(), kHeading + GetParam().expected);
  bool omitted = GetParam().description.find("omit") != std::string::npos;
  // Reading a missing notes file must not create it.
  EXPECT_EQ(std::filesystem::exists(dir + "NOTES2.DAT"), !omitted) << "the database directory is only read";
}

INSTANTIATE_TEST_SUITE_P(Cases, NotesSection, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<NotesCase>& entry) { return entry.param.name; });

TEST(NotesSectionOnThePrinter, LinesTakeTheMarginAndEveryLineEndCounts) {
  const testing::TempDatabase database("notes 1\n text \"ab\\x01\\x01cd\"\n");
  const std::string& dir = database.dir;
  WorksheetSettings settings;
  settings.outputTarget = OutputTarget::Printer;
  settings.printer.topMargin = 1;
  // Text starts in column 5, after four spaces; empty lines get none.
  settings.printer.leftMargin = 5;
  settings.printer.paperHeight = 18;
  settings.printer.bottomMargin = 2;  // a page holds 16 lines
  MemoryPrinter printer;
  WorksheetDevices devices{.clock = kClock, .printer = &printer};
  WorksheetOutput out{settings, devices};
  openOutput(out);
  writeTitle(out, "T", "T");  // the head: 1 + 12 lines
  writeNotesSection(hostDatabase(dir), 1, out);
  // Taken before closeOutput, which sends the page out with a last form feed. The line end right
  // after a form feed is not counted: between ab and cd stand that one, the margin line and the
  // empty line, which makes cd the third.
  EXPECT_EQ(out.linesOnPage, 3);
  closeOutput(out);
  // heading: 15 lines; "ab": 16, a new page with its top margin line; the empty line: 2; "cd": 3
  EXPECT_EQ(printer.bytes, "\r\n    T\r\n\r\n\r\n    NOTES:\r\n    ab\r\n\x0c\r\n\r\n\r\n    cd\r\n\x0c\r\n");
}

TEST(NotesSectionFailures, AnUnreadableNotesFileGoesToTheErrorTrap) {
  const testing::TempDatabase database("omit NOTES2.DAT\n");
  const std::string& dir = database.dir;
  // The file is omitted first to free its name for a directory, which exists but cannot be read as
  // a file. A file that is merely missing would give empty notes and no error.
  std::filesystem::create_directory(dir + "NOTES2.DAT");
  WorksheetSettings settings;
  settings.outputTarget = OutputTarget::File;
  std::ostringstream stream;
  WorksheetDevices devices{.clock = kClock, .fileStream = &stream};
  WorksheetOutput out{settings, devices};
  openOutput(out);
  EXPECT_THROW(writeNotesSection(hostDatabase(dir), 1, out), MerlixError);
}

}  // namespace
}  // namespace merlix
