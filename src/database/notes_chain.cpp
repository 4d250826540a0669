#include "database/notes_chain.h"

#include <cstring>

#include "database/database_file_access.h"
#include "platform/error.h"

namespace merlix {

NotesRecord readNotesRecord(const Database& database, std::int32_t number) {
  NotesRecord bytes{};
  try {
    readSlot(database, DatabaseFile::Notes, static_cast<std::int64_t>(number) * kNotesLength, bytes);
  } catch (const MerlixError& error) {
    if (error.number != kFileNotFound) throw;
  }
  return bytes;
}

// Sixteen bytes are looked at a time, then eight: most of a record is text.
std::size_t nextNotesBreak(const NotesRecord& record, std::size_t i) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighs = 0x8080808080808080u;
  using Block = unsigned char __attribute__((vector_size(16)));  // a vector of the compiler's
  for (; i + 16 <= record.size(); i += 16) {
    Block block;
    std::memcpy(&block, record.data() + i, 16);
    const Block breaks = block < 2;
    std::uint64_t halves[2];
    std::memcpy(halves, &breaks, 16);
    if ((halves[0] | halves[1]) != 0) break;
  }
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

std::size_t skipNotesZeros(const NotesRecord& record, std::size_t i) {
  for (; i + 8 <= record.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, record.data() + i, 8);
    if (word != 0) break;
  }
  while (i < record.size() && record[i] == 0) ++i;
  return i;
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
  auto firstVisit = [&](std::int32_t n) {
    const auto slot = static_cast<std::size_t>(n);
    if (slot >= scratch.visitedIn.size()) scratch.visitedIn.resize(slot + 1, 0);
    if (scratch.visitedIn[slot] == walk) return false;
    scratch.visitedIn[slot] = walk;
    return true;
  };
  walkNotesChain(
      database, firstNotes, firstVisit, [&](std::string_view text) { line.append(text); }, lineEnds);
  if (!line.empty()) lineEnds();
}

}  // namespace merlix
