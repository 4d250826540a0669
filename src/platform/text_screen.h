#pragma once
// The 80x25 text screen as the program sees it: cells of a code page 437 byte and two colours,
// a cursor, the current colours, and the console's writing rules (wrap at column 80, rows 1 to
// 24 scroll when output passes row 24). Every screen of the program draws into this model; a
// Terminal only shows it, so the in-memory screen of the tests and the real terminal agree
// cell for cell.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace merlix {

constexpr int kScreenRows = 25;
constexpr int kScreenColumns = 80;
constexpr int kScrollBottomRow = 24;  // rows 1..24 scroll; row 25 stays put

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t fg = 7;
  std::uint8_t bg = 0;
  bool operator==(const Cell&) const = default;
};

enum class CursorShape { Underline, Block };  // insert mode, overwrite mode

struct TextScreen {
  std::array<Cell, std::size_t{kScreenRows} * kScreenColumns> cells{};
  int row = 1;  // 1-based cursor position
  int column = 1;
  std::uint8_t fg = 7;
  std::uint8_t bg = 0;
  bool cursorVisible = false;
  CursorShape cursorShape = CursorShape::Underline;
};

struct ColourPair {
  int fg = 7;
  int bg = 1;
};

constexpr ColourPair kNormalColours{7, 1};
constexpr ColourPair kAlertColours{14, 4};
constexpr ColourPair kTitleColours{7, 0};

void locate(TextScreen& screen, int row, int column);
void setColours(TextScreen& screen, int fg, int bg);
inline void setColours(TextScreen& screen, ColourPair colours) { setColours(screen, colours.fg, colours.bg); }
void showCursor(TextScreen& screen, bool visible);
void setCursorShape(TextScreen& screen, CursorShape shape);

// Writes bytes at the cursor in the current colours; the cursor moves on, wrapping to the next
// row after column 80 and scrolling rows 1..24 when it passes row 24.
void writeText(TextScreen& screen, std::string_view bytes);
// Moves the cursor to column 1 of the next row, scrolling rows 1..24 when it passes row 24.
void newLine(TextScreen& screen);
// Writes bytes, then a new line.
void writeTextLine(TextScreen& screen, std::string_view bytes);
// locate + writeText.
void writeAt(TextScreen& screen, int row, int column, std::string_view bytes);
// Every cell blank in the current colours; the cursor goes to row 1, column 1.
void clearScreen(TextScreen& screen);

const Cell& cellAt(const TextScreen& screen, int row, int column);

}  // namespace merlix
