#include "database/dates.h"

#include <array>
#include <cstdio>
#include <cstring>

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

// A short text at to, which has room for it.
[[gnu::always_inline]] inline char* put(char* to, std::string_view text) {
  copyShort(to, text.data(), text.size());
  return to + text.size();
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
  std::array<char, DateWords::capacity() + 8> bytes;
  const char* end = putDateWords(date.data(), date.size() == 4, bytes.data());
  words.add(std::string_view(bytes.data(), static_cast<std::size_t>(end - bytes.data())));
}

namespace {

// A piece of a date as a word stored whole, and its length: the room past it is slack.
struct DatePiece {
  char text[8];
  std::uint8_t length;
};

constexpr std::array<DatePiece, 4> kQualifierPieces{{{" BEF   ", 5}, {" ABT   ", 5}, {"       ", 0}, {" AFT   ", 5}}};
constexpr std::array<DatePiece, 13> kMonthPieces{{{"____   ", 4},
                                                  {"Jan    ", 3},
                                                  {"Feb    ", 3},
                                                  {"Mar    ", 3},
                                                  {"Apr    ", 3},
                                                  {"May    ", 3},
                                                  {"Jun    ", 3},
                                                  {"Jul    ", 3},
                                                  {"Aug    ", 3},
                                                  {"Sep    ", 3},
                                                  {"Oct    ", 3},
                                                  {"Nov    ", 3},
                                                  {"Dec    ", 3}}};

// " <day> " for days 1 to 31, " ___ " for none.
constexpr std::array<DatePiece, 32> dayPieces() {
  std::array<DatePiece, 32> pieces{};
  pieces[0] = {" ___   ", 5};
  for (std::size_t day = 1; day < pieces.size(); ++day) {
    DatePiece& piece = pieces[day];
    for (char& c : piece.text) c = ' ';
    if (day < 10) {
      piece.text[1] = static_cast<char>('0' + day);
      piece.length = 3;
    } else {
      piece.text[1] = static_cast<char>('0' + day / 10);
      piece.text[2] = static_cast<char>('0' + day % 10);
      piece.length = 4;
    }
  }
  return pieces;
}
constexpr std::array<DatePiece, 32> kDayPieces = dayPieces();

[[gnu::always_inline]] inline char* putPiece(char* to, const DatePiece& piece) {
  std::memcpy(to, piece.text, sizeof piece.text);
  return to + piece.length;
}

}  // namespace

char* putDateWords(const std::uint8_t* date, bool dualYear, char* to) {
  const std::uint32_t n =
      static_cast<std::uint32_t>(date[0]) << 16 | static_cast<std::uint32_t>(date[1]) << 8 | date[2];
  const std::uint32_t dual = dualYear ? date[3] : 0;
  // Most dates are not known at all.
  if (n == 0 && dual == 0) return put(to, " ___ ____ _____");
  const std::uint32_t year = n >> 12;
  const auto monthCode = static_cast<std::size_t>((n >> 7) & 31);
  const std::uint32_t day = (n >> 2) & 31;
  const std::uint32_t qualifier = n & 3;
  if (monthCode > 12) {
    const std::string_view word = monthCode < kMonthWords.size() ? kMonthWords[monthCode] : "";
    if (word.empty()) return put(to, " ___ ____ _____");
    *to++ = ' ';
    return put(to, word);
  }
  // Every part begins with its blank, so the text does too.
  if (year != 0) to = putPiece(to, kQualifierPieces[qualifier]);
  to = putPiece(to, kDayPieces[day]);
  to = putPiece(to, kMonthPieces[monthCode]);
  if (year != 0) {
    *to++ = ' ';
    to += writeDecimal(to, year);
  } else {
    to = put(to, " _____");
  }
  if (dual != 0) {
    to = put(to, "/ ");
    to += writeDecimal(to, year + dual);
  }
  return to;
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

char* putTodayText(const Clock& clock, char* to) {
  const CalendarDate today = clock.today();
  if (today.day >= 0 && today.day <= 99 && today.month >= 1 && today.month <= 12 && today.year >= 0 &&
      today.year <= 9999) {
    const auto digit = [](int value) { return static_cast<char>('0' + value % 10); };
    to[0] = digit(today.day / 10);
    to[1] = digit(today.day);
    to[2] = ' ';
    to = put(to + 3, kMonthWords[static_cast<std::size_t>(today.month)]);
    *to++ = ' ';
    for (int divisor : {1000, 100, 10, 1}) *to++ = digit(today.year / divisor);
    return to;
  }
  const std::string text = todayText(clock);
  std::memcpy(to, text.data(), text.size());
  return to + text.size();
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
