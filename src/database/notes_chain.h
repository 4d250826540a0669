#pragma once
// The notes chain of NOTES2.DAT, read: each record starts with the number of the next one (two
// bytes), the rest is text in which 1 breaks a line and 0 ends one; the zeros that fill a
// record's unused end end nothing. The worksheet's notes section and the GEDCOM notes both walk
// it through walkNotesChain, so the two can never read the same notes differently.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "database/database.h"
#include "database/records.h"

namespace merlix {

using NotesRecord = std::array<std::uint8_t, kNotesLength>;

// One record. Without the file every record reads as zero bytes, and so does a slot wholly or
// partly past its end.
NotesRecord readNotesRecord(const Database& database, std::int32_t number);

// The index of the first byte from i on that is 0 or 1, or the size of the record.
std::size_t nextNotesBreak(const NotesRecord& record, std::size_t i);
// The index of the first byte from i on that is not 0, or the size of the record.
std::size_t skipNotesZeros(const NotesRecord& record, std::size_t i);

inline std::int32_t nextNotesOf(const NotesRecord& record) {
  return static_cast<std::int16_t>(record[0] | (record[1] << 8));
}

// The text of the chain from `first`, in order: `chars(text)` for each run of characters (never
// empty), `lineEnd()` for each line end. `firstVisit(n)` is asked before record n is read and
// ends the walk when it answers false, so that a damaged chain leading back into itself is read
// once.
template <class FirstVisit, class Chars, class LineEnd>
void walkNotesChain(const Database& database, std::int32_t first, FirstVisit&& firstVisit, Chars&& chars,
                    LineEnd&& lineEnd) {
  for (std::int32_t n = first; n > 0 && firstVisit(n);) {
    const NotesRecord record = readNotesRecord(database, n);
    n = nextNotesOf(record);
    const auto* text = reinterpret_cast<const char*>(record.data());
    std::size_t run = 2;
    for (std::size_t i = nextNotesBreak(record, 2); i < record.size(); i = nextNotesBreak(record, run)) {
      if (i > run) chars(std::string_view(text + run, i - run));
      const bool ends = record[i] == 1 || record[i - 1] != 0;
      run = i + 1;
      // The zeros after a zero end no line: a record's unused end is passed over at once.
      if (record[i] == 0) run = skipNotesZeros(record, run);
      if (ends) lineEnd();
    }
    if (record.size() > run) chars(std::string_view(text + run, record.size() - run));
  }
}

// What forEachNotesLine keeps from one call to the next, so that it allocates nothing.
struct NotesScratch {
  std::vector<std::uint32_t> visitedIn;  // by record number: the call that last read it
  std::uint32_t walks = 0;
  std::string line;
};

// The lines of the notes as the worksheet writes them, one call of `each` a line, for a reader
// that keeps them apart: the final line end adds no empty line, and empty lines at the end are
// dropped (those between lines stay). No call when the notes hold no character.
void forEachNotesLine(const Database& database, std::int32_t firstNotes, NotesScratch& scratch,
                      const std::function<void(std::string_view)>& each);

}  // namespace merlix
