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

void keepFinishedWorksheets(PdfRun& run, FileSystem& files, const std::string& databaseDirectory) {
  try {
    writePdfFile(files, databaseDirectory, run);
  } catch (const MerlixError&) {
    // Dropped: this runs while the worksheet's own failure is on its way up, the one reported;
    // the file keeps the document it had.
  }
}

void PdfRunPrinter::startJob(std::string_view title) {
  job_.clear();
  if (beside_) beside_->startJob(title);
}

void PdfRunPrinter::write(std::string_view bytes, std::size_t& done) {
  if (beside_) {
    beside_->write(bytes, done);
  } else {
    done = bytes.size();
  }
}

void PdfRunPrinter::jobSheets(std::span<const PrintedPage> sheets) {
  if (beside_) beside_->jobSheets(sheets);
  job_.assign(sheets.begin(), sheets.end());
}

void PdfRunPrinter::finishJob() {
  if (beside_) beside_->finishJob();
  run_.sheets.pages.insert(run_.sheets.pages.end(), job_.begin(), job_.end());
  job_.clear();
}

}  // namespace merlix
