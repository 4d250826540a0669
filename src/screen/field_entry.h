#pragma once
// The one-line field editor and the three-digit entry.
#include <string>

#include "platform/terminal.h"

namespace merlix {

// exitCode values of editLine.
namespace field_exit {
constexpr int kNext = 0;       // Enter or Tab
constexpr int kUp = 1;         // Up arrow
constexpr int kDown = -1;      // Down arrow
constexpr int kPrevious = -2;  // Shift+Tab
constexpr int kSearch = 100;   // F1
constexpr int kQuit = -100;    // F2
constexpr int kEscaped = -3;   // Escape, where it leaves the edit
}  // namespace field_exit

// What Escape does in editLine.
enum class EscapeKey { RestoresText, LeavesEdit };

// Edits fieldText in place at the cursor; returns the exit code. The text comes back without
// trailing blanks. Escape puts back the text as it was; with LeavesEdit it also ends the edit
// (kEscaped), as a one-line prompt wants.
int editLine(Console& console, std::string& fieldText, int maxLength, EscapeKey escape = EscapeKey::RestoresText);
// Up to three digits at the cursor: "" (Enter at once) or exactly three digits.
std::string enterDigits(Console& console);

}  // namespace merlix
