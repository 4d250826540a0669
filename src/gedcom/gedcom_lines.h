#pragma once
// The lines of a GEDCOM file: "LEVEL TAG VALUE" with CR LF, in UTF-8, at most 255 bytes with
// the line end. Values from the database are code page 437 bytes, each written as the
// character the screen shows for it; an '@' in a value is doubled, since a single one opens a
// cross-reference. A line is put together in a GedcomLine (no allocation) and goes to the
// buffer in one piece.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/decimal_number.h"
#include "platform/output_buffer.h"
#include "platform/short_text.h"

namespace merlix {

constexpr std::size_t kGedcomLineBytes = 255;
// The longest piece of a notes line on one NOTE, CONT or CONC line.
constexpr std::size_t kGedcomNotePiece = 200;

// One line being put together: the head ("1 NAME"), then the value. Room for more than a line
// may hold, so that the cut at 255 bytes sees the character that follows it; what does not fit
// is dropped. The line is built in place in the output block while the block has room for it,
// else in `spare` (so the blocks stay 64 KiB each). Nothing else goes to the buffer until the
// line ends.
struct GedcomLine {
  static constexpr std::size_t kRoom = 2 * kGedcomLineBytes;
  std::array<char, kRoom + 2> spare;  // with the CR LF
  char* bytes = nullptr;
  std::size_t size = 0;
  std::size_t valueStart = 0;  // where the value begins, after the head and its blank
};

// Starts a line with head (short: a level, a cross-reference, a tag).
void startGedcomLine(OutputBuffer& out, GedcomLine& line, std::string_view head);
// Starts the line again with another head, dropping what it had.
void restartGedcomLine(GedcomLine& line, std::string_view head);
// Adds bytes that are a GEDCOM value already.
void addGedcomValue(GedcomLine& line, std::string_view value);
// Adds code page 437 text as a value.
void addGedcomText(GedcomLine& line, std::string_view cp437);
// Adds the text from `from` up to the first byte 0 or 1 (or `end`) as addGedcomText adds it:
// where that byte is.
const char* addGedcomTextToBreak(GedcomLine& line, const char* from, const char* end);
void addGedcomNumber(GedcomLine& line, std::uint32_t number);
// Ends the line with CR LF and hands it to the buffer. A line that would pass 255 bytes (CR LF
// included) is cut at the last whole character before; a line without value has no blank.
void endGedcomLine(OutputBuffer& out, GedcomLine& line);

// Inline, since every line of the file takes them several times.
inline void restartGedcomLine(GedcomLine& line, std::string_view head) {
  const std::size_t size = std::min(head.size(), kGedcomLineBytes - 1);
  char* const bytes = line.bytes;
  line.size = line.valueStart = size + 1;
  std::memcpy(bytes, head.data(), size);
  bytes[size] = ' ';
}

inline void startGedcomLine(OutputBuffer& out, GedcomLine& line, std::string_view head) {
  const bool room = out.block && kOutputBlock - out.used > GedcomLine::kRoom + 2;
  line.bytes = room ? out.block.get() + out.used : line.spare.data();
  restartGedcomLine(line, head);
}

inline void addGedcomValue(GedcomLine& line, std::string_view value) {
  const std::size_t size = std::min(value.size(), GedcomLine::kRoom - line.size);
  if (size == 0) return;  // an empty view may have no bytes at all to copy from
  // The size is kept apart: a store through the bytes could be one to it.
  const std::size_t at = line.size;
  copyShort(line.bytes + at, value.data(), size);
  line.size = at + size;
}

inline void addGedcomNumber(GedcomLine& line, std::uint32_t number) {
  const std::size_t at = line.size;
  if (at + 10 <= GedcomLine::kRoom) {  // room for any number: written in place
    line.size = at + writeDecimal(line.bytes + at, number);
    return;
  }
  char digits[10];
  const std::size_t count = writeDecimal(digits, number);
  if (at + count > GedcomLine::kRoom) return;
  std::memcpy(line.bytes + at, digits, count);
  line.size = at + count;
}

// startGedcomLine for a head written in the code: its bytes are copied in a few stores.
template <std::size_t N>
inline void startGedcomLine(OutputBuffer& out, GedcomLine& line, const char (&head)[N]) {
  static_assert(N >= 2 && N <= 16, "a head is a level and a tag");
  const bool room = out.block && kOutputBlock - out.used > GedcomLine::kRoom + 2;
  char* const bytes = room ? out.block.get() + out.used : line.spare.data();
  line.bytes = bytes;
  line.size = line.valueStart = N;
  std::memcpy(bytes, head, N - 1);
  bytes[N - 1] = ' ';
}

// endGedcomLine for a line that may be too long, or was put together in `spare`.
void endLongGedcomLine(OutputBuffer& out, GedcomLine& line);

inline void endGedcomLine(OutputBuffer& out, GedcomLine& line) {
  std::size_t size = line.size;
  char* const bytes = line.bytes;
  if (size + 2 > kGedcomLineBytes || bytes == line.spare.data()) return endLongGedcomLine(out, line);
  if (size == line.valueStart) --size;  // no value, no blank
  std::memcpy(bytes + size, "\r\n", 2);
  out.used += size + 2;
}

// Code page 437 text as a GEDCOM value.
void appendGedcomText(std::string& out, std::string_view cp437);
std::string gedcomText(std::string_view cp437);
// Text of the host (a login name, a file name; meant to be UTF-8) as a value: '@' doubled,
// control bytes left out, and bytes that form no UTF-8 character each run of them as U+FFFD.
std::string gedcomHostText(std::string_view text);

// Writes head, a blank and value (already a GEDCOM value) unless it is empty, and CR LF, cut as
// endGedcomLine cuts.
inline void writeGedcomLine(OutputBuffer& out, std::string_view head, std::string_view value = {}) {
  GedcomLine line;
  startGedcomLine(out, line, head);
  addGedcomValue(line, value);
  endGedcomLine(out, line);
}
template <std::size_t N>
inline void writeGedcomLine(OutputBuffer& out, const char (&head)[N], std::string_view value = {}) {
  GedcomLine line;
  startGedcomLine(out, line, head);
  addGedcomValue(line, value);
  endGedcomLine(out, line);
}

// A code page 437 line cut into pieces of at most `most` bytes once written: where it can,
// between two characters that are not blanks, so that no reader loses a blank at a join.
// GRAMPS puts a blank after a value of exactly four characters that a CONC continues: no cut
// leaves the value at four characters, counting the `before` characters it had already (the
// cut moves by one where it can).
std::vector<std::string_view> gedcomPieces(std::string_view cp437, std::size_t most = kGedcomNotePiece,
                                           std::size_t before = 0);

}  // namespace merlix
