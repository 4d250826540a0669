#include "shell/pdf_run.h"

#include "database/destination_guard.h"
#include "platform/error.h"
#include "platform/pdf_document.h"

namespace merlix {

void checkPdfDestination(const FileSystem& files, const std::string& databaseDirectory, const std::string& path) {
  if (path.empty()) fail(kBadFileName, "no PDF file named");
  guardDestination(files, databaseDirectory, path);
}

void writePdfFile(FileSystem& files, const std::string& databaseDirectory, PdfRun& run) {
  if (run.sheets.pages.empty() || run.sheets.pages.size() == run.sheetsInFile) return;
  checkPdfDestination(files, databaseDirectory, run.path);
  files.replaceWholeFile(run.path, pdfDocument(run.sheets.pages, "Merlix worksheets"),
                         databaseProtection(files, databaseDirectory));
  run.sheetsInFile = run.sheets.pages.size();
}

bool pdfWriteDueInSeries(const PdfRun& run) {
  const std::size_t sheets = run.sheets.pages.size();
  if (sheets <= kPdfSheetsWrittenEachTime) return true;
  return sheets >= run.sheetsInFile + run.sheetsInFile / 4;
}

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
