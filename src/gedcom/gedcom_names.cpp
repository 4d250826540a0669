#include "gedcom/gedcom_names.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <span>

#include "database/names.h"

namespace merlix {
namespace {

// Bytes after each value in GedcomNames::values (and before the first), so that a short value
// is copied in one store.
constexpr std::size_t kValuePadding = 16;

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The first look-up of name record `number`, kept when `kept`.
[[gnu::noinline]] GedcomNameSpan lookUpSpan(GedcomNames& names, std::int32_t number, bool kept) {
  GedcomNameSpan span{static_cast<std::uint32_t>(names.values.size()), 0, true};
  appendGedcomText(names.values, trimmed(lookUpName(*names.database, number)));
  span.size = static_cast<std::uint32_t>(names.values.size() - span.offset);
  span.slash = std::string_view(names.values).substr(span.offset).find('/') != std::string_view::npos;
  names.values.append(kValuePadding, ' ');
  if (kept) names.spans[static_cast<std::size_t>(number)] = span;
  return span;
}

// Where the value of name record `number` is in names.values, looked up the first time.
// A negative link names no record: its text is left out (the export counts it).
inline GedcomNameSpan spanOf(GedcomNames& names, std::int32_t number) {
  if (number <= 0) return {};
  const bool kept = number > 0 && static_cast<std::size_t>(number) < names.spans.size();
  if (kept && names.spans[static_cast<std::size_t>(number)].known) return names.spans[static_cast<std::size_t>(number)];
  return lookUpSpan(names, number, kept);
}

// A span is always one that a look-up made.
std::string_view viewOf(const GedcomNames& names, GedcomNameSpan span) {
  return std::string_view(names.values.data() + span.offset, span.size);
}

// In the NAME line a '/' would end or start the surname.
void addWithoutSlashes(GedcomLine& line, const GedcomNames& names, GedcomNameSpan span) {
  const std::size_t from = line.size;
  addGedcomValue(line, viewOf(names, span));
  if (span.slash) std::replace(line.bytes + from, line.bytes + line.size, '/', ' ');
}

// Bytes put one after another where the caller has seen that they all fit the line's room:
// no check each.
inline char* put(char* to, std::string_view bytes) {
  copyShort(to, bytes.data(), bytes.size());
  return to + bytes.size();
}

// A value put the same way; most are short, copied whole with the padding after them (the
// room holds it: what follows is overwritten after).
inline char* put(char* to, const GedcomNames& names, GedcomNameSpan span) {
  const char* const from = names.values.data() + span.offset;
  if (span.size <= kValuePadding)
    std::memcpy(to, from, kValuePadding);
  else
    copyShort(to, from, span.size);
  return to + span.size;
}

// The value of the NAME line put at `to`, when it fits: given names with blanks between them,
// the surname between slashes, the title after a blank.
char* putNameValue(char* to, const GedcomNames& names, std::span<const GedcomNameSpan> given, GedcomNameSpan surname,
                   GedcomNameSpan title) {
  const auto putWithoutSlashes = [&names](char* at, GedcomNameSpan span) {
    char* const end = put(at, names, span);
    if (span.slash) std::replace(at, end, '/', ' ');
    return end;
  };
  for (std::size_t i = 0; i < given.size(); ++i) {
    if (i > 0) *to++ = ' ';
    to = putWithoutSlashes(to, given[i]);
  }
  to = put(to, given.empty() ? std::string_view("/") : std::string_view(" /"));
  to = putWithoutSlashes(to, surname);
  *to++ = '/';
  if (!given.empty() && title.size > 0 && !title.slash) {
    *to++ = ' ';
    to = put(to, names, title);
  }
  return to;
}

// NAME, GIVN, SURN and NSFX put at `to`, for pieces short enough that no line is cut: the end.
char* putNameLines(char* to, const GedcomNames& names, std::span<const GedcomNameSpan> given, GedcomNameSpan surname,
                   GedcomNameSpan title) {
  to = put(putNameValue(put(to, "1 NAME "), names, given, surname, title), "\r\n");
  if (!given.empty()) {
    to = put(to, "2 GIVN ");
    for (std::size_t i = 0; i < given.size(); ++i) {
      if (i > 0) *to++ = ' ';
      to = put(to, names, given[i]);
    }
    to = put(to, "\r\n");
  }
  if (surname.size > 0) to = put(put(put(to, "2 SURN "), names, surname), "\r\n");
  if (title.size > 0) to = put(put(put(to, "2 NSFX "), names, title), "\r\n");
  return to;
}

}  // namespace

GedcomNames gedcomNames(const Database& database) {
  GedcomNames names;
  names.database = &database;
  names.values.assign(kValuePadding, ' ');
  // Name links are 2-byte numbers.
  names.spans.resize(static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max()) + 1);
  return names;
}

