#include "worksheet/notes.h"

#include <array>
#include <cstring>
#include <unordered_set>

#include "database/database_file_access.h"
#include "database/records.h"
#include "platform/error.h"

namespace merlix {
namespace {

using NotesBytes = std::array<std::uint8_t, kNotesLength>;

// One record of NOTES2.DAT. Without the file every record reads as zero bytes, and so does a
// slot wholly or partly past its end.
NotesBytes readNotes(const Database& database, std::int32_t number) {
  NotesBytes bytes{};
  try {
    readSlot(database, DatabaseFile::Notes, static_cast<std::int64_t>(number) * kNotesLength, bytes);
  } catch (const MerlixError& error) {
    if (error.number != kFileNotFound) throw;
  }
  return bytes;
}

// The index of the first byte from i on that is 0 or 1 (a line break or a line end), or the
// size of the record. Eight bytes are looked at a time: most of a record is text.
std::size_t nextBreak(const NotesBytes& record, std::size_t i) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighs = 0x8080808080808080u;
  for (; i + 8 <= record.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, record.data() + i, 8);
    // Some byte is below 2 when this is not 0 (it may flag bytes above it too, so they are
    // looked at one by one then).
    if (((word - 2 * kOnes) & ~word & kHighs) != 0) break;
  }
  while (i < record.size() && record[i] > 1) ++i;
  return i;
}

// The index of the first byte from i on that is not 0, or the size of the record.
std::size_t skipZeros(const NotesBytes& record, std::size_t i) {
  for (; i + 8 <= record.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, record.data() + i, 8);
    if (word != 0) break;
  }
  while (i < record.size() && record[i] == 0) ++i;
  return i;
}

std::int32_t nextNotesOf(const NotesBytes& bytes) { return static_cast<std::int16_t>(bytes[0] | (bytes[1] << 8)); }

}  // namespace

void writeNotesSection(const Database& database, std::int32_t firstNotes, WorksheetOutput& out) {
  writeBlank(out);
  writeWorksheetLine(out, "NOTES:");
  countLines(out, 2);
  if (firstNotes == 0) return;

  // A damaged chain may lead back into itself; each record is written once at most.
  std::unordered_set<std::int32_t> visited;
  std::int32_t n = firstNotes;
  while (n > 0 && visited.insert(n).second) {
    NotesBytes record = readNotes(database, n);
    n = nextNotesOf(record);
    // The characters between two line breaks go out as one run.
    std::size_t run = 2;
    for (std::size_t i = nextBreak(record, 2); i < record.size(); i = nextBreak(record, i + 1)) {
      // The zeros that fill the end of a record are empty runs: nothing to write.
      if (i > run) writeChars(out, std::string_view(reinterpret_cast<const char*>(record.data()) + run, i - run));
      run = i + 1;
      if (record[i] == 1 || record[i - 1] != 0) {
        endLine(out);
        countLines(out, 1);
      }
      // The zeros after a zero end nothing and hold nothing: passed over at once.
      if (record[i] == 0) run = skipZeros(record, run);
      i = run - 1;
    }
    if (record.size() > run)
      writeChars(out, std::string_view(reinterpret_cast<const char*>(record.data()) + run, record.size() - run));
  }
}

void forEachNotesLine(const Database& database, std::int32_t firstNotes, NotesScratch& scratch,
                      const std::function<void(std::string_view)>& each) {
  // Record numbers are 2-byte links: one allocation holds them all.
  if (scratch.visitedIn.empty()) scratch.visitedIn.assign(std::size_t{1} << 15, 0);
  const std::uint32_t walk = ++scratch.walks;
  std::string& line = scratch.line;
  line.clear();
  std::size_t emptyLines = 0;  // held back until a line with characters follows
  auto lineEnds = [&] {
    if (line.empty()) {
      ++emptyLines;
      return;
    }
    for (; emptyLines > 0; --emptyLines) each({});
    each(line);
    line.clear();
  };
  for (std::int32_t n = firstNotes; n > 0;) {
    if (static_cast<std::size_t>(n) >= scratch.visitedIn.size())
      scratch.visitedIn.resize(static_cast<std::size_t>(n) + 1, 0);
    if (scratch.visitedIn[static_cast<std::size_t>(n)] == walk) break;
    scratch.visitedIn[static_cast<std::size_t>(n)] = walk;
    const NotesBytes record = readNotes(database, n);
    n = nextNotesOf(record);
    std::size_t run = 2;
    for (std::size_t i = nextBreak(record, 2); i < record.size(); i = nextBreak(record, run)) {
      line.append(reinterpret_cast<const char*>(record.data()) + run, i - run);
      const bool ends = record[i] == 1 || record[i - 1] != 0;
      run = i + 1;
      // The zeros after a zero end no line: a record's unused end is passed over at once.
      if (record[i] == 0) run = skipZeros(record, run);
      if (ends) lineEnds();
    }
    line.append(reinterpret_cast<const char*>(record.data()) + run, record.size() - run);
  }
  if (!line.empty()) lineEnds();
}

}  // namespace merlix
