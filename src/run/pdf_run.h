#pragma once
// The worksheets of one run printed into one PDF file (--printer pdf:FILE). The run's printer is
// a PdfRunPrinter: it spools the sheets of every job it finishes, and the document so far is written
// over the file after a worksheet, in one step (a new file beside it, renamed over it): the file
// is always a whole document, an interrupted run keeps the worksheets written before, and a file
// that was there is replaced only by a complete one.
//
// Each worksheet's sheets are drawn once, as its job finishes, into the run's spool and leave
// memory; writing the file puts the spooled parts together. A worksheet the menus print on its
// own is written at once. Worksheets printed one after another without a pause (the batch mode,
// a RIN list in the menus) are written after the first, then whenever the pages have doubled
// since the file was last written, and at the end. A worksheet that fails half way never
// finishes its job, so it is not in the spool; the worksheets before it are written.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "platform/paper_size.h"
#include "platform/pdf_document.h"
#include "platform/printed_pages.h"
#include "platform/printer.h"

namespace merlix {

struct PdfRun {
  std::string path;                // the PDF file, a host path
  std::optional<PaperSize> paper;  // the program gives the system's when none was asked for
  std::size_t sheetsInFile = 0;    // the pages of the document last written
  // The worksheet being printed, for its bookmark, and the database, for the document's title.
  std::int32_t rin = 0;
  std::string databaseDirectory{};
  std::unique_ptr<PdfSpool> spool{};  // the pages of the finished worksheets, made at the first
};

// The pages in the run's spool.
std::size_t pdfPages(const PdfRun& run);

// Before each worksheet of the run: the RIN and database its bookmark and title name.
void startPdfWorksheet(PdfRun& run, std::int32_t rin, const std::string& databaseDirectory);

// The printer of a PDF run: the sheets of each job that finishes go into the run's spool, with
// the bookmark "RIN 12: " and the name of the job's title. The
// bytes go on to the printer beside it, if any (the menus', which names the file in their
// messages), else nowhere: the document is the output.
class PdfRunPrinter : public Printer {
 public:
  PdfRunPrinter(PdfRun& run, Printer* beside) : run_(run), beside_(beside) {}
  void startJob(std::string_view title) override;
  void write(std::string_view bytes, std::size_t& done) override;
  void jobSheets(std::span<const PrintedPage> sheets) override;
  void finishJob() override;
  void endSeries() override {
    if (beside_) beside_->endSeries();
  }
  std::string destinationName() const override { return run_.path; }

 private:
  PdfRun& run_;
  Printer* beside_;
  std::vector<PrintedPage> job_;  // the sheets of the job under way, kept once it is finished
  std::string title_;             // the job's title
};

// The menus' printer beside a PDF run: the document is the output, so the stream goes nowhere;
// it names the file for the messages.
class PdfOnlyPrinter : public Printer {
 public:
  explicit PdfOnlyPrinter(std::string path) : path_(std::move(path)) {}
  void startJob(std::string_view) override {}
  void write(std::string_view bytes, std::size_t& done) override { done = bytes.size(); }
  void finishJob() override {}
  std::string destinationName() const override { return path_; }

 private:
  std::string path_;
};

// Refuses (70) a PDF file that is one of the files of the database in directory, under any
// spelling or link; called before anything is created.
void checkPdfDestination(const FileSystem& files, const std::string& databaseDirectory, const std::string& path);

// Writes the document of every sheet so far over the file, after checking the destination;
// nothing when the file has every sheet already.
void writePdfFile(FileSystem& files, const std::string& databaseDirectory, PdfRun& run);

// True when a series of worksheets writes the document after the worksheet just printed: when
// the file has none of its pages yet, and when the pages are twice those of the file.
bool pdfWriteDue(std::size_t pages, std::size_t pagesInFile);
bool pdfWriteDueInSeries(const PdfRun& run);

// After a failure half way through a worksheet: the file gets every worksheet finished before
// it. A failure to write is dropped here: the failure that goes on is the one to report.
void keepFinishedWorksheets(PdfRun& run, FileSystem& files, const std::string& databaseDirectory);

}  // namespace merlix
