/*
 * Checks both directions between numbers and decimal text: readDecimal takes a number off the
 * start of a string, and writeDecimal puts the digits of a 32-bit number into a buffer. Reading
 * runs over a table whose rows hold the text, the sign rule and the four expected results. Writing
 * is compared with std::to_string over a list of values.
 */
#include "platform/decimal_number.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace merlix {
namespace {

struct DecimalCase {
  const char* name;
  std::string text;
  SignRule sign;
  std::int64_t magnitude;
  bool negative;
  // Counts digits, leading zeros included, while length also counts the sign: "+007" gives 3 and
  // 4. Without a digit both are 0, yet "-x" still reports negative as true.
  std::size_t digits;
  std::size_t length;
};

std::ostream& operator<<(std::ostream& out, const DecimalCase& c) { return out << c.name; }

class ReadDecimalTest : public ::testing::TestWithParam<DecimalCase> {};

// The ceiling of every case is 1000: a longer run of digits stays at it.
TEST_P(ReadDecimalTest, ReadsTheSignAndDigitsAtTheStart) {
  const DecimalCase& c = GetParam();
  const DecimalNumber number = readDecimal(c.text, 1000, c.sign);
  EXPECT_EQ(number.magnitude, c.magnitude);
  EXPECT_EQ(number.negative, c.negative);
  EXPECT_EQ(number.digits, c.digits);
  EXPECT_EQ(number.length, c.length);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadDecimalTest,
    ::testing::Values(DecimalCase{"Empty", "", SignRule::OptionalSign, 0, false, 0, 0},
                      DecimalCase{"DigitsThenText", "42abc", SignRule::OptionalSign, 42, false, 2, 2},
                      DecimalCase{"Minus", "-7,", SignRule::OptionalSign, 7, true, 1, 2},
                      DecimalCase{"Plus", "+007", SignRule::OptionalSign, 7, false, 3, 4},
                      DecimalCase{"SignAlone", "-x", SignRule::OptionalSign, 0, true, 0, 0},
                      DecimalCase{"SignRefused", "-7", SignRule::NoSign, 0, false, 0, 0},
                      DecimalCase{"LeadingBlankIsNoNumber", " 7", SignRule::OptionalSign, 0, false, 0, 0},
                      DecimalCase{"HeldAtTheCeiling", "99999999999999999999 ", SignRule::NoSign, 1000, false, 20, 20}),
    [](const auto& entry) { return std::string(entry.param.name); });

class WrittenDecimals : public ::testing::TestWithParam<std::uint32_t> {};

// Every length of number, and the edges of the pairs of digits written at a time.
TEST_P(WrittenDecimals, AreTheDigitsOfTheNumber) {
  // Eleven 'x' and the closing zero fill the 12 bytes. The longest number, 4294967295, takes 10 of
  // them, so digits[count] still falls on an 'x' for the check below.
  char digits[12] = "xxxxxxxxxxx";
  const std::size_t count = writeDecimal(digits, GetParam());
  EXPECT_EQ(std::string(digits, count), std::to_string(GetParam()));
  EXPECT_EQ(digits[count], 'x');  // nothing written past the digits
}

INSTANTIATE_TEST_SUITE_P(Table, WrittenDecimals,
                         ::testing::Values(0u, 7u, 9u, 10u, 42u, 99u, 100u, 101u, 999u, 1000u, 4095u, 10009u, 32767u,
                                           99999u, 100000u, 1234567u, 1000000000u, 4294967295u));

}  // namespace
}  // namespace merlix
