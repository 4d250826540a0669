#pragma once
// Code page 437, the character set of the screen and of the database texts, mapped to the
// glyphs a Unicode terminal shows and to plain ASCII look-alikes for one that cannot.
#include <cstdint>
#include <optional>

namespace merlix {

// The Unicode glyph of a byte; 0 shows as a blank and 1..31 and 127 as their CP437 pictures,
// so no byte ever reaches a terminal as a control character.
char32_t cp437ToUnicode(std::uint8_t byte);
// A printable ASCII character (32..126) that stands in for the byte: boxes as + - |, shades
// as #, accented letters as their base letter, anything else as a blank or ?.
char cp437ToAscii(std::uint8_t byte);
// The byte whose glyph is the code point (128..255 and the pictures of 1..31 and 127 included);
// nothing when code page 437 has no such character.
std::optional<std::uint8_t> unicodeToCp437(char32_t codePoint);

}  // namespace merlix
