/*
 * Turns text into GEDCOM lines: converts it to UTF-8 with each @ doubled, splits long text into
 * pieces and writes head, value and CR LF within the line limit. gedcomPieces measures with
 * encodedWidth what appendGedcomText will later produce, so the two must agree on every byte.
 */
#include "worksheet/gedcom_lines.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/text_encoding.h"

namespace merlix {
namespace {

// The bytes a code page 437 character takes in a value.
std::size_t encodedWidth(unsigned char byte) {
  if (byte == '@') return 2;
  if (byte >= 32 && byte < 127) return 1;
  const char32_t glyph = cp437ToUnicode(byte);
  return glyph < 0x80 ? 1 : glyph < 0x800 ? 2 : 3;
}

}  // namespace

void appendGedcomText(std::string& out, std::string_view cp437) {
  for (const char c : cp437) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte < 127) {
      out += c;
      if (c == '@') out += '@';
    } else {
      appendUtf8(out, cp437ToUnicode(byte));
    }
  }
}

std::string gedcomText(std::string_view cp437) {
  std::string out;
  appendGedcomText(out, cp437);
  return out;
}

// Bytes from 128 up pass unchanged, so the text must already be UTF-8. The cast keeps them from
// counting as negative, and being dropped, where char is signed.
std::string gedcomHostText(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 32 || c == 127) continue;
    out += c;
    if (c == '@') out += '@';
  }
  return out;
}

void writeGedcomLine(OutputBuffer& out, std::string_view head, std::string_view value) {
  if (!value.empty()) {
    // Room left after the head, a space and CR LF; the inner minimum keeps the unsigned
    // subtraction from wrapping.
    std::size_t room = kGedcomLineBytes - 2 - std::min(head.size() + 1, kGedcomLineBytes - 2);
    if (value.size() > room) {
      // Back to the start of a character, and never between the two halves of "@@".
      while (room > 0 && (static_cast<unsigned char>(value[room]) & 0xC0) == 0x80) --room;
      std::size_t ats = 0;
      while (ats < room && value[room - 1 - ats] == '@') ++ats;
      // An odd run of @ before the cut means its last one is half a pair: of "@@@" two stay.
      if (ats % 2 == 1) --room;
      value = value.substr(0, room);
    }
  }
  bufferBytes(out, head);
  if (!value.empty()) {
    bufferBytes(out, " ");
    bufferBytes(out, value);
  }
  bufferBytes(out, "\r\n");
}

// Cuts where neither neighbour is a space: "ab cd" with most 3 gives "a", "b c", "d". The pieces
// are views into the caller's text.
std::vector<std::string_view> gedcomPieces(std::string_view cp437, std::size_t most) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (true) {
    std::size_t end = start;
    std::size_t bytes = 0;
    while (end < cp437.size() && bytes + encodedWidth(static_cast<unsigned char>(cp437[end])) <= most)
      bytes += encodedWidth(static_cast<unsigned char>(cp437[end++]));
    if (end == cp437.size()) {
      pieces.push_back(cp437.substr(start));
      return pieces;
    }
    if (end == start) ++end;  // a piece holds one character at least
    std::size_t cut = end;
    while (cut > start + 1 && (cp437[cut - 1] == ' ' || cp437[cut] == ' ')) --cut;
    // No such place was found, as in a run of spaces, so the full piece is taken.
    if (cut == start + 1 && (cp437[cut - 1] == ' ' || cp437[cut] == ' ')) cut = end;
    pieces.push_back(cp437.substr(start, cut - start));
    start = cut;
  }
}

}  // namespace merlix
