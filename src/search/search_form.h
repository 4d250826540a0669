#pragma once
// The "Individual Search" form: its layout, and the field loop that fills a SearchCriteria.
#include "database/database.h"
#include "platform/terminal.h"
#include "search/search_criteria.h"

namespace merlix {

// Writes rows 1 to 21 of the form, each from column 1, in the colours in force.
void drawSearchForm(TextScreen& screen);

// "Name not found in NAME2.DAT.  Hit <Enter>" on row 23 in the colours in force until a key,
// then 60 blanks over it: the answer to a name or place that NAME2.DAT does not hold.
void showNameNotFound(Console& console);

// Clears the screen in the normal colours, draws the form with its key line and lets the user
// fill it. Returns true on F1 (criteria ready for the scan), false on a confirmed quit.
bool fillSearchForm(const Database& database, Console& console, ColourPair normal, ColourPair alert,
                    SearchCriteria& criteria);

}  // namespace merlix
