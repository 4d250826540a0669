#pragma once
// The closing notes section of a worksheet: the heading, then the individual's notes text
// from NOTES2.DAT with the line breaks the text holds.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "database/database.h"
#include "worksheet/worksheet_output.h"

namespace merlix {

// NOTES2.DAT is only read; a missing file reads as empty.
void writeNotesSection(const Database& database, std::int32_t firstNotes, WorksheetOutput& out);

// What forEachNotesLine keeps from one call to the next, so that it allocates nothing.
struct NotesScratch {
  std::vector<std::uint32_t> visitedIn;  // by record number: the call that last read it
  std::uint32_t walks = 0;
  std::string line;
};

// The lines of the notes as the section writes them, one call of `each` a line, for a reader
// that keeps them apart: the final line end adds no empty line, and empty lines at the end are
// dropped (those between lines stay). No call when the notes hold no character.
void forEachNotesLine(const Database& database, std::int32_t firstNotes, NotesScratch& scratch,
                      const std::function<void(std::string_view)>& each);

}  // namespace merlix
