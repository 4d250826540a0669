#pragma once
// The closing notes section of a worksheet: the heading, then the individual's notes text
// from NOTES2.DAT with the line breaks the text holds.
#include <cstdint>
#include <string>
#include <vector>

#include "database/database.h"
#include "worksheet/worksheet_output.h"

namespace merlix {

// NOTES2.DAT is only read; a missing file reads as empty.
void writeNotesSection(const Database& database, std::int32_t firstNotes, WorksheetOutput& out);

// The lines of the notes as the section writes them, for a reader that keeps them apart: the
// final line end adds no empty line, and empty lines at the end are dropped (those between
// lines stay). Empty when the notes hold no character.
std::vector<std::string> notesLines(const Database& database, std::int32_t firstNotes);

}  // namespace merlix
