#include "platform/line_input.h"

#include <optional>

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
  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
  }
  std::int64_t value = 0;
  for (char ch : text) {
    value = value * 10 + (ch - '0');
    if (value > 2147483648LL) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > 2147483647LL) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::string readLine(Console& console, std::size_t maxLength) {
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
  newLine(screen);
  return line;
}

std::int32_t readNumber(Console& console, std::string_view question) {
  for (;;) {
    writeText(console.screen, question);
    writeText(console.screen, "? ");
    if (auto value = parseNumber(readLine(console))) return *value;
    writeLine(console.screen, "Redo from start");
  }
}

}  // namespace merlix
