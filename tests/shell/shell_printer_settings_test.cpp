// The output menu's printer choice: the settings screen, its entries and saving.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/key_codes.h"
#include "support/pdf_reading.h"
#include "support/shell_run.h"
#include "support/temp_dir.h"

namespace merlix::testing {
namespace {

// Reaches the printer settings screen of the test database, then types keys.
struct PrinterScreen : ::testing::Test {
  // Declared before run, which takes its directory from it.
  TempDatabase db{kShellFamily};
  ShellRun run{db.typed()};
  // The key is only queued here. Nothing is read until a test calls run.run(), so the keys a test
  // adds follow this one.
  void SetUp() override { run.terminal.type("2"); }
  // Present values start at column 43. Callers pass a length that takes in the padding, so
  // leftovers of a longer earlier value would show.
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
  // A code is shown as a backslash and three decimal digits. Five codes take 20 of the 22 columns,
  // and the unused ones must be blank.
  EXPECT_EQ(value(6, 22), "\\015                  ");
  EXPECT_EQ(value(7, 22), "\\018                  ");
  EXPECT_EQ(value(8, 10), "  6 lines ");
  EXPECT_EQ(value(9, 10), "  6 lines ");
  EXPECT_EQ(value(10, 10), "  0 spaces");
  EXPECT_EQ(value(11, 10), "  0 spaces");
  EXPECT_EQ(value(12, 10), " 66 lines ");
  EXPECT_EQ(value(13, 10), " 80 spaces");
  EXPECT_EQ(value(14, 17), "Print Notes      ");
  // Numbers are right-aligned in three columns, so the 6 has two blanks before it. Those blanks
  // carry the normal colours too.
  EXPECT_EQ(run.cell(8, 43), (Cell{' ', 7, 1}));
}

TEST_F(PrinterScreen, CodesTwentySevenAndFifteen) {
  run.terminal.type("2");
  // A code of two digits needs Enter, while the three digits of 015 complete the entry by
  // themselves. The last Enter therefore falls on an empty third prompt and ends the list.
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
    // The prompt starts at column 23, after 22 blanks. Its entry field is three wide, so the
    // answer 1 is followed by two blanks and the waiting fifth field is empty.
    EXPECT_EQ(run.text(18 + k, 1, 22 + prompt.size()), std::string(22, ' ') + prompt) << "row " << 18 + k;
  }

