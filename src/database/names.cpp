#include "database/names.h"

#include <algorithm>
#include <array>

#include "platform/error.h"
#include "platform/read_only_file.h"
#include "screen/keys.h"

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

std::string upperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

bool sortsBefore(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

std::string withoutTrailingBlanks(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string placeText(const std::string& directory, const EventEntry& entry) {
  auto part = [&](std::int32_t number) { return number != 0 ? lookUpName(directory, number) : kNoPlace; };
  std::string text = part(entry.place1) + ", " + part(entry.place2) + ", " + part(entry.place3);
  if (entry.place4 != 0) text += ", " + lookUpName(directory, entry.place4);
  return text;
}

}  // namespace

std::string lookUpName(const std::string& directory, std::int32_t number) {
  if (number == 0) return {};
  std::string path = directory + "NAME2.DAT";
  if (number < 0) fail(kBadRecordNumber, path + " record " + std::to_string(number));
  NameSlot slot{};
  ReadOnlyFile(path).readAt(static_cast<std::int64_t>(number) * kNameLength, slot);
  return withoutTrailingBlanks(recordText(slot));
}

std::int32_t findName(const std::string& directory, std::string_view typed, Console& console) {
  const std::string key = upperAscii(std::string(typed));
  {
    ReadOnlyFile file(directory + "NAME2.DAT");
    const std::int64_t size = file.size();
    // A sound tree is never deeper than it has records; a damaged one that loops ends here.
    std::int64_t visitsLeft = size / kNameLength;
    std::int32_t n = 1;
    // A slot wholly past the end has no text and no links; a negative link is no record.
    while (n > 0 && static_cast<std::int64_t>(n) * kNameLength < size && visitsLeft-- > 0) {
      NameSlot slot{};
      file.readAt(static_cast<std::int64_t>(n) * kNameLength, slot);
      std::string text = upperAscii(recordText(slot));
      if (key == text) return n;
      n = sortsBefore(key, text) ? readWord(slot, 0) : readWord(slot, 19);
    }
  }
  writeAt(console.screen, 23, 1, "Name not found in NAME2.DAT.  Hit <Enter>");
  waitKey(console);
  writeAt(console.screen, 23, 1, std::string(60, ' '));
  return 0;
}

std::string fullName(const std::string& directory, const IndividualRecord& record) {
  std::string name = upperAscii(lookUpName(directory, record.surname));
  for (std::int32_t given : {record.given3, record.given2}) {
    std::string text = lookUpName(directory, given);
    if (!text.empty()) name = text + " " + name;
  }
  std::string first = lookUpName(directory, record.given1);
  name = (first.empty() ? std::string(kNoGivenName) : first + " ") + name;
  if (record.title != 0) name.append(" ").append(lookUpName(directory, record.title));
  return withoutTrailingBlanks(name);
}

std::string eventPlaceText(const std::string& directory, const IndividualRecord& record, int eventKind) {
  return placeText(directory, eventEntry(record, eventKind));
}

std::string marriagePlaceText(const std::string& directory, const MarriageRecord& record) {
  return placeText(directory, record.marriage);
}

}  // namespace merlix
