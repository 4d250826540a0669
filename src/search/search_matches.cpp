/*
 * Collects the RINs of matching records by reading INDIV2.DAT block by block and testing the raw
 * slots in the buffer, with no record decoded. Block start plus index gives the RIN, so the list
 * comes out ascending.
 */
#include "search/search_matches.h"

#include <algorithm>
#include <array>
#include <memory>

#include "database/database_file_access.h"

namespace merlix {
namespace {

constexpr std::int64_t kBlockRecords = 4096;

}  // namespace

std::vector<std::int32_t> gatherMatches(const Database& database, const RecordConditions& conditions,
                                        std::int64_t last) {
  std::vector<std::int32_t> matches;
  if (last < 1) return matches;
  const std::array<std::uint8_t, kIndividualLength> zeroSlot{};
  const bool zeroMatches = meetsConditions(conditions, zeroSlot);
  const auto buffer =
      std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(kBlockRecords) * kIndividualLength);
  // With last = 5000 the blocks start at 0 and 4096 and hold 4096 and 905 slots.
  for (std::int64_t first = 0; first <= last; first += kBlockRecords) {
    const auto count = static_cast<std::size_t>(std::min(kBlockRecords, last - first + 1));
    const std::span<std::uint8_t> block(buffer.get(), count * kIndividualLength);
    const std::size_t fromFile = readPassing(database, DatabaseFile::Individuals, first * kIndividualLength, block);
    // Rounded up, so a record cut short by the end of the file still counts as one.
    const std::size_t inFile = (fromFile + kIndividualLength - 1) / kIndividualLength;
    // Slots past the end of the file read as zeros: they all match, or none of them does.
    const std::size_t tested = zeroMatches ? count : std::min(count, inFile);
    const std::span<const std::uint8_t> records(buffer.get(), tested * kIndividualLength);
    // Index 0 of the first block is the header, not a record.
    for (std::size_t i = nextMatch(conditions, records, first == 0 ? 1 : 0); i < tested;
         i = nextMatch(conditions, records, i + 1)) {
      matches.push_back(static_cast<std::int32_t>(first + static_cast<std::int64_t>(i)));
    }
    // The file has ended and zero slots cannot match, so later blocks would add nothing.
    if (tested < count) break;
  }
  return matches;
}

}  // namespace merlix
