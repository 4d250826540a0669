#include "shell/batch.h"

#include <iostream>
#include <memory>
#include <new>
#include <vector>

#include "database/database_reading.h"
#include "database/records.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/printer.h"
#include "shell/configuration.h"
#include "shell/location_check.h"
#include "shell/rin_list.h"
#include "shell/rin_list_output.h"
#include "shell/selection.h"
#include "worksheet/worksheet.h"
#include "worksheet/worksheet_output.h"
#include "worksheet/worksheet_settings.h"

namespace merlix {
namespace {

void report(const MerlixError& error) { std::cerr << errorLine(error) << "\n"; }

int writeAll(const CommandLine& commandLine, FileSystem& files, WorksheetSettings& settings) {
  CheckedLocation checked = checkDatabaseLocation(files, commandLine.drives, commandLine.databaseText);
  if (!checked.database) {
    std::cerr << "merlix: " << locationProblemText(checked.problem) << "\n";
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
  if (!commandLine.rinFile.empty()) rins = parseRinList(files.readWholeFile(commandLine.rinFile));
  if (commandLine.lineage) rins = lineageSelection(*commandLine.lineage, database, std::cerr, status);
  if (!commandLine.rinListOut.empty()) {
    if (status == 0) writeRinListFile(files, commandLine.rinListOut, rins, database);
    return status;
  }

  SystemClock clock;
  std::unique_ptr<Printer> printer;
  // Every worksheet of the run goes into one output, opened and checked once.
  HeldOutput output;
  WorksheetDevices devices{clock, nullptr, nullptr, {}, nullptr, &files};
  devices.heldOutput = &output;
  if (commandLine.print) {
    settings.outputTarget = OutputTarget::Printer;
    printer = openPrinter(commandLine.printer);
    devices.printer = printer.get();
  } else {
    settings.outputTarget = OutputTarget::File;
    if (commandLine.outputFile.empty() || commandLine.outputFile == "-") {
      devices.fileStream = &std::cout;
    } else {
      settings.outputFileName = commandLine.outputFile;
      settings.outputFilePath = commandLine.outputFile;
    }
  }

  IndividualRecord individual;
  MarriageRecord marriage;
  for (std::int32_t rin : rins) {
    if (rin < 1 || rin > settings.individualCount) {
      std::cerr << outOfRangeMessage(rin, settings.individualCount);
      status = 1;
      continue;
    }
    if (writeWorksheet(database, rin, individual, marriage, settings, devices) == WorksheetResult::Deleted) {
      std::cerr << deletedMessage(rin);
      status = 1;
    }
  }
  closeHeldOutput(output);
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
