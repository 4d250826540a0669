#include "run/worksheet_run.h"

#include <exception>
#include <memory>
#include <optional>

#include "database/destination_guard.h"
#include "database/records.h"
#include "database/shared_reading.h"
#include "platform/error.h"
#include "platform/printed_pages.h"
#include "platform/printer.h"
#include "platform/terminal_text.h"
#include "run/worksheets_ahead.h"
#include "worksheet/worksheet_output.h"

namespace merlix {
namespace {

// Before anything is written, unless the caller answers a refused printer itself: the printer
// file or device and the single output file may not be files of the database.
void guardRun(const Database& database, const WorksheetSettings& settings, const RunDestination& destination,
              const RunHooks& hooks) {
  if (hooks.printerRefused) return;
  if (settings.outputTarget == OutputTarget::Printer) {
    if (std::optional<std::string> path = printerFilePath(destination.printerName)) guardDestination(database, *path);
  } else if (settings.outputTarget == OutputTarget::File && destination.singleOutput && !destination.standardOutput) {
    guardDestination(database, settings.outputFilePath);
  }
}

void checkPrinterBeforeWorksheet(const Database& database, const WorksheetSettings& settings,
                                 const RunDestination& destination, FileSystem& files, const RunHooks& hooks) {
  if (settings.outputTarget != OutputTarget::Printer || !hooks.printerRefused) return;
  const std::optional<std::string> path = printerFilePath(destination.printerName);
  if (path && destinationRefusal(files, database.directory, *path)) hooks.printerRefused(*path);
}

TextEncoding fileEncoding(const WorksheetSettings& settings, const RunDestination& destination) {
  if (settings.outputTarget != OutputTarget::File || !destination.terminalEncoding) return destination.fileEncoding;
  const std::optional<TextEncoding> terminal =
      destination.standardOutput ? standardOutputTerminalEncoding() : terminalEncodingAt(settings.outputFilePath);
  return terminal.value_or(destination.fileEncoding);
}

// The printer a printing run prints on: the caller's, else the one the destination names,
// opened here (naming it costs nothing; the printer itself is reached at the first
// worksheet). Whatever it opens is checked against the database again, on the opened file itself.
Printer* printerOfRun(const Database& database, const RunDestination& destination, std::unique_ptr<Printer>& opened) {
  Printer* printer = destination.printer;
  if (!printer) printer = (opened = openPrinter(destination.printerName, destination.printerFormat)).get();
  if (printer) printer->protect(databaseProtection(database));
  return printer;
}

// A single output that cannot be opened is a failure of the output.
void openSingleOutputHere(SingleOutput& single, const Database& database, const WorksheetSettings& settings,
                          const WorksheetDevices& devices) {
  try {
    openSingleOutput(single, database.directory, settings, devices);
  } catch (const MerlixError&) {
    noteOutputFailed(devices);
    throw;
  }
}

// A long run that shows nothing as it goes, to the single output or to a printer that takes the
// bytes alone (no sheets, no message to wait at), may be formatted ahead.
bool mayFormatAhead(const RunScreen& screen, const RunHooks& hooks, const WorksheetDevices& devices,
                    std::size_t worksheets) {
  if (screen.console || screen.screenLines || screen.fileStatus.opened || screen.fileStatus.titled ||
      screen.printerTrap || hooks.progress || hooks.printerRefused || aheadThreads(worksheets) == 0)
    return false;
  if (devices.singleOutput) return true;
  return devices.printer && !devices.printedPages;
}

// The worksheet at index as a thread formatted it, to the run's output: the File target's bytes
// into the single output, the printer's calls to the printer; a failure goes on as it would have
// from the worksheet.
WorksheetResult writeFormatted(const AheadWorksheet& formatted, WorksheetsAhead& ahead, SingleOutput& single,
                               const WorksheetSettings& settings, const WorksheetDevices& devices) {
  if (settings.outputTarget == OutputTarget::Printer) {
    replayPrinterCalls(printerJobOf(formatted), settings, devices);
  } else if (!formatted.failure && formatted.result == WorksheetResult::Written) {
    writeSingleOutputWorksheet(single, fileBytesOf(ahead, formatted));
  }
  if (formatted.failure) std::rethrow_exception(formatted.failure);
  return formatted.result;
}

// However the run ends, the whole worksheets before the failure reach the single output (a
// failure of the output has cut it back to them already): every failure, memory included,
// leaves the file at the end of its last whole worksheet.
struct WholeWorksheetsKept {
  SingleOutput& single;
  bool done = false;
  ~WholeWorksheetsKept() {
    if (done) return;
    try {
      closeSingleOutput(single);
    } catch (...) {
      // Dropped: the failure that ends the run is the one reported.
    }
  }
};

// What a run writes through, made once before its first worksheet.
struct RunOutput {
  std::unique_ptr<Printer> opened;  // the printer the run opened itself
  Printer* printer = nullptr;       // the printer of a printing run
  SingleOutput single;
  PrintedPages jobSheets;  // the sheets of the worksheet being printed
  bool failed = false;     // the output itself failed
};

WorksheetDevices devicesOfRun(const WorksheetSettings& settings, const RunDestination& destination, const Clock& clock,
                              FileSystem& files, const RunScreen& screen, RunOutput& output) {
  const bool printing = settings.outputTarget == OutputTarget::Printer;
  WorksheetDevices devices{
      .clock = clock,
      .console = screen.console,
      .printer = printing ? output.printer : destination.printer,
      .printerTrap = screen.printerTrap,
      .files = &files,
      .fileStatus = screen.fileStatus,
      .screenLines = screen.screenLines,
      .printedPages = output.printer && output.printer->wantsSheets() ? &output.jobSheets : nullptr,
      .fileEncoding = fileEncoding(settings, destination),
      .standardOutput = destination.standardOutput,
      .singleOutput =
          destination.singleOutput && settings.outputTarget == OutputTarget::File ? &output.single : nullptr};
  devices.outputFailed = &output.failed;
  return devices;
}

// The worksheets of a run formatted ahead on threads. The threads read through the run's
// reading, held whole, and so does the run while they read; a reading that cannot be held
// whole (a file missing or unreadable) leaves the run to itself, reading as it always does.
struct FormattedAhead {
  std::optional<SharedReading> whole;
  std::optional<WorksheetsAhead> ahead;
  const Database* reader = nullptr;  // what the run reads through
};

void startFormattingAhead(FormattedAhead& formatted, const Database& database, const WorksheetSettings& settings,
                          std::span<const std::int32_t> rins, const WorksheetDevices& devices, const Clock& clock,
                          const RunHooks& hooks) {
  formatted.whole.emplace(database);
  if (!formatted.whole->whole()) return;
  formatted.reader = &formatted.whole->handle();
  const std::size_t threads = aheadThreads(rins.size());
  formatted.ahead.emplace(*formatted.whole, settings, rins, devices.fileEncoding, static_cast<unsigned>(threads), clock,
                          aheadBytesFor(threads, hooks.mostBytesAhead), hooks.startThread,
                          recordedKindOf(devices.printer));
  if (formatted.ahead->work->threads() == 0) formatted.ahead.reset();
}

// One run under way: what it was given and what it writes through.
struct Run {
  const WorksheetSettings& settings;
  std::span<const std::int32_t> rins;
  const RunHooks& hooks;
  RunOutput& output;
  WorksheetDevices& devices;
  FormattedAhead& formatted;
  IndividualRecord individual{};
  MarriageRecord marriage{};
};

// The worksheet at index to the output, formatted ahead or here.
WorksheetResult writeRunWorksheet(Run& run, std::size_t index) {
  const std::int32_t rin = run.rins[index];
  // Opened for the first worksheet written: a run that writes none leaves no file behind.
  if (run.devices.singleOutput && !run.output.single.buffer.send &&
      readIndividual(*run.formatted.reader, rin).sex != 'D')
    openSingleOutputHere(run.output.single, *run.formatted.reader, run.settings, run.devices);
  if (AheadWorksheet* ahead = run.formatted.ahead ? worksheetAhead(*run.formatted.ahead, index) : nullptr)
    return writeFormatted(*ahead, *run.formatted.ahead, run.output.single, run.settings, run.devices);
  return writeWorksheet(*run.formatted.reader, rin, run.individual, run.marriage, run.settings, run.devices);
}

// The worksheet at index, with what the run says of it; nullopt when it failed on the database
// and the caller let the run go on without it. Any other failure ends the run, the printer
// keeping the worksheets finished before it.
std::optional<WorksheetResult> worksheetOfRun(Run& run, std::size_t index, WholeWorksheetsKept& kept) {
  try {
    return writeRunWorksheet(run, index);
  } catch (const MerlixError& failure) {
    if (run.hooks.worksheetFailed && !run.output.failed && !run.output.single.broken) {
      run.hooks.worksheetFailed(run.rins[index], failure);
      return std::nullopt;
    }
    if (run.output.printer) run.output.printer->keepFinishedWorksheets();
    throw;  // the whole worksheets before this one still reach the output
  } catch (const OutputAbandoned&) {
    if (run.output.printer) run.output.printer->keepFinishedWorksheets();
    kept.done = true;
    throw;
  } catch (...) {
    if (run.output.printer) run.output.printer->keepFinishedWorksheets();
    throw;
  }
}

}  // namespace

void runWorksheets(const Database& database, const WorksheetSettings& settings, std::span<const std::int32_t> rins,
                   const RunDestination& destination, const Clock& clock, FileSystem& files, const RunScreen& screen,
                   const RunHooks& hooks) {
  guardRun(database, settings, destination, hooks);
  RunOutput output;
  if (settings.outputTarget == OutputTarget::Printer)
    output.printer = printerOfRun(database, destination, output.opened);
  std::unique_ptr<char[]> outputBlock;  // the block each worksheet's output fills, made once
  WorksheetDevices devices = devicesOfRun(settings, destination, clock, files, screen, output);
  devices.protection = database.protection.get();
  devices.outputBlock = &outputBlock;
  WholeWorksheetsKept kept{output.single};
  FormattedAhead formatted;
  formatted.reader = &database;
  if (mayFormatAhead(screen, hooks, devices, rins.size()))
    startFormattingAhead(formatted, database, settings, rins, devices, clock, hooks);

  Run run{settings, rins, hooks, output, devices, formatted};
  for (std::size_t i = 0; i < rins.size(); ++i) {
    const std::int32_t rin = rins[i];
    if (hooks.skipped && hooks.skipped(i, rin)) continue;
    if (hooks.progress) hooks.progress(i, rins.size(), rin);
    checkPrinterBeforeWorksheet(database, settings, destination, files, hooks);
    output.jobSheets = {};
    if (output.printer) output.printer->startWorksheet(rin);
    devices.moreJobsFollow = i + 1 < rins.size();
    const std::optional<WorksheetResult> result = worksheetOfRun(run, i, kept);
    if (!result) continue;
    if (output.printer && *result == WorksheetResult::Written) output.printer->worksheetWritten(rins.size() == 1);
    if (hooks.finished) hooks.finished(rin, *result);
  }
  kept.done = true;
  closeSingleOutput(output.single);
  if (output.printer) {
    endPrinterSeries(settings, devices);
    output.printer->endRun();
  }
}

}  // namespace merlix
