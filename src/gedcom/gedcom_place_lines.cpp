#include "gedcom/gedcom_place_lines.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace merlix {
namespace {

// Beyond this the lines made so far are dropped, and made again as they come.
constexpr std::size_t kMostBytes = std::size_t{1} << 20;
// The most a line takes that is never cut: the head, 240 bytes of texts, three ", " and CR LF.
constexpr std::size_t kMostLine = 7 + 240 + 6 + 2;
// What putGedcomPlaceLine may put after the line's end (overwritten after).
constexpr std::size_t kAfterLine = 16;

}  // namespace

std::optional<std::string_view> makeGedcomPlaceLine(GedcomPlaceLines& lines, GedcomNames& names,
                                                    const EventEntry& entry, std::uint64_t key) {
  std::uint32_t* slot = key != 0 && lines.bytes ? &lines.slots[gedcomPlaceSlot(key)] : nullptr;
  const GedcomPlace place = gedcomPlace(names, entry);
  if (gedcomPlaceBytes(place) > 240) return std::nullopt;
  if (key == 0) {
    char* const end = putGedcomPlaceLine(lines.unkept.data(), names, place);
    return std::string_view(lines.unkept.data(), static_cast<std::size_t>(end - lines.unkept.data()));
  }
  if (!lines.bytes) {
    lines.bytes = std::make_unique_for_overwrite<char[]>(kMostBytes + 9 + kMostLine + kAfterLine);
    lines.slots.assign(std::size_t{1} << kGedcomPlaceSlotBits, 0);
    slot = &lines.slots[gedcomPlaceSlot(key)];
  }
  if (lines.used == 0 || lines.used > kMostBytes) {
    lines.used = 1;  // no line at 0, which is no line
    std::fill(lines.slots.begin(), lines.slots.end(), 0);
  }
  char* const kept = lines.bytes.get() + lines.used;
  std::memcpy(kept, &key, 8);
  const auto size = static_cast<std::size_t>(putGedcomPlaceLine(kept + 9, names, place) - (kept + 9));
  kept[8] = static_cast<char>(size);
  *slot = static_cast<std::uint32_t>(lines.used);
  lines.used += 9 + size;
  return std::string_view(kept + 9, size);
}

}  // namespace merlix
