// The printer of a PDF run, driven through the printer interface as a run drives it: it files
// each job under the RIN the run names, and writes the file when its own policy says.
#include "run/pdf_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/host_files.h"
#include "support/host_text.h"
#include "support/pdf_reading.h"
#include "support/printed_stream.h"
#include "support/temp_database.h"

namespace merlix {
namespace {

using testing::TempDatabase;
using testing::TempDir;

constexpr PaperSize kA4{"a4", 595.276, 841.89};

// One sheet with one line on it.
std::vector<PrintedPage> oneSheet(const std::string& line) {
  PrintedPages sheets;
  testing::appendPrintedStream(sheets, line + "\r\n\x0c\r\n", PrinterSettings{});
  return sheets.pages;
}

// One worksheet of the run, as the run and the output layer make its calls.
void printWorksheet(Printer& printer, std::int32_t rin, const std::string& name, bool alone) {
  printer.startWorksheet(rin);
  printer.startJob("Worksheet for " + name);
  const std::vector<PrintedPage> sheets = oneSheet(name);
  printer.jobSheets(sheets);
  alone ? printer.finishJob() : printer.finishJobInSeries();
  printer.worksheetWritten(alone);
}

std::size_t pagesIn(const std::string& path) {
  return std::filesystem::exists(path) ? testing::readPdf(path).size() : 0;
}

struct PdfRunAt {
  TempDatabase db{"person 1\n name Ann /Ash/\n"};
  TempDir out{"merlix-pdf-run"};
  PdfRun run{.path = out.dir() + "run.pdf", .paper = kA4};
};

// After the first worksheet, whenever the pages have doubled, and at the end.
TEST(PdfRunPrinter, ASeriesIsWrittenAfterTheFirstWhenThePagesDoubleAndAtTheEnd) {
  PdfRunAt at;
  PdfRunPrinter printer(at.run, nullptr, testing::hostFiles(), at.db.dir);
  std::vector<std::size_t> inFile;
  for (std::int32_t rin = 1; rin <= 5; ++rin) {
    printWorksheet(printer, rin, "Person " + std::to_string(rin), false);
    inFile.push_back(pagesIn(at.run.path));
  }
  EXPECT_EQ(inFile, (std::vector<std::size_t>{1, 2, 2, 4, 4}));
  printer.endSeries();
  printer.endRun();
  EXPECT_EQ(pagesIn(at.run.path), 5u);
}

// A worksheet on its own is in the file at once, every time; each job under the RIN the run
// named before it and the name of its title.
TEST(PdfRunPrinter, AWorksheetOnItsOwnIsWrittenAtOnceUnderItsRinAndName) {
  PdfRunAt at;
  for (const auto& [rin, name] : {std::pair{12, "Ann ASH"}, std::pair{7, "Bo BIRCH"}, std::pair{30, "Cy ASH"}}) {
    PdfRunPrinter printer(at.run, nullptr, testing::hostFiles(), at.db.dir);
    printWorksheet(printer, rin, name, true);
    EXPECT_EQ(pagesIn(at.run.path), at.run.sheetsInFile) << name;
  }
  EXPECT_EQ(at.run.sheetsInFile, 3u);
  const std::string json = at.out.dir() + "outlines.json";
  ASSERT_EQ(std::system(("/usr/bin/qpdf --json --json-key=outlines " + testing::quoted(at.run.path) + " >" +
                         testing::quoted(json))
                            .c_str()),
            0);
  const std::string text = testing::readFile(json);
  std::filesystem::remove(json);
  std::vector<std::string> titles;
  for (std::size_t found = text.find("\"title\": \""); found != std::string::npos;
       found = text.find("\"title\": \"", found + 1))
    titles.push_back(text.substr(found + 10, text.find('"', found + 10) - found - 10));
  EXPECT_EQ(titles, (std::vector<std::string>{"RIN 12: Ann ASH", "RIN 7: Bo BIRCH", "RIN 30: Cy ASH"}));
}

// A run that fails half way keeps the worksheets finished before it; a file that may not be
// written then is left as it is, and the run's own failure is the one that goes on.
TEST(PdfRunPrinter, KeepingTheFinishedWorksheetsWritesThemAndDropsAFailure) {
  PdfRunAt at;
  PdfRunPrinter printer(at.run, nullptr, testing::hostFiles(), at.db.dir);
  for (std::int32_t rin = 1; rin <= 3; ++rin) printWorksheet(printer, rin, "Person " + std::to_string(rin), false);
  ASSERT_EQ(pagesIn(at.run.path), 2u);
  printer.keepFinishedWorksheets();
  EXPECT_EQ(pagesIn(at.run.path), 3u);

  PdfRun intoTheDatabase{.path = at.db.dir + "indiv2.dat", .paper = kA4};
  const std::string before = at.db.readFile("INDIV2.DAT");
  PdfRunPrinter refused(intoTheDatabase, nullptr, testing::hostFiles(), at.db.dir);
  refused.startWorksheet(1);
  refused.startJob("Worksheet for Ann ASH");
  const std::vector<PrintedPage> sheets = oneSheet("Ann ASH");
  refused.jobSheets(sheets);
  refused.finishJobInSeries();
  EXPECT_NO_THROW(refused.keepFinishedWorksheets());
  EXPECT_EQ(at.db.readFile("INDIV2.DAT"), before);
  EXPECT_EQ(testing::errorOf([&] { refused.endRun(); }), kPermissionDenied);
}

}  // namespace
}  // namespace merlix
