/*
 * Turns the batch selection into a list of usable RINs, builds the header, and has writeGedcom
 * fill a buffer whose send function decides where the bytes go. Standard output and a named file
 * differ only in that function and in the check made before the first byte is written. Skipped
 * RINs raise the status to 1 and the export goes on with the rest.
 */
#include "shell/gedcom_run.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>

#include "database/destination_guard.h"
#include "database/records.h"
#include "gedcom/gedcom_export.h"
#include "platform/ascii_text.h"
#include "platform/error.h"
#include "platform/output_buffer.h"
#include "platform/user_account.h"
#include "shell/gedcom_content.h"
#include "shell/rin_list.h"
#include "shell/selection.h"

namespace merlix {
namespace {

bool selectionGiven(const CommandLine& commandLine) {
  return !commandLine.rins.empty() || !commandLine.rinFile.empty() || commandLine.lineage.has_value();
}

// The RINs that get a record, each skipped one named (the first few) on standard error.
std::vector<std::int32_t> checkedSelection(const CommandLine& commandLine, const Database& database,
                                           const std::vector<std::int32_t>& rins,
                                           const std::map<std::size_t, std::string>& notNumbers,
                                           const std::map<std::size_t, std::string>& typedRins, int& status) {
  std::vector<std::int32_t> kept;
  SkippedItems skipped{std::cerr};
  auto skip = [&](const std::string& message) {
    skipped.skip(message);
    status = 1;
  };
  for (std::size_t i = 0; i < rins.size(); ++i) {
    // Both maps are keyed by the place in rins. This one is asked first, so an item that is no
    // number is reported by its text and the value in rins at its place is never judged as a RIN.
    if (auto text = notNumbers.find(i); text != notNumbers.end()) {
      skip(notRinMessage(commandLine.rinFile, text->second));
    } else if (std::optional<std::string> message = skippedRinMessage(rins[i], database)) {
      // When the text typed for this place is known, the message quotes it instead of the number
      // in rins.
      const auto typed = typedRins.find(i);
      skip(typed != typedRins.end() ? outOfRangeMessage(typed->second, database.individualCount) : *message);
    } else {
      kept.push_back(rins[i]);
    }
  }
  skipped.finish();
  return kept;
}

std::string fileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string leftOutLinksMessage(std::size_t links) {
  return "merlix: " + std::to_string(links) +
         (links == 1 ? " link that names no record was left out.\n" : " links that name no record were left out.\n");
}

int runGedcomExport(const CommandLine& commandLine, FileSystem& files, const Database& database,
                    const std::vector<std::int32_t>& rins, const std::map<std::size_t, std::string>& notNumbers,
                    int status, const std::map<std::size_t, std::string>& typedRins) {
  // Empty optional and empty list differ: without a selection this stays unset and everyone is
  // written, while a selection whose RINs were all skipped gives a list with nothing in it.
  std::optional<std::vector<std::int32_t>> selection;
  if (selectionGiven(commandLine))
    selection = checkedSelection(commandLine, database, rins, notNumbers, typedRins, status);

  const std::string& path = commandLine.gedcomFile;
  const bool standardOutput = path == "-";
  GedcomHeader header{MERLIX_VERSION, SystemClock().today(), accountUserName(), standardOutput ? "" : fileNameOf(path)};
  if (!commandLine.placeForm.empty()) header.placeForm = commandLine.placeForm;
  header.databaseName = databaseDirectoryName(database);
  header.content = gedcomContentNote(commandLine, database);
  OutputBuffer buffer;
  std::size_t leftOut = 0;
  if (standardOutput) {
    std::unique_ptr<AppendingFile> out = files.openStandardOutput();
    // Standard output has no path to guard, so the opened file itself is compared with the
    // database files, before anything is appended to it.
    if (const std::optional<FileIdentity> opened = out->identity(); opened && isDatabaseFile(database, *opened))
      fail(kPermissionDenied, "standard output: is a database file");
    buffer.send = [&out](std::string_view bytes) { out->append(bytes); };
    leftOut = writeGedcom(database, header, selection, buffer);
    // Sends what the buffer still holds; after close the end of the export would have nowhere to
    // go.
    flushBuffer(buffer);
    out->close();
  } else {
    guardDestination(database, path);
    // Each block goes into the new file as it is made; the file is renamed into place once whole.
    files.replaceWholeFileWith(path, databaseProtection(database), [&](const FileSystem::ByteSink& sink) {
      // The flush belongs inside this callback too: the rename follows its return, and bytes still
      // buffered then would be missing from the new file.
      buffer.send = sink;
      leftOut = writeGedcom(database, header, selection, buffer);
      flushBuffer(buffer);
    });
  }
  // Goes to standard error, so it cannot mix with GEDCOM text on standard output; links left out
  // do not change the status.
  if (leftOut > 0) std::cerr << leftOutLinksMessage(leftOut);
  return status;
}

}  // namespace merlix
