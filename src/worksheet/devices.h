#pragma once
// What a worksheet is written with besides the database and the settings: the services the
// shell (or the batch mode) hands in.
#include <functional>
#include <ostream>

#include "platform/clock.h"
#include "platform/printer.h"
#include "platform/terminal.h"

namespace merlix {

// Called when the printer fails with 24 or 27: returns when the output is to be tried again,
// or throws OutputAbandoned to give up the worksheet.
using PrinterTrap = std::function<void(int errorNumber)>;

struct WorksheetDevices {
  const Clock& clock;
  Console* console = nullptr;   // the Screen target, the file status lines, the deleted message
  Printer* printer = nullptr;   // the Printer target
  PrinterTrap printerTrap;      // empty: printer failures propagate as MerlixError
  std::ostream* fileStream = nullptr;  // when set, the File target writes here, not to a file
};

}  // namespace merlix
