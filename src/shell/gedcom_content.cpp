/*
 * Puts the selection of a GEDCOM export into words and adds the name of the database directory,
 * giving one line of text. The sources are tried in a fixed order, lineage, RIN file, then RINs,
 * so just one is described even when several are set. The command line is described as given: RINs
 * that the export later skips still appear.
 */
#include "shell/gedcom_content.h"

#include <optional>

#include "database/names.h"
#include "database/records.h"
#include "platform/text_encoding.h"
#include "shell/selection.h"

namespace merlix {
namespace {

// Keeps the note within one line of the file, whatever the length of a RIN list.
constexpr std::size_t kMostRinText = 160;

// Trailing slashes go first, so "/data/PAF/" gives "PAF". The size checks keep "/" itself whole;
// without them it would end as an empty name.
std::string lastComponent(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos || path.size() == 1 ? path : path.substr(slash + 1);
}

std::string lineageText(const LineageOption& lineage, const Database& database) {
  std::string text = lineage.walk == LineageWalk::Ancestors   ? "Ancestors"
                     : lineage.walk == LineageWalk::EndOfLine ? "Brick walls"
                                                              : "Descendants";
  text += " of RIN " + std::to_string(lineage.rin);
  // The record is read only when nothing speaks against the RIN; otherwise the number stands
  // without a name.
  if (!skippedRinMessage(lineage.rin, database))
    text += " (" + cp437ToUtf8(fullName(database, readIndividual(database, lineage.rin))) + ")";
  if (lineage.generations == kEveryGeneration)
    text += ", all generations,";
  else
    text += ", " + std::to_string(lineage.generations) + (lineage.generations == 1 ? " generation," : " generations,");
  return text;
}

}  // namespace

std::string databaseDirectoryName(const Database& database) { return lastComponent(database.directory); }

std::string rinRangesText(std::span<const std::int32_t> rins, std::size_t most) {
  std::string text;
  for (std::size_t i = 0; i < rins.size();) {
    // A run grows while the next RIN is exactly one more: 30, 31, 32, 7 gives "30-32, 7". A
    // repeated or smaller RIN starts a new item.
    std::size_t last = i;
    while (last + 1 < rins.size() && rins[last + 1] == rins[last] + 1) ++last;
    std::string item = std::to_string(rins[i]);
    if (last > i) item.append(1, '-').append(std::to_string(rins[last]));
    const std::string separator = text.empty() ? "" : ", ";
    // Items are kept whole or dropped. The dots are not counted, so the result can pass most by
    // the five bytes of ", ...".
    if (text.size() + separator.size() + item.size() > most) return text + separator + "...";
    text += separator + item;
    i = last + 1;
  }
  return text;
}

std::string gedcomContentNote(const CommandLine& commandLine, const Database& database) {
  std::string selection;
  if (commandLine.lineage) {
    selection = lineageText(*commandLine.lineage, database);
  } else if (!commandLine.rinFile.empty()) {
    selection = commandLine.rinFile == "-" ? "RINs read from standard input"
                                           : "RINs listed in " + lastComponent(commandLine.rinFile);
  } else if (!commandLine.rins.empty()) {
    selection = (commandLine.rins.size() == 1 ? "RIN " : "RINs ") + rinRangesText(commandLine.rins, kMostRinText);
  } else {
    selection = "Every individual";
  }
  return selection + " of the PAF 2.x database in " + databaseDirectoryName(database);
}

}  // namespace merlix
