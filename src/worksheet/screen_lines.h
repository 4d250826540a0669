#pragma once
// The rows that worksheets have put on the screen since the shell last paused, so that the
// pause can show a worksheet longer than the screen from its start. The Screen target adds
// each row as it is completed, in the colours it was written in; the shell owns the store,
// reads it at the pause and empties it. Only the newest kKeptScreenRows rows are kept. A row
// that begins a line naming a relative by record number carries that number and where the
// name stands, so that the pause can offer the relative without reading the text back.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace merlix {

constexpr std::size_t kKeptScreenRows = 100000;

// The person a line names: the RIN, and the name as the line writes it from a 0-based column.
struct NamedPerson {
  std::int32_t rin = 0;  // 0: the line names no one
  std::size_t nameColumn = 0;
  std::string name;
};

struct ScreenRow {
  std::string text;  // at most one screen row of characters
  std::uint8_t fg = 7;
  std::uint8_t bg = 1;
  NamedPerson person{};
};

struct ScreenLines {
  std::deque<ScreenRow> rows;
};

// Adds a row; the oldest goes once more than kKeptScreenRows are kept.
void keepRow(ScreenLines& lines, ScreenRow row);

}  // namespace merlix
