// The pause after a worksheet on the screen as a walk over the family it names: Tab and
// Shift+Tab over the relatives, Enter to open one, Backspace back, Escape, and the find.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_codes.h"
#include "support/shell_run.h"

namespace merlix::testing {
namespace {

// Henry (3), son of Josiah and Ruth, married twice: to Alice, with Edward (married to Grace,
// their son Frank) and a deleted child; then to Clara, with Mabel, whose husband is a record
// past the end of the database.
const char* const kFamily = R"(
person 1
  name Josiah Abel /Thornbury/
  sex M
person 2
  name Ruth /Ames/
person 3
  name Henry /Thornbury/
  sex M
  birth 2 MAR 1850 @ Leeds
person 4
  name Alice /Baker/
person 5
  name Clara /Dunn/
person 6
  name Edward /Thornbury/
  sex M
person 7
  name Grace /Hill/
person 8
  name Frank /Thornbury/
  sex M
person 9
  name Lost /Thornbury/
  sex D
person 10
  name Mabel /Thornbury/
family 1
  husband 1
  wife 2
  children 3
family 2
  husband 3
  wife 4
  children 6 9
family 3
  husband 3
  wife 5
  children 10
family 4
  husband 6
  wife 7
  children 8
family 5
  wife 10
  set husband 99
)";

constexpr int kTab = key::kTab, kShiftTab = key::kShiftTab, kEnter = key::kEnter, kEscape = key::kEscape,
              kBackspace = key::kBackspace, kHome = key::kHome, kEnd = key::kEnd;
constexpr Cell kHighlight{' ', 15, 0};

// The menus to the pause after the worksheet of rin on the screen, then keys.
ShellRun walk(const TempDatabase& db, const std::string& rin, const std::vector<int>& keys) {
  ShellRun run(db.typed());
  run.terminal.type(
      "1"
      "1");
  run.terminal.type(rin +
                    "\r"
                    "Y");
  for (int key : keys) run.terminal.press(key);
  run.run();
  EXPECT_TRUE(run.scriptEnded);
  return run;
}

std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

bool highlighted(const Cell& cell) { return cell.fg == kHighlight.fg && cell.bg == kHighlight.bg; }

// The highlighted text on rows 1 to 23 and its row, or row 0 when nothing is highlighted.
struct Highlight {
  int row = 0;
  int column = 0;
  std::string text;
};

Highlight highlightOf(const ShellRun& run) {
  Highlight found;
  for (int row = 1; row <= 23; ++row) {
    for (int column = 1; column <= 80; ++column) {
      if (!highlighted(run.cell(row, column))) continue;
      if (found.row == 0) found = {row, column, {}};
      EXPECT_EQ(found.row, row) << "one row only";
      found.text += static_cast<char>(run.cell(row, column).ch);
    }
  }
  return found;
}

std::string trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

const std::string kKeys = "   Enter: open  Esc: no choice";
const std::string kKeysBack = "   Enter: open  Backspace: back  Esc: no choice";

struct Linked {
  int rin;
  const char* name;
};

// Every relative the worksheet of Henry names by RIN, in the order of its lines.
const Linked kHenrysRelatives[] = {
    {1, "Josiah Abel THORNBURY"}, {2, "Ruth AMES"},         {4, "Alice BAKER"},     {9, "Lost THORNBURY"},
    {6, "Edward THORNBURY"},      {7, "Grace HILL"},        {8, "Frank THORNBURY"}, {5, "Clara DUNN"},
    {10, "Mabel THORNBURY"},      {99, "________________"},
};

TEST(FamilyWalk, TabGoesOverEveryRelativeInTheOrderOfTheLinesAndRound) {
  TempDatabase db{kFamily};
  std::vector<int> keys{kHome};
  const std::size_t count = std::size(kHenrysRelatives);
  for (std::size_t tabs = 1; tabs <= count + 1; ++tabs) {
    keys.push_back(kTab);
    const Linked& expected = kHenrysRelatives[(tabs - 1) % count];
    SCOPED_TRACE(tabs);
    ShellRun run = walk(db, "3", keys);
    const std::string person = "RIN " + std::to_string(expected.rin) + ": " + expected.name;
    EXPECT_EQ(trimmed(run.row(25)), person + kKeys);
    const Highlight shown = highlightOf(run);
    ASSERT_NE(shown.row, 0);
    EXPECT_EQ(shown.text, expected.name);
    // Only the name is highlighted: the line's head before it keeps the worksheet's colours.
    EXPECT_EQ(run.cell(shown.row, shown.column - 1), (Cell{' ', 7, 1}));
    // The row's text is the worksheet's, and the pause stays on row 24.
    EXPECT_NE(run.row(shown.row).find(expected.name), std::string::npos);
    EXPECT_EQ(run.text(24, 35, 11), "Hit <Enter>");
  }
}

TEST(FamilyWalk, ShiftTabGoesBackAndRound) {
  TempDatabase db{kFamily};
  struct Case {
    std::vector<int> keys;
    int rin;
  } cases[] = {
      {{kHome, kTab, kTab, kTab, kShiftTab}, 2},
      {{kHome, kTab, kShiftTab}, 99},
      {{kHome, kTab, kShiftTab, kShiftTab}, 10},
      // With nothing highlighted, the last relative shown.
      {{kHome, kShiftTab}, 9},
  };
  for (const Case& c : cases) {
    ShellRun run = walk(db, "3", c.keys);
    EXPECT_EQ(run.row(25).substr(0, 4 + std::to_string(c.rin).size() + 1), "RIN " + std::to_string(c.rin) + ":")
        << c.rin;
  }
}

TEST(FamilyWalk, TheFirstTabTakesTheFirstRelativeAtOrBelowTheTopLineAndTheViewFollows) {
  TempDatabase db{kFamily};
  // The pause shows the end of the worksheet, from its Death line of Edward on: the first
  // relative there is Edward's wife.
  ShellRun atEnd = walk(db, "3", {kTab});
  EXPECT_EQ(atEnd.row(25).substr(0, 17), "RIN 7: Grace HILL");
  EXPECT_EQ(atEnd.text(1, 1, 10), "    Death:") << "the view stays where it shows the relative";
  // From the top, Tab by Tab down to the grandchild: the view scrolls only as far as it must.
  ShellRun down = walk(db, "3", {kHome, kTab, kTab, kTab, kTab, kTab, kTab, kTab});
  const Highlight frank = highlightOf(down);
  EXPECT_EQ(frank.text, "Frank THORNBURY");
  EXPECT_EQ(frank.row, 23);
  // Back up with Shift+Tab to the father: the view follows up to him.
  ShellRun up = walk(db, "3",
                     {kHome, kTab, kTab, kTab, kTab, kTab, kTab, kTab, kShiftTab, kShiftTab, kShiftTab, kShiftTab,
                      kShiftTab, kShiftTab});
  EXPECT_EQ(highlightOf(up).text, "Josiah Abel THORNBURY");
  EXPECT_EQ(highlightOf(up).row, 1);
}

TEST(FamilyWalk, EscapeTakesTheHighlightAwayAndThenEndsThePause) {
  TempDatabase db{kFamily};
  ShellRun once = walk(db, "3", {kHome, kTab, kEscape});
  EXPECT_EQ(highlightOf(once).row, 0);
  EXPECT_EQ(once.row(25), std::string(80, ' '));
  EXPECT_EQ(once.text(24, 35, 11), "Hit <Enter>");
  ShellRun twice = walk(db, "3", {kHome, kTab, kEscape, kEscape});
  EXPECT_EQ(twice.text(10, 25, 28), "Identify Starting Individual");
}

TEST(FamilyWalk, KeysWithNothingHighlightedEndThePauseAsBefore) {
  TempDatabase db{kFamily};
  for (const std::vector<int>& keys : std::vector<std::vector<int>>{
           {kEnter}, {kEscape}, {'x'}, {kBackspace}, {'n'}, {kHome, kTab, 'x'}, {kHome, kTab, key::kF1}}) {
    ShellRun run = walk(db, "3", keys);
    EXPECT_EQ(run.text(10, 25, 28), "Identify Starting Individual") << keys.back();
  }
}

TEST(FamilyWalk, EnterWritesTheRelativesWorksheetAsKnowRinDoes) {
  TempDatabase db{kFamily};
  ShellRun walked = walk(db, "3", {kHome, kTab, kEnter});
  ShellRun known = walk(db, "1", {});
  ShellRun walkedTop = walk(db, "3", {kHome, kTab, kEnter, kHome});
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(walked.row(row), known.row(row)) << row;
    for (int column = 1; column <= 80; ++column)
      ASSERT_EQ(walked.cell(row, column), known.cell(row, column)) << row << "," << column;
  }
  EXPECT_NE(walkedTop.row(1).find("Worksheet for Josiah Abel THORNBURY"), std::string::npos);
}

