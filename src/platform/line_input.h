#pragma once
// The console's free-text prompts: a line typed with echo at the cursor, and a number asked
// for with "? " that repeats its question after "Redo from start".
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/terminal.h"

namespace merlix {

// Reads one line at the cursor with echo (Backspace edits, Enter ends), taken as typed.
std::string readLine(Console& console, std::size_t maxLength = 78);
// Writes question and "? " and reads a 32-bit number (blanks around it and a sign allowed; an
// empty answer is 0) on a screen that must stay as it is: the answer cannot run past the
// question's row, a refused answer shows "Redo from start" under the question in the alert
// colours (yellow on red) and the question is asked again at the same place with the old
// answer cleared. Once a number is given the row under the question is as it was, and the
// cursor stands at column 1 of that row; nothing scrolls.
std::int32_t askNumber(Console& console, std::string_view question);

}  // namespace merlix
