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
  // The lines made, one after another, each after its key (the four links, 16 bits each, plus
  // one) and a byte of its size.
  std::unique_ptr<char[]> bytes;
  std::size_t used = 0;
  // Where in `bytes` the line of a hash of the links is (0: none); a newer line takes an older
  // one's place.
  std::vector<std::uint32_t> slots;
  std::array<char, 2 * kGedcomLineBytes> unkept;  // the line of links that have no key
};

// The "2 PLAC" line of the event with its CR LF (empty when it has no place), when it is short
// enough never to be cut; nullopt when it is not (the caller writes it piece by piece). The view
// lasts until the next call.
std::optional<std::string_view> gedcomPlaceLine(GedcomPlaceLines& lines, GedcomNames& names, const EventEntry& entry);

}  // namespace merlix
