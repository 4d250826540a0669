/*
 * Works out which of the kept rows fill the screen at the pause and draws them: a key becomes a
 * new top row through scrolledTop, bounded by lastTopRow, and showRowsFrom paints from there.
 * Nothing is stored here, so the caller keeps the current top between keys.
 */
#include "shell/worksheet_scroll.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

#include "platform/key_codes.h"

namespace merlix {

std::size_t lastTopRow(const ScreenLines& lines) {
  return lines.rows.size() > kScrollRows ? lines.rows.size() - kScrollRows : 0;
}

void showRowsFrom(TextScreen& screen, const ScreenLines& lines, std::size_t top) {
  const int cursorRow = screen.row;
  const int cursorColumn = screen.column;
  const ColourPair colours{screen.fg, screen.bg};
  for (int row = 1; row <= kScrollRows; ++row) {
    const std::size_t index = top + static_cast<std::size_t>(row - 1);
    ScreenRow shown;
    // Rows past the end take the colours of the last kept row, so the blank part matches the text
    // above it.
    if (index < lines.rows.size())
      shown = lines.rows[index];
    else if (!lines.rows.empty())
      shown = ScreenRow{{}, lines.rows.back().fg, lines.rows.back().bg};
    shown.text.resize(kScreenColumns, ' ');
    setColours(screen, shown.fg, shown.bg);
    writeAt(screen, row, 1, shown.text);
  }
  locate(screen, cursorRow, cursorColumn);
  setColours(screen, colours);
}

// A scrolling key at its limit still returns a row; only other keys give nothing.
std::optional<std::size_t> scrolledTop(int key, std::size_t top, std::size_t last) {
  const std::size_t page = kScrollRows;
  switch (key) {
    case key::kUp: return top > 0 ? top - 1 : 0;
    case key::kDown: return std::min(top + 1, last);
    // Compared before subtracting, since the unsigned difference would wrap: from 30 to 7, from 10
    // to 0.
    case key::kPageUp: return top > page ? top - page : 0;
    case key::kPageDown: return std::min(top + page, last);
    case key::kHome: return 0;
    case key::kEnd: return last;
    default: return std::nullopt;
  }
}

std::string_view scrollHint(const ScreenLines& lines) {
  return lines.rows.size() > kScrollRows ? "   PgUp/PgDn to scroll" : "";
}

}  // namespace merlix
