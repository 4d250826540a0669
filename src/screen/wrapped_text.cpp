/*
 * Breaks a message into rows first and draws them afterwards, so the breaking works on plain
 * strings and knows nothing of the screen. Only the first row has its own width, that of the space
 * right of the starting column.
 */
#include "screen/wrapped_text.h"

namespace merlix {

// Empty text gives no rows. width must be at least 1, or a longer text would never get shorter.
std::vector<std::string> wrappedRows(std::string_view text, std::size_t firstWidth, std::size_t width) {
  std::vector<std::string> rows;
  std::size_t limit = firstWidth;
  while (!text.empty()) {
    if (text.size() <= limit) {
      rows.emplace_back(text);
      break;
    }
    // The last blank that ends a fitting row; none: the word is cut.
    std::size_t end = text.substr(0, limit + 1).find_last_of(' ');
    std::size_t start = end;
    // A blank with only blanks before it would give an empty row, so the word is cut instead: "
    // ABCDEF" at limit 4 gives "  AB", then "CDEF".
    if (end == std::string_view::npos || text.substr(0, end).find_first_not_of(' ') == std::string_view::npos) {
      end = limit;
      start = limit;
    }
    rows.emplace_back(text.substr(0, end));
    while (rows.back().ends_with(' ')) rows.back().pop_back();
    text.remove_prefix(start);
    const std::size_t word = text.find_first_not_of(' ');
    text.remove_prefix(word == std::string_view::npos ? text.size() : word);
    limit = width;
  }
  return rows;
}

int writeWrapped(TextScreen& screen, int row, int column, std::string_view text, int rows) {
  // Column 71 leaves 10 cells; column must not exceed 80.
  const auto first = static_cast<std::size_t>(kScreenColumns - column + 1);
  std::vector<std::string> lines = wrappedRows(text, first, kScreenColumns);
  if (lines.size() > static_cast<std::size_t>(rows)) lines.resize(static_cast<std::size_t>(rows));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i];
    const std::size_t room = i == 0 ? first : static_cast<std::size_t>(kScreenColumns);
    // The last row stops at its text: the cursor waits there, as after any message.
    if (i + 1 < lines.size()) line.resize(room, ' ');
    writeAt(screen, row + static_cast<int>(i), i == 0 ? column : 1, line);
  }
  return static_cast<int>(lines.size());
}

}  // namespace merlix
