#include "database/name_list.h"

#include <algorithm>
#include <array>

#include "database/database_file_access.h"
#include "database/database_reading.h"
#include "database/records.h"

namespace merlix {
namespace {

constexpr std::size_t kTextOffset = 2;
constexpr std::size_t kTextLength = 17;

std::string slotText(const std::array<std::uint8_t, kNameLength>& slot) {
  // Stops at 17 because a full text has no zero byte and the right link starts at byte 19.
  std::size_t length = 0;
  while (length < kTextLength && slot[kTextOffset + length] != 0) ++length;
  while (length > 0 && slot[kTextOffset + length - 1] == ' ') --length;
  return std::string(reinterpret_cast<const char*>(slot.data() + kTextOffset), length);
}

}  // namespace

std::vector<NameEntry> allNames(const Database& database) {
  DatabaseReading reading(database);
  // A link reaches records 1 to 32767 only, so the records past them (in a NAME2.DAT of
  // hundreds of MB) cost nothing here.
  const std::int64_t slots = std::min(databaseFileSize(database, DatabaseFile::Names) / kNameLength,
                                      static_cast<std::int64_t>(kNameTextSlots));
  std::vector<NameEntry> names;
  if (slots < 2) return names;
  std::vector<bool> seen(static_cast<std::size_t>(slots), false);
  // In-order walk: a record is pushed once; its left subtree is taken before it is emitted.
  struct Pending {
    std::int32_t number;
    std::int32_t right;
    std::string text;
  };
  std::vector<Pending> stack;
  auto descend = [&](std::int32_t n) {
    while (n > 0 && n < slots && !seen[static_cast<std::size_t>(n)]) {
      seen[static_cast<std::size_t>(n)] = true;
      std::array<std::uint8_t, kNameLength> slot{};
      readSlot(database, DatabaseFile::Names, static_cast<std::int64_t>(n) * kNameLength, slot);
      stack.push_back({n, readWord(slot, 19), slotText(slot)});
      n = readWord(slot, 0);
    }
  };
  descend(1);
  while (!stack.empty()) {
    Pending top = std::move(stack.back());
    stack.pop_back();
    names.push_back({top.number, std::move(top.text)});
    descend(top.right);
  }
  return names;
}

}  // namespace merlix
