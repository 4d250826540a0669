#pragma once
// The worksheets of one run printed into one PDF file (--printer pdf:FILE). The run's printer is
// a PdfRunPrinter: it keeps the sheets of every job it finishes, and the document so far is written
// over the file after a worksheet, in one step (a new file beside it, renamed over it): the file
// is always a whole document, an interrupted run keeps the worksheets written before, and a file
// that was there is replaced only by a complete one.
//
// The document is drawn afresh each time, at about a millisecond a sheet. A worksheet the menus
// print on its own is written at once. Worksheets printed one after another without a pause
// (the batch mode, a RIN list in the menus) are written after each while the document is
// small, then only once it has grown by a quarter since it was last written, and at the end:
// a long run so spends a few times the drawing of its last document rather than a time that
// grows with the square of its length. A worksheet that fails half way never finishes its job,
// so it is not on the sheets; the worksheets before it are written.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "platform/printed_pages.h"
#include "platform/printer.h"

namespace merlix {

// Up to this many sheets (some 50 ms to draw) a series is written after every worksheet.
inline constexpr std::size_t kPdfSheetsWrittenEachTime = 64;

struct PdfRun {
  std::string path;              // the PDF file, a host path
  PrintedPages sheets;           // every sheet the run has printed
  std::size_t sheetsInFile = 0;  // the sheets of the document last written
};

// The printer of a PDF run: the sheets of each job that finishes go into the run's document. The
// bytes go on to the printer beside it, if any (the menus', which names the file in their
// messages), else nowhere: the document is the output.
class PdfRunPrinter : public Printer {
 public:
  PdfRunPrinter(PdfRun& run, Printer* beside) : run_(run), beside_(beside) {}
  void startJob(std::string_view title) override;
  void write(std::string_view bytes, std::size_t& done) override;
  void jobSheets(std::span<const PrintedPage> sheets) override;
  void finishJob() override;
  std::string destinationName() const override { return run_.path; }

 private:
  PdfRun& run_;
  Printer* beside_;
  std::vector<PrintedPage> job_;  // the sheets of the job under way, kept once it is finished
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

// True when a series of worksheets writes the document after the worksheet just printed: while
// it is small, and after that when it has a quarter more sheets than the file.
bool pdfWriteDueInSeries(const PdfRun& run);

// After a failure half way through a worksheet: the file gets every worksheet finished before
// it. A failure to write is dropped here: the failure that goes on is the one to report.
void keepFinishedWorksheets(PdfRun& run, FileSystem& files, const std::string& databaseDirectory);

}  // namespace merlix
