/*
 * Drives editLine and enterDigits with scripted keys on an in-memory terminal and checks the text,
 * exit code, cursor, cells and sounds that result. Keys are queued before the call; a script that
 * ends without a key that leaves the field makes the call throw KeyScriptEnded, which several
 * tests use to look at the screen in mid-edit. An edit starts on the first character in insert
 * mode, and Insert switches to overwriting. What editLine refuses gives a tone, what enterDigits
 * refuses rings the bell.
 */
#include "screen/field_entry.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "platform/key_codes.h"
#include "support/memory_terminal.h"
#include "support/screen_rows.h"

namespace merlix {
namespace {

// The console works on terminal itself, not on a copy: keys queued after construction reach it,
// and its tones can be read here. So terminal is declared first.
struct FieldFixture : ::testing::Test {
  MemoryTerminal terminal;
  Console console{TextScreen{}, terminal};

  void SetUp() override {
    // The screen is cleared in 7 on 1 and the field is then drawn in 0 on 7, so a cell's colours
    // tell whether the edit touched it.
    setColours(console.screen, 7, 1);
    clearScreen(console.screen);
    setColours(console.screen, 0, 7);
    locate(console.screen, 5, 10);
  }
  // Screen columns count from 1 and the string from 0, so column 10 is index 9.
  std::string shown(int length) { return rowText(console.screen, 5).substr(9, static_cast<std::size_t>(length)); }
};

TEST_F(FieldFixture, WorkedExampleSmithBackspaceEnter) {
  terminal.type("SMITH");
  terminal.press(key::kBackspace);
  terminal.press(key::kEnter);
  std::string text;
  int exitCode = editLine(console, text, 17);
  EXPECT_EQ(text, "SMIT");
  EXPECT_EQ(exitCode, field_exit::kNext);
  EXPECT_EQ(terminal.tones, 0);
  // The blank appended by Backspace covers the H on the screen; cursor after the T.
  EXPECT_EQ(shown(6), "SMIT  ");
  // Four characters from column 10 on leave the cursor at 14.
  EXPECT_EQ(console.screen.column, 14);
  EXPECT_EQ(console.screen.row, 5);
  EXPECT_EQ(cellAt(console.screen, 5, 10).fg, 0);
  EXPECT_EQ(cellAt(console.screen, 5, 10).bg, 7);
  // Column 9, just left of the field, keeps the background of the cleared screen.
  EXPECT_EQ(cellAt(console.screen, 5, 9).bg, 1);
}

TEST_F(FieldFixture, KeyByKeyScreenAndCursor) {
  // Typing AB, Left, Insert (overwrite), C: the cursor's shape and place follow each key.
  std::vector<int> keys{'A', 'B', key::kLeft, key::kInsert, 'C', key::kEnter};
  struct Seen {
    std::string text;
    int column;
    CursorShape shape;
  };
  // Entry i is the screen after the first i keys, while key i is awaited. Entry 4 follows Insert:
  // the cursor stays at 11 and turns to a block. In entry 5 the C has replaced the B and moved on
  // to 12.
  std::vector<Seen> expected{{"  ", 10, CursorShape::Underline}, {"A ", 11, CursorShape::Underline},
                             {"AB", 12, CursorShape::Underline}, {"AB", 11, CursorShape::Underline},
                             {"AB", 11, CursorShape::Block},     {"AC", 12, CursorShape::Block}};
  std::string text;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // Replay the prefix to see what the screen shows when key i is awaited.
    MemoryTerminal probeTerminal;
    Console probe{TextScreen{}, probeTerminal};
    locate(probe.screen, 5, 10);
    for (std::size_t j = 0; j < i; ++j) probeTerminal.press(keys[j]);
    std::string probeText;
    // The prefix holds no ending key, so the edit always ends by this exception, with the screen
    // as the last key left it. Each pass therefore needs a fresh console.
    EXPECT_THROW(editLine(probe, probeText, 17), KeyScriptEnded);
    SCOPED_TRACE(i);
    EXPECT_EQ(rowText(probe.screen, 5).substr(9, 2), expected[i].text);
    EXPECT_EQ(probe.screen.column, expected[i].column);
    EXPECT_EQ(probe.screen.cursorShape, expected[i].shape);
    EXPECT_TRUE(probe.screen.cursorVisible);
    // The same keys gather on the fixture's terminal for one unbroken edit after the loop.
    terminal.press(keys[i]);
  }
  EXPECT_EQ(editLine(console, text, 17), field_exit::kNext);
  EXPECT_EQ(text, "AC");
}

// M fills the field and leaves the cursor behind it, where F has no place: it is dropped with a
// tone.
TEST_F(FieldFixture, MaxLengthOneKeepsFirstCharacterAndTonesForSecond) {
  terminal.type("MF\r");
  std::string text;
  editLine(console, text, 1);
  EXPECT_EQ(text, "M");
  EXPECT_EQ(terminal.tones, 1);
}

TEST_F(FieldFixture, ExistingTextStartsAtFirstCharacterInInsertMode) {
  terminal.type("J\r");
  std::string text = "SMITH";
  editLine(console, text, 17);
  EXPECT_EQ(text, "JSMITH");
  EXPECT_EQ(shown(6), "JSMITH");
}

// A full field refuses a character only when the cursor stands behind the last one. On the last
// character, typing still inserts, and what is pushed beyond 17 is lost silently.
TEST_F(FieldFixture, FullFieldInsertAtEndDropsTypedCharacterWithTone) {
  const std::string full = "ABCDEFGHIJKLMNOPQ";  // 17 characters
  terminal.press(key::kEnd);
  terminal.press(key::kRight);  // End stands on the last character; Right cannot pass it
  terminal.type("X");           // typed in front of Q: Q falls off, no tone
  std::string text = full;
  terminal.press(key::kEnter);
  editLine(console, text, 17);
  EXPECT_EQ(text, "ABCDEFGHIJKLMNOPX");
  EXPECT_EQ(terminal.tones, 0);

  // Cursor truly at the end: type a character after moving past the last one by typing.
  terminal.tones = 0;
  std::string shortText = "ABCDEFGHIJKLMNOP";  // 16 characters
  terminal.press(key::kEnd);
  terminal.type("PQ");  // P before the last P, then Q at the end of the now full field
  terminal.type("Z\r");
  // No locate precedes this call, so the field starts where the first edit left the cursor; only
  // text and tones are checked. P makes the text end in OPP, Q pushes the last P off to give OPQ,
  // and Z then meets the end.
  editLine(console, shortText, 17);
  EXPECT_EQ(shortText, "ABCDEFGHIJKLMNOPQ");
  EXPECT_EQ(terminal.tones, 1);
}

TEST_F(FieldFixture, FullFieldInsertInMiddleLosesLastCharacterWithoutTone) {
  terminal.press(key::kRight);
  terminal.press(key::kRight);
  terminal.type("Z\r");
  std::string text = "ABCDEFGHIJKLMNOPQ";
  editLine(console, text, 17);
  // Two Rights put the cursor on C. Z goes in at index 2, the rest moves up, and Q would be the
  // 18th character.
  EXPECT_EQ(text, "ABZCDEFGHIJKLMNOP");
  EXPECT_EQ(terminal.tones, 0);
  EXPECT_EQ(shown(17), "ABZCDEFGHIJKLMNOP");
}

TEST_F(FieldFixture, EscapeRestoresStartingTextAndBlanksAdditions) {
  terminal.type("XYZ");
  terminal.press(key::kEscape);
  std::string text = "AB";
  // After Escape the edit goes on, at position 0 in insert mode.
  terminal.type("Q\r");
  editLine(console, text, 17);
  // Before Escape the text was XYZAB. Escape brings back AB with the cursor on A, so Q lands in
  // front.
  EXPECT_EQ(text, "QAB");
  EXPECT_EQ(shown(6), "QAB   ");
  EXPECT_EQ(terminal.tones, 0);
}

TEST_F(FieldFixture, EscapeScreenShowsNoLeftovers) {
  terminal.type("XYZ");
  terminal.press(key::kEscape);
  std::string text = "AB";
  EXPECT_THROW(editLine(console, text, 17), KeyScriptEnded);
  // XYZAB covered five cells; the restored AB covers two, so Escape must blank the other three.
  EXPECT_EQ(shown(6), "AB    ");
  EXPECT_EQ(console.screen.column, 10);
  EXPECT_EQ(console.screen.cursorShape, CursorShape::Underline);
}

TEST_F(FieldFixture, EscapeCanLeaveTheEditWithTheTextAsItWas) {
  terminal.type("XYZ");
  terminal.press(key::kEscape);
  std::string text = "AB";
  EXPECT_EQ(editLine(console, text, 17, EscapeKey::LeavesEdit), field_exit::kEscaped);
  EXPECT_EQ(text, "AB");
  EXPECT_EQ(shown(6), "AB    ");
  std::string empty;
  // Puts the second edit on the same cells, so "find" is typed over the AB still showing, and
  // Escape must leave all of them blank.
  locate(console.screen, 5, 10);
  terminal.type("find");
  terminal.press(key::kEscape);
  EXPECT_EQ(editLine(console, empty, 40, EscapeKey::LeavesEdit), field_exit::kEscaped);
  EXPECT_EQ(empty, "");
  EXPECT_EQ(shown(6), "      ");
}

// Moves and Backspace in an empty field are ignored without a tone. Overwriting needs a character
// under the cursor, so A is refused with one.
TEST_F(FieldFixture, EmptyFieldMovesAndOverwriteStoreNothing) {
  terminal.press(key::kRight);
  terminal.press(key::kEnd);
  terminal.press(key::kBackspace);
  EXPECT_THROW(
      {
        std::string text;
        editLine(console, text, 17);
      },
      KeyScriptEnded);
  EXPECT_EQ(console.screen.column, 10);
  EXPECT_EQ(terminal.tones, 0);

  terminal.press(key::kInsert);
  terminal.type("A\r");
  std::string text;
  editLine(console, text, 17);
  EXPECT_EQ(text, "");
  EXPECT_EQ(terminal.tones, 1);
}

// X and Y replace A and B; Z stands behind the text, where overwriting has nothing to replace, and
// gives the tone.
TEST_F(FieldFixture, OverwriteReplacesAndNeverLengthens) {
  terminal.press(key::kInsert);
  terminal.type("XYZ\r");
  std::string text = "AB";
  editLine(console, text, 17);
  EXPECT_EQ(text, "XY");
  EXPECT_EQ(terminal.tones, 1);
}

TEST_F(FieldFixture, HomeAndLeftMoveBack) {
  terminal.press(key::kEnd);
  terminal.press(key::kHome);
  terminal.type("1");
  terminal.press(key::kEnd);
  terminal.press(key::kLeft);
  terminal.type("2\r");
  std::string text = "ABC";
  editLine(console, text, 17);
  // Home and 1 give 1ABC. End stands on C and Left on B, so 2 goes in before B.
  EXPECT_EQ(text, "1A2BC");
}

// Each of the four keys costs one tone, Delete among them: it is not an editing key in this field.
TEST_F(FieldFixture, UnhandledKeysToneAndChangeNothing) {
  for (int k : {key::kDelete, key::kPageUp, key::kF3, 1}) terminal.press(k);
  terminal.press(key::kEnter);
  std::string text = "AB";
  editLine(console, text, 17);
  EXPECT_EQ(text, "AB");
  EXPECT_EQ(terminal.tones, 4);
}

TEST_F(FieldFixture, EndingKeysGiveTheirExitCodes) {
  struct Case {
    int key;
    int exitCode;
  };
  // Plain numbers, so a change in the values editLine returns fails here. Enter and Tab give the
  // same code, and a caller cannot tell them apart.
  const Case cases[] = {{key::kEnter, 0},     {key::kTab, 0},  {key::kUp, 1},   {key::kDown, -1},
                        {key::kShiftTab, -2}, {key::kF1, 100}, {key::kF2, -100}};
  for (const Case& c : cases) {
    terminal.press(c.key);
    std::string text = "A";
    EXPECT_EQ(editLine(console, text, 17), c.exitCode) << c.key;
  }
}

TEST_F(FieldFixture, TrailingBlanksRemovedLeadingKept) {
  struct Case {
    std::string in, out;
  };
  // Enter is the only key, so the blanks are removed on leaving even when nothing was edited. A
  // text of blanks alone becomes empty.
  for (const Case& c : {Case{" AB  ", " AB"}, Case{"    ", ""}}) {
    terminal.press(key::kEnter);
    std::string text = c.in;
    editLine(console, text, 17);
    EXPECT_EQ(text, c.out);
  }
}

struct DigitsCase {
  const char* name;
  std::string keys;
  std::string result;
  int bells;
  // Four cells from column 5, one more than the digits allowed, so a digit drawn too many would
  // show.
  std::string echo;
};

// googletest prints a parameter through this operator; without it a failure would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& out, const DigitsCase& c) { return out << c.name; }

class EnterDigitsTest : public ::testing::TestWithParam<DigitsCase> {};

TEST_P(EnterDigitsTest, ReadsUpToThreeDigits) {
  const DigitsCase& c = GetParam();
  MemoryTerminal terminal;
  Console console{TextScreen{}, terminal};
  locate(console.screen, 3, 5);
  terminal.type(c.keys);
  EXPECT_EQ(enterDigits(console), c.result);
  EXPECT_EQ(terminal.bells, c.bells);
  EXPECT_EQ(terminal.tones, 0);
  EXPECT_TRUE(terminal.keys.empty());
  // The echo is what was typed, not the result: 7 shows as "7" although the value returned is
  // "007".
  EXPECT_EQ(rowText(console.screen, 3).substr(4, 4), c.echo);
}

// Short entries are filled with zeros on the left, but Enter alone gives an empty string rather
// than "000". In the last case A and Escape ring once each. Its literal is split because a hex
// escape takes in all hex digits that follow, so "\x1b99" would be read as one escape.
INSTANTIATE_TEST_SUITE_P(Cases, EnterDigitsTest,
                         ::testing::Values(DigitsCase{"OneDigitThenEnter", "7\r", "007", 0, "7   "},
                                           DigitsCase{"TwoDigitsThenEnter", "42\r", "042", 0, "42  "},
                                           DigitsCase{"ThirdDigitEndsTheField", "123", "123", 0, "123 "},
                                           DigitsCase{"EnterAloneGivesNothing", "\r", "", 0, "    "},
                                           DigitsCase{"OtherKeysRingTheBell",
                                                      "A5\x1b"
                                                      "99",
                                                      "599", 2, "599 "}),
                         [](const auto& entry) { return std::string(entry.param.name); });

// The third digit ends the entry without waiting for Enter, so a key typed after it must stay in
// the queue.
TEST(EnterDigits, FourthDigitIsLeftForTheCaller) {
  MemoryTerminal terminal;
  Console console{TextScreen{}, terminal};
  terminal.type("1234");
  EXPECT_EQ(enterDigits(console), "123");
  // An ASSERT, because front() on an empty queue is undefined and the test must stop before it.
  ASSERT_EQ(terminal.keys.size(), 1u);
  EXPECT_EQ(terminal.keys.front(), '4');
}

}  // namespace
}  // namespace merlix
