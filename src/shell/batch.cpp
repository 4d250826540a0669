#include "shell/batch.h"

#include <iostream>
#include <new>
#include <optional>

#include "database/database_reading.h"
#include "database/destination_guard.h"
#include "database/records.h"
#include "platform/ascii_text.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "run/pdf_run.h"
#include "run/worksheet_run.h"
#include "shell/chart_run.h"
#include "shell/configuration.h"
#include "shell/gedcom_run.h"
#include "shell/location_check.h"
#include "shell/rin_list.h"
#include "shell/rin_list_output.h"
#include "shell/selection.h"
#include "worksheet/worksheet.h"
#include "worksheet/worksheet_settings.h"

namespace merlix {
namespace {

void report(const MerlixError& error) { std::cerr << errorLine(error) << "\n"; }

// The exit status of a run whose standard output or standard error is a database file.
constexpr int kDatabaseStreamStatus = kPermissionDenied;

bool isDatabaseStream(const FileSystem& files, const Database& database, StandardStream stream) {
  const std::optional<FileIdentity> identity = files.standardStreamIdentity(stream);
  return identity && isDatabaseFile(database, *identity);
}

// Standard output and standard error are destinations like any other. When one of them is a
// database file nothing at all is written, on standard error not even the message: the exit
// status alone says so.
bool refuseDatabaseStreams(const FileSystem& files, const Database& database) {
  const bool output = isDatabaseStream(files, database, StandardStream::Output);
  const bool error = isDatabaseStream(files, database, StandardStream::Error);
  // The message goes to standard error, so it is written only when that stream is not a database
  // file itself.
  if (output && !error) report(MerlixError{kPermissionDenied, "standard output: is a database file; nothing written"});
  return output || error;
}

// The RINs given beyond the 32-bit range by their place in the list written (the items that are
// no numbers left out), so that the list holds them as they were typed.
std::map<std::size_t, std::string> listedTexts(const RunSelection& selection) {
  std::map<std::size_t, std::string> texts;
  std::size_t before = 0;  // the items left out before the place
  auto left = selection.notNumberPlaces.begin();
  for (const auto& [place, text] : selection.typedRins) {
    while (left != selection.notNumberPlaces.end() && *left < place) {
      ++left;
      ++before;
    }
    texts.emplace(place - before, text);
  }
  return texts;
}

// A location that holds no database: named as typed, with the host path looked in (the typed
// letters kept where no name on disk matched), so that a typed drive or case can be checked.
int refuseLocation(const CommandLine& commandLine, const FileSystem& files, const CheckedLocation& checked) {
  std::string typed = commandLine.databaseTyped;
  if (typed.empty() || typed.back() != '\\') typed += '\\';
  std::string looked = hostPath(files, commandLine.drives, typed).value_or(std::string());
  if (looked.size() > 1 && looked.back() == '/') looked.pop_back();
  std::cerr << batchLocationMessage(checked, commandLine.databaseTyped, looked);
  return 1;
}

// The printer settings of the database's MERLIX.CFG, and --notes over them.
void loadBatchSettings(const CommandLine& commandLine, FileSystem& files, const Database& database,
                       WorksheetSettings& settings) {
  if (std::optional<std::string> cutShort = loadConfiguration(files, database.directory, settings.printer,
                                                              ShortConfiguration::Keep, database.listing.get()))
    std::cerr << "merlix: " << visibleText(*cutShort)
              << ": fewer than 12 lines, left as it is; the start values are used.\n";
  if (commandLine.notes) settings.printer.printNotes = *commandLine.notes;
}

// The run that writes a RIN list out: only the items that are RINs go into the list written;
// the rest are named as skipped.
int writeRinListOut(const CommandLine& commandLine, FileSystem& files, const Database& database,
                    const RunSelection& selection) {
  for (const auto& [place, text] : selection.notNumbers) std::cerr << notRinMessage(commandLine.rinFile, text);
  if (selection.notNumberPlaces.size() > selection.notNumbers.size())
    std::cerr << "... and " << selection.notNumberPlaces.size() - selection.notNumbers.size()
              << " more items skipped\n";
  if (selection.status == 0)
    writeRinListFile(files, commandLine.rinListOut, listedRins(selection.rins, selection.notNumberPlaces), database,
                     listedTexts(selection));
  return selection.notNumberPlaces.empty() && !selection.indexLost ? selection.status : 1;
}

// Where the batch's worksheets go: every worksheet of the run into one output, opened and
// checked once; a PDF file is checked against the database before anything is written.
RunDestination batchDestination(const CommandLine& commandLine, FileSystem& files, const Database& database,
                                WorksheetSettings& settings, PdfRun& pdf, std::optional<PdfRunPrinter>& pdfPrinter) {
  RunDestination destination{.printerFormat = commandLine.printerFormat, .singleOutput = true};
  if (commandLine.print) {
    settings.outputTarget = OutputTarget::Printer;
    if (commandLine.pdfFile.empty()) {
      destination.printerName = commandLine.printer;
    } else {
      guardDestination(database, pdf.path);
      destination.printer = &pdfPrinter.emplace(pdf, nullptr, files, database.directory);
    }
    return destination;
  }
  settings.outputTarget = OutputTarget::File;
  destination.fileEncoding = commandLine.encoding;
  destination.terminalEncoding = true;
  if (commandLine.outputFile.empty() || commandLine.outputFile == "-") {
    destination.standardOutput = true;
  } else {
    settings.outputFileName = commandLine.outputFile;
    settings.outputFilePath = commandLine.outputFile;
  }
  return destination;
}

// What the batch says of the items of its run, on standard error: an item skipped makes the
// exit status 1.
RunHooks batchHooks(const CommandLine& commandLine, const Database& database, RunSelection& selection,
                    SkippedItems& skipped) {
  auto skip = [&skipped, &selection](const std::string& message) {
    skipped.skip(message);
    selection.status = 1;
  };
  RunHooks hooks;
  hooks.skipped = [&commandLine, &database, &selection, skip](std::size_t index, std::int32_t rin) {
    if (auto text = selection.notNumbers.find(index); text != selection.notNumbers.end()) {
      skip(notRinMessage(commandLine.rinFile, text->second));
      return true;
    }
    if (auto text = selection.partNumbers.find(index); text != selection.partNumbers.end())
      std::cerr << "merlix: " << visibleText(commandLine.rinFile) << ": '" << shownItemText(text->second)
                << "' read as RIN "
                << (selection.typedRins.contains(index) ? selection.typedRins.at(index) : std::to_string(rin)) << ".\n";
    if (rin < 1 || rin > database.individualCount) {
      const auto typed = selection.typedRins.find(index);
      skip(typed != selection.typedRins.end() ? outOfRangeMessage(typed->second, database.individualCount)
                                              : outOfRangeMessage(rin, database.individualCount));
      return true;
    }
    return false;
  };
  hooks.finished = [skip](std::int32_t rin, WorksheetResult result) {
    if (result == WorksheetResult::Deleted) skip(deletedMessage(rin));
  };
  hooks.worksheetFailed = [skip](std::int32_t rin, const MerlixError& failure) {
    std::string reason = errorText(failure.number);
    if (!failure.detail.empty()) reason += ": " + visibleText(failure.detail);
    skip("merlix: RIN " + std::to_string(rin) + ": error " + std::to_string(failure.number) + " (" + reason +
         "); skipped.\n");
  };
  return hooks;
}

// The run of worksheets, to the printer or the File target.
int writeBatchWorksheets(const CommandLine& commandLine, FileSystem& files, const Database& database,
                         WorksheetSettings& settings, RunSelection& selection) {
  PdfRun pdf{.path = commandLine.pdfFile, .paper = commandLine.paper};
  std::optional<PdfRunPrinter> pdfPrinter;
  const RunDestination destination = batchDestination(commandLine, files, database, settings, pdf, pdfPrinter);
  SkippedItems skipped{std::cerr};
  const RunHooks hooks = batchHooks(commandLine, database, selection, skipped);
  SystemClock clock;
  runWorksheets(database, settings, selection.rins, destination, clock, files, {}, hooks);
  skipped.finish();
  return selection.indexLost ? 1 : selection.status;
}

int writeAll(const CommandLine& commandLine, FileSystem& files, WorksheetSettings& settings) {
  CheckedLocation checked =
      checkDatabaseLocation(files, commandLine.drives, commandLine.databaseText, commandLine.databaseTyped);
  if (!checked.database) return refuseLocation(commandLine, files, checked);
  Database& database = *checked.database;
  if (refuseDatabaseStreams(files, database)) return kDatabaseStreamStatus;
  // The whole run is one reading of the database.
  const DatabaseReading reading(database);
  if (const std::string fault = shortFileFault(database); !fault.empty()) {
    std::cerr << "merlix: " << visibleText(commandLine.databaseTyped) << ": " << fault << ".\n";
    return 1;
  }
  loadBatchSettings(commandLine, files, database, settings);
  readRecordCounts(database);

  if (!commandLine.chartFile.empty()) return runPedigreeCharts(commandLine, files, database, std::cerr);
  RunSelection selection = batchSelection(commandLine, database, files, std::cerr);
  if (selection.refused) return 1;
  if (!commandLine.indexFile.empty())
    writeIndexFile(files, commandLine.indexFile, indexText(commandLine, database, selection.rins, commandLine.encoding),
                   database);
  // Notes that silently vanished would pass for none at all.
  const bool notesWanted =
      !commandLine.gedcomFile.empty() || (commandLine.rinListOut.empty() && settings.printer.printNotes);
  if (notesWanted && notesFileMissing(database)) std::cerr << notesMissingLine(commandLine.databaseTyped);
  // Three runs, each with its own exit rules: the GEDCOM export, a RIN list out, worksheets.
  if (!commandLine.gedcomFile.empty())
    return runGedcomExport(commandLine, files, database, selection.rins, selection.notNumbers, selection.status,
                           selection.typedRins);
  if (!commandLine.rinListOut.empty()) return writeRinListOut(commandLine, files, database, selection);
  return writeBatchWorksheets(commandLine, files, database, settings, selection);
}

}  // namespace

int runBatch(const CommandLine& commandLine, FileSystem& files) {
  WorksheetSettings settings;
  try {
    return writeAll(commandLine, files, settings);
  } catch (const MerlixError& error) {
    report(error);
  } catch (const std::bad_alloc&) {
    report(MerlixError{kOutOfMemory, {}});
  }
  return 1;
}

}  // namespace merlix
