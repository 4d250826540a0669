/*
 * Checks the packed date format both ways, from stored bytes to displayed text and from typed text
 * to stored bytes. Both directions use one bit layout but are not exact inverses, because typing a
 * dual year or an out-of-range number loses that part. Month codes past December are status words,
 * which share the month field. The text for today is taken from a fixed clock, so it does not
 * change with the day of the run.
 */
#include "database/dates.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/error.h"
#include "support/fixed_clock.h"

namespace merlix {
namespace {

TEST(Dates, DateTextOfStoredDates) {
  struct Case {
    EventDate bytes;
    std::string text;
  };
  // From the top bit down, three bytes hold twelve bits of year, five of month code, five of day
  // and two of qualifier (0 BEF, 1 ABT, 2 none, 3 AFT). 76 20 B2 is year 0x762 = 1890, month 1,
  // day 12, qualifier 2. The fourth byte is added to the year to give the dual year.
  const Case cases[] = {
      {{0x76, 0x20, 0xB2, 0x00}, " 12 Jan 1890"},
      {{0x76, 0x20, 0xB1, 0x00}, " ABT  12 Jan 1890"},
      {{0x74, 0x92, 0x80, 0x00}, " BEF  ___ May 1865"},
      {{0x76, 0x20, 0x02, 0x00}, " ___ ____ 1890"},
      {{0x76, 0x20, 0x32, 0x00}, " 12 ____ 1890"},
      {{0x00, 0x00, 0xB0, 0x00}, " 12 Jan _____"},
      {{0x6D, 0x61, 0x32, 0x01}, " 12 Feb 1750/ 1751"},
      {{0x00, 0x00, 0x00, 0x00}, " ___ ____ _____"},
      {{0x00, 0x07, 0x02, 0x00}, " SUBMITTED"},
      {{0x00, 0x0E, 0x02, 0x00}, " Not Married"},
      {{0x00, 0x0C, 0x82, 0x00}, " ___ ____ _____"},
      {{0x74, 0x92, 0x87, 0x00}, " AFT  1 May 1865"},
      {{0x76, 0x26, 0x7E, 0x00}, " 31 Dec 1890"},
      {{0xFF, 0xF6, 0x7F, 0xFF}, " AFT  31 Dec 4095/ 4350"},  // the largest fields
      {{0x76, 0x26, 0x82, 0x00}, " SEE NOTES"},               // a status word hides the year and day
      {{0x00, 0x0F, 0x82, 0x00}, " ___ ____ _____"},          // code 31
  };
  for (const Case& c : cases) EXPECT_EQ(dateText(c.bytes), c.text) << c.text;
}

TEST(Dates, ShortDatesHaveNoDualYear) {
  // These are the first three bytes of the 1750/ 1751 case above, so only the absent fourth byte
  // can remove the second year.
  const ShortDate date{0x6D, 0x61, 0x32};
  EXPECT_EQ(dateText(date), " 12 Feb 1750");
  // Two bytes cannot hold the 24 bits of the fields, so the length is an error and not a blank
  // date.
  const std::uint8_t tooShort[2] = {0, 0};
  EXPECT_THROW(dateText(tooShort), MerlixError);
}

TEST(Dates, MonthWords) {
  const char* words[] = {
      "",          "Jan",       "Feb",       "Mar",       "Apr",         "May",       "Jun",       "Jul",
      "Aug",       "Sep",       "Oct",       "Nov",       "Dec",         "SEE NOTES", "SUBMITTED", "CLEARED",
      "UNCLEARED", "COMPLETED", "CANCELLED", "STILLBORN", "INFANT",      "DNS/CAN",   "DNS",       "BIC",
      "CHILD",     "",          "",          "",          "Not Married", "",          "",          ""};
  for (int code = 0; code < 32; ++code) EXPECT_EQ(monthWord(code), words[code]) << code;
  // A code outside the five-bit range gives the empty text, just as an unassigned code does.
  EXPECT_EQ(monthWord(-1), "");
  EXPECT_EQ(monthWord(1000), "");
}

TEST(Dates, EncodeTypedDates) {
  struct Case {
    const char* typed;
    EventDate bytes;
  };
  // A day of 40 or a year of 5000 does not fit its bits and becomes 0, while the other parts
  // stand. 4294967297 is 2^32 + 1, which would pass as 1 if it were cut to 32 bits.
  const Case cases[] = {
      {"12 JAN 1890", {0x76, 0x20, 0xB2, 0x00}},
      {"abt 12 jan 1890", {0x76, 0x20, 0xB1, 0x00}},
      {"AFT 1 MAY 1865", {0x74, 0x92, 0x87, 0x00}},
      {"12 FEB 1750/51", {0x6D, 0x61, 0x32, 0x00}},
      {"12 JAN", {0x00, 0x00, 0xB2, 0x00}},
      {"40 JAN 1890", {0x76, 0x20, 0x82, 0x00}},
      {"12 JAN 5000", {0x00, 0x00, 0xB2, 0x00}},
      {"1 SEENOTE", {0x00, 0x06, 0x86, 0x00}},
      {"JAN 12 1890", {0x76, 0x20, 0xB2, 0x00}},
      {"12 January 1890", {0x76, 0x20, 0xB2, 0x00}},
      {"before 3 Jun 1880", {0x75, 0x83, 0x0C, 0x00}},
      // A first group without a blank after it is the year.
      {"1890", {0x76, 0x20, 0x02, 0x00}},
      {"JAN 1890", {0x76, 0x20, 0x82, 0x00}},
      {"ABT 1890", {0x76, 0x20, 0x01, 0x00}},
      {"1750/51", {0x6D, 0x60, 0x02, 0x00}},
      // No digits: only the month and the qualifier.
      {"SEENOTE", {0x00, 0x06, 0x82, 0x00}},
      {"see notes", {0x00, 0x06, 0x82, 0x00}},
      {"nonsense", {0x00, 0x00, 0x02, 0x00}},
      // Groups above 32767 are out of range.
      {"99999 JAN 1890", {0x76, 0x20, 0x82, 0x00}},
      {"12 JAN 99999", {0x00, 0x00, 0xB2, 0x00}},
      {"12 JAN 4294967297", {0x00, 0x00, 0xB2, 0x00}},
      {"4294967297", {0x00, 0x00, 0x02, 0x00}},
      {"", {0x00, 0x00, 0x02, 0x00}},
  };
  for (const Case& c : cases) EXPECT_EQ(encodeDate(c.typed), c.bytes) << c.typed;
}

TEST(Dates, TodayIsDayMonthYear) {
  struct Case {
    CalendarDate date;
    const char* text;
  };
  const Case cases[] = {{{1995, 3, 5}, "05 Mar 1995"}, {{2024, 12, 31}, "31 Dec 2024"}, {{987, 1, 1}, "01 Jan 0987"}};
  for (const Case& c : cases) EXPECT_EQ(todayText(FixedClock{c.date}), c.text);
}

}  // namespace
}  // namespace merlix