std::string_view gedcomNameValue(GedcomNames& names, std::int32_t number) {
  return viewOf(names, spanOf(names, number));
}

void writeGedcomName(OutputBuffer& out, GedcomNames& names, const IndividualRecord& record) {
  // Every span first: a look-up may move the texts.
  std::array<GedcomNameSpan, 3> givenSpans{};
  std::size_t givenCount = 0;
  for (std::int32_t given : {record.given1, record.given2, record.given3})
    if (const GedcomNameSpan span = spanOf(names, given); span.size > 0) givenSpans[givenCount++] = span;
  const GedcomNameSpan surnameSpan = spanOf(names, record.surname);
  const GedcomNameSpan titleSpan = spanOf(names, record.title);

  // Most names are short: the lines are put together without a check of room for each piece.
  std::size_t total = surnameSpan.size + titleSpan.size;
  for (std::size_t i = 0; i < givenCount; ++i) total += givenSpans[i].size;
  const std::span<const GedcomNameSpan> givenPresent(givenSpans.data(), givenCount);
  // Pieces of at most 240 bytes together make four lines none of which is cut (the longest,
  // NAME, takes six bytes more and its head): all four go into the block at once.
  if (total <= 240 && out.block && kOutputBlock - out.used >= 4 * kGedcomLineBytes) {
    char* const begin = out.block.get() + out.used;
    out.used += static_cast<std::size_t>(putNameLines(begin, names, givenPresent, surnameSpan, titleSpan) - begin);
    return;
  }
  const std::string_view surname = viewOf(names, surnameSpan);
  const std::string_view title = viewOf(names, titleSpan);
  std::array<std::string_view, 3> given{};
  for (std::size_t i = 0; i < givenCount; ++i) given[i] = viewOf(names, givenSpans[i]);
  GedcomLine line;
  startGedcomLine(out, line, "1 NAME");
  for (std::size_t i = 0; i < givenCount; ++i) {
    if (i > 0) addGedcomValue(line, " ");
    addWithoutSlashes(line, names, givenSpans[i]);
  }
  // Without a given name a text after the surname would be read as one.
  addGedcomValue(line, givenCount > 0 ? std::string_view(" /") : std::string_view("/"));
  addWithoutSlashes(line, names, surnameSpan);
  addGedcomValue(line, "/");
  // A title holding a '/' ("Jr/Sr") has no blank form that reads back as itself: NSFX alone
  // carries it.
  if (givenCount > 0 && !title.empty() && !titleSpan.slash) {
    addGedcomValue(line, " ");
    addGedcomValue(line, title);
  }
  endGedcomLine(out, line);

  if (givenCount > 0) {
    startGedcomLine(out, line, "2 GIVN");
    for (std::size_t i = 0; i < givenCount; ++i) {
      if (i > 0) addGedcomValue(line, " ");
      addGedcomValue(line, given[i]);
    }
    endGedcomLine(out, line);
  }
  if (!surname.empty()) {
    startGedcomLine(out, line, "2 SURN");
    addGedcomValue(line, surname);
    endGedcomLine(out, line);
  }
  if (!title.empty()) {
    startGedcomLine(out, line, "2 NSFX");
    addGedcomValue(line, title);
    endGedcomLine(out, line);
  }
}

GedcomPlace gedcomPlace(GedcomNames& names, const EventEntry& entry) {
  GedcomPlace place{{spanOf(names, entry.place1), spanOf(names, entry.place2), spanOf(names, entry.place3),
                     spanOf(names, entry.place4)},
                    4};
  while (place.count > 0 && place.parts[place.count - 1].size == 0) --place.count;
  return place;
}

