#include "shell/selection.h"

#include "database/lineage.h"
#include "database/names.h"
#include "database/records.h"

namespace merlix {

std::optional<std::string> skippedRinMessage(std::int32_t rin, const WorksheetSettings& settings) {
  if (rin < 1 || rin > settings.individualCount)
    return "merlix: RIN " + std::to_string(rin) + " is not between 1 and " + std::to_string(settings.individualCount) +
           "; skipped.\n";
  if (readIndividual(settings.databaseDirectory, rin).sex == 'D')
    return "RIN " + std::to_string(rin) + ": Individual record is deleted.\n";
  return std::nullopt;
}

std::vector<std::int32_t> lineageSelection(const LineageOption& option, const WorksheetSettings& settings,
                                           std::ostream& err, int& status) {
  if (std::optional<std::string> skipped = skippedRinMessage(option.rin, settings)) {
    err << *skipped;
    status = 1;
    return {};
  }
  const std::string& directory = settings.databaseDirectory;
  auto walk = option.walk == LineageWalk::Ancestors   ? ancestors
              : option.walk == LineageWalk::EndOfLine ? endOfLine
                                                      : descendants;
  std::vector<std::int32_t> rins;
  for (const LineageEntry& entry :
       walk(directory, settings.individualCount, settings.marriageCount, option.rin, option.generations)) {
    rins.push_back(entry.rin);
    if (option.walk == LineageWalk::EndOfLine)
      err << "Ahnentafel " << entry.ahnentafel << ", generation " << entry.generation << ", RIN " << entry.rin
          << ": " << fullName(directory, readIndividual(directory, entry.rin)) << "\n";
  }
  return rins;
}

}  // namespace merlix
