// Where each choice of the output and starting individual menus leads.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/key_codes.h"
#include "screen/menu_window.h"
#include "shell/main_flow.h"
#include "support/fixed_clock.h"
#include "support/host_files.h"
#include "support/memory_printer.h"
#include "support/screen_rows.h"
#include "support/shell_run.h"

namespace merlix::testing {
namespace {

constexpr const char* kLocationTitle = " Where is the PAF database located? ";
constexpr const char* kOutputTitle = " What is the location of the output?";
constexpr const char* kStartingTitle = "Identify Starting Individual";

struct Choice {
  const char* name;
  std::vector<int> keys;  // from the output menu of a command-line database
  int status;             // -1: still running, at the menu below
  int titleRow;
  int titleColumn;
  const char* title;
};

const Choice kChoices[] = {
    {"Escape in the output menu", {key::kEscape}, -1, 11, 21, kLocationTitle},
    {"Change directory", {'4'}, -1, 11, 21, kLocationTitle},
    {"Return to System from the output menu", {'0'}, 0, 0, 0, nullptr},
    {"Screen", {'1'}, -1, 10, 25, kStartingTitle},
    {"Escape in the starting individual menu", {'1', key::kEscape}, 0, 0, 0, nullptr},
    {"Return to System from the starting individual menu", {'1', '0'}, 0, 0, 0, nullptr},
    {"Change output", {'1', '4'}, -1, 11, 21, kOutputTitle},
};

TEST(ShellFlow, EachMenuChoiceLeadsToItsStep) {
  TempDatabase db{kShellFamily};
  for (const Choice& choice : kChoices) {
    SCOPED_TRACE(choice.name);
    ShellRun run(db.typed());
    for (int k : choice.keys) run.terminal.press(k);
    run.run();
    if (choice.status >= 0) {
      EXPECT_FALSE(run.scriptEnded);
      EXPECT_EQ(run.status, choice.status);
      continue;
    }
    ASSERT_TRUE(run.scriptEnded);
    const std::string title = choice.title;
    EXPECT_EQ(run.text(choice.titleRow, choice.titleColumn, title.size()), title);
    // A menu opens with its first item highlighted, over the title screen.
    EXPECT_EQ(run.cell(choice.titleRow + 1, 22), (Cell{'1', 15, 0}));
    EXPECT_EQ(run.row(1), std::string(80, '\xB2'));
  }
}

// No key or database leads to a menu that cannot be drawn: the shell's menus have fixed items
// and places. Such a fault comes from the program itself, so this terminal provokes one: at the
// first key a menu asks for, it runs a menu with no items on the same console, the menu
// window's own fault, raised while the output menu waits.
struct MenuFaultTerminal : MemoryTerminal {
  Console* console = nullptr;
  int readKey(bool wait) override {
    if (Console* faulty = std::exchange(console, nullptr)) {
      MenuWindow window;
      runMenuWindow(*faulty, window, {}, "", "");
    }
    return MemoryTerminal::readKey(wait);
  }
};

TEST(ShellFlow, AMenuThatCannotBeDrawnEndsTheRunAtOnceWithStatusThree) {
  TempDatabase db{kShellFamily};
  MenuFaultTerminal terminal;
  terminal.press('1');
  Console console{TextScreen{}, terminal};
  terminal.console = &console;
  const FixedClock clock{CalendarDate{1995, 1, 15}};
  MemoryPrinter printer;
  CommandLine commandLine;
  commandLine.drives = defaultDriveMap();
  commandLine.databaseText = db.typed();
  MerlixError reported;

  EXPECT_EQ(runShell(console, clock, printer, hostFiles(), commandLine, &reported), kExitMenuFault);
  EXPECT_EQ(reported.number, 0) << "a menu fault is no error of the error report";
  EXPECT_EQ(terminal.keys.size(), 1u) << "nothing runs after the fault";
  // The screen is left as it was: the output menu, and the fault's message where it was written.
  int titles = 0;
  int messages = 0;
  for (int row = 1; row <= kScreenRows; ++row) {
    const std::string text = rowText(console.screen, row);
    if (text.find(kOutputTitle) != std::string::npos) ++titles;
    if (text.find("Error: Windows - text array dimensioned incorrectly") != std::string::npos) ++messages;
    EXPECT_EQ(text.find("Error number"), std::string::npos) << "row " << row;
  }
  EXPECT_EQ(titles, 1);
  EXPECT_EQ(messages, 1);
}

}  // namespace
}  // namespace merlix::testing