bool hasGedcomPlace(GedcomNames& names, const EventEntry& entry) { return gedcomPlace(names, entry).count > 0; }

namespace {

// The value of a PLAC line put at `to` where it fits: its end.
char* putPlaceValue(char* const start, const GedcomNames& names, const GedcomPlace& place) {
  char* to = put(start, names, place.parts[0]);
  for (std::size_t i = 1; i < place.parts.size(); ++i) {
    std::memcpy(to, ", ", 2);
    to = put(to + 2, names, place.parts[i]);
  }
  while (to > start && to[-1] == ' ') --to;
  return to;
}

}  // namespace

std::size_t gedcomPlaceBytes(const GedcomPlace& place) {
  std::size_t total = 0;
  for (const GedcomNameSpan& part : place.parts) total += part.size;
  return total;
}

char* putGedcomPlaceLine(char* to, const GedcomNames& names, const GedcomPlace& place) {
  if (place.count == 0) return to;
  char* const start = put(to, "2 PLAC ");
  char* const end = putPlaceValue(start, names, place);
  if (end == start) return put(start - 1, "\r\n");  // no value, no blank
  return put(end, "\r\n");
}

void writeGedcomPlace(OutputBuffer& out, const GedcomNames& names, std::string_view head, const GedcomPlace& place) {
  if (place.count == 0) return;
  GedcomLine line;
  startGedcomLine(out, line, head);
  // Every position, so that each part keeps its level of the header's FORM.
  // Most places: no check each (with room for what a value's copy puts after it).
  if (gedcomPlaceBytes(place) + 3 * 2 + kValuePadding <= GedcomLine::kRoom - line.size) {
    char* const start = line.bytes + line.size;
    line.size += static_cast<std::size_t>(putPlaceValue(start, names, place) - start);
    return endGedcomLine(out, line);
  }
  for (std::size_t i = 0; i < place.parts.size(); ++i) {
    if (i > 0) addGedcomValue(line, ", ");
    addGedcomValue(line, viewOf(names, place.parts[i]));
  }
  while (line.size > line.valueStart && line.bytes[line.size - 1] == ' ') --line.size;
  endGedcomLine(out, line);
}

std::size_t negativeNameLinks(const EventEntry& entry) {
  return static_cast<std::size_t>(entry.place1 < 0) + static_cast<std::size_t>(entry.place2 < 0) +
         static_cast<std::size_t>(entry.place3 < 0) + static_cast<std::size_t>(entry.place4 < 0);
}

std::size_t negativeNameLinks(const IndividualRecord& record) {
  // Most records have none: their sign bits all clear at once.
  const auto signs = [](const EventEntry& entry) { return entry.place1 | entry.place2 | entry.place3 | entry.place4; };
  if ((record.surname | record.given1 | record.given2 | record.given3 | record.title | signs(record.birth) |
       signs(record.christening) | signs(record.death) | signs(record.burial)) >= 0)
    return 0;
  std::size_t count = 0;
  for (std::int32_t number : {record.surname, record.given1, record.given2, record.given3, record.title})
    count += static_cast<std::size_t>(number < 0);
  for (const EventEntry* entry : {&record.birth, &record.christening, &record.death, &record.burial})
    count += negativeNameLinks(*entry);
  return count;
}

std::string_view gedcomReference(const IndividualRecord& record) {
  const char* const id = record.idText.data();
  // Most IDs are blank.
  static_assert(sizeof(record.idText) == 10);
  std::uint64_t word;
  std::memcpy(&word, id, 8);
  if ((word & 0xFF) == 0 ||
      (word == 0x2020202020202020u && (id[8] == '\0' || (id[8] == ' ' && (id[9] == '\0' || id[9] == ' ')))))
    return {};
  std::size_t first = 0, end = 0;
  while (end < record.idText.size() && id[end] != '\0') ++end;
  while (first < end && id[first] == ' ') ++first;
  while (end > first && id[end - 1] == ' ') --end;
  return std::string_view(id + first, end - first);
}

}  // namespace merlix
