#include "shell/batch.h"

#include <iostream>
#include <new>
#include <optional>

#include "database/records.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/printer.h"
#include "shell/configuration.h"
#include "shell/file_queries.h"
#include "shell/rin_list.h"
#include "worksheet/worksheet.h"
#include "worksheet/worksheet_settings.h"

namespace merlix {
namespace {

void report(const MerlixError& error) { std::cerr << errorLine(error) << "\n"; }

// The location check of the menus: a trailing separator, an existing directory, NAME2.DAT in
// it. Gives the check's message when it fails.
std::optional<std::string> locationProblem(const FileSystem& files, const CommandLine& commandLine,
                                           const std::string& path) {
  if (!directoryExists(files, commandLine.drives, path)) return "The directory you have selected does not exist.";
  if (!fileExists(files, commandLine.drives, path + "NAME2.DAT"))
    return "The directory you have selected does not contain a PAF database.";
  return std::nullopt;
}

int writeAll(const CommandLine& commandLine, FileSystem& files, WorksheetSettings& settings) {
  std::string path = commandLine.databaseText;
  if (path.back() != '\\' && path.back() != '/') path += '\\';
  if (std::optional<std::string> problem = locationProblem(files, commandLine, path)) {
    std::cerr << "merlix: " << *problem << "\n";
    return 1;
  }
  std::optional<std::string> host = hostPath(commandLine.drives, path);
  if (!host) {
    std::cerr << "merlix: The directory you have selected does not exist.\n";
    return 1;
  }
  if (host->empty() || host->back() != '/') *host += '/';
  settings.databasePath = path;
  settings.databaseDirectory = *host;
  loadConfiguration(files, settings.databaseDirectory, settings.printer);
  if (commandLine.notes) settings.printer.printNotes = *commandLine.notes;
  settings.individualCount = readLastRecordNumber(settings.databaseDirectory, "INDIV2.DAT");
  settings.marriageCount = readLastRecordNumber(settings.databaseDirectory, "MARR2.DAT");

  std::vector<std::int32_t> rins = commandLine.rins;
  if (!commandLine.rinFile.empty()) rins = parseRinList(files.readWholeFile(commandLine.rinFile));

  SystemClock clock;
  std::unique_ptr<Printer> printer;
  WorksheetDevices devices{clock, nullptr, nullptr, {}, nullptr, &files};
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

  int status = 0;
  IndividualRecord individual;
  MarriageRecord marriage;
  for (std::int32_t rin : rins) {
    if (rin < 1 || rin > settings.individualCount) {
      std::cerr << "merlix: RIN " << rin << " is not between 1 and " << settings.individualCount << "; skipped.\n";
      status = 1;
      continue;
    }
    if (writeWorksheet(rin, individual, marriage, settings, devices) == WorksheetResult::Deleted) {
      std::cerr << "RIN " << rin << ": Individual record is deleted.\n";
      status = 1;
    }
  }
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
