#pragma once
// The PLAC lines of the events, each made once per file: many events share their four place
// links, and a line already made is copied as it stands.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "database/records.h"
#include "gedcom/gedcom_names.h"

namespace merlix {

struct GedcomPlaceLines {
  // The lines made, one after another, each after its key (the four links, 16 bits each, plus
  // one) and a byte of its size.
  std::unique_ptr<char[]> bytes;
  std::size_t used = 0;
  // Where in `bytes` the line of a hash of the links is (0: none); a newer line takes an older
  // one's place.
  std::vector<std::uint32_t> slots;
  std::array<char, 2 * kGedcomLineBytes> unkept;  // the line of links that have no key
};

// The links as one number, or 0 for links beyond 16 bits (not kept).
inline std::uint64_t gedcomPlaceKey(const EventEntry& entry) {
  const auto biased = [](std::int32_t link) { return static_cast<std::uint32_t>(link) + 0x8000u; };
  if ((biased(entry.place1) | biased(entry.place2) | biased(entry.place3) | biased(entry.place4)) > 0xFFFFu) return 0;
  const std::uint64_t key = std::uint64_t{biased(entry.place1)} << 48 | std::uint64_t{biased(entry.place2)} << 32 |
                            std::uint64_t{biased(entry.place3)} << 16 | biased(entry.place4);
  return key + 1;  // 0 (not kept) only for four links of 32767
}

constexpr std::size_t kGedcomPlaceSlotBits = 15;
inline std::size_t gedcomPlaceSlot(std::uint64_t key) {
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> (64 - kGedcomPlaceSlotBits));
}

// gedcomPlaceLine for a line not kept: made, and kept when it has a key.
std::optional<std::string_view> makeGedcomPlaceLine(GedcomPlaceLines& lines, GedcomNames& names,
                                                    const EventEntry& entry, std::uint64_t key);

// The "2 PLAC" line of the event with its CR LF (empty when it has no place), when it is short
// enough never to be cut; nullopt when it is not (the caller writes it piece by piece). The view
// lasts until the next call. Inline: most events find theirs kept.
inline std::optional<std::string_view> gedcomPlaceLine(GedcomPlaceLines& lines, GedcomNames& names,
                                                       const EventEntry& entry) {
  const std::uint64_t key = gedcomPlaceKey(entry);
  if (key != 0 && lines.bytes) {
    const std::uint32_t at = lines.slots[gedcomPlaceSlot(key)];
    if (const char* const kept = lines.bytes.get() + at; at != 0 && std::memcmp(kept, &key, 8) == 0)
      return std::string_view(kept + 9, static_cast<unsigned char>(kept[8]));
  }
  return makeGedcomPlaceLine(lines, names, entry, key);
}

}  // namespace merlix
