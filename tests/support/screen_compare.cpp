/*
 * Checks a screen against an expected one row by row, the text first and then the colours, and
 * makes such expected screens by writing texts onto a copy of another.
 */
#include "support/screen_compare.h"

#include <gtest/gtest.h>

#include "support/screen_rows.h"

namespace merlix::testing {

void expectSameScreen(const TextScreen& actual, const TextScreen& expected) {
  for (int row = 1; row <= kScreenRows; ++row) {
    EXPECT_EQ(rowText(actual, row), rowText(expected, row)) << "row " << row;
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& a = cellAt(actual, row, column);
      const Cell& e = cellAt(expected, row, column);
      if (a.fg != e.fg || a.bg != e.bg) {
        ADD_FAILURE() << "colours at row " << row << ", column " << column << ": " << int(a.fg) << " on " << int(a.bg)
                      << ", wanted " << int(e.fg) << " on " << int(e.bg);
        // A wrong colour often runs on along the row, so its first cell stands for the rest; the
        // next row is still compared.
        break;
      }
    }
  }
}

TextScreen withTexts(TextScreen screen, const std::vector<std::tuple<int, int, std::string, ColourPair>>& texts) {
  for (const auto& [row, column, text, colours] : texts) {
    setColours(screen, colours);
    writeAt(screen, row, column, text);
  }
  return screen;
}

}  // namespace merlix::testing
