#include "database/names.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "database/database_file_access.h"
#include "database/database_reading.h"
#include "platform/ascii_text.h"
#include "platform/error.h"

namespace merlix {
namespace {

constexpr std::size_t kTextOffset = 2;
constexpr std::int64_t kSlotsALinkReaches = 32768;
constexpr std::size_t kTextLength = 17;
constexpr char kNoGivenName[] = "________________ ";
constexpr char kNoPlace[] = "____________";

using NameSlot = std::array<std::uint8_t, kNameLength>;

// The text up to its zero byte. A text filling all 17 bytes ends there: the link after it is
// not part of it.
std::string recordText(const NameSlot& slot) {
  auto first = slot.begin() + kTextOffset;
  auto last = std::find(first, first + kTextLength, std::uint8_t{0});
  return std::string(first, last);
}

bool sortsBefore(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

// The text of a slot up to its zero byte, without trailing blanks.
std::string_view slotText(const std::uint8_t* slot) {
  const auto* first = reinterpret_cast<const char*>(slot + kTextOffset);
  std::size_t length = 0;
  while (length < kTextLength && first[length] != 0) ++length;
  while (length > 0 && first[length - 1] == ' ') --length;
  return {first, length};
}

// The slot of name record number read into scratch: without an open reading, or where the
// reading does not hold it.
[[gnu::noinline]] std::string_view readNameText(const Database& database, std::int32_t number, NameSlot& scratch) {
  if (number < 0) fail(kBadRecordNumber, database.path(DatabaseFile::Names) + " record " + std::to_string(number));
  readSlot(database, DatabaseFile::Names, static_cast<std::int64_t>(number) * kNameLength, scratch);
  return slotText(scratch.data());
}

// The text lookUpName gives, without a string: in place where the open reading holds the
// record, else in scratch (so it lasts as long as scratch and the reading do).
inline std::string_view nameText(const Database& database, std::int32_t number, NameSlot& scratch) {
  if (number == 0) return {};
  if (number > 0) {
    const std::span<const std::uint8_t> held =
        heldBytes(database, DatabaseFile::Names, static_cast<std::int64_t>(number) * kNameLength, kNameLength);
    if (!held.empty()) return slotText(held.data());
  }
  return readNameText(database, number, scratch);
}

// The open reading's texts of name record number, made from the bytes it holds the first time
// they are asked for; null where there is no reading, or the bytes are not there to be held
// (nameText reads them then, failing as it would).
[[gnu::noinline]] const NameTextSlot* makeTableSlot(const Database& database, std::int32_t number) {
  NameTextSlot* table = heldNameTexts(database);
  if (!table) return nullptr;
  const std::span<const std::uint8_t> held =
      heldBytes(database, DatabaseFile::Names, static_cast<std::int64_t>(number) * kNameLength, kNameLength);
  if (held.empty()) return nullptr;
  const std::string_view text = slotText(held.data());
  NameTextSlot& slot = table[number];
  slot.length = static_cast<std::uint8_t>(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    slot.text[i] = text[i];
    slot.upper[i] = upperAscii(text[i]);
  }
  slot.made = 1;
  return &slot;
}

inline const NameTextSlot* tableSlot(const Database& database, std::int32_t number) {
  if (number <= 0) return nullptr;
  if (const NameTextSlot* table = database.reading.nameTexts; table && table[number].made) return &table[number];
  if (!database.reading.held) return nullptr;
  return makeTableSlot(database, number);
}

// nameText through the reading's table where it can.
inline std::string_view shownText(const Database& database, std::int32_t number, NameSlot& scratch) {
  if (const NameTextSlot* slot = tableSlot(database, number)) return {slot->text, slot->length};
  return nameText(database, number, scratch);
}

// A short text at to, which has room for it.
[[gnu::always_inline]] inline char* put(char* to, std::string_view text) {
  copyShort(to, text.data(), text.size());
  return to + text.size();
}

// A name text at to, copied as kNameTextLength bytes whatever its length (the room past it is
// slack): every text shownText gives has that many bytes to read, in the reading's table, in a
// slot the reading holds or in a scratch slot.
[[gnu::always_inline]] inline char* putName(char* to, std::string_view text) {
  if (!text.empty()) std::memcpy(to, text.data(), kNameTextLength);
  return to + text.size();
}

char* addPart(const Database& database, std::int32_t number, char* to) {
  if (number == 0) return put(to, kNoPlace);
  NameSlot scratch;
  return putName(to, shownText(database, number, scratch));
}

}  // namespace

std::string lookUpName(const Database& database, std::int32_t number) {
  NameSlot scratch;
  return std::string(shownText(database, number, scratch));
}

std::optional<std::int32_t> findName(const Database& database, std::string_view typed) {
  const std::string key = upperAscii(typed);
  // The look-up is one reading of the file, let go before anyone waits for a key.
  const DatabaseReading reading(database);
  const std::int64_t size = databaseFileSize(database, DatabaseFile::Names);
  // A link reaches slots 1 to 32767 only: a sound tree visits each at most once, and a
  // damaged one that loops ends here, however long the file is.
  std::int64_t visitsLeft = kSlotsALinkReaches;
  std::int32_t n = 1;
  // A slot wholly past the end has no text and no links; a negative link is no record.
  while (n > 0 && static_cast<std::int64_t>(n) * kNameLength < size && visitsLeft-- > 0) {
    NameSlot slot{};
    readSlot(database, DatabaseFile::Names, static_cast<std::int64_t>(n) * kNameLength, slot);
    std::string text = upperAscii(recordText(slot));
    if (key == text) return n;
    n = sortsBefore(key, text) ? readWord(slot, 0) : readWord(slot, 19);
  }
  return std::nullopt;
}

namespace {

struct NameNumbers {
  std::int32_t surname = 0;
  std::int32_t given1 = 0;
  std::int32_t given2 = 0;
  std::int32_t given3 = 0;
  std::int32_t title = 0;
};

char* putFullNameOf(const Database& database, const NameNumbers& record, char* to) {
  // Read in this order, so a damaged record fails at the same field whichever way it is shown.
  std::array<NameSlot, 4> scratch;
  const NameTextSlot* surnameSlot = tableSlot(database, record.surname);
  const std::string_view surname = surnameSlot ? std::string_view(surnameSlot->upper, surnameSlot->length)
                                               : nameText(database, record.surname, scratch[0]);
  const std::string_view given3 = shownText(database, record.given3, scratch[1]);
  const std::string_view given2 = shownText(database, record.given2, scratch[2]);
  const std::string_view given1 = shownText(database, record.given1, scratch[3]);
  char* const start = to;
  if (given1.empty()) {
    to = put(to, kNoGivenName);
  } else {
    to = putName(to, given1);
    *to++ = ' ';
  }
  if (!given2.empty()) {
    to = putName(to, given2);
    *to++ = ' ';
  }
  if (!given3.empty()) {
    to = putName(to, given3);
    *to++ = ' ';
  }
  if (surnameSlot) {
    to = putName(to, surname);
  } else {
    for (char c : surname) *to++ = upperAscii(c);
  }
  if (record.title != 0) {
    *to++ = ' ';
    to = putName(to, shownText(database, record.title, scratch[0]));
  }
  while (to > start && to[-1] == ' ') --to;
  return to;
}

FullNameText fullNameOf(const Database& database, const NameNumbers& record) {
  std::array<char, FullNameText::capacity() + kPutSlack> bytes;
  const char* end = putFullNameOf(database, record, bytes.data());
  return FullNameText(std::string_view(bytes.data(), static_cast<std::size_t>(end - bytes.data())));
}

NameNumbers namesOf(std::span<const std::uint8_t, kIndividualLength> record) {
  namespace at = individual_offset;
  return {readWord(record, at::kSurname), readWord(record, at::kGiven1), readWord(record, at::kGiven2),
          readWord(record, at::kGiven3), readWord(record, at::kTitle)};
}

std::int32_t wordAt(const std::uint8_t* bytes) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8));
}

}  // namespace

