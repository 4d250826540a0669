// Where each choice of the output and starting individual menus leads.
#include <gtest/gtest.h>

#include <vector>

#include "platform/key_codes.h"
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

}  // namespace
}  // namespace merlix::testing
