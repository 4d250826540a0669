#include "gedcom/gedcom_notes.h"

#include <cstring>
#include <span>
#include <string_view>

#include "database/database_file_access.h"
#include "database/notes_chain.h"
#include "gedcom/gedcom_lines.h"
#include "platform/error.h"

namespace merlix {
namespace {

// The lines in the making. A line with characters is written as its text comes; an empty one
// is held back until a line with characters follows, so that the empty lines at the end are
// dropped.
struct NotesLines {
  NotesLines(OutputBuffer& buffer, std::string& scratch)
      : out(buffer), text(scratch) {}  // the line's bytes left as they are
  OutputBuffer& out;
  std::string& text;
  GedcomLine line;
  bool open = false;  // a line with characters is being written
  bool first = true;  // the next line is the NOTE line
  std::size_t emptyLines = 0;
  std::size_t characters = 0;  // of the note so far, a line end counting one, as a reader joins them
  std::size_t before = 0;      // of the note before the open line
  std::size_t size = 0;        // of the open line's text
  // Whether `text` holds the open line's text: only once a byte of it was written otherwise
  // than as it stands. Until then the value is the text.
  bool kept = false;

  // Starts a line: the characters of the note before it.
  std::size_t start() {
    const std::size_t count = characters + (first ? 0 : 1);
    if (first)
      startGedcomLine(out, line, "1 NOTE");
    else
      startGedcomLine(out, line, "2 CONT");
    first = false;
    return count;
  }

  // The line about to take characters, begun if it is not yet.
  GedcomLine& opened() {
    if (open) return line;
    for (; emptyLines > 0; --emptyLines) {
      characters = start();
      endGedcomLine(out, line);
    }
    before = start();
    size = 0;
    kept = false;
    open = true;
    return line;
  }

  // The line has taken `raw`, written as `written` bytes.
  void took(std::string_view raw, std::size_t written) {
    size += raw.size();
    if (!kept && written == raw.size()) return;  // every byte as it stands
    if (!kept) text.assign(line.bytes + line.valueStart, line.size - written - line.valueStart);
    kept = true;
    text.append(raw);
  }

  void lineEnd() {
    if (!open) {
      ++emptyLines;
      return;
    }
    open = false;
    characters = before + size;
    // A value takes a byte for each character at least.
    if (size <= kGedcomNotePiece && line.size - line.valueStart <= kGedcomNotePiece) return endGedcomLine(out, line);
    if (!kept) text.assign(line.bytes + line.valueStart, size);
    const std::vector<std::string_view> pieces = gedcomPieces(text, kGedcomNotePiece, before);
    for (std::size_t p = 0; p < pieces.size(); ++p) {
      if (p > 0) startGedcomLine(out, line, "2 CONC");
      line.size = line.valueStart;
      addGedcomText(line, pieces[p]);
      endGedcomLine(out, line);
    }
  }
};

// Record `number` in place where the reading holds it, else read into `copy`.
const std::uint8_t* notesRecordAt(const Database& database, std::int32_t number, NotesRecord& copy) {
  try {
    const std::span<const std::uint8_t> held =
        heldBytes(database, DatabaseFile::Notes, static_cast<std::int64_t>(number) * kNotesLength, kNotesLength);
    if (held.size() == kNotesLength) return held.data();
  } catch (const MerlixError& error) {
    if (error.number != kFileNotFound) throw;  // without the file every record reads as zeros
  }
  copy = readNotesRecord(database, number);
  return copy.data();
}

// The first byte from i on that is not 0, or the size of a record.
std::size_t pastZeros(const std::uint8_t* record, std::size_t i) {
  for (; i + 8 <= kNotesLength; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, record + i, 8);
    if (word != 0) break;
  }
  while (i < kNotesLength && record[i] == 0) ++i;
  return i;
}

}  // namespace

void writeGedcomNotes(OutputBuffer& out, const Database& database, std::int32_t firstNotes,
                      GedcomNotesScratch& scratch) {
  if (firstNotes <= 0) return;
  // Record numbers are 2-byte links: one allocation holds them all.
  if (scratch.visitedIn.empty()) scratch.visitedIn.assign(std::size_t{1} << 15, 0);
  const std::uint32_t walk = ++scratch.walks;
  NotesLines lines(out, scratch.text);
  // A damaged chain leading back into itself is read once.
  for (std::int32_t n = firstNotes; n > 0;) {
    const auto slot = static_cast<std::size_t>(n);
    if (slot >= scratch.visitedIn.size()) scratch.visitedIn.resize(slot + 1, 0);
    if (scratch.visitedIn[slot] == walk) break;
    scratch.visitedIn[slot] = walk;
    NotesRecord copy;
    const std::uint8_t* const record = notesRecordAt(database, n, copy);
    n = static_cast<std::int16_t>(record[0] | record[1] << 8);
    // After the link, text in which 1 breaks a line and 0 ends one; the zeros after a zero end
    // nothing (a record's unused end).
    const auto* const bytes = reinterpret_cast<const char*>(record);
    const char* const end = bytes + kNotesLength;
    std::size_t run = 2;
    while (true) {
      std::size_t i = run;
      if (run < kNotesLength && record[run] > 1) {
        GedcomLine& line = lines.opened();
        const std::size_t was = line.size;
        i = static_cast<std::size_t>(addGedcomTextToBreak(line, bytes + run, end) - bytes);
        lines.took(std::string_view(bytes + run, i - run), line.size - was);
      }
      if (i >= kNotesLength) break;
      const bool ends = record[i] == 1 || record[i - 1] != 0;
      run = i + 1;
      if (record[i] == 0) run = pastZeros(record, run);
      if (ends) lines.lineEnd();
    }
  }
  if (lines.open) lines.lineEnd();
}

}  // namespace merlix
