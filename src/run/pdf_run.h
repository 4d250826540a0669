#pragma once
// The worksheets of one run printed into one PDF file (--printer pdf:FILE). The run's printer is
// a PdfRunPrinter: it spools the sheets of every job it finishes, and the document so far is written
// over the file after a worksheet, in one step (a new file beside it, renamed over it): the file
// is always a whole document, an interrupted run keeps the worksheets written before, and a file
// that was there is replaced only by a complete one.
//
// Each worksheet's sheets are drawn once, as its job finishes, into the run's spool and leave
// memory; writing the file puts the spooled parts together. A worksheet printed on its own is
// written at once. Worksheets printed one after another without a pause (the batch mode,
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
  std::string path;                   // the PDF file, a host path
  std::optional<PaperSize> paper;     // the program gives the system's when none was asked for
  std::size_t sheetsInFile = 0;       // the pages of the document last written
  std::unique_ptr<PdfSpool> spool{};  // the pages of the finished worksheets, made at the first
};

// The pages in the run's spool.
std::size_t pdfPages(const PdfRun& run);

// The printer of a PDF run, one for each run of worksheets: the sheets of each job that
// finishes go into the run's spool, with the bookmark "RIN 12: " and the name of the job's
// title, the RIN as the run names the worksheet. The bytes go on to the printer beside it, if
// any (the menus', which names the file in their messages), else nowhere: the document is the
// output. It writes the file as the run goes, as said above; databaseDirectory is the
// database's host directory, which the file is checked against and the document's title names.
class PdfRunPrinter : public Printer {
 public:
  PdfRunPrinter(PdfRun& run, Printer* beside, FileSystem& files, std::string databaseDirectory)
      : run_(run), beside_(beside), files_(files), databaseDirectory_(std::move(databaseDirectory)) {}
  void startJob(std::string_view title) override;
  void write(std::string_view bytes, std::size_t& done) override;
  void jobSheets(std::span<const PrintedPage> sheets) override;
  void finishJob() override;
  void endSeries() override {
    if (beside_) beside_->endSeries();
  }
  std::string destinationName() const override { return run_.path; }
  void protect(const ProtectedFiles& guard) override { guard_ = guard; }
  void startWorksheet(std::int32_t rin) override { rin_ = rin; }
  void worksheetWritten(bool alone) override;
  void endRun() override { writeFile(); }
  void keepFinishedWorksheets() override;

 private:
  // Writes the document of every sheet so far over the file, after checking the destination;
  // nothing when the file has every sheet already.
  void writeFile();

  PdfRun& run_;
  Printer* beside_;
  FileSystem& files_;
  std::string databaseDirectory_;
  std::optional<ProtectedFiles> guard_;  // the database's files, once the run has said them
  std::int32_t rin_ = 0;                 // the worksheet being printed, for its bookmark
  std::vector<PrintedPage> job_;         // the sheets of the job under way, kept once it is finished
  std::string title_;                    // the job's title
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

// True when a series of worksheets writes the document after the worksheet just printed: when
// the file has none of its pages yet, and when the pages are twice those of the file.
bool pdfWriteDue(std::size_t pages, std::size_t pagesInFile);

}  // namespace merlix
