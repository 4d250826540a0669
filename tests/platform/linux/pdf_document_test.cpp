/*
 * Turns printed sheets into a PDF, reads the file back and compares sizes, word positions and text
 * with what went in. Most tests build sheets by hand and pass them through renderAndRead, while
 * the last one takes them from the byte stream the worksheet writer makes for a printer. The font,
 * title and linking tests run pdfinfo, pdffonts and ldd and search their listings. Distances are
 * in points, 72 to the inch, so 10 columns or 6 lines make an inch.
 */
#include "platform/pdf_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/cp437.h"
#include "platform/linux/pdf_document.h"
#include "support/fixed_clock.h"
#include "support/host_files.h"
#include "support/memory_printer.h"
#include "support/memory_terminal.h"
#include "support/pdf_reading.h"
#include "support/printed_stream.h"
#include "support/private_cupsd.h"
#include "support/temp_database.h"
#include "support/worksheet_for.h"
#include "worksheet/worksheet.h"

namespace merlix {
namespace {

using testing::PdfPageRead;
using testing::TempDatabase;
using testing::utf8Of;

const FixedClock kClock{CalendarDate{1995, 3, 5}};

// The PDF of the sheets, written into the test's directory and read back.
std::vector<PdfPageRead> renderAndRead(const TempDatabase& db, const std::vector<PrintedPage>& pages) {
  std::string path = db.dir + "worksheets.pdf";
  // The stream is a temporary that closes at the end of this statement, so the whole file is on
  // disk before readPdf opens it. The title is given in code page 437, where 0x81 is a u with
  // diaeresis.
  std::ofstream(path, std::ios::binary) << pdfDocument(pages, "Worksheet for J\x81rgen");
  return testing::readPdf(path);
}

PrintedLine normal(std::string text) { return PrintedLine{{PrintedRun{std::move(text), false}}}; }
PrintedLine compressed(std::string text) { return PrintedLine{{PrintedRun{std::move(text), true}}}; }

using testing::expectSameLines;
using testing::readable;

// Gives the first word with exactly this text, as a pointer into the page, so the page must
// outlive it. A missing word fails the test without stopping it and gives null, which callers have
// to check.
const testing::PdfWord* wordOf(const PdfPageRead& page, const std::u32string& text) {
  for (const testing::PdfWord& word : page.words)
    if (word.text == text) return &word;
  ADD_FAILURE() << "no word " << utf8Of(text);
  return nullptr;
}

TEST(PdfDocument, SheetsHaveThePapersSize) {
  TempDatabase db("person 1\n");
  // Paper is given as lines, then columns. A sheet is columns * 7.2 points wide and lines * 12
  // high: 66 by 80 gives 576 x 792, and the line of 100 on 85 columns widens its sheet to 720.
  std::vector<PrintedPage> pages{
      {{66, 80}, {normal("a")}},
      {{88, 132}, {}},                                        // a blank sheet of wide paper
      {{72, 85}, {normal(std::string(100, 'w'))}},            // wider than the paper: the sheet grows
      {{66, 80}, std::vector<PrintedLine>(70, normal("x"))},  // 4 lines run on to another sheet
      {{0, 0}, {normal("ab")}},                               // no paper at all still holds the line
  };
  std::vector<PdfPageRead> read = renderAndRead(db, pages);
  struct Size {
    double width, height;
  } expected[] = {{576, 792}, {950.4, 1056}, {720, 864}, {576, 792}, {576, 792}, {14.4, 12}};
  // Five sheets go in and six come out, because the 70 lines split into 66 and 4. The loop indexes
  // both arrays, so the counts must agree first.
  ASSERT_EQ(read.size(), std::size(expected));
  for (std::size_t i = 0; i < read.size(); ++i) {
    EXPECT_NEAR(read[i].width, expected[i].width, 0.05) << "sheet " << i + 1;
    EXPECT_NEAR(read[i].height, expected[i].height, 0.05) << "sheet " << i + 1;
  }
  EXPECT_EQ(testing::pageLines(read[3]).size(), 66u);
  EXPECT_EQ(testing::pageLines(read[4]), std::vector<std::u32string>(4, U"x"));
}

struct Place {
  std::u32string word;
  double x;
  int line;
};

void checkPlace(const PdfPageRead& page, const Place& place) {
  const testing::PdfWord* word = wordOf(page, place.word);
  if (!word) return;
  EXPECT_NEAR(word->xMin, place.x, 0.05) << utf8Of(place.word);
  EXPECT_EQ(static_cast<int>(std::floor((word->yMin + word->yMax) / 2 / 12)), place.line) << utf8Of(place.word);
}

// Margins, empty lines and both pitches stand where the printer puts them: a column is 7.2
// points, a compressed one 72/17, a line 12 points.
TEST(PdfDocument, LinesStandWhereThePrinterPutsThem) {
  TempDatabase db("person 1\n");
  // Six normal columns, six compressed ones, then a normal space before the last word. That word
  // therefore starts at 43.2 + 25.41 + 7.2, about 75.8 points.
  PrintedLine mixed = normal("Name: ");
  mixed.runs.push_back(PrintedRun{"Zed ZZ", true});
  mixed.runs.push_back(PrintedRun{" end", false});
  std::vector<PrintedPage> pages{
      {{66, 80},
       {normal(""), normal(""), normal(""), normal("    Worksheet for Ann ROE"), normal(""),
        compressed("    RIN:  12345     Sex: F    Soundex: R000"), compressed(""), normal(""),
        normal(std::string(80, '=')), compressed(std::string(80, '-'))}},
      {{66, 80}, {normal(""), compressed("  page two")}},
      {{66, 80}, {normal(""), normal(""), normal(""), normal(""), normal(""), normal(""), normal(""), mixed}},
  };
  std::vector<PdfPageRead> read = renderAndRead(db, pages);
  ASSERT_EQ(read.size(), 3u);
  expectSameLines(testing::pageLines(read[0]), readable(pages[0]), "sheet 1");
  expectSameLines(testing::pageLines(read[1]), readable(pages[1]), "sheet 2");

  // The x of a word is the number of columns before it times the pitch of its run. Four leading
  // spaces put the title at 28.8 points, but the compressed RIN: at only 16.9.
  const Place places[] = {
      {U"Worksheet", 4 * 7.2, 3},
      {U"RIN:", 4 * 72.0 / 17, 5},
      {U"Sex:", 20 * 72.0 / 17, 5},
  };
  // A line of both pitches: each run goes on from where the one before it ended.
  const Place mixedPlaces[] = {{U"Name:", 0, 7},
                               {U"Zed", 6 * 7.2, 7},
                               {U"ZZ", 6 * 7.2 + 4 * 72.0 / 17, 7},
                               {U"end", 6 * 7.2 + 6 * 72.0 / 17 + 7.2, 7}};
  for (const Place& p : places) checkPlace(read[0], p);
  for (const Place& p : mixedPlaces) checkPlace(read[2], p);

  // A run without spaces reads back as a single word, so its right edge is the width of all 80
  // columns.
  const testing::PdfWord* rule = wordOf(read[0], std::u32string(80, U'='));
  const testing::PdfWord* dashes = wordOf(read[0], std::u32string(80, U'-'));
  if (rule && dashes) {
    EXPECT_NEAR(rule->xMax, 576, 0.05);  // 80 columns fill the 8 inches
    EXPECT_NEAR(dashes->xMax, 80 * 72.0 / 17, 0.05);
  }
}

// Control bytes, the DOS letters, boxes and blocks, all as the glyphs the screen shows.
TEST(PdfDocument, EveryByteIsDrawnAsItsGlyph) {
  TempDatabase db("person 1\n");
  // Each string holds consecutive bytes, so an index below is the byte less the string's first
  // one: 27 stands at 26 in low, 130 at 2 in high1 and 219 at 27 in high2.
  std::string low, high1, high2;
  for (int b = 1; b < 32; ++b) low += static_cast<char>(b);
  low += '\x7f';
  for (int b = 128; b < 192; ++b) high1 += static_cast<char>(b);
  for (int b = 192; b < 256; ++b) high2 += static_cast<char>(b);
  // The last line has a zero byte, so its length is given explicitly, and it reads back as a
  // space. Form feed and the pitch codes 0x0f and 0x12 must come out as glyphs and not act as
  // printer commands. The literal is split before the c because \x12c would be one escape.
  std::vector<PrintedPage> pages{{{66, 80},
                                  {normal(low), normal(high1), normal(high2), compressed(high1 + low),
                                   normal(std::string("a\0b", 3) + "\x0c\x0f\x12"
                                                                   "c")}}};
  std::vector<PdfPageRead> read = renderAndRead(db, pages);
  ASSERT_EQ(read.size(), 1u);
  std::vector<std::u32string> lines = testing::pageLines(read[0]);
  expectSameLines(lines, readable(pages[0]), "sheet 1");
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(utf8Of(lines[0].substr(0, 3)), "\u263A\u263B\u2665");
  EXPECT_EQ(utf8Of(lines[0].substr(26, 1)), "\u2190");  // 27
  EXPECT_EQ(utf8Of(lines[1].substr(2, 1)), "\u00E9");   // 130
  EXPECT_EQ(utf8Of(lines[2].substr(27, 1)), "\u2588");  // 219
  EXPECT_EQ(utf8Of(lines[4]), "a b\u2640\u263C\u2195c");
}

// The glyphs come from one monospace font with all of them, carried in the document; its
// title is readable too.
TEST(PdfDocument, TheFontIsEmbeddedAndTheTitleReadable) {
  TempDatabase db("person 1\n");
  std::string low;
  for (int b = 1; b < 32; ++b) low += static_cast<char>(b);
  std::string path = db.dir + "fonts.pdf";
  std::vector<PrintedPage> pages{{{66, 80}, {normal("Plain"), normal(low + "\xdb\x82")}}};
  std::ofstream(path, std::ios::binary) << pdfDocument(pages, "Worksheet for J\x81rgen M\x9aLLER");
  std::string information = db.dir + "information.txt";
  ASSERT_EQ(runProgram("/usr/bin/pdfinfo", {path}, information), 0);
  std::string info = readWholeFile(information);
  // The title went in as code page 437 bytes and must come out of pdfinfo as UTF-8, 0x81 and 0x9a
  // being the small and capital u with diaeresis.
  EXPECT_NE(info.find("Title:           Worksheet for J\u00FCrgen M\u00DCLLER\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Creator:         Merlix\n"), std::string::npos) << info;

  std::string listing = db.dir + "fonts.txt";
  ASSERT_EQ(runProgram("/usr/bin/pdffonts", {path}, listing), 0);
  std::string text = readWholeFile(listing);
  std::istringstream rows(text);
  std::string row;
  int fonts = 0;
  while (std::getline(rows, row)) {
    // Passes over the table's heading and rows without this font's name. The count after the loop
    // is needed because a listing with no matching row would otherwise pass.
    if (row.find("DejaVuSansMono") == std::string::npos) continue;
    ++fonts;
    EXPECT_NE(row.find("yes yes yes"), std::string::npos) << row;  // embedded, subset, with its text
  }
  EXPECT_GT(fonts, 0) << text;
}

// Runs that make no PDF do not load cairo: the program is not linked with it.
TEST(PdfDocument, TheProgramStartsWithoutCairo) {
  TempDatabase db("person 1\n");
  std::string listing = db.dir + "libraries.txt";
  ASSERT_EQ(runProgram("/usr/bin/ldd", {MERLIX_BINARY}, listing), 0);
  std::string libraries = readWholeFile(listing);
  // Finding libc first proves that ldd really listed the libraries; an empty listing would satisfy
  // the two checks after it.
  EXPECT_NE(libraries.find("libc.so"), std::string::npos) << libraries;
  EXPECT_EQ(libraries.find("libcairo"), std::string::npos) << libraries;
  EXPECT_EQ(libraries.find("libqpdf"), std::string::npos) << libraries;
}

TEST(PdfDocument, AMissingCairoIsADeviceFaultThatSaysWhatToInstall) {
  std::vector<PrintedPage> pages{{{66, 80}, {normal("a")}}};
  try {
    // A soname that cannot load takes the place of the real one, so the test works on a machine
    // that has cairo.
    cairoPdfDocument("libcairo-not-installed.so.2", pages, "");
    ADD_FAILURE() << "made a document without cairo";
  } catch (const MerlixError& error) {
    EXPECT_EQ(error.number, kDeviceFault);
    EXPECT_NE(error.detail.find("libcairo-not-installed.so.2"), std::string::npos) << error.detail;
    // The package name is not part of the soname tried above, so this match can only come from the
    // advice on what to install.
    EXPECT_NE(error.detail.find("libcairo2"), std::string::npos) << error.detail;
  }
  // A document without any sheets is refused as a bad argument.
  EXPECT_EQ(testing::errorOf([] { pdfDocument({}, ""); }), kBadArgument);
}

// A whole worksheet from the writer: names and notes with control bytes, the DOS letters,
// compressed print, a left margin and a page break in the middle of a family. Every sheet
// of the PDF reads back as the sheet of the printer bytes.
TEST(PdfDocument, AWorksheetReadsBackAsItsPrintedSheets) {
  std::string noteBytes;
  // Spells each byte from 2 to 255 as a backslash, an x and two hex digits, for the description's
  // reader to decode: 129 becomes \x81 from the digits 8 and 1.
  for (int b = 2; b < 256; ++b) {
    static const char kHex[] = "0123456789ABCDEF";
    noteBytes += std::string("\\x") + kHex[b / 16] + kHex[b % 16];
  }
  std::string description =
      "person 1\n name \"J\\x81rgen\" \"\\x0f\\x12\\x1b\\x0c\" /\"M\\x9aLLER\"/\n sex M\n"
      " birth 3 MAR 1890 @ \"K\\x94ln\", Rhein\n note \"" +
      noteBytes +
      "\"\n"
      "person 2\n name Hans /\"M\\x9aller\"/\n sex M\n"
      "person 3\n name \"Ren\\x82e\" /Stein/\n sex F\n"
      "person 4\n name Ada /Roe/\n sex F\n"
      "family 1\n husband 2\n wife 3\n children 1\n"
      "family 2\n husband 1\n wife 4\n marriage 1915\n children";
  // Finishes the children line of family 2 with 5 to 16. The loop after it then describes those
  // twelve persons, enough to carry the family over a page break on the short paper set below.
  for (int rin = 5; rin <= 16; ++rin) description.append(" ").append(std::to_string(rin));
  description += "\n";
  for (int rin = 5; rin <= 16; ++rin)
    description += "person " + std::to_string(rin) + "\n name \"Kind" + std::to_string(rin) + "\" /\"M\\x9aller\"/\n";
  TempDatabase db(description);

  PrinterSettings printer;
  printer.compressed = true;
  printer.leftMargin = 5;
  printer.topMargin = 3;
  printer.paperHeight = 40;
  printer.bottomMargin = 8;
  const std::string bytes = testing::writeWorksheetFor(db.dir, 1, OutputTarget::Printer, printer).bytes;

  PrintedPages sheets;
  // The same settings that shaped the bytes are used to split them back into sheets.
  testing::appendPrintedStream(sheets, bytes, printer);
  ASSERT_GE(sheets.pages.size(), 3u);
  std::vector<PdfPageRead> read = renderAndRead(db, sheets.pages);
  // An extra sheet here would mean that lines ran over the paper, and each later comparison would
  // be against the wrong sheet.
  ASSERT_EQ(read.size(), sheets.pages.size());
  // Guards the test's own data: without a compressed run among the sheets, the comparison would
  // say nothing about compressed print.
  bool sawCompressed = false;
  for (std::size_t i = 0; i < read.size(); ++i) {
    EXPECT_NEAR(read[i].width, 576, 0.05);
    EXPECT_NEAR(read[i].height, 480, 0.05);  // 40 lines
    expectSameLines(testing::pageLines(read[i]), readable(sheets.pages[i]), "sheet " + std::to_string(i + 1));
    for (const PrintedLine& line : sheets.pages[i].lines)
      for (const PrintedRun& run : line.runs) sawCompressed = sawCompressed || run.compressed;
  }
  EXPECT_TRUE(sawCompressed);
  // The second marriage's children run on over the page breaks.
  std::vector<std::u32string> sheet1 = readable(sheets.pages[0]), sheet2 = readable(sheets.pages[1]);
  EXPECT_NE(std::find(sheet1.begin(), sheet1.end(), U"    Spouse: Ada ROE"), sheet1.end());
  // Index 4 is read below, so a shorter sheet has to stop the test here. The surname described as
  // Roe is expected in capitals, as is that of the child.
  ASSERT_GT(sheet2.size(), 4u);
  EXPECT_EQ(sheet2[0], U"");
  EXPECT_EQ(utf8Of(sheet2[4]), "      Child: (F) Kind15 M\u00DCLLER");
}

}  // namespace
}  // namespace merlix
