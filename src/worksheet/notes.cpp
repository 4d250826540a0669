#include "worksheet/notes.h"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "database/notes_chain.h"

namespace merlix {
namespace {

// The records a chain has passed: most chains are a few records long, kept in place; a long
// one goes on in a set.
class VisitedRecords {
 public:
  // False when number was visited before.
  bool insert(std::int32_t number) {
    const auto inPlace = first_.begin() + static_cast<std::ptrdiff_t>(std::min(count_, first_.size()));
    if (std::find(first_.begin(), inPlace, number) != inPlace) return false;
    if (count_ < first_.size()) {
      first_[count_++] = number;
      return true;
    }
    return more_.insert(number).second;
  }

 private:
  std::array<std::int32_t, 16> first_{};
  std::size_t count_ = 0;
  std::unordered_set<std::int32_t> more_;
};

}  // namespace

void writeNotesSection(const Database& database, std::int32_t firstNotes, WorksheetOutput& out) {
  writeBlank(out);
  writeWorksheetLine(out, "NOTES:");
  countLines(out, 2);
  if (firstNotes == 0) return;

  // A damaged chain may lead back into itself; each record is written once at most.
  VisitedRecords visited;
  walkNotesChain(
      database, firstNotes, [&](std::int32_t n) { return visited.insert(n); },
      [&](std::string_view text) { writeChars(out, text); },
      [&] {
        endLine(out);
        countLines(out, 1);
      });
}

}  // namespace merlix
