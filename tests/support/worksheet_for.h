#pragma once
// One worksheet written as the program writes it, for the tests that look at what a worksheet
// gives: the database of a directory opened as the location check leaves it (its counts read),
// the worksheet of one RIN to the File target or the printer, with the printer settings given.
#include <cstdint>
#include <deque>
#include <string>

#include "database/database.h"
#include "worksheet/worksheet.h"
#include "worksheet/worksheet_settings.h"

namespace merlix::testing {

// The database in a host directory ending in '/', with its counts read.
Database openedDatabase(const std::string& dir);

// What one worksheet wrote.
struct WrittenWorksheet {
  WorksheetResult result = WorksheetResult::Written;
  std::string bytes;               // the File target's bytes, or the printer's
  std::deque<std::string> titles;  // the printer's job titles
  int jobsFinished = 0;            // the printer's jobs finished
};

// The worksheet of rin in the database in dir, dated 5 Mar 1995, to target: the File target
// writes into memory (no file is made), the printer is one that keeps its bytes.
WrittenWorksheet writeWorksheetFor(const std::string& dir, std::int32_t rin, OutputTarget target,
                                   const PrinterSettings& printer = {});

}  // namespace merlix::testing
