#include "worksheet/notes.h"

#include <unordered_set>

#include "database/notes_chain.h"

namespace merlix {

void writeNotesSection(const Database& database, std::int32_t firstNotes, WorksheetOutput& out) {
  writeBlank(out);
  writeWorksheetLine(out, "NOTES:");
  countLines(out, 2);
  if (firstNotes == 0) return;

  // A damaged chain may lead back into itself; each record is written once at most.
  std::unordered_set<std::int32_t> visited;
  walkNotesChain(
      database, firstNotes, [&](std::int32_t n) { return visited.insert(n).second; },
      [&](std::string_view text) { writeChars(out, text); },
      [&] {
        endLine(out);
        countLines(out, 1);
      });
}

}  // namespace merlix
