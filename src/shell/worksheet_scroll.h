#pragma once
// Reading back at the pause what worksheets put on the screen: rows 1 to 23 show the kept rows
// of the screen lines from a chosen one on, while the pause itself stays on row 24. Up and
// Down move the view one row, PgUp and PgDn one screen, Home and End to the first and the last
// rows; where the rows fit on rows 1 to 23 nothing scrolls. The view starts where the screen
// stands after the worksheets: their last rows, or all of them when they fit.
#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/terminal.h"
#include "worksheet/screen_lines.h"

namespace merlix {

constexpr int kScrollRows = 23;

// What follows "Hit <Enter>" on row 24 when there is more to see than rows 1 to 23 show;
// empty otherwise.
std::string_view scrollHint(const ScreenLines& lines);

// The first row of the view that shows the last rows.
std::size_t lastTopRow(const ScreenLines& lines);
// Rows 1 to 23 show the rows from top on (blank rows after the last); the cursor and the
// colours are left as they were.
void showRowsFrom(TextScreen& screen, const ScreenLines& lines, std::size_t top);
// The view's first row after a key, or nothing when the key is not one that scrolls.
std::optional<std::size_t> scrolledTop(int key, std::size_t top, std::size_t last);

}  // namespace merlix
