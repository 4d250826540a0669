/*
 * Drives the typing of a line and of a number with keys scripted in a MemoryTerminal, then
 * inspects the TextScreen that results. A script that ends before Enter makes the reader throw
 * KeyScriptEnded, which lets a test look at the screen in the middle of typing. readLine runs on a
 * cleared screen, askNumber mostly over a filled one where stray changes around the question show
 * up.
 */
#include "platform/line_input.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "support/memory_terminal.h"
#include "support/screen_compare.h"
#include "support/screen_rows.h"

namespace merlix {
namespace {

struct LineFixture : ::testing::Test {
  MemoryTerminal terminal;
  // Built from terminal, so it must stay declared after it.
  Console console{TextScreen{}, terminal};
  void SetUp() override {
    setColours(console.screen, 7, 1);
    clearScreen(console.screen);
    locate(console.screen, 18, 25);
  }
};

TEST_F(LineFixture, EchoesAndEditsAtTheCursor) {
  setColours(console.screen, 14, 4);
  terminal.type("C:\\PAFX");
  terminal.press(8);
  terminal.type("\\\r");
  EXPECT_EQ(readLine(console), "C:\\PAF\\");
  // Screen columns count from 1 and substr from 0, so index 24 is column 25, where typing began.
  // The backslash took the place of the erased X.
  EXPECT_EQ(rowText(console.screen, 18).substr(24, 9), "C:\\PAF\\  ");
  EXPECT_EQ(cellAt(console.screen, 18, 25).fg, 14);
  EXPECT_EQ(cellAt(console.screen, 18, 25).bg, 4);
  EXPECT_EQ(console.screen.row, 19);
  EXPECT_EQ(console.screen.column, 1);
  EXPECT_FALSE(console.screen.cursorVisible);
}

TEST_F(LineFixture, CursorShownWhileTyping) {
  terminal.type("ab");
  // Without an Enter the script runs out after two echoed letters, leaving the cursor at 25 + 2 =
  // 27.
  EXPECT_THROW(readLine(console), KeyScriptEnded);
  EXPECT_TRUE(console.screen.cursorVisible);
  EXPECT_EQ(console.screen.column, 27);
}

TEST_F(LineFixture, IgnoresExtendedKeysAndRespectsMaxLength) {
  terminal.press(key::kUp);
  terminal.press(key::kF1);
  terminal.type("abcd");
  terminal.press(8);
  terminal.press(8);
  terminal.press(8);
  terminal.press(8);
  terminal.press(8);  // one more than typed: nothing left to remove
  terminal.type("xyz\r");
  // With a limit of 2, "abcd" keeps "ab", the surplus backspaces do nothing, and "xyz" keeps "xy".
  // The blanks on both sides below show that nothing was erased or echoed outside the field.
  EXPECT_EQ(readLine(console, 2), "xy");
  EXPECT_EQ(rowText(console.screen, 18).substr(22, 6), "  xy  ");
}

TEST_F(LineFixture, BackspaceAcrossAWrappedRow) {
  // The letters land in columns 79 and 80 and then in column 1 of row 6. Two backspaces remove c
  // and b, crossing back to row 5, so Z ends up in column 80.
  locate(console.screen, 5, 79);
  terminal.type("abc");
  terminal.press(8);
  terminal.press(8);
  terminal.type("Z\r");
  EXPECT_EQ(readLine(console), "aZ");
  EXPECT_EQ(rowText(console.screen, 5).substr(78, 2), "aZ");
  EXPECT_EQ(cellAt(console.screen, 6, 1).ch, ' ');
}

// The question asked in place: what a screen shows around it stays as it was.
struct AskFixture : LineFixture {
  TextScreen before;
  void SetUp() override {
    setColours(console.screen, 7, 0);
    clearScreen(console.screen);
    for (int row = 1; row <= 23; ++row) writeAt(console.screen, row, 1, std::string(80, '\xB2'));
    setColours(console.screen, 7, 1);
    // The expected texts are laid over this copy, so it must be taken before anything is asked.
    before = console.screen;
    locate(console.screen, 17, 33);
  }
  TextScreen with(const std::vector<std::tuple<int, int, std::string, ColourPair>>& texts) const {
    return testing::withTexts(before, texts);
  }
};

struct NumberCase {
  const char* name;
  std::string typed;
  std::int32_t value;
};

std::ostream& operator<<(std::ostream& out, const NumberCase& c) { return out << c.name; }

class AskNumberTest : public AskFixture, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(AskNumberTest, AcceptsDecimalIntegers) {
  terminal.type(GetParam().typed + "\r");
  EXPECT_EQ(askNumber(console, "Which RIN"), GetParam().value);
  testing::expectSameScreen(console.screen, with({{17, 33, "Which RIN? " + GetParam().typed, kNormalColours}}));
}

INSTANTIATE_TEST_SUITE_P(Cases, AskNumberTest,
                         ::testing::Values(NumberCase{"Empty", "", 0}, NumberCase{"OnlyBlanks", "   ", 0},
                                           NumberCase{"Plain", "15", 15}, NumberCase{"NegativeInBlanks", "  -7 ", -7},
                                           NumberCase{"PlusSign", "+42", 42}, NumberCase{"LeadingZeros", "007", 7},
                                           NumberCase{"Largest", "2147483647", 2147483647},
                                           NumberCase{"Smallest", "-2147483648", -2147483647 - 1}),
                         [](const auto& entry) { return std::string(entry.param.name); });

TEST_F(AskFixture, RedoFromStartUnderTheQuestionAndTheSameQuestionAgain) {
  // Letters, trailing text, an inner blank, a lone sign, one past each end of the 32-bit range,
  // and a number too long even for 64 bits.
  for (const char* typed : {"abc", "12x", "1 2", "-", "2147483648", "-2147483649", "99999999999999999999"}) {
    // Resets the screen but not the terminal, which works because each call to askNumber uses up
    // its script.
    SetUp();
    terminal.type(typed);
    terminal.type("\r");
    EXPECT_THROW(askNumber(console, "Which RIN"), KeyScriptEnded) << typed;
    SCOPED_TRACE(typed);
    testing::expectSameScreen(
        console.screen, with({{17, 33, "Which RIN? ", kNormalColours}, {18, 33, "Redo from start", kAlertColours}}));
    EXPECT_EQ(console.screen.row, 17);
    // The question and its blank take 11 characters, so the answer starts at 33 + 11 = 44.
    EXPECT_EQ(console.screen.column, 44);

    SetUp();
    terminal.type(typed);
    terminal.type(
        "\r"
        "x\r"
        "12\r");
    EXPECT_EQ(askNumber(console, "Which RIN"), 12) << typed;
    // After two refusals and a good answer the message is gone from row 18 and the pattern beneath
    // it is back.
    testing::expectSameScreen(console.screen, with({{17, 33, "Which RIN? 12", kNormalColours}}));
    EXPECT_EQ(console.screen.row, 18);
    EXPECT_EQ(console.screen.column, 1);
  }
}

TEST_F(AskFixture, TheAnswerStaysOnTheQuestionsRow) {
  terminal.type(std::string(60, '7'));
  EXPECT_THROW(askNumber(console, "Which RIN"), KeyScriptEnded);
  // Columns 44 to 79 hold 36 digits; the rest are dropped and the cursor rests in column 80.
  testing::expectSameScreen(console.screen, with({{17, 33, "Which RIN? " + std::string(36, '7'), kNormalColours}}));
  EXPECT_EQ(console.screen.column, 80);
}

TEST_F(AskFixture, AtTheBottomRowNothingScrolls) {
  locate(console.screen, 24, 60);
  terminal.type(
      "abc\r"
      "5\r");
  EXPECT_EQ(askNumber(console, "Which RIN"), 5);
  EXPECT_EQ(rowText(console.screen, 1), std::string(80, '\xB2'));
  // A scroll would have carried the question up to row 23. The blank after the 5 shows that the
  // refused "abc" was erased.
  EXPECT_EQ(rowText(console.screen, 24).substr(59, 13), "Which RIN? 5 ");
}

}  // namespace
}  // namespace merlix
