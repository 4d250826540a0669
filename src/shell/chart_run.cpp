#include "shell/chart_run.h"

#include "database/dates.h"
#include "database/destination_guard.h"
#include "platform/clock.h"
#include "platform/drawn_pages.h"
#include "shell/selection.h"
#include "worksheet/pedigree_charts.h"
#include "worksheet/pedigree_pages.h"

namespace merlix {

std::string databaseName(const std::string& directory) {
  std::string name = directory;
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  const std::size_t slash = name.find_last_of('/');
  return slash == std::string::npos || name.size() == 1 ? name : name.substr(slash + 1);
}

int runPedigreeCharts(const CommandLine& commandLine, FileSystem& files, const Database& database,
                      std::ostream& errors) {
  const std::int32_t rin = commandLine.lineage ? commandLine.lineage->rin : 1;
  const std::int32_t generations = commandLine.lineage ? commandLine.lineage->generations : kEveryGeneration;
  if (std::optional<std::string> skipped = skippedRinMessage(rin, database)) {
    errors << *skipped;
    return 1;
  }
  const std::string& path = commandLine.chartFile;
  if (path != "-") guardDestination(database, path);
  const PedigreeCharts charts = pedigreeCharts(database, rin, generations);
  const ChartHeading heading{databaseName(database.directory), todayText(SystemClock())};
  const std::string pdf = drawnPdf(pedigreeDocument(charts, heading), commandLine.paper.value_or(kLetterPaper));
  files.replaceWholeFile(path, pdf, databaseProtection(database));
  return 0;
}

}  // namespace merlix
