/*
 * Works out which RINs a batch run covers, and words the messages for those it skips. RINs from
 * the command line come first, a list file replaces them, and a lineage walk replaces either. A
 * list over its limits refuses the run before a walk is made. Messages go to the stream the caller
 * passes, while the outcome is returned in the selection's status and flags.
 */
#include "shell/selection.h"

#include <iostream>

#include "database/lineage.h"
#include "database/names.h"
#include "database/records.h"
#include "platform/ascii_text.h"
#include "platform/terminal_text.h"
#include "shell/rin_list.h"

namespace merlix {

// Takes the RIN as text so that a number beyond 32 bits, held as 2147483647 once parsed, can still
// be named as typed.
std::string outOfRangeMessage(std::string_view rinText, std::int32_t highest) {
  return "merlix: RIN " + visibleText(rinText) + " is not between 1 and " + std::to_string(highest) + "; skipped.\n";
}

std::string outOfRangeMessage(std::int32_t rin, std::int32_t highest) {
  return outOfRangeMessage(std::to_string(rin), highest);
}

std::string notRinMessage(const std::string& listFile, const std::string& itemText) {
  return "merlix: " + visibleText(listFile) + ": '" + shownItemText(itemText) + "' is not a RIN; skipped.\n";
}

// The count goes on rising after the messages stop, because finish derives the remainder from it:
// with 13 items skipped, 10 are named and finish reports 3 more.
void SkippedItems::skip(const std::string& message) {
  if (++count <= kNamedRinListItems) errors << message;
}

// Call once after the last skip; with exactly 10 skipped, or fewer, it writes nothing.
void SkippedItems::finish() const {
  if (count > kNamedRinListItems) errors << "... and " << count - kNamedRinListItems << " more items skipped\n";
}

std::string deletedMessage(std::int32_t rin) {
  return "RIN " + std::to_string(rin) + ": Individual record is deleted.\n";
}

// No value means the RIN is in range and not deleted. The range is tested first, so no record is
// read for a RIN outside the database.
std::optional<std::string> skippedRinMessage(std::int32_t rin, const Database& database) {
  if (rin < 1 || rin > database.individualCount) return outOfRangeMessage(rin, database.individualCount);
  if (readIndividual(database, rin).sex == 'D') return deletedMessage(rin);
  return std::nullopt;
}

// status is set to 1 when the starting RIN is skipped and otherwise left alone, so the caller must
// initialize it.
std::vector<std::int32_t> lineageSelection(const LineageOption& option, const Database& database, std::ostream& err,
                                           int& status, TextEncoding nameEncoding, std::string_view rinText) {
  // A non-empty rinText selects the out-of-range wording whatever the reason for the skip, so pass
  // it only for a RIN beyond the range.
  if (std::optional<std::string> skipped = skippedRinMessage(option.rin, database)) {
    err << (rinText.empty() ? *skipped : outOfRangeMessage(rinText, database.individualCount));
    status = 1;
    return {};
  }
  auto walk = option.walk == LineageWalk::Ancestors   ? ancestors
              : option.walk == LineageWalk::EndOfLine ? endOfLine
                                                      : descendants;
  std::vector<std::int32_t> rins;
  for (const LineageEntry& entry : walk(database, option.rin, option.generations)) {
    rins.push_back(entry.rin);
    if (option.walk == LineageWalk::EndOfLine)
      err << "Ahnentafel " << entry.ahnentafel << ", generation " << entry.generation << ", RIN " << entry.rin << ": "
          << textIn(fullName(database, readIndividual(database, entry.rin)), nameEncoding) << "\n";
  }
  return rins;
}

RunSelection batchSelection(const CommandLine& commandLine, const Database& database, FileSystem& files,
                            std::ostream& errors) {
  RunSelection selection;
  selection.rins = commandLine.rins;
  selection.typedRins = commandLine.typedRins;
  if (!commandLine.rinFile.empty()) {
    RinListFile list =
        commandLine.rinFile == "-" ? readRinListStream(std::cin) : readRinListFile(files, commandLine.rinFile);
    // A list that passed a limit was cut short, so none of it is used: the early return leaves the
    // file's RINs out and makes no walk.
    if (list.limit != RinListLimit::None) {
      errors << "merlix: " << visibleText(commandLine.rinFile)
             << (list.limit == RinListLimit::Items ? ": more than " + std::to_string(kMostRinListItems) + " items"
                                                   : ": longer than " + std::to_string(kMostRinListBytes >> 20) + " MB")
             << ", so not a RIN list; no worksheet written.\n";
      selection.refused = true;
      return selection;
    }
    // The maps and notNumberPlaces refer to items by their place in rins, so they have to be taken
    // over together with it.
    selection.rins = std::move(list.rins);
    selection.notNumbers = std::move(list.notNumbers);
    selection.partNumbers = std::move(list.partNumbers);
    selection.typedRins = std::move(list.typedRins);
    selection.notNumberPlaces = std::move(list.notNumberPlaces);
  }
  if (commandLine.lineage)
    selection.rins =
        lineageSelection(*commandLine.lineage, database, errors, selection.status,
                         standardErrorTerminalEncoding().value_or(TextEncoding::Cp437), commandLine.lineageRinText);
  // The index was asked for: one that did not reach its reader is a failure of the run.
  if (commandLine.lineage && commandLine.lineage->walk == LineageWalk::EndOfLine && !errors.flush())
    selection.indexLost = true;
  return selection;
}

}  // namespace merlix