  // The first run has used up its script, so a fresh shell is needed, with its own 2 to reach the
  // screen. Here 255 completes the fifth code without Enter, and the question ends there because
  // five is the limit.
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
  // The third digit completes the entry, and 300 is above 255, the highest code accepted in these
  // tests. The bell sounds once, the field is emptied and the same prompt goes on waiting.
  EXPECT_EQ(run.terminal.bells, 1);
  EXPECT_EQ(run.text(18, 23, 25), "First printer code:      ");
}

TEST_F(PrinterScreen, EnterAtTheFirstCodeLeavesNoCodes) {
  run.terminal.type("3");
  run.terminal.type("300");
  // Enter on the empty first prompt clears the list, so the start value \018 is gone. This differs
  // from the number items, where Enter alone keeps the present value.
  run.terminal.type("\r");
  run.run();
  EXPECT_EQ(value(7, 22), "No printer codes      ");
}

TEST_F(PrinterScreen, TopMarginOneHundredTwenty) {
  run.terminal.type("4");
  // The third digit ends this entry, so the 8 that follows is read as the paper height item and
  // not as part of the margin.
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
    // Each run stops at its open prompt, so the next item needs a new shell.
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
  // The file follows the order of the screen: compressed print (C or N), the two code lists, the
  // six numbers, then notes (Y or N). A code list is a line with its count and a line of five
  // slots, with three blanks in an unused one. The C and the closing N come from the two toggles,
  // the rest are start values.
  EXPECT_EQ(db.readFile("MERLIX.CFG"),
            "C\r\n 1 \r\n\\015\\   \\   \\   \\   \r\n 1 \r\n\\018\\   \\   \\   \\   \r\n"
            " 6 \r\n 6 \r\n 0 \r\n 0 \r\n 66 \r\n 80 \r\nN\r\n");
}

TEST(ShellPrinterSettings, ChangeOfDirectoryKeepsTheSettingsUnlessTheNewOneHasAFile) {
  struct Case {
    // Neither expected margin is the start value of 6, so falling back to the start values would
    // fail both cases.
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
    // The margin of 120 is never saved, since 0 leaves the screen without writing the file. In the
    // first case it can only come from the settings held in memory.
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

// --- Where the worksheets go, and where the settings went ---

std::string padded(const std::string& text, std::size_t width) { return text + std::string(width - text.size(), ' '); }

// The destination row names what --printer gave, else what the default printer is found to be.
TEST(PrinterDestination, TheRowUnderTheBoxSaysWhereWorksheetsGo) {
  TempDatabase db{kShellFamily};
  const struct {
    const char* printer;  // --printer
    // An empty string means a search that found no printer, which the row words differently from
    // no search at all.
    const char* found;    // the default printer today; nullptr: not looked for
    const char* shown;
  } cases[] = {
      {"", "", "none found"},
      {"", "cups:LASER", "cups:LASER"},
      {"/dev/usb/lp1", "cups:LASER", "/dev/usb/lp1"},
      {"pdf:/tmp/out.pdf", "", "pdf:/tmp/out.pdf"},
      {"", nullptr, "the system's default printer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    ShellRun run(db.typed());
    run.commandLine.printer = c.printer;
    // For nullptr the hook is left as the run made it. The capture by reference is good for this
    // pass, as run ends with it.
    if (c.found) run.choice.defaultDestination = [&c] { return std::string(c.found); };
    run.terminal.type("2");
    run.run();
    ASSERT_TRUE(run.scriptEnded);
    EXPECT_EQ(run.row(17), padded("    D.  Destination: " + std::string(c.shown), 80));
    EXPECT_EQ(run.row(16).substr(0, 3), "  \xC8");  // the box ends above it, as it always has
    EXPECT_EQ(run.row(18), std::string(80, ' '));
  }
}

// A printer the test keeps, handed to the run as the one a destination opens.
class ForwardingPrinter : public Printer {
 public:
  // The shell gets an owned printer from the open hook and may destroy it before the checks. The
  // job is passed on to a MemoryPrinter that must outlive this object, so its bytes and job count
  // can still be read.
  explicit ForwardingPrinter(MemoryPrinter& to) : to_(to) {}
  void startJob(std::string_view title) override { to_.startJob(title); }
  void write(std::string_view bytes, std::size_t& done) override { to_.write(bytes, done); }
  void finishJob() override { to_.finishJob(); }
  // Read from the target at each call, so the open hook's assignment to chosen.name is what the
  // shell reports.
  std::string destinationName() const override { return to_.name; }

 private:
  MemoryPrinter& to_;
};

// Replaces the hooks through which the shell finds and opens printers, so the tests need no real
// queues. opened records the destinations in order, and chosen collects what is printed on them.
// The hooks capture this, so they may run only while the fixture lives.
struct DestinationChoice : ::testing::Test {
  TempDatabase db{kShellFamily};
  ShellRun run{db.typed()};
  MemoryPrinter chosen;
  std::vector<std::string> opened;
  void SetUp() override {
    run.choice.queues = [] { return std::vector<std::string>{"cups:LASER", "cups:OFFICE"}; };
    run.choice.defaultDestination = [] { return std::string("cups:LASER"); };
    run.choice.open = [this](const std::string& destination) {
      opened.push_back(destination);
      chosen.name = destination;
      return std::make_unique<ForwardingPrinter>(chosen);
    };
    run.choice.paper = [] { return kLetterPaper; };
    run.terminal.type("2");  // the printer settings screen
  }
};

TEST_F(DestinationChoice, TheQuestionListsTheQueuesFound) {
  run.terminal.type("d");
  run.run();
  ASSERT_TRUE(run.scriptEnded);
  EXPECT_EQ(run.text(18, 23, 17), "New destination: ");
  EXPECT_EQ(run.row(20).substr(0, 38), "CUPS queues: cups:LASER, cups:OFFICE. ");
  // Listing the queues must not open one; that waits for an answer.
  EXPECT_TRUE(opened.empty());
}

TEST_F(DestinationChoice, AQueueChosenIsWhereTheWorksheetGoes) {
  run.terminal.type("dcups:OFFICE\r");
  // 0 proceeds from the settings to the choice of the starting individual, and the keys after it
  // lead to one printed worksheet.
  run.terminal.type(
      "0"
      "1"
      "12\r"
      "Y");
  run.run();
  ASSERT_TRUE(run.scriptEnded);
  EXPECT_EQ(opened, std::vector<std::string>{"cups:OFFICE"});
  EXPECT_EQ(chosen.jobsFinished, 1);
  EXPECT_NE(chosen.bytes.find("Worksheet for Anne SMITH"), std::string::npos);
  EXPECT_TRUE(run.printer.bytes.empty());  // the printer the run started with
  EXPECT_EQ(run.row(25), padded("Printed on cups:OFFICE.", 80));
}

TEST_F(DestinationChoice, AQueueOfTheListNeedsNoPrefix) {
  // LASER matches a listed queue and gains its prefix, while the device path matches none and is
  // passed on as typed. Nothing is printed here, so a destination is opened as soon as it is
  // entered.
  run.terminal.type(
      "dLASER\r"
      "d/dev/usb/lp1\r");
  run.run();
  ASSERT_TRUE(run.scriptEnded);
  EXPECT_EQ(opened, (std::vector<std::string>{"cups:LASER", "/dev/usb/lp1"}));
  EXPECT_EQ(run.row(17), padded("    D.  Destination: /dev/usb/lp1", 80));
}

TEST_F(DestinationChoice, TheScreenShowsTheChoiceAndEnterAloneKeepsIt) {
  run.terminal.type(
      "Dcups:OFFICE\r"
      "D\r");
  run.run();
  ASSERT_TRUE(run.scriptEnded);
  EXPECT_EQ(run.row(17), padded("    D.  Destination: cups:OFFICE", 80));
  for (int r = 18; r <= 22; ++r) EXPECT_EQ(run.row(r), std::string(80, ' ')) << "row " << r;
  // The second D is answered with Enter alone, which must not open the destination again.
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_EQ(db.readFile("MERLIX.CFG"), "");  // the choice is no setting of the file
}

TEST_F(DestinationChoice, APdfFileTakesTheWorksheetsPrinted) {
  TempDir out{"merlix-destination"};
  const std::string pdf = out.dir() + "plan.pdf";
  run.terminal.type("Dpdf:" + pdf + "\r");
  run.terminal.type(
      "0"
      "1"
      "12\r"
      "Y");
  run.run();
  ASSERT_TRUE(run.scriptEnded);
  // A pdf: destination does not go through the open hook, so the worksheet has to be looked for in
  // the file itself.
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(run.printer.bytes.empty());
  const std::vector<PdfPageRead> pages = readPdf(pdf);
  ASSERT_EQ(pages.size(), 1u);
  std::string words;
  for (const PdfWord& word : pages[0].words) {
    // The words are joined with single blanks so that a phrase can be searched for. Characters
    // outside ASCII become ?, as they do not fit in one char.
    for (char32_t c : word.text) words += c < 128 ? static_cast<char>(c) : '?';
    words += ' ';
  }
  EXPECT_NE(words.find("Worksheet for Anne SMITH"), std::string::npos) << words;
  // The message names the file without the pdf: prefix.
  EXPECT_EQ(run.row(25), padded("Printed on " + pdf + ".", 80));
}

// Saving names the file written, on a row the screen leaves empty, until the next choice.
TEST_F(PrinterScreen, SavingSaysWhere) {
  run.terminal.type("S");
  run.run();
  ASSERT_TRUE(run.scriptEnded);
  const std::string saved = "Saved in " + db.dir + "MERLIX.CFG.";
  EXPECT_EQ(run.row(18), padded(saved, 80));
  EXPECT_EQ(run.cell(18, 1), (Cell{'S', 7, 1}));

  // The first run saved unchanged settings in this same directory, so one toggle still ends at
  // Compressed. Escape saves and stays on the screen, which is why the 1 is read as an item of it.
  ShellRun escaped(db.typed());
  escaped.terminal.type("2");
  escaped.terminal.press(key::kEscape);
  escaped.terminal.type("1");  // toggles compressed print: the message goes
  escaped.run();
  ASSERT_TRUE(escaped.scriptEnded);
  EXPECT_EQ(escaped.row(18), std::string(80, ' '));
  EXPECT_EQ(escaped.text(5, 43, 14), "Compressed    ");
}

}  // namespace
}  // namespace merlix::testing
