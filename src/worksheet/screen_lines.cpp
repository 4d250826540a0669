/*
 * Bounds the store of rows for the pause: row 100001 pushes out the oldest.
 */
#include "worksheet/screen_lines.h"

namespace merlix {

void keepRow(ScreenLines& lines, ScreenRow row) {
  lines.rows.push_back(std::move(row));
  if (lines.rows.size() > kKeptScreenRows) lines.rows.pop_front();
}

}  // namespace merlix
