#pragma once
// The PLAC lines of the events, each made once per file: many events share their four place
// links, and a line already made is copied as it stands.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "database/records.h"
#include "gedcom/gedcom_names.h"

namespace merlix {

struct GedcomPlaceLines {
  struct Slot {
    std::uint64_t key = 0;  // the four links, 16 bits each, plus one: 0 is an empty slot
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
  };
  std::unique_ptr<char[]> bytes;  // the lines made, one after another
  std::size_t used = 0;
  std::vector<Slot> slots;                        // by a hash of the links; a newer line takes an older one's slot
  std::array<char, 2 * kGedcomLineBytes> unkept;  // the line of links that have no key
};

// The "2 PLAC" line of the event with its CR LF (empty when it has no place), when it is short
// enough never to be cut; nullopt when it is not (the caller writes it piece by piece). The view
// lasts until the next call.
std::optional<std::string_view> gedcomPlaceLine(GedcomPlaceLines& lines, GedcomNames& names, const EventEntry& entry);

}  // namespace merlix
