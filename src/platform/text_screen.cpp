/*
 * Keeps the cell array and the cursor in step: each byte written fills the cell under the cursor
 * in the current colours, then the cursor moves, and the step past column 80 goes through
 * advanceRow, which moves down or scrolls. locate clamps positions into the screen, so the writing
 * functions index the array without checks. Only the TextScreen passed in changes; nothing here
 * shows it.
 */
#include "platform/text_screen.h"

#include <algorithm>

namespace merlix {
namespace {

// Unchecked: row must be 1 to 25 and column 1 to 80. Row 2, column 1 is index 80.
Cell& cellRef(TextScreen& screen, int row, int column) {
  return screen.cells[static_cast<std::size_t>(row - 1) * kScreenColumns + static_cast<std::size_t>(column - 1)];
}

void scrollUp(TextScreen& screen) {
  auto first = screen.cells.begin();
  std::copy(first + kScreenColumns, first + std::ptrdiff_t{kScrollBottomRow} * kScreenColumns, first);
  for (int c = 1; c <= kScreenColumns; ++c) cellRef(screen, kScrollBottomRow, c) = Cell{' ', screen.fg, screen.bg};
}

void advanceRow(TextScreen& screen) {
  screen.column = 1;
  // On row 25 neither branch runs, so text that fills it goes on at column 1 of the same row.
  if (screen.row == kScrollBottomRow) {
    scrollUp(screen);
  } else if (screen.row < kScreenRows) {
    ++screen.row;
  }
}

}  // namespace

void locate(TextScreen& screen, int row, int column) {
  screen.row = std::clamp(row, 1, kScreenRows);
  screen.column = std::clamp(column, 1, kScreenColumns);
}

void setColours(TextScreen& screen, int fg, int bg) {
  screen.fg = static_cast<std::uint8_t>(fg & 15);
  screen.bg = static_cast<std::uint8_t>(bg & 7);
}

void showCursor(TextScreen& screen, bool visible) { screen.cursorVisible = visible; }

void setCursorShape(TextScreen& screen, CursorShape shape) { screen.cursorShape = shape; }

void writeText(TextScreen& screen, std::string_view bytes) {
  for (char ch : bytes) {
    cellRef(screen, screen.row, screen.column) = Cell{static_cast<std::uint8_t>(ch), screen.fg, screen.bg};
    // The wrap comes as soon as column 80 is filled, not with the next byte: filling row 24
    // scrolls at once.
    if (screen.column == kScreenColumns) {
      advanceRow(screen);
    } else {
      ++screen.column;
    }
  }
}

void newLine(TextScreen& screen) { advanceRow(screen); }

void writeTextLine(TextScreen& screen, std::string_view bytes) {
  writeText(screen, bytes);
  newLine(screen);
}

void writeAt(TextScreen& screen, int row, int column, std::string_view bytes) {
  locate(screen, row, column);
  writeText(screen, bytes);
}

void clearScreen(TextScreen& screen) {
  screen.cells.fill(Cell{' ', screen.fg, screen.bg});
  screen.row = 1;
  screen.column = 1;
}

const Cell& cellAt(const TextScreen& screen, int row, int column) {
  return screen.cells[static_cast<std::size_t>(row - 1) * kScreenColumns + static_cast<std::size_t>(column - 1)];
}

}  // namespace merlix
