// The output menu's printer choice: the settings screen, its entries and saving.
#include <gtest/gtest.h>

#include "platform/key_codes.h"
#include "support/shell_run.h"

namespace merlix::testing {
namespace {

// Reaches the printer settings screen of the test database, then types keys.
struct PrinterScreen : ::testing::Test {
  TempDatabase db{kShellFamily};
  ShellRun run{db.typed()};
  void SetUp() override { run.terminal.type("2"); }
  std::string value(int row, std::size_t length) const { return run.text(row, 43, length); }
};

TEST_F(PrinterScreen, StartValues) {
  run.run();
  ASSERT_TRUE(run.scriptEnded);
  EXPECT_EQ(run.text(3, 3, 1), "\xC9");
  EXPECT_EQ(run.text(4, 5, 33), "0.  Proceed to print             ");
  EXPECT_EQ(run.text(15, 5, 33), "S.  Save configuration           ");
  EXPECT_EQ(value(3, 15), "Present values:");
  EXPECT_EQ(value(5, 14), "Not compressed");
  EXPECT_EQ(value(6, 22), "\\015                  ");
  EXPECT_EQ(value(7, 22), "\\018                  ");
  EXPECT_EQ(value(8, 10), "  6 lines ");
  EXPECT_EQ(value(9, 10), "  6 lines ");
  EXPECT_EQ(value(10, 10), "  0 spaces");
  EXPECT_EQ(value(11, 10), "  0 spaces");
  EXPECT_EQ(value(12, 10), " 66 lines ");
  EXPECT_EQ(value(13, 10), " 80 spaces");
  EXPECT_EQ(value(14, 17), "Print Notes      ");
  EXPECT_EQ(run.cell(8, 43), (Cell{' ', 7, 1}));
}

TEST_F(PrinterScreen, CodesTwentySevenAndFifteen) {
  run.terminal.type("2");
  run.terminal.type("27\r");
  run.terminal.type("015");
  run.terminal.type("\r");
  run.run();
  EXPECT_EQ(value(6, 22), "\\027\\015              ");
  EXPECT_EQ(run.terminal.bells, 0);
  EXPECT_EQ(run.row(18), std::string(80, ' '));
}

TEST_F(PrinterScreen, FiveCodePromptsOneARowThenTheRowsAreBlanked) {
  run.terminal.type(
      "2"
      "1\r"
      "2\r"
      "3\r"
      "4\r");
  run.run();
  ASSERT_TRUE(run.scriptEnded);  // waiting at the fifth prompt
  const char* prompts[] = {"First printer code: 1  ", "Second printer code: 2  ", "Third printer code: 3  ",
                           "Fourth printer code: 4  ", "Fifth printer code:    "};
  for (int k = 0; k < 5; ++k) {
    const std::string prompt = prompts[k];
    EXPECT_EQ(run.text(18 + k, 1, 22 + prompt.size()), std::string(22, ' ') + prompt) << "row " << 18 + k;
  }

  ShellRun five(db.typed());
  five.terminal.type(
      "2"
      "2"
      "1\r"
      "2\r"
      "3\r"
      "4\r"
      "255");
  five.run();
  ASSERT_TRUE(five.scriptEnded);
  EXPECT_EQ(five.text(6, 43, 22), "\\001\\002\\003\\004\\255  ");
  for (int r = 18; r <= 22; ++r) EXPECT_EQ(five.row(r), std::string(80, ' ')) << "row " << r;
}

TEST_F(PrinterScreen, ThreeHundredIsRefusedWithTheBell) {
  run.terminal.type("3");  // the compressed-off codes
  run.terminal.type("300");
  run.run();
  ASSERT_TRUE(run.scriptEnded);
  EXPECT_EQ(run.terminal.bells, 1);
  EXPECT_EQ(run.text(18, 23, 25), "First printer code:      ");
}

TEST_F(PrinterScreen, EnterAtTheFirstCodeLeavesNoCodes) {
  run.terminal.type("3");
  run.terminal.type("300");
  run.terminal.type("\r");
  run.run();
  EXPECT_EQ(value(7, 22), "No printer codes      ");
}

TEST_F(PrinterScreen, TopMarginOneHundredTwenty) {
  run.terminal.type("4");
  run.terminal.type("120");
  run.terminal.type("8\r");  // Enter alone keeps the paper height
  run.run();
  EXPECT_EQ(value(8, 10), "120 lines ");
  EXPECT_EQ(value(12, 10), " 66 lines ");
  EXPECT_EQ(run.row(18), std::string(80, ' '));
  EXPECT_EQ(run.terminal.bells, 0);
}

TEST(ShellPrinterSettings, EachNumberItemAsksAtRowEighteenColumnTwentyThree) {
  const struct {
    char key;
    const char* prompt;
  } cases[] = {
      {'4', "Number of lines for top margin: "},   {'5', "Number of lines for bottom margin: "},
      {'6', "Number of spaces for left margin: "}, {'7', "Number of spaces for right margin: "},
      {'8', "Number of lines for paper height: "}, {'9', "Number of spaces for paper width: "},
  };
  TempDatabase db{kShellFamily};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prompt);
    ShellRun run(db.typed());
    run.terminal.type(std::string("2") + c.key);
    run.run();
    ASSERT_TRUE(run.scriptEnded);
    const std::string prompt = c.prompt;
    EXPECT_EQ(run.text(18, 1, 22 + prompt.size()), std::string(22, ' ') + prompt);
    EXPECT_EQ(run.cell(18, 23), (Cell{'N', 7, 1}));
  }
}

