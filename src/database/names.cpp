#include "database/names.h"

#include <algorithm>
#include <array>

#include "platform/error.h"
#include "database/database_file_access.h"
#include "platform/ascii_text.h"

namespace merlix {
namespace {

constexpr std::size_t kTextOffset = 2;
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

std::string placeText(const Database& database, const EventEntry& entry) {
  auto part = [&](std::int32_t number) { return number != 0 ? lookUpName(database, number) : kNoPlace; };
  std::string text = part(entry.place1) + ", " + part(entry.place2) + ", " + part(entry.place3);
  if (entry.place4 != 0) text += ", " + lookUpName(database, entry.place4);
  return text;
}

}  // namespace

std::string lookUpName(const Database& database, std::int32_t number) {
  if (number == 0) return {};
  if (number < 0) fail(kBadRecordNumber, database.path(DatabaseFile::Names) + " record " + std::to_string(number));
  NameSlot slot{};
  readSlot(database, DatabaseFile::Names, static_cast<std::int64_t>(number) * kNameLength, slot);
  return withoutTrailingBlanks(recordText(slot));
}

std::optional<std::int32_t> findName(const Database& database, std::string_view typed) {
  const std::string key = upperAscii(typed);
  const std::int64_t size = databaseFileSize(database, DatabaseFile::Names);
  // A sound tree is never deeper than it has records; a damaged one that loops ends here.
  std::int64_t visitsLeft = size / kNameLength;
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

std::string fullName(const Database& database, const IndividualRecord& record) {
  std::string name = upperAscii(lookUpName(database, record.surname));
  for (std::int32_t given : {record.given3, record.given2}) {
    std::string text = lookUpName(database, given);
    if (!text.empty()) name = text.append(" ").append(name);
  }
  std::string first = lookUpName(database, record.given1);
  name = (first.empty() ? std::string(kNoGivenName) : first + " ") + name;
  if (record.title != 0) name.append(" ").append(lookUpName(database, record.title));
  return withoutTrailingBlanks(name);
}

std::string eventPlaceText(const Database& database, const IndividualRecord& record, int eventKind) {
  return placeText(database, eventEntry(record, eventKind));
}

std::string marriagePlaceText(const Database& database, const MarriageRecord& record) {
  return placeText(database, record.marriage);
}

}  // namespace merlix
