/*
 * Draws menu windows on an in-memory console and checks the resulting characters, colours, cursor
 * and selection. Keys are queued on the terminal before the window runs, since the call reads them
 * until it has an answer. The fixture turns a window fault into its message, so a test compares
 * one string, empty on success. Rows, columns and item numbers count from 1, and colours are given
 * as foreground then background.
 */
#include "screen/menu_window.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/key_codes.h"
#include "support/memory_terminal.h"
#include "support/screen_rows.h"

namespace merlix {
namespace {

// The longest lines have 20 characters, so with the left edge at column 20 the text fills columns
// 22 to 41. Several tests check those two columns.
const std::vector<std::string> kOutputMenu{"1.  Screen", "2.  Printer", "3.  File", "4.  Change directory",
                                           "0.  Return to System"};

// The terminal is declared before the console because members are constructed in that order and
// the console is given the terminal.
struct MenuFixture : ::testing::Test {
  MemoryTerminal terminal;
  Console console{TextScreen{}, terminal};
  MenuWindow window;  // the shell's start values: mode 2, double edges, 14/7 0/7 15/0 14/7 14/7

  // The colours are set before clearing, so untouched cells read 7 on 1. The cursor starts visible
  // at row 3, column 4, which lets tests see it put back and hidden. Loops also call this to get a
  // fresh screen; it resets neither the window nor the queued keys.
  void SetUp() override {
    setColours(console.screen, 7, 1);
    clearScreen(console.screen);
    locate(console.screen, 3, 4);
    showCursor(console.screen, true);
  }
  const Cell& at(int row, int column) { return cellAt(console.screen, row, column); }
  std::string text(int row, int column, std::size_t length) {
    return rowText(console.screen, row).substr(static_cast<std::size_t>(column - 1), length);
  }
  void expectColours(int row, int column, int fg, int bg) {
    EXPECT_EQ(at(row, column).fg, fg) << row << "," << column;
    EXPECT_EQ(at(row, column).bg, bg) << row << "," << column;
  }
  // Only the window's own fault becomes text. Any other exception passes through, such as the one
  // thrown when the queued keys run out.
  std::string run(std::span<const std::string> items, std::string_view title = "", std::string_view footer = "") {
    try {
      runMenuWindow(console, window, items, title, footer);
    } catch (const MenuWindowFault& fault) {
      return fault.message;
    }
    return {};
  }
};

// A box is four columns wider than its longest item, for two edges and a blank inside each, and
// two rows higher than the item count. Drawing alone ends with selection 0 and the cursor hidden
// at its old place.
TEST_F(MenuFixture, DrawsDoubleBoxWithPaddedLinesCellByCell) {
  window.mode = MenuMode::DrawOnly;
  window.top = 4;
  window.left = 10;
  std::vector<std::string> items{"ABC", "A"};
  EXPECT_EQ(run(items), "");
  // W = 3: the box is 7 wide, columns 10..16, rows 4..7.
  EXPECT_EQ(text(4, 10, 7), "\xC9\xCD\xCD\xCD\xCD\xCD\xBB");
  EXPECT_EQ(text(5, 10, 7), "\xBA ABC \xBA");
  EXPECT_EQ(text(6, 10, 7), "\xBA A   \xBA");
  EXPECT_EQ(text(7, 10, 7), "\xC8\xCD\xCD\xCD\xCD\xCD\xBC");
  // The step of 6 visits just the two side edges, columns 10 and 16.
  for (int c = 10; c <= 16; c += 6) {
    for (int r = 4; r <= 7; ++r) expectColours(r, c, 14, 7);
  }
  for (int c = 11; c <= 15; ++c) {
    expectColours(4, c, 14, 7);
    expectColours(6, c, 0, 7);  // the short line's padding is in text colours
    expectColours(7, c, 14, 7);
  }
  // Nothing outside the box changed.
  expectColours(4, 9, 7, 1);
  expectColours(4, 17, 7, 1);
  expectColours(8, 10, 7, 1);
  EXPECT_EQ(window.selection, 0);
  EXPECT_EQ(console.screen.row, 3);
  EXPECT_EQ(console.screen.column, 4);
  EXPECT_FALSE(console.screen.cursorVisible);
}

TEST_F(MenuFixture, EdgeTypesZeroAndOne) {
  window.mode = MenuMode::DrawOnly;
  window.edgeLineType = EdgeLineType::Single;
  window.top = 1;
  window.left = 1;
  std::vector<std::string> items{"X"};
  run(items);
  EXPECT_EQ(text(1, 1, 5), "\xDA\xC4\xC4\xC4\xBF");
  EXPECT_EQ(text(2, 1, 5), "\xB3 X \xB3");
  EXPECT_EQ(text(3, 1, 5), "\xC0\xC4\xC4\xC4\xD9");
  // The second run draws over the first box. Blank edges are still written, so they replace the
  // lines and carry the edge colours.
  window.edgeLineType = EdgeLineType::Blanks;
  run(items);
  EXPECT_EQ(text(1, 1, 5), "     ");
  EXPECT_EQ(text(2, 1, 5), "  X  ");
  expectColours(1, 1, 14, 7);
  expectColours(2, 5, 14, 7);
}

// Ten characters plus 4 give a width of 14, so left 67 ends at 67 + 13 = 80. Three items plus 2
// give a height of 5, so top 20 ends at row 24.
TEST_F(MenuFixture, BoxOnLastRowAndColumnIsDrawnOneMoreIsRefused) {
  window.mode = MenuMode::DrawOnly;
  std::vector<std::string> items(3, std::string(10, 'x'));  // 14 wide, 5 high
  window.top = 20;                                          // bottom 24
  window.left = 67;                                         // right 80
  EXPECT_EQ(run(items), "");
  EXPECT_EQ(at(20, 80).ch, 187);
  EXPECT_EQ(at(24, 80).ch, 188);
  EXPECT_EQ(at(24, 67).ch, 200);
  // Writing column 80 of row 24 must not have scrolled the screen.
  EXPECT_EQ(at(19, 67).ch, ' ');
  EXPECT_EQ(at(20, 67).ch, 201);
  window.top = 21;  // bottom 25
  EXPECT_EQ(run(items), "");
  EXPECT_EQ(at(25, 80).ch, 188);

  struct Case {
    int top, left;
  };
  // Each case breaks one limit: 22 + 4 = row 26, 68 + 13 = column 81, then a zero top, a zero left
  // and a negative top.
  for (Case c : {Case{22, 67}, Case{21, 68}, Case{0, 5}, Case{5, 0}, Case{-3, 5}}) {
    window.top = static_cast<std::int16_t>(c.top);
    window.left = static_cast<std::int16_t>(c.left);
    EXPECT_EQ(run(items), "Error: Windows - part of window is off screen") << c.top << "," << c.left;
  }
}

TEST_F(MenuFixture, FailuresBeforeDrawingLeaveTheScreenAloneButTheMessage) {
  struct Case {
    int edgeLineType;
    bool empty;
    const char* message;
  };
  const Case cases[] = {{3, false, "Error: Windows - Edge line type incorrect"},
                        {-1, false, "Error: Windows - Edge line type incorrect"},
                        {2, true, "Error: Windows - text array dimensioned incorrectly"}};
  for (const Case& c : cases) {
    // The previous case left its message on row 3 and moved the cursor, so both are restored.
    // Setting 14 on 4 has to follow, because the reset puts 7 on 1 back.
    SetUp();
    setColours(console.screen, 14, 4);
    window.edgeLineType = static_cast<EdgeLineType>(c.edgeLineType);
    window.top = 5;
    window.left = 5;
    std::vector<std::string> items;
    if (!c.empty) items = {"One", "Two"};
    EXPECT_EQ(run(items), c.message);
    // The message stands at the cursor (row 3, column 4) in the colours in force.
    std::string message = c.message;
    EXPECT_EQ(text(3, 4, message.size()), message);
    expectColours(3, 4, 14, 4);
    EXPECT_EQ(console.screen.row, 4);  // written as one line
    // Two items with top 5 would take rows 5 to 8, so blanks there show that no part of the box
    // was drawn.
    for (int r = 5; r <= 8; ++r) EXPECT_EQ(rowText(console.screen, r), std::string(80, ' '));
  }
}

// Centring rounds down: 43 / 2 gives column 21 for the title and 75 / 2 gives 37 for the footer.
// The expected footer is split into two literals because F is a hex digit and would otherwise be
// read as part of the escape before it.
TEST_F(MenuFixture, TitleAndFooterCentred) {
  window.mode = MenuMode::DrawOnly;
  window.top = 2;
  window.left = 20;
  std::vector<std::string> items{std::string(35, 'i')};  // right = 58
  std::string title(36, 'T');
  EXPECT_EQ(run(items, title, "Foot"), "");
  // (20 + 58 - 36 + 1) / 2 = 21; the title overruns the left corner's neighbour only.
  EXPECT_EQ(at(2, 20).ch, 201);
  EXPECT_EQ(text(2, 21, 36), title);
  EXPECT_EQ(at(2, 57).ch, 205);
  expectColours(2, 21, 14, 7);
  // Footer: (20 + 58 - 4 + 1) / 2 = 37.
  EXPECT_EQ(text(4, 36, 6),
            "\xCD"
            "Foot\xCD");
}

TEST_F(MenuFixture, LongTitleRunsOverTheCorners) {
  window.mode = MenuMode::DrawOnly;
  window.top = 2;
  window.left = 30;
  // Colours unlike the edges' show which cells the title wrote: columns 28 to 37, past both
  // corners at 30 and 35.
  window.titleFg = 4;
  window.titleBg = 2;
  std::vector<std::string> items{"ab"};  // right = 35
  EXPECT_EQ(run(items, "0123456789"), "");
  // (30 + 35 - 10 + 1) / 2 = 28
  EXPECT_EQ(text(2, 27, 12), " 0123456789 ");
  expectColours(2, 28, 4, 2);
  expectColours(2, 37, 4, 2);
  expectColours(2, 38, 7, 1);
}

// The selection set before the call, and the item that should be highlighted for it.
struct StartCase {
  int selection;
  int highlighted;
};

// GoogleTest prints the parameter through this operator when a case fails.
std::ostream& operator<<(std::ostream& out, const StartCase& c) { return out << "selection " << c.selection; }

// "Selection0HighlightsItem1", "SelectionMinus1HighlightsItem1".
std::string startCaseName(const ::testing::TestParamInfo<StartCase>& info) {
  // Test names may not contain a minus sign, so a negative number is spelled out with its absolute
  // value.
  const int selection = info.param.selection;
  return "Selection" + std::string(selection < 0 ? "Minus" : "") +
         std::to_string(selection < 0 ? -selection : selection) + "HighlightsItem" +
         std::to_string(info.param.highlighted);
}

class MenuStartTest : public MenuFixture, public ::testing::WithParamInterface<StartCase> {};

TEST_P(MenuStartTest, InitialSelection) {
  window.top = 10;
  window.left = 20;
  window.selection = static_cast<std::int16_t>(GetParam().selection);
  // Enter takes the item highlighted at that moment, so the selection returned tells where the
  // menu started.
  terminal.press(key::kEnter);
  EXPECT_EQ(run(kOutputMenu), "");
  EXPECT_EQ(window.selection, GetParam().highlighted);
  // Item n stands on row 10 + n. The highlight covers the padded text from column 22 to 41 but not
  // the blank at 21.
  for (int item = 1; item <= 5; ++item) {
    int bg = item == GetParam().highlighted ? 0 : 7;
    expectColours(10 + item, 22, item == GetParam().highlighted ? 15 : 0, bg);
    expectColours(10 + item, 22 + 19, item == GetParam().highlighted ? 15 : 0, bg);  // padding too
    expectColours(10 + item, 21, 0, 7);                                              // the blank before
  }
}

// With five items, 3 and 4 are kept as the start. 5 falls back to item 1, just as 0, 6 and -1 do,
// although a fifth item exists.
INSTANTIATE_TEST_SUITE_P(Cases, MenuStartTest,
                         ::testing::Values(StartCase{3, 3}, StartCase{4, 4}, StartCase{0, 1}, StartCase{5, 1},
                                           StartCase{6, 1}, StartCase{-1, 1}),
                         startCaseName);

// From item 1, Up stays, six Downs go 2, 3, 4, 5, 5, 5, and the last Up gives 4. Wrapping at the
// ends would finish on 5 instead. Page Down and F1 change nothing, and Enter ends the menu.
TEST_F(MenuFixture, ArrowsStopAtTheEndsAndDoNotChoose) {
  window.top = 10;
  window.left = 20;
  for (int k : {key::kUp, key::kDown, key::kDown, key::kDown, key::kDown, key::kDown, key::kDown, key::kUp,
                key::kPageDown, key::kF1, key::kEnter}) {
    terminal.press(k);
  }
  run(kOutputMenu);
  EXPECT_EQ(window.selection, 4);
  EXPECT_EQ(console.screen.fg, 15);  // the highlight colours stay in force
  EXPECT_EQ(console.screen.bg, 0);
  EXPECT_EQ(console.screen.row, 3);
  EXPECT_FALSE(console.screen.cursorVisible);
}

// Escape ends the menu with selection -1 and leaves the highlight on the screen.
TEST_F(MenuFixture, UpOnFirstItemKeepsHighlight) {
  window.top = 10;
  window.left = 20;
  terminal.press(key::kUp);
  terminal.press(key::kEscape);
  run(kOutputMenu);
  EXPECT_EQ(window.selection, -1);
  expectColours(11, 22, 15, 0);
  expectColours(12, 22, 0, 7);
}

// Both ends of each line are checked, so the old line must return to text colours over its whole
// width, padding included.
TEST_F(MenuFixture, HighlightMoveRewritesBothLines) {
  window.top = 10;
  window.left = 20;
  terminal.press(key::kDown);
  // Leave the menu waiting after the move so the screen can be read.
  EXPECT_THROW(runMenuWindow(console, window, kOutputMenu, "", ""), KeyScriptEnded);
  expectColours(11, 22, 0, 7);
  expectColours(11, 41, 0, 7);
  expectColours(12, 22, 15, 0);
  expectColours(12, 41, 15, 0);
  EXPECT_EQ(text(12, 22, 11), "2.  Printer");
}

TEST_F(MenuFixture, HotCharactersOfTheOutputMenu) {
  window.top = 10;
  window.left = 20;
  // The last item's key is its first character, 0, so R and r are read and ignored. The 0 chooses
  // item 5 without Enter and moves the highlight there.
  terminal.type("Rr0");
  run(kOutputMenu);
  EXPECT_EQ(window.selection, 5);
  EXPECT_TRUE(terminal.keys.empty());
  expectColours(15, 22, 15, 0);
  expectColours(11, 22, 0, 7);
}

TEST_F(MenuFixture, LowerCaseKeyChoosesLetterItem) {
  window.top = 10;
  window.left = 20;
  // Leading blanks are skipped and the first item takes A. The second finds A taken and gets P,
  // which the small p matches.
  std::vector<std::string> items{"  apple", "APRICOT"};
  terminal.type("p");
  run(items);
  EXPECT_EQ(window.selection, 2);
}

TEST_F(MenuFixture, NoUniqueCharacterAfterTheBoxIsDrawn) {
  struct Case {
    std::vector<std::string> items;
  };
  // In the first case A and P are already taken when "AP" is reached. The other two have only
  // blanks or no characters at all, so there is nothing to assign.
  const Case cases[] = {{{"Apple", "APRICOT", "AP"}}, {{"One", "    "}}, {{"One", ""}}};
  for (const Case& c : cases) {
    SetUp();
    window.top = 10;
    window.left = 20;
    EXPECT_EQ(run(c.items), "Error: Windows - No unique character");
    EXPECT_EQ(at(10, 20).ch, 201);
    EXPECT_EQ(text(11, 22, 3), c.items[0].substr(0, 3));
    // The message goes to the cursor position from before the call, not to the box, which is
    // already drawn.
    EXPECT_EQ(text(3, 4, 6), "Error:");
  }
}

TEST_F(MenuFixture, ModeOneGivesTheFirstKey) {
  window.mode = MenuMode::WaitForKey;
  window.top = 10;
  window.left = 20;
  // The selection is the key code itself, not an item number, and Escape gets no special
  // treatment. The char is converted because a braced list in a range-for needs a single element
  // type.
  for (int k : {key::kEscape, key::kF1, int{'a'}}) {
    terminal.press(k);
    run(kOutputMenu);
    EXPECT_EQ(window.selection, k);
  }
  // Mode 1 does not need unique characters.
  std::vector<std::string> same{"A", "A"};
  terminal.press('x');
  EXPECT_EQ(run(same), "");
}

// No key is queued, so a mode that waited for one would end in an exception. The old selection 3
// must become 0, and the terminal must not be asked to show the screen.
TEST_F(MenuFixture, OtherModesDrawOnly) {
  window.top = 10;
  window.left = 20;
  window.selection = 3;
  for (int mode : {0, 3, -2}) {
    window.mode = static_cast<MenuMode>(mode);
    run(kOutputMenu);
    EXPECT_EQ(window.selection, 0);
  }
  EXPECT_EQ(terminal.presents, 0);
}

}  // namespace
}  // namespace merlix
