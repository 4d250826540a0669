#pragma once
// Everything the menus keep for the whole run, in one place: the shell's steps receive it by
// reference and nothing else holds state between calls.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "database/database.h"
#include "database/records.h"
#include "platform/clock.h"
#include "platform/dos_paths.h"
#include "platform/file_system.h"
#include "platform/printer.h"
#include "platform/terminal.h"
#include "screen/menu_window.h"
#include "worksheet/worksheet_settings.h"

namespace merlix {

// The steps of the main flow; each step function returns the one to run next.
enum class Step { Location, Check, Output, PrinterSettings, Starting, Exit };

struct ShellState {
  Console& console;
  const Clock& clock;
  Printer& printer;
  FileSystem& files;
  DriveMap drives;
  // The database directory as the user named it (DOS or host spelling), ending in a
  // backslash once checked; database and list file names are appended to it.
  std::string databasePath;
  // The database the last passed check found; its counts and directory are kept in step with
  // those of the settings.
  std::optional<Database> database;
  WorksheetSettings settings;
  MenuWindow window;
  std::string footer;
  std::int32_t currentRin = 0;
  IndividualRecord individual;
  MarriageRecord marriage;
  // --printer as given: when it names a file or a device, that path is held against the
  // database before every printed worksheet.
  std::string printerDestination;
};

}  // namespace merlix
