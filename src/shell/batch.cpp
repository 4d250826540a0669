#include "shell/batch.h"

#include <iostream>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "database/database_reading.h"
#include "database/destination_guard.h"
#include "database/records.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/printed_pages.h"
#include "platform/printer.h"
#include "platform/terminal_text.h"
#include "shell/configuration.h"
#include "shell/location_check.h"
#include "shell/pdf_run.h"
#include "shell/rin_list.h"
#include "shell/rin_list_output.h"
#include "shell/selection.h"
#include "worksheet/worksheet.h"
#include "worksheet/worksheet_output.h"
#include "worksheet/worksheet_settings.h"

namespace merlix {
namespace {

// How many skipped RINs are named on standard error, one line each.
constexpr std::size_t kNamedSkips = kNamedRinListItems;

void report(const MerlixError& error) { std::cerr << errorLine(error) << "\n"; }

int writeAll(const CommandLine& commandLine, FileSystem& files, WorksheetSettings& settings) {
  CheckedLocation checked = checkDatabaseLocation(files, commandLine.drives, commandLine.databaseText);
  if (!checked.database) {
    // Named as the host knows it, so that a typed drive or case can be checked.
    const std::string directory = hostPath(commandLine.drives, checked.path).value_or(checked.path);
    if (!checked.reason.empty()) {
      std::cerr << "merlix: " << directory << ": the directory cannot be read (" << checked.reason << ").\n";
    } else {
      std::cerr << "merlix: " << directory << ": " << locationProblemText(checked.problem) << "\n";
    }
    return 1;
  }
  Database& database = *checked.database;
  // The whole run is one reading of the database.
  const DatabaseReading reading(database);
  settings.databasePath = checked.path;
  settings.databaseDirectory = database.directory;
  loadConfiguration(files, database.directory, settings.printer);
  if (commandLine.notes) settings.printer.printNotes = *commandLine.notes;
  readRecordCounts(database);
  settings.individualCount = database.individualCount;
  settings.marriageCount = database.marriageCount;

  int status = 0;
  std::vector<std::int32_t> rins = commandLine.rins;
  std::map<std::size_t, std::string> notNumbers;
  if (!commandLine.rinFile.empty()) {
    RinListFile list = readRinListFile(files, commandLine.rinFile);
    if (list.limit != RinListLimit::None) {
      std::cerr << "merlix: " << commandLine.rinFile
                << (list.limit == RinListLimit::Items
                        ? ": more than " + std::to_string(kMostRinListItems) + " items"
                        : ": longer than " + std::to_string(kMostRinListBytes >> 20) + " MB")
                << ", so not a RIN list; no worksheet written.\n";
      return 1;
    }
    rins = std::move(list.rins);
    notNumbers = std::move(list.notNumbers);
  }
  if (commandLine.lineage)
    rins = lineageSelection(*commandLine.lineage, database, std::cerr, status,
                            standardErrorTerminalEncoding().value_or(TextEncoding::Cp437));
  if (!commandLine.rinListOut.empty()) {
    if (status == 0) writeRinListFile(files, commandLine.rinListOut, rins, database);
    return status;
  }

  SystemClock clock;
  std::unique_ptr<Printer> printer;
  // Every worksheet of the run goes into one output, opened and checked once.
  HeldOutput output;
  std::optional<PdfRun> pdf;
  PrintedPages jobSheets;
  WorksheetDevices devices{clock, nullptr, nullptr, {}, nullptr, &files};
  devices.heldOutput = &output;
  if (commandLine.print) {
    settings.outputTarget = OutputTarget::Printer;
    if (!commandLine.pdfFile.empty()) {
      guardDestination(database, commandLine.pdfFile);
      pdf.emplace(PdfRun{commandLine.pdfFile, {}, 0, commandLine.paper});
      printer = std::make_unique<PdfOnlyPrinter>(commandLine.pdfFile);
      devices.printedPages = &pdf->sheets;
    } else {
      // Refused before anything is printed or skipped: nothing at all is written then.
      if (std::optional<std::string> path = printerFilePath(commandLine.printer)) guardDestination(database, *path);
      printer = openPrinter(commandLine.printer, commandLine.printerFormat);
      devices.printedPages = &jobSheets;
    }
    devices.printer = printer.get();
  } else {
    settings.outputTarget = OutputTarget::File;
    // A terminal is written what it can show, whatever the encoding asked for.
    std::optional<TextEncoding> terminal;
    if (commandLine.outputFile.empty() || commandLine.outputFile == "-") {
      devices.standardOutput = true;
      terminal = standardOutputTerminalEncoding();
    } else {
      guardDestination(database, commandLine.outputFile);
      settings.outputFileName = commandLine.outputFile;
      settings.outputFilePath = commandLine.outputFile;
      terminal = terminalEncodingAt(commandLine.outputFile);
    }
    devices.fileEncoding = terminal.value_or(commandLine.encoding);
  }

  IndividualRecord individual;
  MarriageRecord marriage;
  // A list of junk would name every item it skips: the first few are named, the rest counted.
  std::size_t skipped = 0;
  auto skip = [&](const std::string& message) {
    if (++skipped <= kNamedSkips) std::cerr << message;
    status = 1;
  };
  for (std::size_t i = 0; i < rins.size(); ++i) {
    const std::int32_t rin = rins[i];
    if (auto text = notNumbers.find(i); text != notNumbers.end()) {
      skip("merlix: " + commandLine.rinFile + ": '" + shownItemText(text->second) + "' is not a RIN; skipped.\n");
      continue;
    }
    if (rin < 1 || rin > settings.individualCount) {
      skip(outOfRangeMessage(rin, settings.individualCount));
      continue;
    }
    jobSheets = {};
    const PrintedPagesMark beforeWorksheet = pdf ? markPrintedPages(pdf->sheets) : PrintedPagesMark{};
    WorksheetResult result = WorksheetResult::Written;
    try {
      result = writeWorksheet(database, rin, individual, marriage, settings, devices);
    } catch (const MerlixError&) {
      if (pdf) keepFinishedWorksheets(*pdf, beforeWorksheet, files, database.directory);
      // The whole worksheets before this one still reach the output.
      try {
        closeHeldOutput(output);
      } catch (const MerlixError&) {
        // The failure that ended the run is the one reported.
      }
      throw;
    }
    if (result == WorksheetResult::Deleted) skip(deletedMessage(rin));
    if (pdf) spoolPrintedWorksheet(*pdf, rin, database.directory);
    if (pdf && pdfWriteDueInSeries(*pdf)) writePdfFile(files, database.directory, *pdf);
  }
  closeHeldOutput(output);
  if (pdf) writePdfFile(files, database.directory, *pdf);
  if (skipped > kNamedSkips) std::cerr << "... and " << skipped - kNamedSkips << " more items skipped\n";
  std::cout.flush();
  return status;
}

}  // namespace

int runBatch(const CommandLine& commandLine, FileSystem& files) {
  WorksheetSettings settings;
  try {
    return writeAll(commandLine, files, settings);
  } catch (const MerlixError& error) {
    std::cout.flush();
    report(error);
  } catch (const std::bad_alloc&) {
    report(MerlixError{kOutOfMemory, {}});
  }
  return 1;
}

}  // namespace merlix
