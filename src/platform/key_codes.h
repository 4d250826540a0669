#pragma once
// The program's key codes, whatever the terminal underneath reports: a key that gives a
// character has that character's code (1..255, code page 437 above 127); an extended key
// (arrows, function keys, Home, Insert ...) has its PC scan code times 256. 0 means that no
// key is waiting.
namespace merlix::key {

constexpr int kNone = 0;

constexpr int kBackspace = 8;
constexpr int kTab = 9;
constexpr int kEnter = 13;
constexpr int kEscape = 27;

constexpr int kShiftTab = 15 * 256;
constexpr int kF1 = 59 * 256;
constexpr int kF2 = 60 * 256;
constexpr int kF3 = 61 * 256;
constexpr int kF4 = 62 * 256;
constexpr int kF5 = 63 * 256;
constexpr int kF6 = 64 * 256;
constexpr int kF7 = 65 * 256;
constexpr int kF8 = 66 * 256;
constexpr int kF9 = 67 * 256;
constexpr int kF10 = 68 * 256;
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

// A key the terminal reported that no key above stands for (an unknown escape sequence, Alt
// with a key, a character outside code page 437). Its scan code is one no screen acts on, so
// the screens answer it like any other key they do not handle.
constexpr int kUnknown = 0x7F * 256;

}  // namespace merlix::key
