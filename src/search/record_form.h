#pragma once
// A record of INDIV2.DAT shown in the layout of the search form, as the scan offers a
// candidate and the starting-individual menu asks about a typed RIN.
#include "database/database.h"
#include "database/records.h"
#include "platform/terminal.h"

namespace merlix {

// Clears the screen in the normal colours and shows a record in the search form's layout
// (rows 1 to 21).
void showIndividualForm(const Database& database, Console& console, ColourPair normal, const IndividualRecord& record);

}  // namespace merlix
