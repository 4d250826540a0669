#include "run/worksheet_run.h"

#include <exception>
#include <memory>
#include <optional>

#include "database/destination_guard.h"
#include "database/records.h"
#include "database/shared_reading.h"
#include "platform/error.h"
#include "platform/printed_pages.h"
#include "platform/terminal_text.h"
#include "run/worksheets_ahead.h"
#include "worksheet/worksheet_output.h"

namespace merlix {
namespace {

// Before anything is written, unless the caller answers a refused printer itself: the PDF file,
// the printer file or device and the held output file may not be files of the database.
void guardRun(const Database& database, const WorksheetSettings& settings, const RunDestination& destination,
              const RunHooks& hooks) {
  if (hooks.printerRefused) return;
  if (settings.outputTarget == OutputTarget::Printer) {
    if (destination.pdf) {
      guardDestination(database, destination.pdf->path);
    } else if (std::optional<std::string> path = printerFilePath(destination.printerName)) {
      guardDestination(database, *path);
    }
  } else if (settings.outputTarget == OutputTarget::File && destination.heldOutput && !destination.standardOutput) {
    guardDestination(database, settings.outputFilePath);
  }
}

void checkPrinterBeforeWorksheet(const WorksheetSettings& settings, const RunDestination& destination,
                                 FileSystem& files, const RunHooks& hooks) {
  if (settings.outputTarget != OutputTarget::Printer || destination.pdf || !hooks.printerRefused) return;
  const std::optional<std::string> path = printerFilePath(destination.printerName);
  if (path && destinationRefusal(files, settings.databaseDirectory, *path)) hooks.printerRefused(*path);
}

TextEncoding fileEncoding(const WorksheetSettings& settings, const RunDestination& destination) {
  if (settings.outputTarget != OutputTarget::File || !destination.terminalEncoding) return destination.fileEncoding;
  const std::optional<TextEncoding> terminal =
      destination.standardOutput ? standardOutputTerminalEncoding() : terminalEncodingAt(settings.outputFilePath);
  return terminal.value_or(destination.fileEncoding);
}

// A held output that cannot be opened is a failure of the output.
void openHeldHere(HeldOutput& held, const WorksheetSettings& settings, const WorksheetDevices& devices) {
  try {
    openHeldOutput(held, settings, devices);
  } catch (const MerlixError&) {
    noteOutputFailed(devices);
    throw;
  }
}

// A long run that shows nothing as it goes, to the held output or to a printer that takes the
// bytes alone (no PDF, no sheets, no message to wait at), may be formatted ahead.
bool mayFormatAhead(const RunDestination& destination, const RunScreen& screen, const RunHooks& hooks,
                    const WorksheetDevices& devices, std::size_t worksheets) {
  if (screen.console || screen.screenLines || screen.fileStatus.opened || screen.fileStatus.titled ||
      screen.printerTrap || hooks.progress || hooks.printerRefused || aheadThreads(worksheets) == 0)
    return false;
  if (devices.heldOutput) return true;
  return devices.printer && !destination.pdf && !devices.printedPages;
}

// The worksheet at index as a thread formatted it, to the run's output: the File target's bytes
// into the held output, the printer's calls to the printer; a failure goes on as it would have
// from the worksheet.
WorksheetResult writeFormatted(const AheadWorksheet& formatted, HeldOutput& held, const WorksheetSettings& settings,
                               const WorksheetDevices& devices) {
  if (settings.outputTarget == OutputTarget::Printer) {
    replayPrinterCalls(printerJobOf(formatted), settings, devices);
  } else if (!formatted.failure && formatted.result == WorksheetResult::Written) {
    writeHeldWorksheet(held, formatted.bytes);
  }
  if (formatted.failure) std::rethrow_exception(formatted.failure);
  return formatted.result;
}

// However the run ends, the whole worksheets before the failure reach the held output (a
// failure of the output has cut it back to them already): every failure, memory included,
// leaves the file at the end of its last whole worksheet.
struct WholeWorksheetsKept {
  HeldOutput& held;
  bool done = false;
  ~WholeWorksheetsKept() {
    if (done) return;
    try {
      closeHeldOutput(held);
    } catch (...) {
      // Dropped: the failure that ends the run is the one reported.
    }
  }
};

}  // namespace

void runWorksheets(const Database& database, const WorksheetSettings& settings, std::span<const std::int32_t> rins,
                   const RunDestination& destination, const Clock& clock, FileSystem& files, const RunScreen& screen,
                   const RunHooks& hooks) {
  guardRun(database, settings, destination, hooks);
  const bool printing = settings.outputTarget == OutputTarget::Printer;
  // Naming the destination costs nothing; the printer itself is reached at the first worksheet.
  std::unique_ptr<Printer> opened;
  Printer* printer = destination.printer;
  if (printing && !printer && !destination.pdf)
    printer = (opened = openPrinter(destination.printerName, destination.printerFormat)).get();
  // What the printer opens is held against the database again, on the opened file itself.
  if (printing && printer && !destination.pdf) printer->protect(databaseProtection(database));
  std::optional<PdfRunPrinter> pdfPrinter;
  if (printing && destination.pdf) printer = &pdfPrinter.emplace(*destination.pdf, printer);

  HeldOutput held;
  PrintedPages jobSheets;  // the sheets of the worksheet being printed
  WorksheetDevices devices{
      .clock = clock,
      .console = screen.console,
      .printer = printer,
      .printerTrap = screen.printerTrap,
      .files = &files,
      .fileStatus = screen.fileStatus,
      .screenLines = screen.screenLines,
      .printedPages = printing && printer && printer->wantsSheets() ? &jobSheets : nullptr,
      .fileEncoding = fileEncoding(settings, destination),
      .standardOutput = destination.standardOutput,
      .heldOutput = destination.heldOutput && settings.outputTarget == OutputTarget::File ? &held : nullptr};
  bool outputFailed = false;
  devices.outputFailed = &outputFailed;
  WholeWorksheetsKept kept{held};
  devices.protection = database.protection.get();

  IndividualRecord individual;
  MarriageRecord marriage;
  // The threads read through the run's reading, held whole; a reading that cannot be (a file
  // missing or unreadable) leaves the run to itself, reading as it always does.
  // While the threads read through the shared reading, so does the run.
  std::optional<SharedReading> whole;
  std::optional<WorksheetsAhead> ahead;
  const Database* reader = &database;
  if (mayFormatAhead(destination, screen, hooks, devices, rins.size())) {
    whole.emplace(database);
    if (whole->whole()) {
      reader = &whole->handle();
      ahead.emplace(*whole, settings, rins, devices.fileEncoding, static_cast<unsigned>(aheadThreads(rins.size())),
                    clock, hooks.mostBytesAhead, hooks.startThread);
      if (ahead->work->threads() == 0) ahead.reset();
    }
  }
  for (std::size_t i = 0; i < rins.size(); ++i) {
    const std::int32_t rin = rins[i];
    if (hooks.skipped && hooks.skipped(i, rin)) continue;
    if (hooks.progress) hooks.progress(i, rins.size(), rin);
    checkPrinterBeforeWorksheet(settings, destination, files, hooks);
    jobSheets = {};
    if (destination.pdf) startPdfWorksheet(*destination.pdf, rin, settings.databaseDirectory);
    devices.moreJobsFollow = i + 1 < rins.size();
    WorksheetResult result = WorksheetResult::Written;
    try {
      // Opened for the first worksheet written: a run that writes none leaves no file behind.
      if (devices.heldOutput && !held.buffer.send && readIndividual(*reader, rin).sex != 'D')
        openHeldHere(held, settings, devices);
      if (AheadWorksheet* formatted = ahead ? worksheetAhead(*ahead, i) : nullptr) {
        result = writeFormatted(*formatted, held, settings, devices);
      } else {
        result = writeWorksheet(*reader, rin, individual, marriage, settings, devices);
      }
    } catch (const MerlixError& failure) {
      if (hooks.worksheetFailed && !outputFailed && !held.broken) {
        hooks.worksheetFailed(rin, failure);
        continue;
      }
      if (destination.pdf) keepFinishedWorksheets(*destination.pdf, files, settings.databaseDirectory);
      throw;  // the whole worksheets before this one still reach the output
    } catch (const OutputAbandoned&) {
      if (destination.pdf) keepFinishedWorksheets(*destination.pdf, files, settings.databaseDirectory);
      kept.done = true;
      throw;
    } catch (...) {
      if (destination.pdf) keepFinishedWorksheets(*destination.pdf, files, settings.databaseDirectory);
      throw;
    }
    // A worksheet on its own is in the file at once; a series is written as it grows.
    if (destination.pdf && result == WorksheetResult::Written &&
        (rins.size() == 1 || pdfWriteDueInSeries(*destination.pdf)))
      writePdfFile(files, settings.databaseDirectory, *destination.pdf);
    if (hooks.finished) hooks.finished(rin, result);
  }
  kept.done = true;
  closeHeldOutput(held);
  if (printing && printer) endPrinterSeries(settings, devices);
  if (destination.pdf) writePdfFile(files, settings.databaseDirectory, *destination.pdf);
}

}  // namespace merlix
