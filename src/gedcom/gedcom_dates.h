#pragma once
// The GEDCOM form of a packed event date: "12 JAN 1890", "ABT MAY 1865", "1750/51", or, for
// what GEDCOM has no words for (a status word, a day without its month, a day the month does
// not have, a date without its year), a date phrase in parentheses holding the worksheet's text.
#include <cstddef>
#include <optional>
#include <string>

#include "database/records.h"
#include "platform/clock.h"
#include "platform/short_text.h"

namespace merlix {

// The date as a GEDCOM value, without a string: a phrase holds the worksheet's date text, which
// is short.
constexpr std::size_t kGedcomDateBytes = 48;
using GedcomDateText = ShortText<kGedcomDateBytes>;

// Puts the date into text (cleared first); false when the date says nothing (the worksheet
// shows blanks for it). The caller's text is filled in place: the export takes a date for
// every event.
bool gedcomDateText(const EventDate& date, GedcomDateText& text);
// The same value put at `to` (room for kGedcomDateBytes): its size, 0 when the date
// says nothing. `phrase` is the scratch of a date phrase.
std::size_t putGedcomDate(char* to, const EventDate& date, GedcomDateText& phrase);
// nullopt when the date says nothing.
std::optional<std::string> gedcomDate(const EventDate& date);

// "21 DEC 2026".
std::string gedcomDay(const CalendarDate& day);

}  // namespace merlix
