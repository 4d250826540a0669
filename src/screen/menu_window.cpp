#include "screen/menu_window.h"

#include <algorithm>

#include "platform/ascii_text.h"
#include "platform/key_codes.h"
#include "screen/keys.h"

namespace merlix {
namespace {

struct EdgeCharacters {
  char topLeft, topRight, bottomLeft, bottomRight, vertical, horizontal;
};

constexpr char byte(int code) { return static_cast<char>(code); }

// Writes the message where the cursor stands and gives up: the caller's menu cannot be shown.
[[noreturn]] void fault(Console& console, const char* message) {
  writeTextLine(console.screen, message);
  console.terminal.present(console.screen);
  throw MenuWindowFault{message};
}

// Puts text into the cells of one row in the current colours. Unlike writeText it never wraps,
// so an edge in column 80 of row 24 does not scroll the screen; text past column 80 is dropped.
void putText(TextScreen& screen, int row, int column, std::string_view text) {
  for (char ch : text) {
    if (column >= 1 && column <= kScreenColumns) {
      screen.cells[static_cast<std::size_t>(row - 1) * kScreenColumns + static_cast<std::size_t>(column - 1)] =
          Cell{static_cast<std::uint8_t>(ch), screen.fg, screen.bg};
    }
    ++column;
  }
}

// A title or footer is centred on the box even when longer than it; only the part that falls
// on the screen row is written, so an overlong text can neither wrap nor scroll the screen.
void writeCentred(TextScreen& screen, int row, int left, int right, std::string_view text) {
  int column = (left + right - static_cast<int>(text.size()) + 1) / 2;
  putText(screen, row, column, text);
}

// The item cut or padded with blanks to exactly the width of the window.
std::string fittedTo(const std::string& line, std::size_t width) {
  std::string text = line;
  text.resize(width, ' ');
  return text;
}

void writeItem(Console& console, const MenuWindow& window, std::span<const std::string> items, std::size_t width,
               int item, int fg, int bg) {
  setColours(console.screen, fg, bg);
  putText(console.screen, window.top + item, window.left + 2,
          fittedTo(items[static_cast<std::size_t>(item - 1)], width));
}

// One character per item, the first of its (upper-cased, left-trimmed) line that no earlier
// item took; false when some item has none left.
bool findHotCharacters(std::span<const std::string> items, std::string& hot) {
  for (const std::string& item : items) {
    std::size_t start = item.find_first_not_of(' ');
    bool found = false;
    if (start != std::string::npos) {
      for (std::size_t i = start; i < item.size(); ++i) {
        char ch = upperAscii(item[i]);
        if (hot.find(ch) == std::string::npos) {
          hot.push_back(ch);
          found = true;
          break;
        }
      }
    }
    if (!found) return false;
  }
  return true;
}

void choose(Console& console, MenuWindow& window, std::span<const std::string> items, std::size_t width) {
  const int count = static_cast<int>(items.size());
  int current = (window.selection >= 1 && window.selection <= count - 1) ? window.selection : 1;

  std::string hot;
  if (!findHotCharacters(items, hot)) fault(console, "Error: Windows - No unique character");

  window.selection = 0;
  int shown = current;
  writeItem(console, window, items, width, current, window.highlightFg, window.highlightBg);
  while (window.selection == 0) {
    int key = pollKey(console);
    if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
    if (key == key::kUp) {
      if (current > 1) --current;
    } else if (key == key::kDown) {
      if (current < count) ++current;
    } else if (key == key::kEnter) {
      window.selection = static_cast<std::int16_t>(current);
    } else if (key == key::kEscape) {
      window.selection = kMenuEscaped;
    } else if (window.extraKey != 0 && key == window.extraKey && hot.find(window.extraKey) == std::string::npos) {
      window.selection = kMenuExtraKey;
    } else if (key > 0 && key < 255) {
      std::size_t k = hot.find(static_cast<char>(key));
      if (k != std::string::npos) {
        current = static_cast<int>(k) + 1;
        window.selection = static_cast<std::int16_t>(current);
      }
    }
    if (current != shown) {
      writeItem(console, window, items, width, shown, window.textFg, window.textBg);
      writeItem(console, window, items, width, current, window.highlightFg, window.highlightBg);
      shown = current;
    }
  }
}

}  // namespace

void runMenuWindow(Console& console, MenuWindow& window, std::span<const std::string> items, std::string_view title,
                   std::string_view footer) {
  TextScreen& screen = console.screen;
  const int startRow = screen.row;
  const int startColumn = screen.column;

  if (items.empty()) fault(console, "Error: Windows - text array dimensioned incorrectly");
  std::size_t width = 0;
  for (const std::string& item : items) width = std::max(width, item.size());
  // Worked out wide so that no item count or line length can overflow the check.
  const long long bottom = static_cast<long long>(window.top) + static_cast<long long>(items.size()) + 1;
  const long long right = static_cast<long long>(window.left) + static_cast<long long>(width) + 3;
  if (window.top < 1 || window.left < 1 || bottom > kScreenRows || right > kScreenColumns) {
    fault(console, "Error: Windows - part of window is off screen");
  }
  EdgeCharacters edge{};
  switch (window.edgeLineType) {
    case EdgeLineType::Blanks: edge = {' ', ' ', ' ', ' ', ' ', ' '}; break;
    case EdgeLineType::Single: edge = {byte(218), byte(191), byte(192), byte(217), byte(179), byte(196)}; break;
    case EdgeLineType::Double: edge = {byte(201), byte(187), byte(200), byte(188), byte(186), byte(205)}; break;
    default: fault(console, "Error: Windows - Edge line type incorrect");
  }

  showCursor(screen, false);
  const std::string horizontal(width + 2, edge.horizontal);
  setColours(screen, window.frameFg, window.frameBg);
  putText(screen, window.top, window.left, edge.topLeft + horizontal + edge.topRight);
  for (int i = 1; i <= static_cast<int>(items.size()); ++i) {
    setColours(screen, window.frameFg, window.frameBg);
    const int row = window.top + i;
    putText(screen, row, window.left, std::string(1, edge.vertical));
    setColours(screen, window.textFg, window.textBg);
    const std::string item = fittedTo(items[static_cast<std::size_t>(i - 1)], width);
    putText(screen, row, window.left + 1, " " + item + " ");
    setColours(screen, window.frameFg, window.frameBg);
    putText(screen, row, static_cast<int>(right), std::string(1, edge.vertical));
  }
  putText(screen, static_cast<int>(bottom), window.left, edge.bottomLeft + horizontal + edge.bottomRight);
  if (!title.empty()) {
    setColours(screen, window.titleFg, window.titleBg);
    writeCentred(screen, window.top, window.left, static_cast<int>(right), title);
  }
  if (!footer.empty()) {
    setColours(screen, window.footerFg, window.footerBg);
    writeCentred(screen, static_cast<int>(bottom), window.left, static_cast<int>(right), footer);
  }

  if (window.mode == MenuMode::WaitForKey) {
    int key = 0;
    while (key == 0) key = pollKey(console);
    window.selection = static_cast<std::int16_t>(key);
  } else if (window.mode == MenuMode::Choose) {
    choose(console, window, items, width);
  } else {
    window.selection = 0;
  }

  locate(screen, startRow, startColumn);
  showCursor(screen, false);
}

}  // namespace merlix
