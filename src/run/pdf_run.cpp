#include "run/pdf_run.h"

#include "database/destination_guard.h"
#include "platform/error.h"
#include "platform/pdf_document.h"

namespace merlix {
namespace {

// The name of the person in a worksheet's bare title.
std::string_view personOf(std::string_view title) {
  constexpr std::string_view kLead = "Worksheet for ";
  return title.starts_with(kLead) ? title.substr(kLead.size()) : title;
}

}  // namespace

void checkPdfDestination(const FileSystem& files, const std::string& databaseDirectory, const std::string& path) {
  if (path.empty()) fail(kBadFileName, "no PDF file named");
  guardDestination(files, databaseDirectory, path);
}

std::size_t pdfPages(const PdfRun& run) { return run.spool ? run.spool->pageCount() : 0; }

bool pdfWriteDue(std::size_t pages, std::size_t pagesInFile) { return pagesInFile == 0 || pages >= 2 * pagesInFile; }

void PdfRunPrinter::writeFile() {
  if (pdfPages(run_) == run_.sheetsInFile) return;
  checkPdfDestination(files_, databaseDirectory_, run_.path);
  files_.replaceWholeFileFrom(run_.path, run_.spool->assembled(),
                              guard_ ? *guard_ : databaseProtection(files_, databaseDirectory_));
  run_.sheetsInFile = pdfPages(run_);
}

// A worksheet on its own is in the file at once; a series is written as it grows.
void PdfRunPrinter::worksheetWritten(bool alone) {
  if (alone || pdfWriteDue(pdfPages(run_), run_.sheetsInFile)) writeFile();
}

void PdfRunPrinter::keepFinishedWorksheets() {
  try {
    writeFile();
  } catch (const MerlixError&) {
    // Dropped: this runs while the worksheet's own failure is on its way up, the one reported;
    // the file keeps the document it had.
  }
}

void PdfRunPrinter::startJob(std::string_view title) {
  job_.clear();
  title_ = title;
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
  if (!job_.empty() && !run_.spool) {
    try {
      run_.spool = std::make_unique<PdfSpool>(run_.paper, PdfInformation{"Merlix worksheets: " + databaseDirectory_});
    } catch (const MerlixError& failure) {
      // Beside the menus' printer a spool that cannot be made (TMPDIR missing or full) is a
      // printer not ready: its message says why, and the print is tried again once mended or
      // given up, while the session goes on.
      if (beside_) fail(kDeviceTimeout, failure.detail);
      throw;
    }
  }
  if (beside_) beside_->finishJob();
  if (!job_.empty()) {
    run_.spool->addWorksheet(job_, "RIN " + std::to_string(rin_) + ": " + std::string(personOf(title_)));
  }
  job_.clear();
}

}  // namespace merlix
