#include "platform/line_input.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/decimal_number.h"
#include "platform/key_codes.h"

namespace merlix {
namespace {

int waitForKey(Console& console) {
  console.terminal.present(console.screen);
  int key = 0;
  while (key == 0) key = console.terminal.readKey(true);
  return key;
}

// Steps the cursor back over the last echoed character, across a row boundary if the echo wrapped.
void stepBack(TextScreen& screen) {
  if (screen.column > 1) {
    --screen.column;
  } else if (screen.row > 1) {
    --screen.row;
    screen.column = kScreenColumns;
  }
}

// A decimal integer with an optional sign and blanks around it; nothing when the text is not
// one or does not fit in 32 bits. Blanks alone count as zero.
std::optional<std::int32_t> parseNumber(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return 0;
  std::size_t last = text.find_last_not_of(' ');
  text = text.substr(first, last - first + 1);
  const DecimalNumber number = readDecimal(text, std::int64_t{INT32_MAX} + 2, SignRule::OptionalSign);
  if (number.digits == 0 || number.length != text.size()) return std::nullopt;
  const std::int64_t value = number.negative ? -number.magnitude : number.magnitude;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

// The typed line, with the cursor left after it.
std::string readTyped(Console& console, std::size_t maxLength) {
  TextScreen& screen = console.screen;
  std::string line;
  showCursor(screen, true);
  for (;;) {
    int key = waitForKey(console);
    if (key == key::kEnter) break;
    if (key == key::kBackspace) {
      if (!line.empty()) {
        line.pop_back();
        stepBack(screen);
        const int row = screen.row;
        const int column = screen.column;
        writeText(screen, " ");
        locate(screen, row, column);
      }
    } else if (key >= 32 && key <= 255 && line.size() < maxLength) {
      line.push_back(static_cast<char>(key));
      writeText(screen, line.substr(line.size() - 1));
    }
  }
  showCursor(screen, false);
  return line;
}

std::array<Cell, kScreenColumns> rowCells(const TextScreen& screen, int row) {
  std::array<Cell, kScreenColumns> cells{};
  for (int column = 1; column <= kScreenColumns; ++column)
    cells[static_cast<std::size_t>(column - 1)] = cellAt(screen, row, column);
  return cells;
}

void putRowCells(TextScreen& screen, int row, const std::array<Cell, kScreenColumns>& cells) {
  std::copy(cells.begin(), cells.end(), screen.cells.begin() + static_cast<std::ptrdiff_t>(row - 1) * kScreenColumns);
}

}  // namespace

std::string readLine(Console& console, std::size_t maxLength) {
  std::string line = readTyped(console, maxLength);
  newLine(console.screen);
  return line;
}

std::int32_t askNumber(Console& console, std::string_view question) {
  TextScreen& screen = console.screen;
  const int row = screen.row;
  const int column = screen.column;
  const ColourPair colours{screen.fg, screen.bg};
  const int messageRow = row < kScreenRows ? row + 1 : row - 1;
  const std::array<Cell, kScreenColumns> questionRow = rowCells(screen, row);
  const std::array<Cell, kScreenColumns> under = rowCells(screen, messageRow);
  for (;;) {
    locate(screen, row, column);
    writeText(screen, question);
    writeText(screen, "? ");
    // The answer stays on the question's row, the cursor after it included.
    const int answerColumn = screen.row == row ? screen.column : kScreenColumns;
    const std::string typed = readTyped(console, static_cast<std::size_t>(std::max(0, kScreenColumns - answerColumn)));
    if (auto value = parseNumber(typed)) {
      putRowCells(screen, messageRow, under);
      locate(screen, messageRow, 1);
      return *value;
    }
    setColours(screen, kAlertColours);
    writeAt(screen, messageRow, column,
            std::string_view("Redo from start").substr(0, static_cast<std::size_t>(kScreenColumns - column)));
    setColours(screen, colours);
    // The old answer goes: its cells show what they showed before it was typed.
    for (std::size_t i = 0; i < typed.size(); ++i) {
      const std::size_t at = static_cast<std::size_t>(answerColumn - 1) + i;
      screen.cells[static_cast<std::size_t>((row - 1) * kScreenColumns) + at] = questionRow[at];
    }
  }
}

}  // namespace merlix
