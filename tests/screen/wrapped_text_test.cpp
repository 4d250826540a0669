/*
 * Checks how a text is split into rows and how those rows are written over a filled screen. The
 * first row may be narrower than the rest, as it starts at the cursor's column.
 */
#include "screen/wrapped_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/screen_rows.h"

namespace merlix {
namespace {

// A word longer than the row is the exception: 90 letters are cut at 66, and the other 24 start
// the next row.
TEST(WrappedText, RowsBreakAtABlankAndNeverInsideAWord) {
  const std::string long90(90, 'x');
  struct Case {
    std::string text;
    std::size_t first;
    std::size_t width;
    std::vector<std::string> rows;
  } cases[] = {
      {"fits on the row", 20, 80, {"fits on the row"}},
      {"exactly ten", 11, 80, {"exactly ten"}},
      {"Hit any key and name another file.", 10, 80, {"Hit any", "key and name another file."}},
      {"one  two", 4, 4, {"one", "two"}},
      {"word then", 4, 80, {"word", "then"}},
      {long90 + " end", 66, 80, {long90.substr(0, 66), long90.substr(66) + " end"}},
      {"", 10, 80, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(wrappedRows(c.text, c.first, c.width), c.rows) << c.text;
}

// Column 15 leaves 66 places; 64 letters fit but " and" does not, so two blanks follow. The last
// row written keeps the old characters after its text.
TEST(WrappedText, TheRowsUnderGoOnAtColumnOneAndABreakLeavesBlanks) {
  TextScreen screen;
  for (int row = 1; row <= kScreenRows; ++row) writeAt(screen, row, 1, std::string(80, '#'));
  const std::string text = std::string(64, 'a') + " and more words here";
  EXPECT_EQ(writeWrapped(screen, 18, 15, text, 4), 2);
  EXPECT_EQ(rowText(screen, 18), std::string(14, '#') + std::string(64, 'a') + std::string(2, ' '));
  EXPECT_EQ(rowText(screen, 19), "and more words here" + std::string(61, '#'));
  EXPECT_EQ(rowText(screen, 20), std::string(80, '#'));
  // No more rows than asked for.
  EXPECT_EQ(writeWrapped(screen, 1, 75, "one two three four", 1), 1);
  EXPECT_EQ(rowText(screen, 1).substr(74), "one###");
  EXPECT_EQ(rowText(screen, 2), std::string(80, '#'));
}

}  // namespace
}  // namespace merlix
