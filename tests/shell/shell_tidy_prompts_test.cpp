// Prompts and messages on fixed rows leave the screen as they found it: a retried number
// stays in its place, and a long text that ran on under its row is gone with it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/screen_compare.h"
#include "support/shell_run.h"

namespace merlix::testing {
namespace {

TEST(TidyPrompts, RedoFromStartAtWhichRinMovesNothing) {
  TempDatabase db{kShellFamily};
  ShellRun asked(db.typed());
  asked.terminal.type("11");
  asked.run();
  ASSERT_TRUE(asked.scriptEnded);

  ShellRun refused(db.typed());
  refused.terminal.type(
      "11"
      "1x2\r");
  refused.run();
  ASSERT_TRUE(refused.scriptEnded);
  expectSameScreen(refused.console.screen,
                   withTexts(asked.console.screen, {{18, 33, "Redo from start", kAlertColours}}));
  EXPECT_EQ(refused.console.screen.row, 17);
  EXPECT_EQ(refused.console.screen.column, 44);

  // After the refusal the answer is taken as if it had been the first.
  ShellRun first(db.typed());
  first.terminal.type(
      "11"
      "0\r");
  first.run();
  ShellRun later(db.typed());
  later.terminal.type(
      "11"
      "abc\r"
      "0\r");
  later.run();
  ASSERT_TRUE(later.scriptEnded);
  expectSameScreen(later.console.screen, first.console.screen);
  EXPECT_EQ(later.text(18, 15, 44), "RINs must be between 1 and 12 .  Hit <Enter>");
}

struct LongNames : ::testing::Test {
  TempDatabase db{kShellFamily};
  TempDir dir{"merlix-long-names"};
  // The overwrite question runs on to row 19; the name itself fits the prompt's 78 characters.
  std::string name = dir.dir() + std::string(78 - dir.dir().size() - 4, 'n') + ".TXT";
  void SetUp() override { std::ofstream(name) << "earlier worksheets"; }
  // The screen at the first output file prompt.
  TextScreen atThePrompt() const {
    ShellRun run(db.typed());
    run.terminal.type("3");
    run.run();
    return run.console.screen;
  }
  static TextScreen askedAgain(const TextScreen& prompt) {
    return withTexts(prompt, {{18, 1, std::string(80, ' '), kNormalColours},
                              {18, 15, "Location and name of file: ", kNormalColours}});
  }
};

TEST_F(LongNames, NToOverwriteLeavesNothingUnderTheAskedAgainPrompt) {
  const TextScreen prompt = atThePrompt();
  ShellRun asking(db.typed());
  asking.terminal.type("3" + name + "\r");
  asking.run();
  ASSERT_TRUE(asking.scriptEnded);
  const std::string question = name + " already exists.  Overwrite it? (Y/N) ";
  EXPECT_EQ((asking.row(18).substr(14) + asking.row(19)).substr(0, question.size()), question);

  ShellRun declined(db.typed());
  declined.terminal.type("3" + name +
                         "\r"
                         "N");
  declined.run();
  ASSERT_TRUE(declined.scriptEnded);
  expectSameScreen(declined.console.screen, askedAgain(prompt));
}

TEST_F(LongNames, ADatabaseFileMessageLeavesNothingBehind) {
  const TextScreen prompt = atThePrompt();
  const std::string longName = db.dir + std::string(40, '.').replace(0, 40, std::string(20, '/')) + "NAME2.DAT";
  ShellRun run(db.typed());
  run.terminal.type("3" + longName +
                    "\r"
                    " ");
  run.run();
  ASSERT_TRUE(run.scriptEnded);
  expectSameScreen(run.console.screen, askedAgain(prompt));
}

TEST_F(LongNames, ALongListFileAnswerLeavesNothingUnderRowEighteen) {
  ShellRun asked(db.typed());
  asked.terminal.type("13");
  asked.run();
  ShellRun run(db.typed());
  run.terminal.type("13" + std::string(60, 'x') + "\r");
  run.run();
  ASSERT_TRUE(run.scriptEnded);
  const std::string message = std::string(60, 'x') + " doesn't exists.  Hit any key to continue.";
  const TextScreen expected = withTexts(
      asked.console.screen, {{18, 1, std::string(80, ' '), kNormalColours}, {18, 15, message, kNormalColours}});
  expectSameScreen(run.console.screen, expected);
}

}  // namespace
}  // namespace merlix::testing
