#include "platform/linux/cell_painter.h"

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>

#include <cstddef>

#include "platform/cp437.h"

namespace merlix {
namespace {

// The CGA colour number as a curses colour number (curses swaps blue/red and cyan/brown).
short cursesColour(int cga) {
  static constexpr short kMap[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  return kMap[cga & 7];
}

}  // namespace

CellPainter CellPainter::start(bool unicode) {
  CellPainter painter;
  painter.unicode_ = unicode;
  if (has_colors() && start_color() == OK) {
    painter.colour_ = true;
    painter.sixteenColours_ = COLORS >= 16;
  }
  return painter;
}

int CellPainter::colourAttributes(int fg, int bg) {
  fg &= 15;
  bg &= 7;
  if (!colour_) {
    // Without colour the light background of menus shows reversed, so a highlighted line
    // (a dark background) stands out from the rest; bright colours show bold.
    int attributes = bg == 7 ? A_REVERSE : A_NORMAL;
    if (fg >= 8) attributes |= A_BOLD;
    return attributes;
  }
  std::size_t index = static_cast<std::size_t>(fg) + 16 * static_cast<std::size_t>(bg);
  if (pairs_[index] == 0 && nextPair_ < COLOR_PAIRS) {
    short cursesFg = sixteenColours_ ? static_cast<short>(cursesColour(fg) + (fg >= 8 ? 8 : 0)) : cursesColour(fg);
    init_pair(nextPair_, cursesFg, cursesColour(bg));
    pairs_[index] = nextPair_++;
  }
  int attributes = COLOR_PAIR(pairs_[index]);
  if (!sixteenColours_ && fg >= 8) attributes |= A_BOLD;
  return attributes;
}

void CellPainter::paint(const TextScreen& screen, const TextScreen* shown, int top, int left) {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = cellAt(screen, row, column);
      if (shown != nullptr && cell == cellAt(*shown, row, column)) continue;
      int attributes = colourAttributes(cell.fg, cell.bg);
      if (unicode_) {
        wchar_t text[2] = {static_cast<wchar_t>(cp437ToUnicode(cell.ch)), L'\0'};
        cchar_t wide{};
        setcchar(&wide, text, static_cast<attr_t>(attributes & ~A_COLOR), static_cast<short>(PAIR_NUMBER(attributes)),
                 nullptr);
        mvadd_wch(top + row - 1, left + column - 1, &wide);  // the last cell gives ERR yet is written
      } else {
        mvaddch(
            top + row - 1, left + column - 1,
            static_cast<chtype>(static_cast<unsigned char>(cp437ToAscii(cell.ch))) | static_cast<chtype>(attributes));
      }
    }
  }
}

}  // namespace merlix
