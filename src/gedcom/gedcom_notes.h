#pragma once
// The notes of a record as GEDCOM lines, the chain of NOTES2.DAT read straight into them.
#include <cstdint>
#include <string>
#include <vector>

#include "database/database.h"
#include "platform/output_buffer.h"

namespace merlix {

// What writeGedcomNotes keeps from one call to the next, so that it allocates nothing.
struct GedcomNotesScratch {
  std::vector<std::uint32_t> visitedIn;  // by record number: the call that last read it
  std::uint32_t walks = 0;
  std::string text;  // the line being written, as the records hold it
};

// The notes from record `firstNotes` on, their lines as the worksheet shows them (the final line
// end adds no empty line, empty lines at the end are dropped): the first line as the NOTE value,
// each further one on CONT, a long line going on in CONC pieces. Nothing when they hold no
// character.
void writeGedcomNotes(OutputBuffer& out, const Database& database, std::int32_t firstNotes,
                      GedcomNotesScratch& scratch);

}  // namespace merlix
