#pragma once
// NAME2.DAT: every name and place text of the database, once, in one binary search tree
// rooted at record 1; and the composite texts built from it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "database/database.h"
#include "database/records.h"
#include "platform/short_text.h"

namespace merlix {

// The text of a name record without trailing blanks; 0 or a slot past the end gives "".
std::string lookUpName(const Database& database, std::int32_t number);
// The record number of a typed text (compared upper-cased); nullopt when the tree does not
// hold it.
std::optional<std::int32_t> findName(const Database& database, std::string_view typed);
// Given names, SURNAME, title; "________________ " for a missing first given name.
std::string fullName(const Database& database, const IndividualRecord& record);
// fullName and the place text of an event entry without a string: for a caller that builds
// a line of them. Names are at most 17 characters, so these texts are short.
using FullNameText = ShortText<5 * 17 + 4>;
using PlaceText = ShortText<4 * 17 + 3 * 2>;
FullNameText fullNameText(const Database& database, const IndividualRecord& record);
// The same from the record's bytes.
FullNameText fullNameText(const Database& database, std::span<const std::uint8_t, kIndividualLength> record);
PlaceText placeText(const Database& database, const EventEntry& entry);
// Makes the open reading's table of name texts for every record at once, so that showing a
// name no longer changes the reading: for a reading shared between threads (holdWhole).
void makeEveryNameText(const Database& database);
// placeText added to the end of a text, in place.
void addPlaceText(const Database& database, const EventEntry& entry, TextRoom place);

// The same texts written straight at a cursor, for a line made in place: `to` has room for the
// longest text of its kind (FullNameText's, PlaceText's capacity) and kPutSlack bytes more,
// which the names are copied in whole words into. Each gives the end of what it wrote.
constexpr std::size_t kPutSlack = 32;
char* putFullName(const Database& database, std::span<const std::uint8_t, kIndividualLength> record, char* to);
// The four place words of an event entry from its bytes (at offset 4 of the entry).
char* putPlaceText(const Database& database, const std::uint8_t* placeWords, char* to);
char* putPlaceText(const Database& database, const EventEntry& entry, char* to);
// lookUpName without a string.
using NameText = ShortText<17>;
NameText lookUpNameText(const Database& database, std::int32_t number);

}  // namespace merlix
