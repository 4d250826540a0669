#include "shell/title_screen.h"

#include <array>
#include <string>
#include <string_view>

namespace merlix {
namespace {

constexpr char kPattern = '\xB2';

// 30 characters each, from column 25 of rows 4 to 7.
constexpr std::array<std::string_view, 4> kTitleBlock{
    "            Merlix            ",
    "              for             ",
    " Personal Ancestral File (tm) ",
    "  Version 2.4 (January 1995)  ",
};

// 59 characters each, from column 11 of rows 20 to 22.
constexpr std::array<std::string_view, 3> kNotice{
    "  Research worksheets from a PAF database, one at a time.  ",
    "  Choose with the arrow keys and Enter, or an item's key.  ",
    "       Leave the program with  0.  Return to System.       ",
};

}  // namespace

void drawTitleScreen(TextScreen& screen) {
  setColours(screen, kTitleColours);
  clearScreen(screen);
  const std::string patternRow(kScreenColumns, kPattern);
  for (int row = 1; row <= 23; ++row) writeAt(screen, row, 1, patternRow);
  // Row 24 stays blank; row 25 is written blank as well, which does not scroll.
  writeAt(screen, 25, 1, std::string(kScreenColumns, ' '));
  setColours(screen, 14, 0);
  for (std::size_t i = 0; i < kTitleBlock.size(); ++i) {
    writeAt(screen, 4 + static_cast<int>(i), 25, kTitleBlock[i]);
  }
  for (std::size_t i = 0; i < kNotice.size(); ++i) {
    writeAt(screen, 20 + static_cast<int>(i), 11, kNotice[i]);
  }
  setColours(screen, kTitleColours);
  locate(screen, 24, 1);
}

}  // namespace merlix
