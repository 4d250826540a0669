#pragma once
// Runs the menus on the in-memory screen with a script of keys, a fixed date and a memory
// printer, on a database built for the test.
#include <filesystem>
#include <string>

#include "platform/clock.h"
#include "platform/memory_terminal.h"
#include "platform/printer.h"
#include "shell/command_line.h"

namespace merlix::testing {

// A small family: John (1) and Mary (7) with their daughter Anne (12, the highest RIN), and
// nine others in between.
extern const char* const kShellFamily;

// A database in a new temporary directory (ending in '/'), removed again at the end.
struct TempDatabase {
  std::string dir;
  explicit TempDatabase(const std::string& description = kShellFamily);
  ~TempDatabase();
  TempDatabase(const TempDatabase&) = delete;
  TempDatabase& operator=(const TempDatabase&) = delete;
  // The directory as a user would give it on the command line: upper-cased, no final '/'.
  std::string typed() const;
  void writeFile(const std::string& name, const std::string& bytes) const;
  std::string readFile(const std::string& name) const;
  bool has(const std::string& name) const { return std::filesystem::exists(dir + name); }
};

struct ShellRun {
  MemoryTerminal terminal;
  Console console{TextScreen{}, terminal};
  FixedClock clock{CalendarDate{1995, 1, 15}};
  MemoryPrinter printer;
  CommandLine commandLine;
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
