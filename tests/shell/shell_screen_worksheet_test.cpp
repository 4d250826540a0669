// Worksheets on the screen: the pause after them scrolls back over every row they showed.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "database/records.h"
#include "platform/key_codes.h"
#include "support/fixed_clock.h"
#include "support/host_files.h"
#include "support/shell_run.h"
#include "worksheet/worksheet.h"

namespace merlix::testing {
namespace {

constexpr const char* kToScreen = "1";
constexpr int kPauseRow = 24;

// John with a wife and eighteen children: a worksheet of well over two screens.
std::string bigFamily() {
  // The numbers on the children line must match the person blocks that follow, so both loops run
  // from 3 to 20. One test appends person 21, so 20 must stay the highest number used here.
  std::string text =
      "person 1\n name John /Smith/\n sex M\n birth 12 JAN 1890 @ Boston\n"
      "person 2\n name Mary /Jones/\n sex F\n"
      "family 1\n husband 1\n wife 2\n children";
  for (int child = 3; child <= 20; ++child) text.append(" ").append(std::to_string(child));
  text += "\n";
  for (int child = 3; child <= 20; ++child)
    text += "person " + std::to_string(child) + "\n name Child" + std::to_string(child) + " /Smith/\n";
  return text;
}

// The lines of the worksheets as the output file receives them; the screen shows the same
// lines, one a row.
std::vector<std::string> worksheetLines(const TempDatabase& db, const std::vector<std::int32_t>& rins) {
  // Writes the worksheets straight from the database files, without the shell, so the screen is
  // compared with what writeWorksheet itself produces. The fixed date keeps the lines from
  // depending on the day of the run.
  Database database = hostDatabase(db.dir);
  readRecordCounts(database);
  WorksheetSettings settings;
  settings.outputTarget = OutputTarget::File;
  std::ostringstream stream;
  const FixedClock clock{CalendarDate{1995, 1, 15}};
  WorksheetDevices devices{.clock = clock, .fileStream = &stream};
  IndividualRecord individual;
  MarriageRecord marriage;
  for (std::int32_t rin : rins) writeWorksheet(database, rin, individual, marriage, settings, devices);
  std::vector<std::string> lines;
  const std::string bytes = stream.str();
  for (std::size_t at = 0; at < bytes.size();) {
    // Each line must end in CR LF, the last one too, because the step of two goes past that pair.
    // Two pairs in a row give an empty line, which keeps its place in the result as it keeps its
    // row on the screen.
    const std::size_t end = bytes.find("\r\n", at);
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

std::string padded80(std::string text) {
  // Cuts as well as pads: a longer text is compared by its first kScreenColumns characters.
  text.resize(kScreenColumns, ' ');
  return text;
}

// Rows 1 to 23 as they show the lines from first on.
void expectLinesFrom(const ShellRun& run, const std::vector<std::string>& lines, std::size_t first) {
  for (int row = 1; row <= 23; ++row) {
    // Row 1 shows lines[first], so with first at 23, row 23 shows lines[45]. Rows past the last
    // line are expected blank.
    const std::size_t index = first + static_cast<std::size_t>(row - 1);
    EXPECT_EQ(run.row(row), padded80(index < lines.size() ? lines[index] : "")) << "row " << row;
    // The character is compared with itself, so only the colours count here: 7 on 1 in the first
    // column.
    EXPECT_EQ(run.cell(row, 1), (Cell{run.cell(row, 1).ch, 7, 1})) << "row " << row;
  }
}

// The 34 spaces put the H in column 35 and the t of "to scroll" in column 59, the two cells whose
// colours are tested.
const std::string kPause = std::string(34, ' ') + "Hit <Enter>   PgUp/PgDn to scroll";

ShellRun atThePause(const TempDatabase& db, const std::vector<int>& keys) {
  ShellRun run(db.typed());
  run.terminal.type(kToScreen);
  // The first 1 picks Know RIN, the second with Enter names John, and Y confirms him. Whatever is
  // pressed after these keys reaches the pause.
  run.terminal.type(
      "1"
      "1\r"
      "Y");
  for (int key : keys) run.terminal.press(key);
  run.run();
  return run;
}

TEST(ScreenPause, TheScreenStandsAsTheWorksheetLeftItUntilAScrollKey) {
  TempDatabase db{bigFamily()};
  const std::vector<std::string> lines = worksheetLines(db, {1});
  ASSERT_GT(lines.size(), 100u);
  ASSERT_LE(lines.size(), 7u * 23u);  // six PgDn from the start reach the end
  ShellRun run = atThePause(db, {});
  ASSERT_TRUE(run.scriptEnded);
  expectLinesFrom(run, lines, lines.size() - 23);
  EXPECT_EQ(run.row(kPauseRow), padded80(kPause));
  EXPECT_EQ(run.cell(kPauseRow, 35), (Cell{'H', 14, 4}));
  EXPECT_EQ(run.cell(kPauseRow, 59), (Cell{'t', 14, 4}));
}

TEST(ScreenPause, ScrollKeysMoveTheViewAndThePauseStays) {
  TempDatabase db{bigFamily()};
  const std::vector<std::string> lines = worksheetLines(db, {1});
  // The line on row 1 when the worksheet's end is on row 23. The subtraction is unsigned, so it
  // needs a worksheet of at least 23 lines.
  const std::size_t last = lines.size() - 23;
  struct Case {
    const char* name;
    std::vector<int> keys;
    // Index of the line expected on row 1 after the keys. Each case has its own run, so its keys
    // start from the end of the worksheet.
    std::size_t first;
  } cases[] = {
      {"Home shows the title and the heading", {key::kHome}, 0},
      {"PgUp one screen back", {key::kPageUp}, last - 23},
      {"Up one row", {key::kUp}, last - 1},
      {"Down at the end stays", {key::kDown}, last},
      {"PgDn at the end stays", {key::kPageDown}, last},
      {"Up at the start stays", {key::kHome, key::kUp}, 0},
      {"PgUp at the start stays", {key::kHome, key::kPageUp, key::kPageUp}, 0},
      {"Down from the start", {key::kHome, key::kDown, key::kDown}, 2},
      {"PgDn from the start", {key::kHome, key::kPageDown}, 23},
      {"PgDn past the end stops at it",
       {key::kHome, key::kPageDown, key::kPageDown, key::kPageDown, key::kPageDown, key::kPageDown, key::kPageDown},
       last},
      {"End after Home", {key::kHome, key::kEnd}, last},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShellRun run = atThePause(db, c.keys);
    ASSERT_TRUE(run.scriptEnded);
    expectLinesFrom(run, lines, c.first);
    EXPECT_EQ(run.row(kPauseRow), padded80(kPause));
    EXPECT_EQ(run.row(25), std::string(80, ' '));
  }
}

TEST(ScreenPause, AnyOtherKeyEndsThePause) {
  TempDatabase db{bigFamily()};
  for (int key : {int('x'), key::kEnter, key::kEscape, key::kF1, key::kLeft}) {
    // Home comes first, so the key under test meets a view that has already been scrolled.
    ShellRun run = atThePause(db, {key::kHome, key});
    ASSERT_TRUE(run.scriptEnded);
    EXPECT_EQ(run.text(10, 25, 28), "Identify Starting Individual") << key;
  }
}

TEST(ScreenPause, AListOnTheScreenScrollsOverAllItsWorksheets) {
  TempDatabase db{bigFamily() + "person 21\n name Last /One/\n"};
  db.writeFile("INPUT.RIN", "21\r\n1\r\n21\r\n");
  const std::vector<std::string> lines = worksheetLines(db, {21, 1, 21});
  ShellRun run(db.typed());
  run.terminal.type(kToScreen);
  run.terminal.type("3\r");
  run.terminal.press(key::kHome);
  run.run();
  ASSERT_TRUE(run.scriptEnded);
  expectLinesFrom(run, lines, 0);
  // The record has the surname as /One/; the worksheet's title shows it in capitals.
  EXPECT_NE(run.row(1).find("Worksheet for Last ONE"), std::string::npos);
  EXPECT_EQ(run.row(kPauseRow), padded80(kPause));
}

// Nothing to scroll: the pause has no hint, and every key, a scroll key too, ends it.
TEST(ScreenPause, AWorksheetThatFitsHasNothingToScrollAndAnyKeyEndsThePause) {
  TempDatabase db{kShellFamily};
  const std::vector<std::string> lines = worksheetLines(db, {12});
  ASSERT_LT(lines.size(), 23u);
  ShellRun still(db.typed());
  still.terminal.type(kToScreen);
  still.terminal.type(
      "1"
      "12\r"
      "Y");
  still.run();
  ASSERT_TRUE(still.scriptEnded);
  expectLinesFrom(still, lines, 0);
  EXPECT_EQ(still.row(kPauseRow), padded80(std::string(34, ' ') + "Hit <Enter>"));
  // The first key already ends the pause, so each key gets a run of its own.
  for (int key : {key::kHome, key::kUp, key::kDown, key::kPageUp, key::kPageDown, key::kEnd, int('x')}) {
    ShellRun ended(db.typed());
    ended.terminal.type(kToScreen);
    ended.terminal.type(
        "1"
        "12\r"
        "Y");
    ended.terminal.press(key);
    ended.run();
    ASSERT_TRUE(ended.scriptEnded);
    EXPECT_EQ(ended.text(10, 25, 28), "Identify Starting Individual") << key;
  }
}

TEST(ScreenPause, ThePauseAfterPrintingIsAsBefore) {
  TempDatabase db{bigFamily()};
  ShellRun run(db.typed());
  run.terminal.type(
      "20"
      "1"
      "1\r"
      "Y");
  run.terminal.press(key::kHome);  // ends the pause: nothing was shown to scroll over
  run.run();
  ASSERT_TRUE(run.scriptEnded);
  EXPECT_EQ(run.text(10, 25, 28), "Identify Starting Individual");
}

}  // namespace
}  // namespace merlix::testing
