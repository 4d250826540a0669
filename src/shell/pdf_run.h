#pragma once
// The worksheets of one run printed into one PDF file (--printer pdf:FILE). The output layer
// draws every worksheet the run prints on the run's sheets, and the document so far is written
// over the file after a worksheet, in one step (a new file beside it, renamed over it): the file
// is always a whole document, an interrupted run keeps the worksheets written before, and a file
// that was there is replaced only by a complete one.
//
// The document is drawn afresh each time, at about a millisecond a sheet. The menus write it
// after every worksheet. The batch mode does too while the document is small, and then only
// once it has grown by a quarter since it was last written, and at the end of the run: a long
// run so spends a few times the drawing of its last document rather than a time that grows
// with the square of its length.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/printed_pages.h"
#include "platform/printer.h"

namespace merlix {

// Up to this many sheets (some 60 ms to draw) the batch mode writes after every worksheet.
inline constexpr std::size_t kPdfSheetsWrittenEachTime = 64;

struct PdfRun {
  std::string path;            // the PDF file, a host path
  PrintedPages sheets;         // every sheet the run has printed
  std::size_t sheetsInFile = 0;  // the sheets of the document last written
};

// The printer of a PDF run: the layer's sheets are what is printed, so the bytes go nowhere.
class PdfOnlyPrinter : public Printer {
 public:
  void startJob(std::string_view) override {}
  void write(std::string_view bytes, std::size_t& done) override { done = bytes.size(); }
  void finishJob() override {}
};

// Refuses (70) a PDF file that is one of the files of the database in directory, under any
// spelling or link; called before anything is created.
void checkPdfDestination(const FileSystem& files, const std::string& databaseDirectory, const std::string& path);

// Writes the document of every sheet so far over the file, after checking the destination;
// nothing when the file has every sheet already.
void writePdfFile(FileSystem& files, const std::string& databaseDirectory, PdfRun& run);

// True when the batch mode writes the document after the worksheet just printed: while it is
// small, and after that when it has a quarter more sheets than the file.
bool batchPdfWriteDue(const PdfRun& run);

}  // namespace merlix
