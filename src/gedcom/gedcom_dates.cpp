#include "gedcom/gedcom_dates.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "database/dates.h"
#include "gedcom/gedcom_lines.h"

namespace merlix {
namespace {

constexpr std::array<const char*, 12> kMonths{"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                              "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

bool leapYear(std::uint32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// A dual year is written where the year began in March: its February lies in the new-style
// year (year + 1), and dual dating belongs to the Julian calendar, whose leap years are those
// divisible by 4.
std::uint32_t daysIn(std::uint32_t month, std::uint32_t year, bool dual) {
  static constexpr std::array<std::uint32_t, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month != 2) return kDays[month - 1];
  return (dual ? (year + 1) % 4 == 0 : leapYear(year)) ? 29 : 28;
}

// "31 DEC ", "7 JUN ", "MAY " by day and month (1 to 12), made once by the compiler.
struct DayAndMonth {
  char text[8]{};
  std::uint8_t size = 0;
};
constexpr auto kDaysAndMonths = [] {
  std::array<std::array<DayAndMonth, 13>, 32> made{};
  for (std::size_t day = 0; day < made.size(); ++day)
    for (std::size_t month = 1; month <= 12; ++month) {
      DayAndMonth& words = made[day][month];
      if (day >= 10) words.text[words.size++] = static_cast<char>('0' + day / 10);
      if (day != 0) {
        words.text[words.size++] = static_cast<char>('0' + day % 10);
        words.text[words.size++] = ' ';
      }
      for (std::size_t i = 0; i < 3; ++i)
        words.text[words.size++] = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC"[3 * (month - 1) + i];
      words.text[words.size++] = ' ';
    }
  return made;
}();

// Every year of 12 bits in four digits, "0076" to "4095".
constexpr auto kYears = [] {
  std::array<std::array<char, 4>, 4096> made{};
  for (std::size_t year = 0; year < made.size(); ++year)
    for (std::size_t i = 0, rest = year; i < 4; ++i, rest /= 10) made[year][3 - i] = static_cast<char>('0' + rest % 10);
  return made;
}();

// The worksheet's text in parentheses. The worksheet shows no qualifier for a date without its
// year; the phrase keeps it all the same, so that nothing the record says is lost.
bool phrase(const EventDate& date, std::uint32_t monthCode, std::uint32_t year, std::uint32_t qualifier,
            GedcomDateText& value) {
  const std::string text = dateText(date);
  value.add('(');
  if (year == 0 && monthCode <= 12 && qualifier != 2)
    value.add(std::string_view(&"BEF ABT     AFT "[4 * qualifier], 4));
  value.add(std::string_view(text).substr(text.starts_with(' ') ? 1 : 0));
  value.add(')');
  return true;
}

// The phrase put at `bytes`, made in `text`: its size. Apart, so that the common dates need
// none of what it takes.
[[gnu::noinline]] std::size_t putPhrase(char* bytes, const EventDate& date, std::uint32_t monthCode, std::uint32_t year,
                                        std::uint32_t qualifier, GedcomDateText& text) {
  text.clear();
  phrase(date, monthCode, year, qualifier, text);
  copyShort(bytes, text.view().data(), text.size());
  return text.size();
}

}  // namespace

std::size_t putGedcomDate(char* const bytes, const EventDate& date, GedcomDateText& text) {
  const std::uint32_t n =
      static_cast<std::uint32_t>(date[0]) << 16 | static_cast<std::uint32_t>(date[1]) << 8 | date[2];
  const std::uint32_t year = n >> 12;
  const std::uint32_t monthCode = (n >> 7) & 31;
  const std::uint32_t day = (n >> 2) & 31;
  const std::uint32_t qualifier = n & 3;
  const std::uint32_t dualYear = date[3];
  const auto phrased = [&] { return putPhrase(bytes, date, monthCode, year, qualifier, text); };
  if ((monthCode >= 13 && monthCode <= 24) || monthCode == 28) return phrased();
  if (monthCode > 12) return 0;
  if (year == 0 && monthCode == 0 && day == 0) return 0;
  if (year == 0 || (day != 0 && monthCode == 0) || (day != 0 && day > daysIn(monthCode, year, dualYear == 1)) ||
      dualYear > 1)
    return phrased();

  // At most "ABT 31 DEC 4095/96", put together in place.
  std::size_t size = 0;
  if (qualifier != 2) {
    std::memcpy(bytes, &"BEF ABT     AFT "[4 * qualifier], 4);
    size = 4;
  }
  if (monthCode != 0) {
    const DayAndMonth& words = kDaysAndMonths[day][monthCode];
    std::memcpy(bytes + size, words.text, sizeof words.text);
    size += words.size;
  }
  // The year has 12 bits; at least three digits are written ("076").
  const char* const digits = kYears[year].data();
  if (year >= 1000) {
    std::memcpy(bytes + size, digits, 4);
    size += 4;
  } else {
    std::memcpy(bytes + size, digits + 1, 3);
    size += 3;
  }
  if (dualYear == 1) {
    const std::uint32_t next = (year + 1) % 100;
    bytes[size++] = '/';
    bytes[size++] = static_cast<char>('0' + next / 10);
    bytes[size++] = static_cast<char>('0' + next % 10);
  }
  return size;
}

bool gedcomDateText(const EventDate& date, GedcomDateText& text) {
  char bytes[kGedcomDateBytes];
  GedcomDateText phrase;
  const std::size_t size = putGedcomDate(bytes, date, phrase);
  text.clear();
  text.add(std::string_view(bytes, size));
  return size != 0;
}

std::optional<std::string> gedcomDate(const EventDate& date) {
  GedcomDateText text;
  if (!gedcomDateText(date, text)) return std::nullopt;
  return text.text();
}

std::string gedcomDay(const CalendarDate& day) {
  std::string text = std::to_string(day.day) + " ";
  text += day.month >= 1 && day.month <= 12 ? kMonths[static_cast<std::size_t>(day.month - 1)] : "JAN";
  return text + " " + std::to_string(day.year);
}

}  // namespace merlix
