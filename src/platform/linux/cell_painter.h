#pragma once
// The text screen's cells written into the curses window: CGA colours as curses colour pairs
// (reverse and bold on a terminal without colour), code page 437 bytes as their Unicode glyphs
// in a UTF-8 locale and as ASCII look-alikes elsewhere. Writes only; the terminal refreshes.
#include <array>

#include "platform/text_screen.h"

namespace merlix {

class CellPainter {
 public:
  // Sets up the colours of the curses screen in force; call once, after it is opened.
  static CellPainter start(bool unicode);

  // Writes every cell of screen, or with shown only the cells that differ from it, with the
  // screen's top-left cell at the window's row top and column left (counted from 0).
  void paint(const TextScreen& screen, const TextScreen* shown, int top, int left);

 private:
  int colourAttributes(int fg, int bg);

  bool unicode_ = false;
  bool colour_ = false;
  bool sixteenColours_ = false;
  std::array<short, 128> pairs_{};  // colour pair of fg + 16 * bg, 0 until first used
  short nextPair_ = 1;
};

}  // namespace merlix
