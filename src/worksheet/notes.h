#pragma once
// The closing notes section of a worksheet: the heading, then the individual's notes text
// from NOTES2.DAT with the line breaks the text holds.
#include <cstdint>

#include "database/database.h"
#include "worksheet/worksheet_output.h"

namespace merlix {

// NOTES2.DAT is only read; a missing file reads as empty.
void writeNotesSection(const Database& database, std::int32_t firstNotes, WorksheetOutput& out);

}  // namespace merlix
