#include "gedcom/gedcom_place_lines.h"

#include <algorithm>
#include <array>

namespace merlix {
namespace {

constexpr std::size_t kSlotBits = 14;
// Beyond this the lines made so far are dropped, and made again as they come.
constexpr std::size_t kMostBytes = std::size_t{4} << 20;

// The links as one number, or 0 for links beyond 16 bits (not kept).
std::uint64_t keyOf(const EventEntry& entry) {
  const auto biased = [](std::int32_t link) { return static_cast<std::uint32_t>(link) + 0x8000u; };
  if ((biased(entry.place1) | biased(entry.place2) | biased(entry.place3) | biased(entry.place4)) > 0xFFFFu) return 0;
  const std::uint64_t key = std::uint64_t{biased(entry.place1)} << 48 | std::uint64_t{biased(entry.place2)} << 32 |
                            std::uint64_t{biased(entry.place3)} << 16 | biased(entry.place4);
  return key + 1;  // 0 (not kept) only for four links of 32767
}

}  // namespace

std::optional<std::string_view> gedcomPlaceLine(GedcomPlaceLines& lines, GedcomNames& names, const EventEntry& entry) {
  const std::uint64_t key = keyOf(entry);
  GedcomPlaceLines::Slot* slot = nullptr;
  if (key != 0) {
    if (lines.slots.empty()) lines.slots.resize(std::size_t{1} << kSlotBits);
    slot = &lines.slots[(key * 0x9E3779B97F4A7C15u) >> (64 - kSlotBits)];
    if (slot->key == key) return std::string_view(lines.bytes.data() + slot->offset, slot->size);
  }
  const GedcomPlace place = gedcomPlace(names, entry);
  if (gedcomPlaceBytes(place) > 240) return std::nullopt;
  std::array<char, 2 * kGedcomLineBytes> made;
  const auto size = static_cast<std::size_t>(putGedcomPlaceLine(made.data(), names, place) - made.data());
  if (slot == nullptr) {
    lines.unkept.assign(made.data(), size);
    return std::string_view(lines.unkept);
  }
  if (lines.bytes.size() + size > kMostBytes) {
    lines.bytes.clear();
    std::fill(lines.slots.begin(), lines.slots.end(), GedcomPlaceLines::Slot{});
  }
  *slot = {key, static_cast<std::uint32_t>(lines.bytes.size()), static_cast<std::uint32_t>(size)};
  lines.bytes.append(made.data(), size);
  return std::string_view(lines.bytes.data() + slot->offset, size);
}

}  // namespace merlix
