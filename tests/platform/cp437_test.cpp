/*
 * Checks the code page 437 tables in both directions. Chosen glyphs are compared with their
 * Unicode and ASCII forms, then the whole byte range is swept for control characters. Last, bytes
 * go to Unicode and back, which works only if no two of them share a code point.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace merlix {
namespace {

struct GlyphCase {
  int byte;
  char32_t unicode;
  char ascii;
};

const GlyphCase kGlyphs[] = {
    {0, U' ', ' '},        {1, U'\u263A', '?'},   {7, U'\u2022', '.'},   {10, U'\u25D9', '?'},  {13, U'\u266A', '?'},
    {17, U'\u25C4', '<'},  {24, U'\u2191', '^'},  {25, U'\u2193', 'v'},  {27, U'\u2190', '<'},  {31, U'\u25BC', '?'},
    {65, U'A', 'A'},       {126, U'~', '~'},      {127, U'\u2302', '?'}, {129, U'\u00FC', 'u'}, {130, U'\u00E9', 'e'},
    {154, U'\u00DC', 'U'}, {176, U'\u2591', '#'}, {178, U'\u2593', '#'}, {179, U'\u2502', '|'}, {186, U'\u2551', '|'},
    {187, U'\u2557', '+'}, {188, U'\u255D', '+'}, {191, U'\u2510', '+'}, {192, U'\u2514', '+'}, {196, U'\u2500', '-'},
    {200, U'\u255A', '+'}, {201, U'\u2554', '+'}, {205, U'\u2550', '-'}, {217, U'\u2518', '+'}, {218, U'\u250C', '+'},
    {219, U'\u2588', '#'}, {225, U'\u00DF', 'B'}, {255, U'\u00A0', ' '},
};

TEST(Cp437, GlyphsAndAsciiStandIns) {
  for (const GlyphCase& c : kGlyphs) {
    EXPECT_EQ(cp437ToUnicode(static_cast<std::uint8_t>(c.byte)), c.unicode) << c.byte;
    EXPECT_EQ(cp437ToAscii(static_cast<std::uint8_t>(c.byte)), c.ascii) << c.byte;
  }
}

TEST(Cp437, NoByteBecomesAControlCharacter) {
  for (int b = 0; b < 256; ++b) {
    // Ruled out are 0x00 to 0x1F, 0x7F and 0x80 to 0x9F; 0xA0, the glyph of byte 255, is just past
    // the last range and passes.
    char32_t u = cp437ToUnicode(static_cast<std::uint8_t>(b));
    EXPECT_TRUE(u >= 0x20 && u != 0x7F && !(u >= 0x80 && u < 0xA0)) << b;
    char a = cp437ToAscii(static_cast<std::uint8_t>(b));
    EXPECT_TRUE(a >= 32 && a < 127) << b;
  }
}

TEST(Cp437, UnicodeBackToBytes) {
  // Byte 0 is left out: it shows as a space, and a space goes back to 32.
  for (int b = 1; b < 256; ++b) {
    // An empty result equals no number, so a glyph without a way back fails too.
    EXPECT_EQ(unicodeToCp437(cp437ToUnicode(static_cast<std::uint8_t>(b))), b) << b;
  }
  EXPECT_EQ(unicodeToCp437(U'\u00FC'), 129);
  EXPECT_EQ(unicodeToCp437(U'\u00E9'), 130);
  EXPECT_EQ(unicodeToCp437(U'\u20AC'), std::nullopt);  // the euro sign is not in the code page
  EXPECT_EQ(unicodeToCp437(U'\u00C0'), std::nullopt);
}

}  // namespace
}  // namespace merlix
