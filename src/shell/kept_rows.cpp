/*
 * Copies whole screen rows out of the cell array and back to the same offset.
 */
#include "shell/kept_rows.h"

#include <algorithm>

namespace merlix {

KeptRows keepRows(const TextScreen& screen, int first, int last) {
  KeptRows kept;
  kept.first = first;
  // Rows count from 1 and last is included: 19 to 24 skips 18 rows, keeps six.
  const auto begin = screen.cells.begin() + static_cast<std::ptrdiff_t>(first - 1) * kScreenColumns;
  kept.cells.assign(begin, begin + static_cast<std::ptrdiff_t>(last - first + 1) * kScreenColumns);
  return kept;
}

void restoreRows(TextScreen& screen, const KeptRows& kept) {
  std::copy(kept.cells.begin(), kept.cells.end(),
            screen.cells.begin() + static_cast<std::ptrdiff_t>(kept.first - 1) * kScreenColumns);
}

}  // namespace merlix
