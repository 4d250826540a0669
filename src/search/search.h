#pragma once
// The individual search: the form, then the scan of INDIV2.DAT for records that match it.
#include <cstdint>

#include "database/database.h"
#include "database/records.h"
#include "platform/terminal.h"
#include "search/record_form.h"
#include "search/search_scan.h"

namespace merlix {

// Returns the RIN the user accepted, kNoRinAccepted when no record was accepted, kSearchLeft
// when the user left the search. record holds the last record read.
std::int32_t searchIndividual(const Database& database, Console& console, ColourPair normal, ColourPair alert,
                              IndividualRecord& record);

}  // namespace merlix
