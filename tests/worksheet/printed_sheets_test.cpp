// The sheets the output layer draws while it prints whole worksheets: the same sheets as its
// printer bytes stand for, worksheet after worksheet on one printout, and none of a worksheet
// that is given up at a printer message.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/printed_pages.h"
#include "support/fixed_clock.h"
#include "support/host_files.h"
#include "support/memory_printer.h"
#include "support/printed_stream.h"
#include "support/temp_database.h"
#include "support/worksheet_for.h"
#include "worksheet/worksheet.h"

namespace merlix {
namespace {

using testing::TempDatabase;

const FixedClock kClock{CalendarDate{1995, 3, 5}};

// The bytes from to to as escapes of the database description.
std::string escapedBytes(int from, int to) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (int b = from; b <= to; ++b) text += std::string("\\x") + kHex[b / 16] + kHex[b % 16];
  return text;
}

// Ann's marriage has fourteen children, so a short page breaks in the middle of the family.
// The father's name and places hold every byte above but 13 followed by 10 and 12 at the start of
// a line, which the stream reader would take for its own line ends and page breaks: 1 to 31
// rising, 127 and 128 to 254 (255 is a blank).
std::string familyDescription() {
  auto part = [](int from, int to) { return "\"" + escapedBytes(from, to) + "\""; };
  std::string text = "person 1\n name " + part(1, 16) + " " + part(17, 31) + " \"\\x7F" + escapedBytes(128, 143) +
                     "\" /" + part(144, 160) + "/\n sex M\n birth 3 MAR 1890 @ " + part(161, 177) + ", " +
                     part(178, 194) + ", " + part(195, 211) + ", " + part(212, 228) + "\n death 1950 @ " +
                     part(229, 245) + ", " + part(246, 254) +
                     "\n note A note\n"
                     "person 2\n name Ann /Bell/\n sex F\n"
                     "family 1\n husband 1\n wife 2\n marriage 1915\n children";
  for (int rin = 3; rin <= 16; ++rin) text += " " + std::to_string(rin);
  text += "\n";
  for (int rin = 3; rin <= 16; ++rin)
    text += "person " + std::to_string(rin) + "\n name Kind" + std::to_string(rin) + " /Bell/\n birth 1920\n";
  return text;
}

// The printout as text: a row a line, compressed stretches in braces, the paper of each sheet.
std::vector<std::string> described(const PrintedPages& pages) {
  std::vector<std::string> rows;
  for (const PrintedPage& page : pages.pages) {
    rows.push_back("sheet " + std::to_string(page.geometry.paperHeight) + "x" +
                   std::to_string(page.geometry.paperWidth));
    for (const PrintedLine& line : page.lines) {
      std::string row;
      for (const PrintedRun& run : line.runs) row += run.compressed ? "{" + run.text + "}" : run.text;
      rows.push_back(row);
    }
  }
  return rows;
}

struct SheetsCase {
  const char* name;
  std::function<void(PrinterSettings&)> setup;
};

void PrintTo(const SheetsCase& c, std::ostream* out) { *out << c.name; }

const SheetsCase kSheetsCases[] = {
    {"DefaultSettings", nullptr},
    {"CompressedWithALeftMarginOnShortPaper",
     [](PrinterSettings& p) {
       p.compressed = true;
       p.compressedOnCodes = {27, 15, 0, 0, 0};
       p.compressedOnCount = 2;
       p.leftMargin = 5;
       p.topMargin = 3;
       p.paperHeight = 40;
       p.bottomMargin = 8;
     }},
    {"CompressedWithoutCodes",
     [](PrinterSettings& p) {
       p.compressed = true;
       p.compressedOnCount = 0;
       p.compressedOffCount = 0;
       p.paperHeight = 30;
     }},
    {"WidePaperAWideMarginAndNoTopMargin",
     [](PrinterSettings& p) {
       p.paperWidth = 132;
       p.leftMargin = 12;
       p.topMargin = 0;
       p.paperHeight = 24;
       p.bottomMargin = 0;
     }},
    {"ALeftMarginOfOne", [](PrinterSettings& p) { p.leftMargin = 1; }},
    {"ALeftMarginOfTwo", [](PrinterSettings& p) { p.leftMargin = 2; }},
    {"NarrowLinesThatWrap",
     [](PrinterSettings& p) {
       p.paperWidth = 40;
       p.leftMargin = 30;
     }},
};

class PrintedSheets : public ::testing::TestWithParam<SheetsCase> {};

// Three worksheets, one after another on the same printout.
TEST_P(PrintedSheets, WorksheetAfterWorksheetTheSheetsOfTheBytes) {
  TempDatabase db(familyDescription());
  WorksheetSettings settings;
  settings.outputTarget = OutputTarget::Printer;
  if (GetParam().setup) GetParam().setup(settings.printer);
  const Database database = testing::openedDatabase(db.dir);

  PrintedPages drawn;
  PrintedPages fromBytes;
  for (std::int32_t rin : {1, 2, 5}) {
    MemoryPrinter printer;
    WorksheetDevices devices{.clock = kClock, .printer = &printer, .files = &testing::hostFiles()};
    devices.printedPages = &drawn;
    IndividualRecord individual;
    MarriageRecord marriage;
    writeWorksheet(database, rin, individual, marriage, settings, devices);
    testing::appendPrintedStream(fromBytes, printer.bytes, settings.printer);
  }
  EXPECT_GE(drawn.pages.size(), 3u);
  EXPECT_EQ(described(drawn), described(fromBytes));
  EXPECT_FALSE(drawn.compressed);
  EXPECT_TRUE(drawn.atTopOfSheet);
}

// A printer that draws no sheets takes most lines straight into its buffer, where they are
// made; one that draws them takes every line the long way, character by character. The bytes
// are the same for a printer that holds its bytes and one that does not, and for one that keeps
// whole jobs only (a relative's lines are made as they are written there): long lines that wrap,
// control codes in names, places and notes, margins, page breaks and compressed print alike.
TEST_P(PrintedSheets, LinesMadeInPlaceGiveTheBytesOfTheLongWay) {
  std::string description = familyDescription();
  description += "person 17\n name Long /Notes/\n sex M\n";
  for (int line = 0; line < 6; ++line)
    description += " note " + std::string(40 + 13 * line, 'n') + "\x09tab " + std::string(line * 7, 'o') + "\n";
  TempDatabase db(description);
  WorksheetSettings settings;
  settings.outputTarget = OutputTarget::Printer;
  settings.printer.printNotes = true;
  if (GetParam().setup) GetParam().setup(settings.printer);
  const Database database = testing::openedDatabase(db.dir);

  struct Kind {
    const char* name;
    bool holds;
    bool keepsWhole;
  };
  for (const Kind kind :
       {Kind{"a printer that takes each block", false, false}, Kind{"a printer that holds its bytes", true, false},
        Kind{"a printer that keeps whole jobs only", true, true}}) {
    SCOPED_TRACE(kind.name);
    std::string plainBytes;
    std::string drawnBytes;
    PrintedPages drawn;
    for (std::int32_t rin : {1, 2, 5, 17}) {
      for (const bool drawing : {false, true}) {
        MemoryPrinter printer;
        printer.holds = kind.holds;
        printer.keepsWhole = kind.keepsWhole;
        WorksheetDevices devices{.clock = kClock, .printer = &printer, .files = &testing::hostFiles()};
        if (drawing) devices.printedPages = &drawn;
        IndividualRecord individual;
        MarriageRecord marriage;
        writeWorksheet(database, rin, individual, marriage, settings, devices);
        (drawing ? drawnBytes : plainBytes) += printer.bytes;
      }
    }
    EXPECT_FALSE(plainBytes.empty());
    EXPECT_EQ(plainBytes, drawnBytes);
  }
}

INSTANTIATE_TEST_SUITE_P(Layer, PrintedSheets, ::testing::ValuesIn(kSheetsCases),
                         [](const auto& param) { return std::string(param.param.name); });

// A printer that keeps the sheets handed to it for each job.
class SheetsPrinter : public MemoryPrinter {
 public:
  std::vector<std::vector<std::string>> jobs;
  void jobSheets(std::span<const PrintedPage> sheets) override {
    PrintedPages job;
    job.pages.assign(sheets.begin(), sheets.end());
    jobs.push_back(described(job));
  }
};

struct SheetsRun {
  TempDatabase db{familyDescription()};
  WorksheetSettings settings;
  Database database = testing::openedDatabase(db.dir);
  SheetsRun() {
    settings.outputTarget = OutputTarget::Printer;
    settings.printer.paperHeight = 30;
  }
  void write(std::int32_t rin, WorksheetDevices& devices) {
    IndividualRecord individual;
    MarriageRecord marriage;
    writeWorksheet(database, rin, individual, marriage, settings, devices);
  }
};

TEST(PrintedSheetsOfAJob, ThePrinterIsHandedTheSheetsOfItsJobOnly) {
  SheetsRun run;
  SheetsPrinter printer;
  PrintedPages drawn;
  WorksheetDevices devices{.clock = kClock, .printer = &printer, .files = &testing::hostFiles()};
  devices.printedPages = &drawn;
  run.write(2, devices);
  const std::size_t firstJobSheets = drawn.pages.size();
  run.write(1, devices);
  ASSERT_EQ(printer.jobs.size(), 2u);

  PrintedPages first;
  first.pages.assign(drawn.pages.begin(), drawn.pages.begin() + static_cast<std::ptrdiff_t>(firstJobSheets));
  PrintedPages second;
  second.pages.assign(drawn.pages.begin() + static_cast<std::ptrdiff_t>(firstJobSheets), drawn.pages.end());
  EXPECT_EQ(printer.jobs[0], described(first));
  EXPECT_EQ(printer.jobs[1], described(second));
  EXPECT_GE(second.pages.size(), 2u);
}

// Given up at the printer message, on the first sheet or after a page break: the printout is
// as it was before the worksheet, and the next worksheet goes on from there. The printer is
// written a block of lines at a time; the 20th write is well past the first page break.
TEST(PrintedSheetsOfAJob, AWorksheetGivenUpAtThePrinterMessageLeavesNoSheet) {
  for (std::size_t failingWrite : {std::size_t{3}, std::size_t{20}}) {
    SheetsRun run;
    MemoryPrinter printer;
    PrintedPages drawn;
    WorksheetDevices devices{.clock = kClock,
                             .printer = &printer,
                             .printerTrap = [](int) { throw OutputAbandoned{}; },
                             .files = &testing::hostFiles()};
    devices.printedPages = &drawn;
    run.write(2, devices);
    const std::vector<std::string> before = described(drawn);

    const std::size_t bytesBefore = printer.bytes.size();
    printer.writeFailures.assign(failingWrite - 1, 0);
    printer.writeFailures.push_back(kOutOfPaper);
    EXPECT_THROW(run.write(1, devices), OutputAbandoned);
    const bool pageBroken = printer.bytes.find("\f\r\n", bytesBefore) != std::string::npos;
    EXPECT_EQ(pageBroken, failingWrite > 3) << "the sheet the worksheet was given up on";
    EXPECT_EQ(described(drawn), before) << "given up at write " << failingWrite;

    run.write(2, devices);
    std::vector<std::string> twice = before;
    twice.insert(twice.end(), before.begin(), before.end());
    EXPECT_EQ(described(drawn), twice);
  }
}

}  // namespace
}  // namespace merlix