TEST(FamilyWalk, BackspaceGoesBackThroughTheWorksheetsWalked) {
  TempDatabase db{kFamily};
  // Henry, Edward (Tab to him from the top of Henry's), Frank (Edward's grandchild... his son).
  const std::vector<int> toEdward{kHome, kTab, kTab, kTab, kTab, kTab, kEnter};
  const std::vector<int> toFrank{kEnd, kShiftTab, kEnter};
  ShellRun atFrank = walk(db, "3", toEdward + toFrank);
  EXPECT_NE(atFrank.row(1).find("Worksheet for Frank THORNBURY"), std::string::npos);

  ShellRun backOnce = walk(db, "3", toEdward + toFrank + std::vector<int>{kBackspace});
  EXPECT_NE(backOnce.row(1).find("Worksheet for Edward THORNBURY"), std::string::npos);
  EXPECT_EQ(highlightOf(backOnce).row, 0);
  EXPECT_EQ(backOnce.row(25), std::string(80, ' '));
  // The pause of that worksheet again, the key of going back shown with a relative.
  ShellRun tabbed = walk(db, "3", toEdward + toFrank + std::vector<int>{kBackspace, kTab});
  EXPECT_EQ(trimmed(tabbed.row(25)), "RIN 3: Henry THORNBURY" + kKeysBack);

  ShellRun backTwice = walk(db, "3", toEdward + toFrank + std::vector<int>{kBackspace, kBackspace});
  EXPECT_NE(backTwice.row(1).find("Worksheet for Henry THORNBURY"), std::string::npos) << "shown from its top line";
  EXPECT_EQ(trimmed(backTwice.row(24)), std::string(34, ' ') + "Hit <Enter>   PgUp/PgDn to scroll");

  ShellRun backOut = walk(db, "3", toEdward + toFrank + std::vector<int>{kBackspace, kBackspace, kBackspace});
  EXPECT_EQ(backOut.text(10, 25, 28), "Identify Starting Individual");
}

