/*
 * Collects printed worksheets and writes them as one PDF document. Finished pages move from
 * run.sheets into the spool, and writePdfFile replaces the file with all that is spooled;
 * sheetsInFile remembers how much the file holds, which decides when a write is needed.
 */
#include "shell/pdf_run.h"

#include "database/destination_guard.h"
#include "platform/error.h"

namespace merlix {
namespace {

// The name of the person in a worksheet's bare title.
std::string_view personOf(std::string_view title) {
  // A title without this lead is returned whole.
  constexpr std::string_view kLead = "Worksheet for ";
  return title.starts_with(kLead) ? title.substr(kLead.size()) : title;
}

}  // namespace

void checkPdfDestination(const FileSystem& files, const std::string& databaseDirectory, const std::string& path) {
  if (path.empty()) fail(kBadFileName, "no PDF file named");
  guardDestination(files, databaseDirectory, path);
}

std::size_t pdfSheets(const PdfRun& run) { return (run.spool ? run.spool->pageCount() : 0) + run.sheets.pages.size(); }

void spoolPrintedWorksheet(PdfRun& run, std::int32_t rin, const std::string& databaseDirectory) {
  std::vector<PrintedPage>& pages = run.sheets.pages;
  // A sheet still under way is the next worksheet's too.
  const std::size_t done =
      run.sheets.atTopOfSheet ? pages.size() : pages.size() - std::min<std::size_t>(1, pages.size());
  // With three pages and the last still under way, two are done; with no pages the inner min keeps
  // the subtraction from wrapping below zero.
  if (done == 0) return;
  if (!run.spool)
    run.spool = std::make_unique<PdfSpool>(run.paper, PdfInformation{"Merlix worksheets: " + databaseDirectory});
  run.spool->addWorksheet(std::span<const PrintedPage>(pages.data(), done),
                          "RIN " + std::to_string(rin) + ": " + std::string(personOf(run.sheets.title)));
  // Erased only after the spool has taken them, since the span points into this vector.
  pages.erase(pages.begin(), pages.begin() + static_cast<std::ptrdiff_t>(done));
}

void writePdfFile(FileSystem& files, const std::string& databaseDirectory, PdfRun& run) {
  if (!run.spool || run.spool->pageCount() == run.sheetsInFile) return;
  checkPdfDestination(files, databaseDirectory, run.path);
  files.replaceFileFrom(run.path, run.spool->assembled());
  // Updated only after the replacement succeeded, so a failed write is tried again.
  run.sheetsInFile = run.spool->pageCount();
}

// With 3 pages in the file the next write is due at 6, which keeps rewriting rare in a long
// series.
bool pdfWriteDueInSeries(const PdfRun& run) { return run.sheetsInFile == 0 || pdfSheets(run) >= 2 * run.sheetsInFile; }

void keepFinishedWorksheets(PdfRun& run, const PrintedPagesMark& beforeWorksheet, FileSystem& files,
                            const std::string& databaseDirectory) {
  returnToMark(run.sheets, beforeWorksheet);
  try {
    writePdfFile(files, databaseDirectory, run);
  } catch (const MerlixError&) {
    // The file keeps the document it had.
  }
}

}  // namespace merlix
