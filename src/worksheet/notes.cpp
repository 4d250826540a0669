#include "worksheet/notes.h"

#include <array>
#include <optional>
#include <unordered_set>

#include "database/records.h"
#include "platform/error.h"
#include "platform/read_only_file.h"

namespace merlix {
namespace {

using NotesBytes = std::array<std::uint8_t, kNotesLength>;

// NOTES2.DAT, open for one chain. Without the file every record reads as zero bytes.
struct NotesFile {
  std::optional<ReadOnlyFile> file;

  explicit NotesFile(const std::string& path) {
    try {
      file.emplace(path);
    } catch (const MerlixError& error) {
      if (error.number != kFileNotFound) throw;
    }
  }

  // A slot wholly or partly past the end of the file reads as zero bytes.
  NotesBytes read(std::int32_t number) const {
    NotesBytes bytes{};
    if (file) file->readAt(static_cast<std::int64_t>(number) * kNotesLength, bytes);
    return bytes;
  }
};

std::int32_t nextNotesOf(const NotesBytes& bytes) {
  return static_cast<std::int16_t>(bytes[0] | (bytes[1] << 8));
}

}  // namespace

void writeNotesSection(const std::string& directory, std::int32_t firstNotes, WorksheetOutput& out) {
  writeBlank(out);
  writeLine(out, "NOTES:");
  countLines(out, 2);
  if (firstNotes == 0) return;

  NotesFile file(directory + "NOTES2.DAT");
  // A damaged chain may lead back into itself; each record is written once at most.
  std::unordered_set<std::int32_t> visited;
  std::int32_t n = firstNotes;
  while (n > 0 && visited.insert(n).second) {
    NotesBytes record = file.read(n);
    n = nextNotesOf(record);
    for (std::size_t i = 2; i < record.size(); ++i) {
      std::uint8_t byte = record[i];
      if (byte == 1 || (byte == 0 && record[i - 1] != 0)) {
        endLine(out);
        countLines(out, 1);
      } else if (byte != 0) {
        writeChar(out, static_cast<char>(byte));
      }
    }
  }
}

}  // namespace merlix
