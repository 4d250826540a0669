/*
 * Checks the 25-row text screen: where scrolling stops, and what a clear leaves behind.
 */
#include "platform/text_screen.h"

#include <gtest/gtest.h>

#include "support/screen_rows.h"

namespace merlix {
namespace {

TEST(TextScreen, WritingPastRow24ScrollsRowsOneTo24AndKeepsRow25) {
  TextScreen screen;
  writeAt(screen, 25, 1, "footer");
  locate(screen, 1, 1);
  for (int i = 0; i < 24; ++i) writeText(screen, std::string(80, static_cast<char>('A' + i)));
  EXPECT_EQ(rowText(screen, 1), std::string(80, 'B'));
  EXPECT_EQ(rowText(screen, 23), std::string(80, 'X'));
  EXPECT_EQ(rowText(screen, 24), std::string(80, ' '));
  EXPECT_EQ(rowText(screen, 25).substr(0, 6), "footer");
  EXPECT_EQ(screen.row, 24);
  EXPECT_EQ(screen.column, 1);
}

TEST(TextScreen, ClearFillsWithCurrentBackground) {
  TextScreen screen;
  setColours(screen, 7, 1);
  writeText(screen, "x");
  clearScreen(screen);
  // Clearing reaches row 25, which scrolling spares.
  EXPECT_EQ(cellAt(screen, 25, 80), (Cell{' ', 7, 1}));
  EXPECT_EQ(screen.row, 1);
}

}  // namespace
}  // namespace merlix
