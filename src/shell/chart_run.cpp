/*
 * Produces the pedigree chart PDF for a batch run: it settles the starting individual, checks the
 * destination, builds the charts, and draws them under a heading made of the database's name and
 * today's date. The whole document exists in memory before the destination is replaced.
 */
#include "shell/chart_run.h"

#include "database/dates.h"
#include "database/destination_guard.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/drawn_pages.h"
#include "shell/selection.h"
#include "worksheet/pedigree_charts.h"
#include "worksheet/pedigree_pages.h"

namespace merlix {
namespace {

// A host name (UTF-8, as the machine's names are) in the code page the charts draw: each
// character as its code page 437 byte, '?' for one the code page lacks or a byte that is no
// UTF-8.
std::string cp437Name(std::string_view name) {
  std::string text;
  for (std::size_t i = 0; i < name.size();) {
    const auto lead = static_cast<unsigned char>(name[i]);
    // The lead byte gives the length of the sequence; 0 marks a byte that cannot start one.
    const std::size_t length = lead < 0x80                   ? 1
                               : lead >= 0xC2 && lead < 0xE0 ? 2
                               : lead >= 0xE0 && lead < 0xF0 ? 3
                               : lead >= 0xF0 && lead < 0xF5 ? 4
                                                             : 0;
    // The shift leaves the payload bits of the lead byte. For C3 A9 the length is 2: C3 & 1F is 3,
    // and adding the low six bits of A9 gives E9.
    char32_t code = length == 1 ? lead : length == 0 ? 0 : lead & (0x7F >> length);
    bool whole = length > 0 && i + length <= name.size();
    for (std::size_t k = 1; whole && k < length; ++k) {
      const auto next = static_cast<unsigned char>(name[i + k]);
      whole = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    // Only one byte is skipped, so the byte after a broken lead is tried afresh: C3 41 becomes
    // "?A".
    if (!whole) {
      text += '?';
      ++i;
      continue;
    }
    const std::optional<std::uint8_t> byte =
        code < 0x80 ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(code)) : unicodeToCp437(code);
    text += byte ? static_cast<char>(*byte) : '?';
    i += length;
  }
  return text;
}

}  // namespace

std::string databaseName(const std::string& directory) {
  std::string name = directory;
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  const std::size_t slash = name.find_last_of('/');
  // "/home/me/paf/" gives "paf"; the root directory has no last name and stays "/".
  return cp437Name(slash == std::string::npos || name.size() == 1 ? name : name.substr(slash + 1));
}

int runPedigreeCharts(const CommandLine& commandLine, FileSystem& files, const Database& database,
                      std::ostream& errors) {
  const std::int32_t rin = commandLine.lineage ? commandLine.lineage->rin : 1;
  const std::int32_t generations = commandLine.lineage ? commandLine.lineage->generations : kEveryGeneration;
  // Tested before the destination is touched, so a refused RIN leaves an existing file as it was.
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