FullNameText fullNameText(const Database& database, const IndividualRecord& record) {
  return fullNameOf(database, {record.surname, record.given1, record.given2, record.given3, record.title});
}

FullNameText fullNameText(const Database& database, std::span<const std::uint8_t, kIndividualLength> record) {
  return fullNameOf(database, namesOf(record));
}

char* putFullName(const Database& database, std::span<const std::uint8_t, kIndividualLength> record, char* to) {
  return putFullNameOf(database, namesOf(record), to);
}

NameText lookUpNameText(const Database& database, std::int32_t number) {
  NameSlot scratch;
  return NameText(shownText(database, number, scratch));
}

PlaceText placeText(const Database& database, const EventEntry& entry) {
  PlaceText place;
  addPlaceText(database, entry, place.room());
  return place;
}

namespace {

char* putPlaceOf(const Database& database, std::int32_t place1, std::int32_t place2, std::int32_t place3,
                 std::int32_t place4, char* to) {
  // Most events have no place at all.
  static constexpr std::string_view kNoPlaces = "____________, ____________, ____________";
  if ((place1 | place2 | place3 | place4) == 0) return put(to, kNoPlaces);
  to = addPart(database, place1, to);
  to = put(to, ", ");
  to = addPart(database, place2, to);
  to = put(to, ", ");
  to = addPart(database, place3, to);
  if (place4 != 0) {
    to = put(to, ", ");
    NameSlot scratch;
    to = putName(to, shownText(database, place4, scratch));
  }
  return to;
}

}  // namespace

void addPlaceText(const Database& database, const EventEntry& entry, TextRoom place) {
  std::array<char, PlaceText::capacity() + kPutSlack> bytes;
  const char* end = putPlaceOf(database, entry.place1, entry.place2, entry.place3, entry.place4, bytes.data());
  place.add(std::string_view(bytes.data(), static_cast<std::size_t>(end - bytes.data())));
}

char* putPlaceText(const Database& database, const EventEntry& entry, char* to) {
  return putPlaceOf(database, entry.place1, entry.place2, entry.place3, entry.place4, to);
}

char* putPlaceText(const Database& database, const std::uint8_t* placeWords, char* to) {
  return putPlaceOf(database, wordAt(placeWords), wordAt(placeWords + 2), wordAt(placeWords + 4),
                    wordAt(placeWords + 6), to);
}

void makeEveryNameText(const Database& database) {
  const NameTextSlot* table = heldNameTexts(database, true);
  if (!table) return;
  std::int64_t size = 0;
  try {
    size = databaseFileSize(database, DatabaseFile::Names);
  } catch (const MerlixError&) {
    return;  // the reading keeps the failure: every name read fails as it would without a table
  }
  // Slots past the end of the file read as empty texts, table or not.
  const auto records =
      std::min<std::int64_t>(static_cast<std::int64_t>(kNameTextSlots), (size + kNameLength - 1) / kNameLength);
  for (std::int32_t number = 1; number < records; ++number)
    if (!table[number].made) makeTableSlot(database, number);
}

std::string fullName(const Database& database, const IndividualRecord& record) {
  return fullNameText(database, record).text();
}

}  // namespace merlix
