/*
 * Joins the characters of a row's cells, counted from column 1, ignoring their colours.
 */
#include "support/screen_rows.h"

namespace merlix {

std::string rowText(const TextScreen& screen, int row) {
  std::string text;
  for (int c = 1; c <= kScreenColumns; ++c) text += static_cast<char>(cellAt(screen, row, c).ch);
  return text;
}

}  // namespace merlix
