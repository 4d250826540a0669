/*
 * Runs the GEDCOM export on the database in a directory and collects what the buffer sends, with a
 * MerlixError of the export handed back as part of the result.
 */
#include "support/exported_gedcom.h"

#include "database/database_reading.h"
#include "database/records.h"
#include "platform/output_buffer.h"
#include "support/host_files.h"

namespace merlix::testing {

ExportedGedcom exportedGedcom(const std::string& dir, const GedcomHeader& header,
                              const std::optional<std::vector<std::int32_t>>& selection, const GedcomThreads& threads) {
  Database database = hostDatabase(dir);
  readRecordCounts(database);
  const DatabaseReading reading(database);
  ExportedGedcom exported;
  OutputBuffer buffer;
  buffer.send = [&](std::string_view bytes) {
    exported.text.append(bytes);
    exported.blocks.push_back(bytes.size());
  };
  try {
    exported.leftOut = writeGedcom(database, header, selection, buffer, threads);
    // An error in writeGedcom skips this flush: bytes still buffered never reach text, and leftOut
    // stays 0.
    flushBuffer(buffer);
  } catch (const MerlixError& error) {
    exported.failure = error;
  }
  return exported;
}

}  // namespace merlix::testing
