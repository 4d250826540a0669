/*
 * Edits a line of text in place on the console, and separately reads a number of up to three
 * digits. The line editor takes the cursor's position on entry as the start of the field and
 * redraws the whole text before each key. A key then either ends the edit with an exit code or
 * changes the text, the position or the insert mode. The caller's string is itself the working
 * copy.
 */
#include "screen/field_entry.h"

#include <algorithm>

#include "platform/ascii_text.h"
#include "platform/key_codes.h"
#include "screen/keys.h"

namespace merlix {
namespace {

void errorTone(Console& console) { console.terminal.tone(999, 1); }

// The exit code of a key that ends the edit, or nothing.
bool endingKey(int key, int& exitCode) {
  switch (key) {
    case key::kEnter:
    case key::kTab: exitCode = field_exit::kNext; return true;
    case key::kUp: exitCode = field_exit::kUp; return true;
    case key::kDown: exitCode = field_exit::kDown; return true;
    case key::kShiftTab: exitCode = field_exit::kPrevious; return true;
    case key::kF1: exitCode = field_exit::kSearch; return true;
    case key::kF2: exitCode = field_exit::kQuit; return true;
    default: return false;
  }
}

void typeCharacter(Console& console, std::string& text, std::size_t& position, bool insert, char ch, int maxLength) {
  if (insert) {
    text.insert(text.begin() + static_cast<std::ptrdiff_t>(position), ch);
    std::size_t limit = static_cast<std::size_t>(std::max(maxLength, 0));
    // A full field loses its last character: with maxLength 3, X typed at position 1 of ABC gives
    // AXBC, cut to AXB.
    if (text.size() > limit) text.resize(limit);
  } else if (position < text.size()) {
    text[position] = ch;
  }
  // At the end of the text the character was not taken: overtyping has nothing there to replace,
  // and an insert into a full field was cut off again.
  if (position < text.size()) {
    ++position;
  } else {
    errorTone(console);
  }
}

}  // namespace

int editLine(Console& console, std::string& fieldText, int maxLength, EscapeKey escape) {
  TextScreen& screen = console.screen;
  const int startRow = screen.row;
  const int startColumn = screen.column;
  const std::string startingText = fieldText;
  std::size_t position = 0;
  bool insert = true;
  // The most characters the field has shown, so Escape can blank what the edit added.
  std::size_t shownLength = fieldText.size();
  int exitCode = field_exit::kNext;

  for (;;) {
    showCursor(screen, false);
    writeAt(screen, startRow, startColumn, fieldText);
    shownLength = std::max(shownLength, fieldText.size());
    locate(screen, startRow, startColumn + static_cast<int>(position));
    setCursorShape(screen, insert ? CursorShape::Underline : CursorShape::Block);
    showCursor(screen, true);

    int key = waitKey(console);
    if (endingKey(key, exitCode)) break;
    switch (key) {
      case key::kInsert: insert = !insert; break;
      case key::kBackspace:
        if (position > 0) {
          fieldText.erase(position - 1, 1);
          // The blank keeps the length, so the next redraw covers the cell the text moved out of.
          fieldText.push_back(' ');
          --position;
        }
        break;
      case key::kLeft:
        if (position > 0) --position;
        break;
      case key::kRight:
        if (position + 1 < fieldText.size()) ++position;
        break;
      case key::kHome: position = 0; break;
      case key::kEnd: position = fieldText.empty() ? 0 : fieldText.size() - 1; break;
      case key::kEscape:
        fieldText = startingText;
        // If Ann had grown to Annie, shownLength is 5 and two blanks cover the cells that
        // redrawing Ann would leave standing.
        if (shownLength > fieldText.size()) {
          showCursor(screen, false);
          writeAt(screen, startRow, startColumn + static_cast<int>(fieldText.size()),
                  std::string(shownLength - fieldText.size(), ' '));
        }
        shownLength = fieldText.size();
        position = 0;
        insert = true;
        if (escape == EscapeKey::LeavesEdit) exitCode = field_exit::kEscaped;
        break;
      default:
        if (key >= 32 && key <= 255) {
          typeCharacter(console, fieldText, position, insert, static_cast<char>(key), maxLength);
        } else {
          errorTone(console);
        }
        break;
    }
    // Leaving here skips the redraw at the top of the loop, so the restored text is written first.
    if (exitCode == field_exit::kEscaped) {
      writeAt(screen, startRow, startColumn, fieldText);
      break;
    }
  }

  // Drops the blanks Backspace added, and also those the text came with, even after Escape.
  fieldText = withoutTrailingBlanks(fieldText);
  return exitCode;
}

// The third digit ends the entry without Enter, and a digit once typed cannot be taken back.
std::string enterDigits(Console& console) {
  std::string digits;
  while (digits.size() < 3) {
    int key = waitKey(console);
    if (key == key::kEnter) break;
    if (key >= '0' && key <= '9') {
      digits.push_back(static_cast<char>(key));
      writeText(console.screen, digits.substr(digits.size() - 1));
    } else {
      console.terminal.bell();
    }
  }
  // Pads on the left, so 7 becomes 007; Enter alone gives an empty string.
  if (!digits.empty()) digits.insert(0, 3 - digits.size(), '0');
  return digits;
}

}  // namespace merlix
