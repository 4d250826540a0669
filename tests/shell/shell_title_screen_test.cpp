/*
 * Draws the title screen over a screen that already has other text and colours, then compares all
 * 25 rows and each cell's colours with a picture built from block rows and panel texts.
 */
#include <gtest/gtest.h>

#include <string>

#include "shell/title_screen.h"
#include "support/screen_rows.h"

namespace merlix {
namespace {

const std::string kBlocks(80, '\xB2');

std::string panelRow(int column, const std::string& panel) {
  std::string row = kBlocks;
  // Columns count from 1, string positions from 0. The row keeps its 80 characters as long as the
  // panel ends inside it.
  row.replace(static_cast<std::size_t>(column - 1), panel.size(), panel);
  return row;
}

TEST(TitleScreen, CellForCell) {
  TextScreen screen;
  // Colours and text left from before, which the drawing must replace: row 24 is expected blank.
  setColours(screen, 14, 4);
  writeAt(screen, 24, 1, "left over");
  drawTitleScreen(screen);

  std::string expected[26];
  for (int r = 1; r <= 23; ++r) expected[r] = kBlocks;
  expected[4] = panelRow(25, "            Merlix            ");
  expected[5] = panelRow(25, "              for             ");
  expected[6] = panelRow(25, " Personal Ancestral File (tm) ");
  expected[7] = panelRow(25, "  Version 2.4 (January 1995)  ");
  expected[20] = panelRow(11, "  Research worksheets from a PAF database, one at a time.  ");
  expected[21] = panelRow(11, "  Choose with the arrow keys and Enter, or an item's key.  ");
  expected[22] = panelRow(11, "       Leave the program with  0.  Return to System.       ");
  expected[24] = std::string(80, ' ');
  expected[25] = std::string(80, ' ');

  for (int r = 1; r <= 25; ++r) {
    ASSERT_EQ(rowText(screen, r), expected[r]) << "row " << r;
    for (int c = 1; c <= 80; ++c) {
      // The title panel's 30 characters from column 25 end at column 54.
      const bool titlePanel = r >= 4 && r <= 7 && c >= 25 && c <= 54;
      const bool noticePanel = r >= 20 && r <= 22 && c >= 11 && c <= 69;
      const Cell& cell = cellAt(screen, r, c);
      EXPECT_EQ(cell.fg, (titlePanel || noticePanel) ? 14 : 7) << r << "," << c;
      EXPECT_EQ(cell.bg, 0) << r << "," << c;
    }
  }
  // The current colours are reset too, not left at the 14 on 4 set above.
  EXPECT_EQ(screen.fg, 7);
  EXPECT_EQ(screen.bg, 0);
}

}  // namespace
}  // namespace merlix
