#pragma once
// The scan of INDIV2.DAT for the records that satisfy every condition of a filled search form,
// offering each to the user in RIN order.
#include <cstdint>

#include "database/database.h"
#include "database/records.h"
#include "platform/terminal.h"
#include "search/search_criteria.h"

namespace merlix {

// What a search ends with besides a RIN the user accepted (always above 0).
enum SearchEnd : std::int32_t { kSearchLeft = -1, kNoRinAccepted = 0 };

// Scans RIN 1 to lastRecordNumber of INDIV2.DAT. Returns the RIN the user accepted,
// kSearchLeft when the user stopped the search, kNoRinAccepted when the scan reached the end.
// record holds the last record read.
std::int32_t scanIndividuals(const Database& database, Console& console, ColourPair normal, ColourPair alert,
                             const SearchCriteria& criteria, IndividualRecord& record);

}  // namespace merlix
