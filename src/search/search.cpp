/*
 * Runs a search in two steps: the form fills the criteria, then the scan tests records against
 * them; leaving the form skips the scan and leaves record unchanged.
 */
#include "search/search.h"

#include "search/search_form.h"
#include "search/search_scan.h"

namespace merlix {

std::int32_t searchIndividual(const Database& database, Console& console, ColourPair normal, ColourPair alert,
                              IndividualRecord& record) {
  SearchCriteria criteria;  // every search starts with an empty form
  if (!fillSearchForm(database, console, normal, alert, criteria)) return kSearchLeft;
  return scanIndividuals(database, console, normal, alert, criteria, record);
}

}  // namespace merlix
