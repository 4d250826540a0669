/*
 * Turns a run's selection into text and writes it over a whole file, either as a RIN list to feed
 * back in or as an index to read. The list comes straight from the RINs; the index for a lineage
 * run walks the database again, since the selection holds bare RINs without generation or ancestry
 * numbers. Both writers check the destination against the database before replacing it.
 */
#include "shell/rin_list_output.h"

#include "database/destination_guard.h"
#include "database/lineage.h"
#include "database/names.h"
#include "database/records.h"
#include "shell/rin_list.h"

namespace merlix {

void writeRinListFile(FileSystem& files, const std::string& path, const std::vector<std::int32_t>& rins,
                      const Database& database, const std::map<std::size_t, std::string>& typed) {
  // The guard must come before the replacement, so that a path naming a database file fails while
  // that file is still untouched; "-" skips it.
  if (path != "-") guardDestination(database, path);
  files.replaceWholeFile(path, rinListText(rins, typed), databaseProtection(database));
}

namespace {

std::string nameOf(const Database& database, std::int32_t rin, TextEncoding encoding) {
  return textIn(fullName(database, readIndividual(database, rin)), encoding);
}

// The range test comes first so that readIndividual is reached only for RINs from 1 to
// individualCount; a 0 read from a list item that is no number stops here.
bool getsWorksheet(const Database& database, std::int32_t rin) {
  return rin >= 1 && rin <= database.individualCount && readIndividual(database, rin).sex != 'D';
}

}  // namespace

std::string indexText(const CommandLine& commandLine, const Database& database, const std::vector<std::int32_t>& rins,
                      TextEncoding encoding) {
  std::string text;
  if (!commandLine.lineage) {
    for (std::int32_t rin : rins)
      if (getsWorksheet(database, rin))
        text += "RIN " + std::to_string(rin) + ": " + nameOf(database, rin, encoding) + "\n";
    return text;
  }
  const LineageOption& option = *commandLine.lineage;
  if (rins.empty()) return text;  // the starting RIN gets no worksheet: nothing is selected
  auto walk = option.walk == LineageWalk::Ancestors   ? ancestors
              : option.walk == LineageWalk::EndOfLine ? endOfLine
                                                      : descendants;
  // Lines follow the order of the walk, not of rins, which here only tells whether anything was
  // selected.
  for (const LineageEntry& entry : walk(database, option.rin, option.generations)) {
    if (!getsWorksheet(database, entry.rin)) continue;
    text += option.walk == LineageWalk::Descendants ? entry.aboville : "Ahnentafel " + entry.ahnentafel;
    text += ", generation " + std::to_string(entry.generation) + ", RIN " + std::to_string(entry.rin) + ": " +
            nameOf(database, entry.rin, encoding) + "\n";
  }
  return text;
}

void writeIndexFile(FileSystem& files, const std::string& path, const std::string& text, const Database& database) {
  if (path != "-") guardDestination(database, path);
  files.replaceWholeFile(path, text, databaseProtection(database));
}

}  // namespace merlix
