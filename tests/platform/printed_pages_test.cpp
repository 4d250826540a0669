/*
 * Checks how printed output is split into sheets, rows and runs of normal or compressed pitch. The
 * first tests drive a PrintedPages directly through its text, line end, pitch and form feed calls.
 * The table after them holds small print jobs with the sheets they must give, and each job runs
 * twice through the worksheet output layer. One run rebuilds the sheets from the bytes the printer
 * received, the other takes the sheets the layer drew itself. As both are held to the same
 * expected rows, the two ways cannot drift apart unnoticed.
 */
#include "platform/printed_pages.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/fixed_clock.h"
#include "support/memory_printer.h"
#include "support/memory_terminal.h"
#include "support/printed_stream.h"
#include "worksheet/worksheet_output.h"

namespace merlix {
namespace {

// A page as text: one line a row, compressed stretches between braces.
std::vector<std::string> shown(const PrintedPage& page) {
  std::vector<std::string> rows;
  for (const PrintedLine& line : page.lines) {
    std::string row;
    // Normal runs join without a mark, so a split between two of them doesn't show, while an empty
    // compressed run would show as "{}".
    for (const PrintedRun& run : line.runs) row += run.compressed ? "{" + run.text + "}" : run.text;
    rows.push_back(row);
  }
  return rows;
}

using Rows = std::vector<std::string>;

TEST(PrintedPages, FormFeedsMakeTheSheets) {
  PrintedPages pages;
  printLineEnd(pages);
  printText(pages, "one");
  printLineEnd(pages);
  printFormFeedLine(pages);
  // Nothing printed on the second sheet: it stays blank.
  printFormFeedLine(pages);
  // Set between two sheets: the blank second sheet keeps the width of 80, and only the third takes
  // the new size.
  pages.geometry = PageGeometry{88, 132};
  // The form feed has to close this row itself, as no line end comes before it.
  printText(pages, "three, unended");
  printFormFeedLine(pages);
  ASSERT_EQ(pages.pages.size(), 3u);  // no sheet after the last form feed
  EXPECT_EQ(shown(pages.pages[0]), (Rows{"", "one"}));
  EXPECT_EQ(shown(pages.pages[1]), Rows{});
  EXPECT_EQ(shown(pages.pages[2]), Rows{"three, unended"});
  EXPECT_EQ(pages.pages[0].geometry.paperHeight, 66);
  EXPECT_EQ(pages.pages[1].geometry.paperWidth, 80);
  EXPECT_EQ(pages.pages[2].geometry.paperHeight, 88);
  EXPECT_EQ(pages.pages[2].geometry.paperWidth, 132);
  EXPECT_TRUE(pages.atTopOfSheet);
  EXPECT_TRUE(pages.line.runs.empty());
}

TEST(PrintedPages, PitchSwitchesSplitALineIntoRuns) {
  PrintedPages pages;
  printText(pages, "ab");
  printPitch(pages, false);
  printText(pages, "c");
  printPitch(pages, true);
  printText(pages, "");  // nothing printed, no run
  printPitch(pages, false);
  printText(pages, "d");
  printPitch(pages, true);
  printText(pages, "\x0c\x0f\x12");  // data bytes, characters like any other
  printLineEnd(pages);
  // The pitch outlasts the line end: no switch comes before this text, yet it is expected as
  // "{e}".
  printText(pages, "e");
  printLineEnd(pages);
  ASSERT_EQ(pages.pages.size(), 1u);
  EXPECT_EQ(shown(pages.pages[0]), (Rows{"abcd{\x0c\x0f\x12}", "{e}"}));
}

// The sheets the printer bytes of the output layer stand for, as the test reader finds them:
// what the layer's own sheets must equal.
struct StreamCase {
  const char* name;
  // May be empty, which leaves the default printer settings; calling an empty std::function would
  // throw, so both tests check it first.
  std::function<void(PrinterSettings&)> setup;
  std::function<void(WorksheetOutput&)> body;
  // One entry for each sheet, its rows written as shown() gives them.
  std::vector<Rows> expected;
};

const FixedClock kClock{CalendarDate{1995, 3, 5}};

void head(WorksheetOutput& out) { writeTitle(out, "   Title", "Title"); }

const StreamCase kStreamCases[] = {
    {"DefaultSettings",
     nullptr,
     [](WorksheetOutput& out) {
       head(out);
       writeWorksheetLine(out, "x");
     },
     {{"", "", "", "", "", "", "   Title", "", "x"}}},
    {"CompressedWithAMarginAndAPageBreak",
     [](PrinterSettings& p) {
       p.compressed = true;
       p.compressedOnCodes = {27, 15, 0, 0, 0};
       p.compressedOnCount = 2;
       p.topMargin = 2;
       // The margin counts as a column: 5 puts four blanks before the text, so the title with its
       // own three blanks starts after seven. The title stays in normal pitch.
       p.leftMargin = 5;
       p.paperHeight = 20;
       p.bottomMargin = 2;
     },
     [](WorksheetOutput& out) {
       head(out);
       writeWorksheetLine(out,
                          "A\x0c\x0f\x12"
                          "B");
       writeBlank(out);
       startBlock(out, 5);  // 14 + 5 reaches the page limit of 18
       writeWorksheetLine(out, "after");
     },
     // The split ends the \x12 escape before the B.
     {{"", "", "       Title", "",
       // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
       "{    A\x0c\x0f\x12"
       "B}",
       ""},
      {"", "", "{    after}"}}},
    {"CompressedWithoutCodesStillSwitches",
     [](PrinterSettings& p) {
       p.compressed = true;
       // With no codes for either switch, the lines below the title must still come out as
       // compressed.
       p.compressedOnCount = 0;
       p.compressedOffCount = 0;
       p.topMargin = 0;
     },
     [](WorksheetOutput& out) {
       head(out);
       writeWorksheetLine(out, "\x0c\x0f");  // data bytes at the start of a line
       writeWorksheetLine(out, "x");
     },
     {{"   Title", "", "{\x0c\x0f}", "{x}"}}},
    {"WrappedLineAndAPageBreakWithoutTopMargin",
     [](PrinterSettings& p) {
       p.topMargin = 0;
       p.paperHeight = 14;
       p.bottomMargin = 0;
     },
     [](WorksheetOutput& out) {
       head(out);
       writeWorksheetLine(out, std::string(85, 'w'));
       // Raises the line count without printing a row: the first sheet ends at "wwwww", the 5
       // characters left of 85 after a row of 80, and "y" opens the next.
       countLines(out, 2);
       writeWorksheetLine(out, "y");
     },
     {{"   Title", "", std::string(80, 'w'), "wwwww"}, {"y"}}},
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of StreamCase.
void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

class PrintedStream : public ::testing::TestWithParam<StreamCase> {};

TEST_P(PrintedStream, SheetsOfTheLayersBytes) {
  const StreamCase& c = GetParam();
  WorksheetSettings settings;
  settings.outputTarget = OutputTarget::Printer;
  if (c.setup) c.setup(settings.printer);
  MemoryPrinter printer;
  WorksheetDevices devices{.clock = kClock, .printer = &printer};
  WorksheetOutput out{settings, devices};
  openOutput(out);
  c.body(out);
  // Lines still waiting go to the printer only here, so the bytes are complete only after this
  // call.
  closeOutput(out);

  PrintedPages pages;
  testing::appendPrintedStream(pages, printer.bytes, settings.printer);
  // Stops the test on a wrong count, since the loop indexes the expected sheets by the same
  // number.
  ASSERT_EQ(pages.pages.size(), c.expected.size());
  for (std::size_t i = 0; i < pages.pages.size(); ++i) {
    EXPECT_EQ(shown(pages.pages[i]), c.expected[i]) << "page " << i + 1;
    EXPECT_EQ(pages.pages[i].geometry.paperHeight, settings.printer.paperHeight);
  }
  // The job must end in normal pitch, even where its last line was compressed.
  EXPECT_FALSE(pages.compressed);
  EXPECT_TRUE(pages.atTopOfSheet);
}

// The layer draws the same sheets itself while it prints, from its own lines, page breaks and
// pitch switches.
TEST_P(PrintedStream, TheLayerDrawsTheSheetsOfItsBytes) {
  const StreamCase& c = GetParam();
  WorksheetSettings settings;
  settings.outputTarget = OutputTarget::Printer;
  if (c.setup) c.setup(settings.printer);
  MemoryPrinter printer;
  PrintedPages drawn;
  WorksheetDevices devices{.clock = kClock, .printer = &printer};
  // With this set, the layer records its sheets here while it still prints to the memory printer.
  devices.printedPages = &drawn;
  WorksheetOutput out{settings, devices};
  openOutput(out);
  c.body(out);
  closeOutput(out);

  ASSERT_EQ(drawn.pages.size(), c.expected.size());
  for (std::size_t i = 0; i < drawn.pages.size(); ++i)
    EXPECT_EQ(shown(drawn.pages[i]), c.expected[i]) << "page " << i + 1;
  EXPECT_FALSE(drawn.compressed);
  EXPECT_TRUE(drawn.atTopOfSheet);
}

INSTANTIATE_TEST_SUITE_P(Layer, PrintedStream, ::testing::ValuesIn(kStreamCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace merlix
