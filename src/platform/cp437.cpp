/*
 * Maps code page 437 bytes to Unicode glyphs through two tables, and derives the other two
 * conversions from them. cp437ToAscii looks at the glyph first and falls back on the byte value
 * for letters and a few signs, while unicodeToCp437 searches the same tables backwards. A change
 * to a table entry therefore affects all three functions.
 */
#include "platform/cp437.h"

#include <array>

namespace merlix {
namespace {

// Glyphs of 0..31 and 127..255; 32..126 are ASCII.
constexpr std::array<char32_t, 32> kLow{0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
                                        0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
                                        0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
                                        0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

// The index is the byte less 127: byte 127 is entry 0 and byte 130 is entry 3, 0x00E9.
constexpr std::array<char32_t, 129> kHigh{
    0x2302,                                                          // 127
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 128
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 136
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 144
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 152
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 160
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 168
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 176
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 184
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 192
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 200
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 208
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 216
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 224
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // 232
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 240
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // 248
};

}  // namespace

char32_t cp437ToUnicode(std::uint8_t byte) {
  if (byte < 32) return kLow[byte];
  if (byte < 127) return byte;
  return kHigh[byte - 127];
}

// The tests run from exact glyphs to ranges to byte values, and the first match decides. Byte 0
// has the glyph of a blank and so gives a blank, not a question mark.
char cp437ToAscii(std::uint8_t byte) {
  if (byte >= 32 && byte < 127) return static_cast<char>(byte);
  char32_t glyph = cp437ToUnicode(byte);
  switch (glyph) {
    case 0x2191: return '^';
    case 0x2193: return 'v';
    case 0x2192:
    case 0x25BA:
    case 0x25B6: return '>';
    case 0x2190:
    case 0x25C4: return '<';
    case 0x2022:
    case 0x00B7:
    case 0x2219: return '.';
    case 0x00A0:
    case 0x0020: return ' ';
    default: break;
  }
  // Bytes 196 and 205, the single and double horizontal lines, give '-'; 179 and 186 give '|'. A
  // corner such as 218 (0x250C) gives '+', as do the mixed single and double junctions.
  if (glyph >= 0x2500 && glyph <= 0x257F) {
    // Box drawing: horizontal lines, vertical lines, and every corner or junction.
    if (glyph == 0x2500 || glyph == 0x2550) return '-';
    if (glyph == 0x2502 || glyph == 0x2551) return '|';
    return '+';
  }
  if (glyph >= 0x2580 && glyph <= 0x2593) return '#';  // blocks and shades
  if (byte >= 128) {
    static constexpr char kLetters[] =
        "CueaaaaceeeiiiAA"  // 128..143
        "EaAooouuyOUcLYPf"  // 144..159
        "aiounNao?";        // 160..168
    // The string has one character for each byte from 128 to 168, so its length and this limit
    // must change together. Byte 130 takes index 2, an 'e'.
    if (byte <= 168) return kLetters[byte - 128];
    // Signs picked for their likeness: sharp s, micro, plus-minus, division, almost equal, degree
    // and superscript two. Bytes not matched by now end as '?'.
    if (byte == 225) return 'B';
    if (byte == 230) return 'u';
    if (byte == 241) return '+';
    if (byte == 246) return '/';
    if (byte == 247) return '=';
    if (byte == 248) return 'o';
    if (byte == 253) return '2';
  }
  return '?';
}

// A blank returns 32 here, so byte 0, which shares its glyph, is never the answer. Control code
// points such as 10 or 127 are in neither table and give nullopt.
std::optional<std::uint8_t> unicodeToCp437(char32_t codePoint) {
  if (codePoint >= 32 && codePoint < 127) return static_cast<std::uint8_t>(codePoint);
  for (int b = 1; b < 32; ++b) {
    if (kLow[static_cast<std::size_t>(b)] == codePoint) return static_cast<std::uint8_t>(b);
  }
  // The counter is an int because an 8-bit one would wrap to 0 before reaching 256 and the loop
  // would not end.
  for (int b = 127; b < 256; ++b) {
    if (kHigh[static_cast<std::size_t>(b - 127)] == codePoint) return static_cast<std::uint8_t>(b);
  }
  return std::nullopt;
}

}  // namespace merlix
