#pragma once
// The rows that worksheets have put on the screen since the shell last paused, so that the
// pause can show a worksheet longer than the screen from its start. The Screen target adds
// each row as it is completed, in the colours it was written in; the shell owns the store,
// reads it at the pause and empties it. Only the newest kKeptScreenRows rows are kept.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace merlix {

constexpr std::size_t kKeptScreenRows = 100000;

struct ScreenRow {
  std::string text;  // at most one screen row of characters
  std::uint8_t fg = 7;
  std::uint8_t bg = 1;
};

struct ScreenLines {
  std::deque<ScreenRow> rows;
};

// Adds a row; the oldest goes once more than kKeptScreenRows are kept.
void keepRow(ScreenLines& lines, ScreenRow row);

}  // namespace merlix
