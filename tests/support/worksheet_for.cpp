/*
 * Opens a database and runs one worksheet through writeWorksheet with both output devices in
 * memory, then gathers what they received. The clock is fixed, so the date cannot vary between
 * runs.
 */
#include "support/worksheet_for.h"

#include <sstream>

#include "database/records.h"
#include "support/fixed_clock.h"
#include "support/host_files.h"
#include "support/memory_printer.h"
#include "worksheet/devices.h"

namespace merlix::testing {

Database openedDatabase(const std::string& dir) {
  Database database = hostDatabase(dir);
  // hostDatabase leaves the counts at 0, so they are read before the database is used.
  readRecordCounts(database);
  return database;
}

WrittenWorksheet writeWorksheetFor(const std::string& dir, std::int32_t rin, OutputTarget target,
                                   const PrinterSettings& printer) {
  WorksheetSettings settings;
  settings.outputTarget = target;
  settings.printer = printer;
  const FixedClock clock{CalendarDate{1995, 3, 5}};
  std::ostringstream stream;
  MemoryPrinter printed;
  const WorksheetDevices devices{.clock = clock, .printer = &printed, .fileStream = &stream, .files = &hostFiles()};
  IndividualRecord individual;
  MarriageRecord marriage;
  WrittenWorksheet written;
  written.result = writeWorksheet(openedDatabase(dir), rin, individual, marriage, settings, devices);
  // Both devices are supplied whatever the target; the target decides whose bytes are returned.
  written.bytes = target == OutputTarget::Printer ? printed.bytes : stream.str();
  written.titles = printed.titles;
  written.jobsFinished = printed.jobsFinished;
  return written;
}

}  // namespace merlix::testing