TEST(FamilyWalk, ADeletedOrMissingRelativeGetsTheMessagesOfKnowRin) {
  TempDatabase db{kFamily};
  struct Case {
    std::vector<int> keys;
    std::string message;
    int rin;
  } cases[] = {
      {{kHome, kTab, kTab, kTab, kTab, kEnter}, "Individual record is deleted.  Hit <Enter>", 9},
      {{kEnd, kShiftTab, kEnter}, "RINs must be between 1 and 10 .  Hit <Enter>", 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ShellRun told = walk(db, "3", c.keys);
    EXPECT_EQ(trimmed(told.row(25)), c.message);
    EXPECT_EQ(told.cell(25, 1), (Cell{told.cell(25, 1).ch, 14, 4}));
    // After a key the screen is as it was before Enter, the relative still highlighted.
    ShellRun after = walk(db, "3", c.keys + std::vector<int>{' '});
    std::vector<int> beforeEnter = c.keys;
    beforeEnter.pop_back();
    ShellRun before = walk(db, "3", beforeEnter);
    EXPECT_EQ(after.console.screen.cells, before.console.screen.cells);
    EXPECT_EQ(after.row(25).substr(0, 6 + std::to_string(c.rin).size()), "RIN " + std::to_string(c.rin) + ": ");
    EXPECT_NE(highlightOf(after).row, 0);
  }
}

TEST(FamilyWalk, AWorksheetThatFitsTheScreenHasItsLinksToo) {
  TempDatabase db{kFamily};
  ShellRun run = walk(db, "8", {kTab});
  EXPECT_EQ(trimmed(run.row(25)), "RIN 6: Edward THORNBURY" + kKeys);
  ShellRun scrollEnds = walk(db, "8", {kHome});
  EXPECT_EQ(scrollEnds.text(10, 25, 28), "Identify Starting Individual") << "nothing to scroll: any key ends";
}

TEST(FamilyWalk, AListOfWorksheetsIsWalkedAsOneAndComeBackToWithItsPause) {
  TempDatabase db{kFamily};
  db.writeFile("INPUT.RIN", "8 0 10");
  auto listed = [&db](const std::vector<int>& keys) {
    ShellRun run(db.typed());
    run.terminal.type(
        "1"
        "3\r");
    for (int key : keys) run.terminal.press(key);
    run.run();
    EXPECT_TRUE(run.scriptEnded);
    return run;
  };
  // Frank's worksheet, then Mabel's: Tab goes on from Frank's parents to Mabel's.
  ShellRun third = listed({kHome, kTab, kTab, kTab});
  EXPECT_EQ(trimmed(third.row(25)), "RIN 3: Henry THORNBURY" + kKeys);
  ShellRun back = listed({kHome, kTab, kEnter, kBackspace});
  EXPECT_NE(back.row(1).find("Worksheet for Frank THORNBURY"), std::string::npos);
  EXPECT_EQ(trimmed(back.row(24)), std::string(18, ' ') + "1 RIN skipped.  Hit <Enter>   PgUp/PgDn to scroll");
  EXPECT_EQ(back.cell(24, 19), (Cell{'1', 14, 4}));
}

TEST(FamilyWalk, RowTwentyFiveShortensTheKeysToFitALongName) {
  TempDatabase db{
      "person 1\n name Abcdefghijklmnopq Bcdefghijklmnopqr /Cdefghijklmnopqrs/\n sex M\n"
      "person 2\n name Abcdefghijklmnopq Bcdefghijklmnopqr Defghijklmnopqrst /Cdefghijklmnopqrs/ Efghijklmnopqrstu\n"
      "person 3\n name Child /Cdefghijklmnopqrs/\n"
      "family 1\n husband 1\n wife 2\n children 3\n"};
  ShellRun father = walk(db, "3", {kTab});
  EXPECT_EQ(trimmed(father.row(25)), "RIN 1: Abcdefghijklmnopq Bcdefghijklmnopqr CDEFGHIJKLMNOPQRS   Enter Esc");
  ShellRun mother = walk(db, "3", {kTab, kTab});
  EXPECT_EQ(
      mother.row(25),
      std::string("RIN 2: Abcdefghijklmnopq Bcdefghijklmnopqr Defghijklmnopqrst CDEFGHIJKLMNOPQRS E").substr(0, 80));
}

// Find: the view moves so that the row found is its top line.
TEST(FamilyWalk, FindMovesTheViewToTheNextLineHoldingTheText) {
  TempDatabase db{kFamily};
  struct Case {
    const char* name;
    std::vector<int> keys;
    std::string top;  // the start of row 1
    std::string row25;
  } cases[] = {
      {"found below", {kHome, '/', 'l', 'o', 's', 't', kEnter}, "  Child: (D) Lost THORNBURY", ""},
      {"capitals", {kHome, '/', 'E', 'D', 'W', 'A', 'R', 'D', kEnter}, "  Child: (M) Edward THORNBURY", ""},
      {"again with n",
       {kHome, '/', 'T', 'h', 'o', 'r', 'n', 'b', 'u', 'r', 'y', kEnter, 'n'},
       "  Child: (D) Lost THORNBURY",
       ""},
      {"on from the start", {kEnd, '/', 'j', 'o', 's', 'i', 'a', 'h', kEnter}, "Father: Josiah Abel THORNBURY", ""},
      {"n round to the start",
       {kHome, '/', 'l', 'o', 's', 't', kEnter, kHome, key::kDown, 'n'},
       "  Child: (D) Lost THORNBURY",
       ""},
      {"not found", {kHome, '/', 'z', 'e', 'b', kEnter}, "Worksheet for Henry", "Not found: zeb"},
      {"escape closes the prompt", {kHome, '/', 'g', 'r', kEscape}, "Worksheet for Henry", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShellRun run = walk(db, "3", c.keys);
    EXPECT_NE(run.row(1).find(c.top), std::string::npos) << run.row(1);
    EXPECT_EQ(trimmed(run.row(25)), c.row25);
    EXPECT_EQ(run.text(24, 35, 11), "Hit <Enter>");
  }
}

}  // namespace
}  // namespace merlix::testing
