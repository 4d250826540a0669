#include "platform/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace merlix {
namespace {

std::string allBytes() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

struct Utf8Case {
  int byte;
  const char* utf8;
};

// Pictures of control bytes, letters, boxes and blocks, and the two blanks of the table.
const Utf8Case kUtf8[] = {
    {0, " "},        {1, "\u263A"},   {9, "\u25CB"},   {10, "\u25D9"},  {12, "\u2640"},  {13, "\u266A"},
    {15, "\u263C"},  {18, "\u2195"},  {27, "\u2190"},  {31, "\u25BC"},  {65, "A"},       {127, "\u2302"},
    {128, "\u00C7"}, {130, "\u00E9"}, {154, "\u00DC"}, {158, "\u20A7"}, {196, "\u2500"}, {201, "\u2554"},
    {219, "\u2588"}, {225, "\u00DF"}, {255, "\u00A0"},
};

TEST(TextEncoding, EachByteBecomesTheCharacterTheScreenShows) {
  for (const Utf8Case& c : kUtf8) {
    std::string byte(1, static_cast<char>(c.byte));
    EXPECT_EQ(cp437ToUtf8(byte), c.utf8) << c.byte;
    EXPECT_EQ(glyphsToUtf8(byte), c.utf8) << c.byte;
  }
}

TEST(TextEncoding, AnAccentedNameReadsInUtf8) {
  // J\x81rgen M\x9aLLER as the database holds it.
  EXPECT_EQ(cp437ToUtf8("J\x81rgen M\x9aLLER\r\n"), "J\u00FCrgen M\u00DCLLER\r\n");
}

// Only a CR LF pair is a line end; a lone CR or LF, or the pair the wrong way round, is data.
TEST(TextEncoding, OnlyTheLineEndPairStays) {
  const std::string text = "a\r\nb\rc\nd\n\re\r\r\n";
  EXPECT_EQ(cp437ToUtf8(text), "a\r\nb\u266Ac\u25D9d\u25D9\u266Ae\u266A\r\n");
  EXPECT_EQ(glyphsToUtf8("\r\n"), "\u266A\u25D9");
}

// Whatever the data holds, the UTF-8 form gives an editor or a terminal no control byte, in
// particular no escape (27) that would start a terminal command.
TEST(TextEncoding, NoControlByteSurvivesButTheLineEnds) {
  for (unsigned char byte : cp437ToUtf8(allBytes())) EXPECT_FALSE(byte < 32 || byte == 127) << static_cast<int>(byte);
  EXPECT_EQ(cp437ToUtf8("\x1b[2J"), "\u2190[2J");
}

// The UTF-8 form holds one whole character for each byte, so it decodes back to the bytes.
TEST(TextEncoding, Utf8FormIsOneCharacterPerByte) {
  std::string utf8 = glyphsToUtf8(allBytes());
  std::size_t characters = 0;
  for (unsigned char unit : utf8) characters += (unit & 0xC0) != 0x80;
  EXPECT_EQ(characters, 256u);
  EXPECT_EQ(glyphsToUtf8(allBytes()), cp437ToUtf8(allBytes()));  // no CR LF pair in the bytes
}

TEST(TextEncoding, Utf8OfEachLength) {
  struct Case {
    char32_t code;
    const char* utf8;
  } cases[] = {{U'A', "A"}, {0xE9, "\xC3\xA9"}, {0x2588, "\xE2\x96\x88"}, {0x1F600, "\xF0\x9F\x98\x80"}};
  for (const Case& c : cases) {
    std::string out;
    appendUtf8(out, c.code);
    EXPECT_EQ(out, c.utf8) << static_cast<unsigned>(c.code);
  }
}

}  // namespace
}  // namespace merlix
