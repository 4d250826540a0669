#pragma once
// Every record of INDIV2.DAT that the conditions of a search form match, gathered in one pass
// over the file for the list of matches: their RINs in order and their bytes, from which the
// list makes only the rows it shows.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "database/database.h"
#include "database/records.h"
#include "search/record_conditions.h"

namespace merlix {

struct SearchMatches {
  std::vector<std::int32_t> rins;
  std::vector<std::uint8_t> bytes;  // the records, kIndividualLength bytes each, in the order of rins

  std::size_t size() const { return rins.size(); }
  std::span<const std::uint8_t, kIndividualLength> record(std::size_t index) const {
    return std::span<const std::uint8_t, kIndividualLength>(bytes.data() + index * kIndividualLength,
                                                            kIndividualLength);
  }
};

// The records from RIN 1 to last that meet the conditions, as the scan offers them: the slots
// past the end of the file read as all-zero records.
SearchMatches gatherMatches(const Database& database, const RecordConditions& conditions, std::int64_t last);

}  // namespace merlix
