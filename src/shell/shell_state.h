#pragma once
// Everything the menus keep for the whole run, in one place: the shell's steps receive it by
// reference and nothing else holds state between calls.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "database/database.h"
#include "database/records.h"
#include "platform/clock.h"
#include "platform/dos_paths.h"
#include "platform/file_system.h"
#include "platform/printer.h"
#include "platform/terminal.h"
#include "platform/text_encoding.h"
#include "run/pdf_run.h"
#include "screen/menu_window.h"
#include "shell/printer_choice.h"
#include "worksheet/screen_lines.h"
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
  // The path of the command line as typed, before it was raised to capitals; the first check
  // looks for it first (empty: databasePath is as typed).
  std::string databaseAsTyped;
  // The database the last passed check found, with its counts read.
  std::optional<Database> database;
  WorksheetSettings settings;
  MenuWindow window;
  std::string footer;
  std::int32_t currentRin = 0;
  IndividualRecord individual;
  MarriageRecord marriage;
  // What worksheets have shown on the screen since the last pause, to scroll back over.
  ScreenLines screenLines;
  // Printer settings whose save failed, by database directory (its directoryKey): they stay
  // in force when that directory is checked again in this run, under any spelling of its
  // path, over an older MERLIX.CFG there.
  std::map<std::string, PrinterSettings> unsavedPrinterSettings;
  // With --printer pdf:FILE, every worksheet printed in the run, as one document.
  std::optional<PdfRun> pdfRun;
  TextEncoding fileEncoding = TextEncoding::Cp437;  // of the File target
  // While a RIN list goes to the printer or a file: its progress row, else empty.
  std::string listProgress;
  // --printer as given: when it names a file or a device, that path is checked against the
  // database before every printed worksheet.
  std::string printerDestination;
  // Where printed worksheets go, as --printer names it (pdf:FILE included); empty: the
  // system's default printer. Chosen again on the printer settings screen, for this run only.
  std::string destinationText;
  PrinterChoice printerChoice;
  // The printer chosen on the printer settings screen, in place of printer; null until then.
  std::unique_ptr<Printer> chosenPrinter;
};

// The printer worksheets go to now.
inline Printer& currentPrinter(ShellState& state) { return state.chosenPrinter ? *state.chosenPrinter : state.printer; }

// The database's host directory and highest RIN; before a check has passed, none: an empty
// directory keeps nothing, and no RIN is in range.
inline std::string databaseDirectory(const ShellState& state) {
  return state.database ? state.database->directory : std::string();
}
inline std::int32_t individualCount(const ShellState& state) {
  return state.database ? state.database->individualCount : 0;
}

}  // namespace merlix