TEST_F(PrinterScreen, TogglesAndEscapeSaves) {
  run.terminal.type("1P");
  run.terminal.press(key::kEscape);
  run.run();
  EXPECT_EQ(value(5, 14), "Compressed    ");
  EXPECT_EQ(value(14, 17), "Notes not printed");
  EXPECT_EQ(run.text(4, 5, 1), "0");
  EXPECT_EQ(run.cell(4, 5).bg, 0);  // the first item highlighted again
  EXPECT_EQ(db.readFile("MERLIX.CFG"),
            "C\r\n 1 \r\n\\015\\   \\   \\   \\   \r\n 1 \r\n\\018\\   \\   \\   \\   \r\n"
            " 6 \r\n 6 \r\n 0 \r\n 0 \r\n 66 \r\n 80 \r\nN\r\n");
}

TEST(ShellPrinterSettings, ChangeOfDirectoryKeepsTheSettingsUnlessTheNewOneHasAFile) {
  struct Case {
    bool secondHasConfiguration;
    const char* topMargin;
  } cases[] = {{false, "120 lines "}, {true, "  9 lines "}};
  for (const Case& c : cases) {
    TempDatabase first{kShellFamily};
    TempDatabase second{kShellFamily};
    if (c.secondHasConfiguration) {
      second.writeFile("MERLIX.CFG",
                       "N\r\n 1 \r\n\\015\\   \\   \\   \\   \r\n 1 \r\n\\018\\   \\   \\   \\   \r\n"
                       " 9 \r\n 6 \r\n 0 \r\n 0 \r\n 66 \r\n 80 \r\nY\r\n");
    }
    ShellRun run(first.typed());
    run.terminal.type(
        "2"
        "4120"
        "0");                // printer screen, top margin 120, proceed
    run.terminal.type("4");  // starting individual: change output
    run.terminal.type("4");  // output menu: change directory
    run.terminal.type("4" + second.dir + "\r");
    run.terminal.type("2");
    run.run();
    ASSERT_TRUE(run.scriptEnded);
    EXPECT_EQ(run.text(8, 43, 10), c.topMargin);
  }
}

}  // namespace
}  // namespace merlix::testing
