/*
 * Runs the ASCII text helpers over tables that pair an input with its exact result. Upper-casing
 * and the comparison that ignores case share one table, so the two must agree on which bytes count
 * as letters. Trimming and signed number formatting have tables of their own.
 */
#include "platform/ascii_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace merlix {
namespace {

TEST(AsciiText, OnlyTheLettersAToZHaveAnUpperCase) {
  struct Case {
    std::string_view text;
    std::string_view upper;
  };
  const Case cases[] = {
      {"smith", "SMITH"},
      {"McDonald-o'Neil 1890", "MCDONALD-O'NEIL 1890"},
      {"`az{", "`AZ{"},                          // the neighbours of a and z stay
      {"\x81\x82\xE1\xFF", "\x81\x82\xE1\xFF"},  // code page 437 letters stay as they are
      {"m\xFCller", "M\xFCLLER"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(upperAscii(c.text), c.upper) << c.text;
    EXPECT_TRUE(sameIgnoringCase(c.text, c.upper)) << c.text;
  }
  // The counter is an int because a char could not reach 256 and the loop would not end.
  for (int byte = 128; byte < 256; ++byte)
    EXPECT_EQ(upperAscii(static_cast<char>(byte)), static_cast<char>(byte)) << byte;
  EXPECT_FALSE(sameIgnoringCase("\x81", "\x9A"));  // u and U with diaeresis are different bytes
  EXPECT_FALSE(sameIgnoringCase("SMITH", "SMITHS"));
  // These two differ only by 0x20 (0x60 and 0x40), as a letter's two cases do, so a comparison
  // that just masks that bit would fail here.
  EXPECT_FALSE(sameIgnoringCase("`", "@"));
}

TEST(AsciiText, TrailingBlanksGoLeadingOnesStay) {
  struct Case {
    std::string_view text;
    std::string_view trimmed;
  };
  const Case cases[] = {
      {"SMITH   ", "SMITH"}, {"  SMITH  ", "  SMITH"}, {"A B ", "A B"}, {"     ", ""}, {" ", ""}, {"", ""},
      {"X\t", "X\t"},  // only blanks are trimmed
  };
  // The quotes make trailing blanks visible in a failure message.
  for (const Case& c : cases) EXPECT_EQ(withoutTrailingBlanks(c.text), c.trimmed) << '"' << c.text << '"';
}

TEST(AsciiText, NumbersHaveASignPosition) {
  struct Case {
    std::int64_t value;
    std::string_view digits;
  };
  // The smallest 64-bit value has no positive counterpart, so a formatter that negates first would
  // overflow on it.
  const Case cases[] = {
      {0, " 0"},
      {15, " 15"},
      {-3, "-3"},
      {-1234, "-1234"},
      {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
      {std::numeric_limits<std::int64_t>::max(), " 9223372036854775807"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(signedDigits(c.value), c.digits) << c.value;
    EXPECT_EQ(signedNumberText(c.value), std::string(c.digits) + " ") << c.value;
  }
}

}  // namespace
}  // namespace merlix
