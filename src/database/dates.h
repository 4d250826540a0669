#pragma once
// The packed 4-byte event date, its text forms, and today's date.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "database/records.h"
#include "platform/clock.h"
#include "platform/short_text.h"

namespace merlix {

// The text of 4 bytes of an EventDate, or of 3 bytes of a ShortDate (no dual year); always
// begins with a blank.
std::string dateText(std::span<const std::uint8_t> date);
// The same without a string; the longest is " ABT  31 Dec 4095/ 4350".
using DateWords = ShortText<32>;
DateWords dateWords(std::span<const std::uint8_t> date);
// dateWords added to the end of a text, in place.
void addDateWords(std::span<const std::uint8_t> date, TextRoom words);
// dateWords of an EventDate (dualYear: with its fourth byte) written at to, which has room for
// DateWords' capacity and 8 bytes more; gives the end of what it wrote.
char* putDateWords(const std::uint8_t* date, bool dualYear, char* to);
// A date as typed on the search form; byte 4 is always 0.
EventDate encodeDate(std::string_view typed);
std::string monthWord(std::int32_t monthCode);
// "05 Mar 1995".
std::string todayText(const Clock& clock);
// todayText written at to, which has room for 40 bytes; gives the end of what it wrote.
char* putTodayText(const Clock& clock, char* to);

}  // namespace merlix
