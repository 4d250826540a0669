/*
 * Turns the text of a date into four bytes. packDate splits the upper-cased text into words and
 * tries the special forms first: no date, raw hex bytes and status words. What remains is read as
 * an optional qualifier, a month name and up to two numbers, whose meaning depends on how many
 * there are and where the month stands. Anything that does not fit throws a DescriptionError that
 * quotes the text as it was given.
 */
#include "builder/date_packing.h"

#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "builder/paf_builder.h"

namespace pafbuild {
namespace {

struct StatusWord {
  const char* text;
  int code;
};

// The codes go into the month field. They lie above the 12 months and below 32, the limit of its 5
// bits.
constexpr std::array<StatusWord, 13> kStatusWords{{
    {"SEE NOTES", 13},
    {"SUBMITTED", 14},
    {"CLEARED", 15},
    {"UNCLEARED", 16},
    {"COMPLETED", 17},
    {"CANCELLED", 18},
    {"STILLBORN", 19},
    {"INFANT", 20},
    {"DNS/CAN", 21},
    {"DNS", 22},
    {"BIC", 23},
    {"CHILD", 24},
    {"NOT MARRIED", 28},
}};

constexpr std::array<const char*, 12> kMonths{"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                              "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> result;
  std::string current;
  for (char c : text) {
    if (c == ' ' || c == '\t') {
      if (!current.empty()) result.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) result.push_back(current);
  return result;
}

// Five digits at most, so std::stoi cannot overflow on a word that passes.
bool allDigits(const std::string& word) {
  if (word.empty() || word.size() > 5) return false;
  for (char c : word)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Only the first three letters count, so JANUARY is read like JAN. Gives 0 for no month.
int monthOf(const std::string& word) {
  if (word.size() < 3) return 0;
  for (std::size_t i = 0; i < kMonths.size(); ++i)
    if (word.compare(0, 3, kMonths[i]) == 0) return static_cast<int>(i) + 1;
  return 0;
}

[[noreturn]] void bad(std::string_view text) { throw DescriptionError("bad date: " + std::string(text)); }

PackedDate hexBytes(const std::vector<std::string>& parts, std::string_view text) {
  // The word HEX itself is the first part. With three bytes given, the fourth stays 0.
  if (parts.size() != 4 && parts.size() != 5) bad(text);
  PackedDate date{};
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const std::string& p = parts[i];
    if (p.size() != 2 || !std::isxdigit(static_cast<unsigned char>(p[0])) ||
        !std::isxdigit(static_cast<unsigned char>(p[1])))
      bad(text);
    date[i - 1] = static_cast<std::uint8_t>(std::stoi(p, nullptr, 16));
  }
  return date;
}

// Packs 12 bits of year, 5 of month, 5 of day and 2 of qualifier, high byte first, and the dual
// year offset as the fourth byte. 12 JAN 1890 is 0x762 << 12 | 1 << 7 | 12 << 2 | 2 = 0x7620B2, so
// 76 20 B2 00. Callers keep each value within its bits.
PackedDate pack(int year, int month, int day, int qualifier, int dualOffset) {
  std::uint32_t n = static_cast<std::uint32_t>(year) << 12 | static_cast<std::uint32_t>(month) << 7 |
                    static_cast<std::uint32_t>(day) << 2 | static_cast<std::uint32_t>(qualifier);
  return {static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n),
          static_cast<std::uint8_t>(dualOffset)};
}

// "1750/51" -> 1 (the second year completes the first's leading digits); "1750/1751" -> 1.
int dualOffsetOf(int year, const std::string& second, std::string_view text) {
  if (!allDigits(second)) bad(text);
  int value = std::stoi(second);
  int scale = 1;
  for (std::size_t i = 0; i < second.size(); ++i) scale *= 10;
  int full = year - year % scale + value;
  // A second year that is not later belongs to the next round of its digits: 1799/00 first gives
  // 1700, then 1800, so the offset is 1.
  if (full <= year) full += scale;
  int offset = full - year;
  if (offset < 1 || offset > 255) bad(text);
  return offset;
}

}  // namespace

PackedDate packDate(std::string_view text) {
  std::string upper = upperAscii(std::string(text));
  std::vector<std::string> parts = words(upper);
  if (parts.empty() || (parts.size() == 1 && parts[0] == "-")) return {};
  if (parts[0] == "HEX") return hexBytes(parts, text);

  std::string joined;
  // Joined again with single blanks, so extra blanks inside "SEE NOTES" do no harm.
  for (const std::string& p : parts) joined += (joined.empty() ? "" : " ") + p;
  for (const StatusWord& status : kStatusWords)
    if (joined == status.text) return pack(0, status.code, 0, 2, 0);

  // 2 is a plain date, 0 before, 1 about and 3 after.
  int qualifier = 2;
  std::size_t i = 0;
  if (parts[0] == "BEF")
    qualifier = 0, i = 1;
  else if (parts[0] == "ABT")
    qualifier = 1, i = 1;
  else if (parts[0] == "AFT")
    qualifier = 3, i = 1;

  int day = 0, month = 0, year = 0, dual = 0;
  std::vector<std::string> numbers;
  bool numberBeforeMonth = false;
  for (; i < parts.size(); ++i) {
    const std::string& p = parts[i];
    // Only the first month name is taken as the month. A second one lands among the numbers and
    // fails there.
    if (int m = monthOf(p); m != 0 && month == 0) {
      month = m;
      numberBeforeMonth = !numbers.empty();
      continue;
    }
    numbers.push_back(p);
  }
  // Also sets dual when the word has a slash, so it must run before pack.
  auto yearOf = [&](const std::string& word) {
    std::size_t slash = word.find('/');
    std::string first = word.substr(0, slash);
    if (!allDigits(first)) bad(text);
    int y = std::stoi(first);
    if (y < 1 || y > 4095) bad(text);
    if (slash != std::string::npos) dual = dualOffsetOf(y, word.substr(slash + 1), text);
    return y;
  };
  auto dayOf = [&](const std::string& word) {
    if (!allDigits(word)) bad(text);
    int d = std::stoi(word);
    if (d < 1 || d > 31) bad(text);
    return d;
  };
  if (numbers.size() == 2) {
    day = dayOf(numbers[0]);
    year = yearOf(numbers[1]);
  } else if (numbers.size() == 1) {
    // One number is a day in "12 JAN" and a year in "JAN 1890" or "1890".
    if (month != 0 && numberBeforeMonth)
      day = dayOf(numbers[0]);
    else
      year = yearOf(numbers[0]);
  } else if (!numbers.empty() || month == 0) {
    bad(text);
  }
  return pack(year, month, day, qualifier, dual);
}

}  // namespace pafbuild
