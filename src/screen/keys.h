#pragma once
// Key codes and the two key readers every screen uses.
#include "platform/terminal.h"

namespace merlix {

namespace key {
constexpr int kBackspace = 8;
constexpr int kTab = 9;
constexpr int kEnter = 13;
constexpr int kEscape = 27;
constexpr int kShiftTab = 15 * 256;
constexpr int kF1 = 59 * 256;
constexpr int kF2 = 60 * 256;
constexpr int kF3 = 61 * 256;
constexpr int kHome = 71 * 256;
constexpr int kUp = 72 * 256;
constexpr int kPageUp = 73 * 256;
constexpr int kLeft = 75 * 256;
constexpr int kRight = 77 * 256;
constexpr int kEnd = 79 * 256;
constexpr int kDown = 80 * 256;
constexpr int kPageDown = 81 * 256;
constexpr int kInsert = 82 * 256;
constexpr int kDelete = 83 * 256;
}  // namespace key

// The next waiting key, or 0 at once when none is waiting. Shows the screen first.
int pollKey(Console& console);
// Waits for a key and gives its code; never 0. Shows the screen first.
int waitKey(Console& console);

}  // namespace merlix
