#pragma once
// The conditions of a search form tested on a decoded record, field by field: the plain
// reading of the form that the scan's tests of the record bytes are checked against.
#include "database/records.h"
#include "search/search_criteria.h"

namespace merlix::testing {

// True when the record satisfies every condition the criteria set; empty fields set none.
bool matchesCriteria(const SearchCriteria& criteria, const IndividualRecord& record);

}  // namespace merlix::testing
