#pragma once
// The worksheets of one run printed into one PDF file (--printer pdf:FILE). The output layer
// draws every worksheet the run prints on the run's sheets, and the document so far is written
// over the file after a worksheet, in one step (a new file beside it, renamed over it): the file
// is always a whole document, an interrupted run keeps the worksheets written before, and a file
// that was there is replaced only by a complete one.
//
// Each worksheet's sheets are drawn once, as soon as it is printed, into the run's spool and
// leave memory; writing the file puts the spooled parts together. A worksheet the menus print on
// its own is written at once. Worksheets printed one after another without a pause (the batch
// mode, a RIN list in the menus) are written after the first, then whenever the pages have
// doubled since the file was last written, and at the end. A worksheet that fails half way is
// taken off the sheets and the worksheets before it are written.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/file_system.h"
#include "platform/paper_size.h"
#include "platform/pdf_document.h"
#include "platform/printed_pages.h"
#include "platform/printer.h"

namespace merlix {

struct PdfRun {
  std::string path;                   // the PDF file, a host path
  PrintedPages sheets;                // the sheets of the worksheet being printed
  std::size_t sheetsInFile = 0;       // the pages of the document last written
  std::optional<PaperSize> paper;     // none: each page is the sheet of the printer settings
  std::unique_ptr<PdfSpool> spool{};  // the pages of the finished worksheets, made at the first
};

// The pages of the run: those spooled and those still on the sheets.
std::size_t pdfSheets(const PdfRun& run);

// After a worksheet printed whole: its sheets go into the spool, with the bookmark "RIN 12: " and
// the name of its title.
void spoolPrintedWorksheet(PdfRun& run, std::int32_t rin, const std::string& databaseDirectory);

// The printer of a PDF run: the layer's sheets are what is printed, so the bytes go nowhere.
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
bool pdfWriteDueInSeries(const PdfRun& run);

// After a failure half way through a worksheet: its sheets come off again (back to the mark set
// before it), and the file gets every worksheet finished before it. A failure to write is
// dropped here: the failure that goes on is the one to report.
void keepFinishedWorksheets(PdfRun& run, const PrintedPagesMark& beforeWorksheet, FileSystem& files,
                            const std::string& databaseDirectory);

}  // namespace merlix
