#pragma once
// Every record of INDIV2.DAT that the conditions of a search form match, gathered in one pass
// over the file for the list of matches: their RINs in order. The list reads again only the
// records of the rows it shows.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "database/database.h"
#include "database/records.h"
#include "search/record_conditions.h"

namespace merlix {

// The records from RIN 1 to last that meet the conditions, as the scan offers them: the slots
// past the end of the file read as all-zero records.
std::vector<std::int32_t> gatherMatches(const Database& database, const RecordConditions& conditions,
                                        std::int64_t last);

}  // namespace merlix
