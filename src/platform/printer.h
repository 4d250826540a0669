#pragma once
// The printer as a byte sink. One worksheet is one job: startJob, writes, finishJob. Failures
// throw MerlixError with 24 (not answering) or 27 (out of paper), or another number; each call
// can simply be made again after a failure, and it then resumes where it failed, so a retried
// piece of output is never printed twice.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printed_pages.h"
#include "platform/protected_files.h"

namespace merlix {

class Printer {
 public:
  virtual ~Printer() = default;
  // Begins a worksheet; a printer that is not ready fails here.
  virtual void startJob(std::string_view title) = 0;
  // Sends bytes from offset done on, advancing done past every byte the printer took.
  virtual void write(std::string_view bytes, std::size_t& done) = 0;
  // The sheets of the job as the output layer drew them, given once before finishJob when it
  // draws them: a printer that prints a document rather than the bytes (a PDF for a print
  // queue with a driver) keeps them for the job. The others need the bytes only.
  virtual void jobSheets(std::span<const PrintedPage> sheets) { static_cast<void>(sheets); }
  // Ends the worksheet (a spooler submits the job here).
  virtual void finishJob() = 0;
  // Gives the job up: a printer that is a regular file is cut back to where the job began, so
  // that it keeps whole worksheets only; a device cannot take back what it was given.
  virtual void abandonJob() noexcept {}
  // Gives the job up as abandonJob does while more worksheets of the same run follow: a printer
  // file (a FIFO's reader above all, which would take the close for the end of its input) stays
  // open for them.
  virtual void abandonJobInSeries() noexcept { abandonJob(); }
  // Ends a worksheet that more of the same run follow. A printer file stays open and keeps
  // its bytes in large blocks until finishJob of the last one, or endSeries.
  virtual void finishJobInSeries() { finishJob(); }
  // After the last worksheet of a run whose last job may have been finished in series: what
  // is still buffered is written, and the file closed.
  virtual void endSeries() {}
  // Whether jobSheets is of use to this printer: drawing the sheets costs more than the bytes.
  virtual bool wantsSheets() const { return true; }
  // Whether the printer keeps what it is given in large blocks of its own (a file) once the
  // job has started: nothing waits for the paper to reach a block of lines, so the output need
  // not hand it each block as it comes.
  virtual bool buffersBytes() const { return false; }
  // Whether nothing of a job given up stays (a regular file, cut back to where the job began)
  // once the job has started: what a worksheet that fails has written never shows, however
  // much of it was written.
  virtual bool keepsWholeJobsOnly() const { return false; }
  // Where the jobs go, as the user knows it (a CUPS queue, a device, a file); empty when it
  // is not known yet.
  virtual std::string destinationName() const { return {}; }
  // The files this printer may never write, checked against what it opens for each job from
  // now on; a print queue opens no file and needs none.
  virtual void protect(const ProtectedFiles& guard) { static_cast<void>(guard); }

  // The calls of a run of worksheets around its jobs, made by the run itself and never through
  // the printer's message: a printer that makes one document of the whole run (a PDF file)
  // files each job under its worksheet and decides when the document is written. The others
  // ignore them.
  // Before each worksheet: the RIN of the individual the job that follows prints.
  virtual void startWorksheet(std::int32_t rin) { static_cast<void>(rin); }
  // After each worksheet the output took whole; alone: it is the only worksheet of its run.
  virtual void worksheetWritten(bool alone) { static_cast<void>(alone); }
  // After the last worksheet of the run, once the series is ended.
  virtual void endRun() {}
  // The run fails half way: the worksheets finished before the failure are kept. A failure to
  // keep them is dropped; the run's own failure is the one that goes on.
  virtual void keepFinishedWorksheets() {}
};

// What a print queue is sent: as the queue wants (the stream as it is for a queue without a
// driver, a PDF of the sheets for one with a driver), or always the one or the other.
enum class PrintFormat { Automatic, Raw, Pdf };

// Opens the printer a --printer destination names. An empty destination is the system's
// default printer. The format is for a print queue; a device or a file gets the stream.
std::unique_ptr<Printer> openPrinter(const std::string& destination, PrintFormat format = PrintFormat::Automatic);
// Where the system's default printer is today, as --printer would name it ("cups:LASER", or
// a printer device); empty when none is found. It asks CUPS, so it may take a moment.
std::string defaultPrinterDestination();
// The CUPS queues there are, each as --printer names it ("cups:LASER").
std::vector<std::string> printerQueues();
// The host path that printer opens for writing when the destination is a file or a device;
// nullopt for a print queue and the system's default printer. The shell holds it against the
// database before every printed worksheet.
std::optional<std::string> printerFilePath(const std::string& destination);

}  // namespace merlix
