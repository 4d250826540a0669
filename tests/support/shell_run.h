#pragma once
// Runs the menus on the in-memory screen with a script of keys, a fixed date and a memory
// printer, on a database built for the test.
#include <filesystem>
#include <string>

#include "platform/clock.h"
#include "platform/printer.h"
#include "shell/command_line.h"
#include "shell/printer_choice.h"
#include "support/fixed_clock.h"
#include "support/memory_printer.h"
#include "support/memory_terminal.h"
#include "support/temp_database.h"

namespace merlix::testing {

// A small family: John (1) and Mary (7) with their daughter Anne (12, the highest RIN), and
// nine others in between.
extern const char* const kShellFamily;

struct ShellRun {
  MemoryTerminal terminal;
  Console console{TextScreen{}, terminal};
  FixedClock clock{CalendarDate{1995, 1, 15}};
  MemoryPrinter printer;
  CommandLine commandLine;
  FileSystem* files = nullptr;  // the host's file system when not set
  PrinterChoice choice;         // the printers the printer settings screen may choose; none when not set
  int status = -1;
  bool scriptEnded = false;

  ShellRun();
  explicit ShellRun(const std::string& databaseText);
  // Runs until the program ends or the script of keys runs out.
  void run();
  std::string row(int r) const;
  std::string text(int r, int column, std::size_t length) const;
  Cell cell(int r, int column) const;
};

}  // namespace merlix::testing
