// The Screen target's rows: a line that fills its row ends there, and every row shown is kept
// for the pause, in its colours.
#include "worksheet/screen_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixed_clock.h"
#include "support/memory_terminal.h"
#include "support/screen_rows.h"
#include "worksheet/worksheet_output.h"

namespace merlix {
namespace {

const FixedClock kClock{CalendarDate{1995, 3, 5}};

std::vector<std::string> keptTexts(const ScreenLines& lines) {
  std::vector<std::string> texts;
  for (const ScreenRow& row : lines.rows) texts.push_back(row.text);
  return texts;
}

struct ScreenRows : ::testing::Test {
  MemoryTerminal terminal;
  Console console{TextScreen{}, terminal};
  WorksheetSettings settings;
  ScreenLines lines;

  // gtest calls this before each test, and the row test calls it again for each of its cases, so
  // it assigns state and adds nothing to it.
  void SetUp() override {
    settings.outputTarget = OutputTarget::Screen;
    setColours(console.screen, kNormalColours);
  }

  // Runs one output from opening to closing. The final 'z' gets no line end, so the last row is
  // still open when closeOutput comes and must be kept all the same: {"a", "b"} gives the four
  // rows title, a, b and z. A null kept means that no rows are stored.
  void write(const std::vector<std::string>& texts, ScreenLines* kept) {
    WorksheetDevices devices{.clock = kClock, .console = &console};
    devices.screenLines = kept;
    WorksheetOutput out{settings, devices};
    openOutput(out);
    writeTitle(out, "  T", "T");
    for (const std::string& text : texts) writeWorksheetLine(out, text);
    writeChar(out, 'z');
    closeOutput(out);
  }
};

TEST_F(ScreenRows, ALineThatFillsItsRowIsNotFollowedByAnEmptyRow) {
  // The screen is 80 columns wide, so 81 characters leave "y" on a second row and 160 fill two
  // rows. The empty line does take a row of its own, so the rule cannot be met by dropping empty
  // rows.
  const std::string full(80, 'x');
  struct Case {
    const char* name;
    std::string line;
    std::vector<std::string> rows;  // rows 2 on
  } cases[] = {
      {"80 characters", full, {full, "next", "z"}},
      {"79 characters", std::string(79, 'x'), {std::string(79, 'x'), "next", "z"}},
      {"81 characters", full + "y", {full, "y", "next", "z"}},
      {"160 characters", full + full, {full, full, "next", "z"}},
      {"empty", "", {"", "next", "z"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture; without a cleared screen and an emptied store the rows of the
    // case before would be compared too.
    SetUp();
    clearScreen(console.screen);
    lines = {};
    write({c.line, "next"}, &lines);
    std::vector<std::string> expected{"  T"};
    expected.insert(expected.end(), c.rows.begin(), c.rows.end());
    EXPECT_EQ(keptTexts(lines), expected);
    for (std::size_t i = 0; i < expected.size(); ++i) {
      std::string row = expected[i];
      // Kept texts carry no padding, while a screen row is read back as 80 cells.
      row.resize(80, ' ');
      EXPECT_EQ(rowText(console.screen, static_cast<int>(i) + 1), row) << "row " << i + 1;
    }
  }
}

TEST_F(ScreenRows, RowsKeepTheirColoursAndNoStoreLeavesTheScreenTheSame) {
  write({"a", "b"}, &lines);
  ASSERT_EQ(lines.rows.size(), 4u);
  EXPECT_EQ(lines.rows[1].fg, 7);
  EXPECT_EQ(lines.rows[1].bg, 1);
  const TextScreen withStore = console.screen;
  // Cells left by the first run would match themselves, so the second run starts on a cleared
  // screen.
  clearScreen(console.screen);
  write({"a", "b"}, nullptr);
  EXPECT_EQ(console.screen.cells, withStore.cells);
}

TEST(ScreenLinesStore, KeepsOnlyTheNewestRows) {
  ScreenLines lines;
  // Two rows more than the store holds push out "1" and "2", so "3" is the oldest one left.
  for (std::size_t i = 1; i <= kKeptScreenRows + 2; ++i) keepRow(lines, ScreenRow{std::to_string(i)});
  ASSERT_EQ(lines.rows.size(), kKeptScreenRows);
  EXPECT_EQ(lines.rows.front().text, "3");
  EXPECT_EQ(lines.rows.back().text, std::to_string(kKeptScreenRows + 2));
}

// A line naming a person: its first row carries the RIN, the name's column and the name; the
// rows around it and a wrapped row after it name no one; the bytes are those of a plain line.
TEST_F(ScreenRows, ALineNamingAPersonCarriesItsRinOnItsFirstRow) {
  const std::string longName(90, 'N');
  WorksheetDevices devices{.clock = kClock, .console = &console};
  devices.screenLines = &lines;
  WorksheetOutput out{settings, devices};
  openOutput(out);
  writeTitle(out, "  T", "T");
  // 10 is the RIN and 8 the column of the name counted from 0, which is the length of "Father: ".
  writeNamingLine(out, "Father: Josiah Abel THORNBURY", 10, 8);
  writeWorksheetLine(out, "plain");
  writeNamingLine(out, "Spouse: " + longName, 99, 8);
  closeOutput(out);
  ASSERT_EQ(lines.rows.size(), 5u);
  EXPECT_EQ(lines.rows[0].person.rin, 0);
  EXPECT_EQ(lines.rows[1].person.rin, 10);
  EXPECT_EQ(lines.rows[1].person.nameColumn, 8u);
  EXPECT_EQ(lines.rows[1].person.name, "Josiah Abel THORNBURY");
  EXPECT_EQ(lines.rows[2].person.rin, 0);
  EXPECT_EQ(lines.rows[3].person.rin, 99);
  // The name is kept whole although 72 of its 90 characters fit on this row; 8 + 90 - 80 leaves 18
  // for the next row.
  EXPECT_EQ(lines.rows[3].person.name, longName);
  EXPECT_EQ(lines.rows[4].person.rin, 0) << "the wrapped rest of the line";
  EXPECT_EQ(lines.rows[4].text, std::string(18, 'N'));

  // Without kept rows the screen shows the same.
  const TextScreen shown = console.screen;
  // No screenLines here, and plain lines in place of writeNamingLine: equal cells show that naming
  // a person touches the store and not the screen.
  WorksheetDevices plain{.clock = kClock, .console = &console};
  WorksheetOutput again{settings, plain};
  openOutput(again);
  writeTitle(again, "  T", "T");
  writeWorksheetLine(again, "Father: Josiah Abel THORNBURY");
  writeWorksheetLine(again, "plain");
  writeWorksheetLine(again, "Spouse: " + longName);
  closeOutput(again);
  EXPECT_EQ(console.screen.cells, shown.cells);
}

}  // namespace
}  // namespace merlix
