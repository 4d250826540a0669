#pragma once
// A CUPS queue as the printer: each worksheet is one job. A queue without a driver (a raw
// queue) gets the raw stream (no filters, so the printer gets the bytes and control codes
// exactly as written); a queue with a driver, an IPP Everywhere or driverless one included,
// cannot print that stream and gets a PDF of the job's sheets instead. The job is kept until
// finishJob and sent there in one piece, so a retried job is sent whole and an accepted job
// never twice.
//
// libcups is loaded when the first job starts, not with the program: it brings some thirty
// libraries with it that a run writing to the screen or a file never needs. Without it no CUPS
// printer is on (24, with the loader's reason in the detail).
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/paper_size.h"
#include "platform/printer.h"

namespace merlix {

// The error number for a destination's state as CUPS reports it (printer-state,
// printer-is-accepting-jobs, printer-state-reasons as a comma-separated list): 0 when it can
// take a job, 27 when it needs paper, 24 when it is stopped, refusing jobs or offline.
int cupsStateError(std::string_view printerState, std::string_view acceptingJobs, std::string_view stateReasons);

// What CUPS calls a queue without a driver (printer-make-and-model).
constexpr std::string_view kRawQueueModel = "Local Raw Printer";

// What a job goes as, Raw or Pdf, for the format asked and the queue's printer-make-and-model:
// Automatic is the raw stream for a raw queue (and for one that does not say), else the PDF.
PrintFormat cupsJobFormat(PrintFormat asked, std::string_view makeAndModel);

constexpr const char* kCupsLibrary = "libcups.so.2";

// The name of the CUPS default destination, or empty when CUPS does not answer or has none, or
// libcups cannot be loaded.
std::string cupsDefaultDestination();
// The names of the CUPS destinations there are, in CUPS's order; empty when CUPS does not
// answer or has none, or libcups cannot be loaded.
std::vector<std::string> cupsDestinationNames();
// Why libcups cannot be loaded, or empty when it can.
std::string cupsLibraryProblem();

struct CupsLibrary;

// How long a job waits out a backend that is connecting to its device: up to `looks` looks
// at the queue, with `pause` between two of them (250 ms when empty). The tests pause on the
// event they wait for instead of the clock.
struct ConnectingWait {
  int looks = 16;
  std::function<void()> pause;
};

class CupsPrinter : public Printer {
 public:
  // An empty queue is the CUPS default destination, looked up at each job. library is the
  // shared library that provides libcups.
  explicit CupsPrinter(std::string queue, std::string library = kCupsLibrary,
                       PrintFormat format = PrintFormat::Automatic, ConnectingWait wait = {});
  ~CupsPrinter() override;

  void startJob(std::string_view title) override;
  void write(std::string_view bytes, std::size_t& done) override;
  void jobSheets(std::span<const PrintedPage> sheets) override;
  void finishJob() override;
  // A queue told to take the stream as it is never prints the sheets.
  bool wantsSheets() const override { return format_ != PrintFormat::Raw; }
  std::string destinationName() const override { return destination_.empty() ? queue_ : destination_; }

 private:
  std::string queue_;
  std::string library_;
  std::unique_ptr<CupsLibrary> cups_;  // loaded by the first startJob
  std::string destination_;            // the queue the current job goes to
  PrintFormat format_;
  ConnectingWait wait_;
  std::string title_;
  std::string documentTitle_;       // the worksheet's title as given, for the PDF
  bool pdf_ = false;                // the current job goes as a PDF
  PaperSize paper_ = kLetterPaper;  // its paper: the queue's default media, else the system's
  std::string job_;                 // the raw stream, or the PDF once made
  std::vector<PrintedPage> sheets_;
  bool pending_ = false;  // a job has been started and not yet accepted by CUPS
};

}  // namespace merlix
