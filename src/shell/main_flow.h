#pragma once
// The menus from start to end on a given console, clock, printer and file system, and the one
// error trap of the menus around them (its screens are in shell/error_screens.h).
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/file_system.h"
#include "platform/printer.h"
#include "platform/terminal.h"
#include "shell/command_line.h"
#include "shell/printer_choice.h"

namespace merlix {

// Exit status of the menus.
constexpr int kExitNormal = 0;
constexpr int kExitErrorReport = 1;
constexpr int kExitMenuFault = 3;

// Runs the chain of steps; every MerlixError ends here, in the report. Returns the exit
// status: 0 when the user left, 1 after an error report, 3 after a menu that could not be
// drawn (its message is on the screen).
// The failure behind an error report is copied to reported when given.
// choice reaches the printers the printer settings screen may choose instead of printer.
int runShell(Console& console, const Clock& clock, Printer& printer, FileSystem& files, const CommandLine& commandLine,
             MerlixError* reported = nullptr, PrinterChoice choice = {});

}  // namespace merlix
