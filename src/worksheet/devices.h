#pragma once
// What a worksheet is written with besides the database and the settings: the services the
// shell (or the batch mode) hands in.
#include <functional>
#include <ostream>
#include <string_view>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/printer.h"
#include "platform/terminal.h"

namespace merlix {

struct HeldOutput;  // worksheet_output.h

// Called when the printer fails with 24 or 27: returns when the output is to be tried again,
// or throws OutputAbandoned to give up the worksheet.
using PrinterTrap = std::function<void(int errorNumber)>;

// What the File target tells the user while it writes; the shell draws it. An empty member
// shows nothing.
struct FileStatus {
  std::function<void(std::string_view fileName)> opened;   // the output file is open
  std::function<void(std::string_view bareTitle)> titled;  // the worksheet's title is written
};

struct WorksheetDevices {
  const Clock& clock;
  Console* console = nullptr;   // the Screen target
  Printer* printer = nullptr;   // the Printer target
  PrinterTrap printerTrap;      // empty: printer failures propagate as MerlixError
  std::ostream* fileStream = nullptr;  // when set, the File target writes here, not to a file
  FileSystem* files = nullptr;         // where the File target opens its file
  FileStatus fileStatus{};
  HeldOutput* heldOutput = nullptr;    // when set, the File target writes into it, not a file of its own
};

}  // namespace merlix
