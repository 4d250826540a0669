#include "database/dates.h"

#include <array>
#include <charconv>
#include <cstdio>

#include "platform/ascii_text.h"
#include "platform/decimal_number.h"
#include "platform/error.h"

namespace merlix {
namespace {

constexpr std::array<std::string_view, 29> kMonthWords{
    "",          "Jan",       "Feb",       "Mar",       "Apr",        "May",       "Jun",       "Jul",
    "Aug",       "Sep",       "Oct",       "Nov",       "Dec",        "SEE NOTES", "SUBMITTED", "CLEARED",
    "UNCLEARED", "COMPLETED", "CANCELLED", "STILLBORN", "INFANT",     "DNS/CAN",   "DNS",       "BIC",
    "CHILD",     "",          "",          "",          "Not Married"};

constexpr std::array<const char*, 12> kMonthKeys{"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                 "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The number the digits at position i form; a number above 32767 is out of range and gives 0,
// which every field then stores as unknown.
std::uint32_t leadingNumber(const std::string& text, std::size_t i) {
  constexpr std::int64_t kLargest = 32767;
  const DecimalNumber number = readDecimal(std::string_view(text).substr(i), kLargest + 1, SignRule::NoSign);
  return number.magnitude > kLargest ? 0 : static_cast<std::uint32_t>(number.magnitude);
}

// A number of a date after its sign position (a blank; these are never negative).
void addSignedDigits(std::uint32_t value, TextRoom& text) {
  char digits[10];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  text.add(' ');
  for (const char* digit = digits; digit != end; ++digit) text.add(*digit);
}

}  // namespace

std::string monthWord(std::int32_t monthCode) {
  if (monthCode < 0 || monthCode >= static_cast<std::int32_t>(kMonthWords.size())) return {};
  return std::string(kMonthWords[static_cast<std::size_t>(monthCode)]);
}

DateWords dateWords(std::span<const std::uint8_t> date) {
  DateWords words;
  addDateWords(date, words.room());
  return words;
}

void addDateWords(std::span<const std::uint8_t> date, TextRoom words) {
  if (date.size() != 3 && date.size() != 4) fail(kBadArgument, "date of " + std::to_string(date.size()) + " bytes");
  const std::uint32_t n =
      static_cast<std::uint32_t>(date[0]) << 16 | static_cast<std::uint32_t>(date[1]) << 8 | date[2];
  const std::uint32_t year = n >> 12;
  const auto monthCode = static_cast<std::size_t>((n >> 7) & 31);
  const std::uint32_t day = (n >> 2) & 31;
  const std::uint32_t qualifier = n & 3;
  const std::uint32_t dualYear = date.size() == 4 ? date[3] : 0;
  // Most dates are not known at all.
  if (n == 0 && dualYear == 0) {
    words.add(" ___ ____ _____");
    return;
  }
  if (monthCode > 12) {
    const std::string_view word = monthCode < kMonthWords.size() ? kMonthWords[monthCode] : "";
    words.add(word.empty() ? " ___ ____ _____" : " ");
    words.add(word);
    return;
  }
  // Every part begins with its blank, so the text does too.
  if (year != 0 && qualifier != 2) words.add(qualifier == 0 ? " BEF " : qualifier == 1 ? " ABT " : " AFT ");
  if (day != 0) {
    addSignedDigits(day, words);
    words.add(' ');
  } else {
    words.add(" ___ ");
  }
  words.add(monthCode != 0 ? kMonthWords[monthCode] : std::string_view("____"));
  if (year != 0) {
    addSignedDigits(year, words);
  } else {
    words.add(" _____");
  }
  if (dualYear != 0) {
    words.add('/');
    addSignedDigits(year + dualYear, words);
  }
}

std::string dateText(std::span<const std::uint8_t> date) { return dateWords(date).text(); }

// 12 JAN 1890: the first group of digits is the day, the next group after the blank that ends
// it is the year. When no blank follows the first group (1890, JAN 1890, ABT 1890) there is no
// day and that group is the year, so a year typed alone means that year. A text without digits
// has neither. A group above 32767 counts as out of range, like a day above 31 or a year above
// 4095: it is stored as 0.
EventDate encodeDate(std::string_view typed) {
  const std::string text = withoutTrailingBlanks(upperAscii(typed));

  std::uint32_t day = 0;
  std::uint32_t year = 0;
  std::size_t firstDigit = 0;
  while (firstDigit < text.size() && !isDigit(text[firstDigit])) ++firstDigit;
  if (firstDigit < text.size()) {
    std::size_t blank = text.find(' ', firstDigit);
    if (blank == std::string::npos) {
      year = leadingNumber(text, firstDigit);
    } else {
      day = leadingNumber(text, firstDigit);
      std::size_t yearDigit = blank + 1;
      while (yearDigit < text.size() && !isDigit(text[yearDigit])) ++yearDigit;
      if (yearDigit < text.size()) year = leadingNumber(text, yearDigit);
    }
  }

  std::uint32_t monthCode = 0;
  for (std::size_t m = 0; m < kMonthKeys.size() && monthCode == 0; ++m)
    if (text.find(kMonthKeys[m]) != std::string::npos) monthCode = static_cast<std::uint32_t>(m) + 1;
  if (monthCode == 0 && (text.find("SEENOTE") != std::string::npos || text.find("SEE NOTE") != std::string::npos))
    monthCode = 13;

  std::uint32_t qualifier = 2;
  if (text.find("BEF") != std::string::npos)
    qualifier = 0;
  else if (text.find("ABT") != std::string::npos)
    qualifier = 1;
  else if (text.find("AFT") != std::string::npos)
    qualifier = 3;

  if (day > 31) day = 0;
  if (year > 4095) year = 0;
  const std::uint32_t n = year << 12 | monthCode << 7 | day << 2 | qualifier;
  return {static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n), 0};
}

std::string todayText(const Clock& clock) {
  const CalendarDate today = clock.today();
  if (today.day >= 0 && today.day <= 99 && today.month >= 1 && today.month <= 12 && today.year >= 0 &&
      today.year <= 9999) {
    // The common case without the formatter, which costs more than the rest of a small worksheet.
    const auto digit = [](int value) { return static_cast<char>('0' + value % 10); };
    std::string text{digit(today.day / 10), digit(today.day), ' '};
    text += kMonthWords[static_cast<std::size_t>(today.month)];
    text += ' ';
    for (int divisor : {1000, 100, 10, 1}) text += digit(today.year / divisor);
    return text;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%02d %s %04d", today.day, monthWord(today.month).c_str(), today.year);
  return text;
}

}  // namespace merlix
