#include "search/search_scan.h"

#include <algorithm>
#include <vector>

#include "database/database_file_access.h"
#include "screen/keys.h"
#include "search/record_form.h"

namespace merlix {
namespace {

// Records per read: big enough that the scan costs a few hundred reads on the largest
// database, small enough that the first block is in memory at once.
constexpr std::int64_t kBlockRecords = 1024;

bool sameNumber(std::int32_t wanted, std::int32_t stored) { return wanted == 0 || wanted == stored; }

bool sameEvent(const SearchCriteria& criteria, int eventKind, const EventEntry& entry) {
  const auto& dateField = criteria.fields[static_cast<std::size_t>(search_field::eventDate(eventKind))];
  if (dateField.date != EventDate{} && dateField.date != entry.date) return false;
  const std::int32_t stored[4] = {entry.place1, entry.place2, entry.place3, entry.place4};
  for (int part = 1; part <= 4; ++part) {
    const auto& placeField = criteria.fields[static_cast<std::size_t>(search_field::eventPlace(eventKind, part))];
    if (!sameNumber(placeField.number, stored[part - 1])) return false;
  }
  return true;
}

void showRow23(Console& console, ColourPair colours, std::string_view text) {
  setColours(console.screen, colours);
  writeAt(console.screen, 23, 1, text);
}

// Waits until the key is Y or N (either case), ignoring every other key.
bool askYesNo(Console& console) {
  for (;;) {
    int key = waitKey(console);
    if (key == 'Y' || key == 'y') return true;
    if (key == 'N' || key == 'n') return false;
  }
}

enum class Answer { Accepted, Continue, Stop };

Answer offerCandidate(const Database& database, Console& console, ColourPair normal, ColourPair alert,
                      std::int32_t rin, const IndividualRecord& record) {
  showIndividualForm(database, console, normal, record);
  showRow23(console, alert, "RIN = " + std::to_string(rin) + "  Is this the match? (Y/N)");
  setColours(console.screen, normal);
  if (askYesNo(console)) return Answer::Accepted;

  showRow23(console, normal, std::string(46, ' '));
  showRow23(console, alert, "Continue with the search? (Y/N)");
  setColours(console.screen, normal);
  if (!askYesNo(console)) return Answer::Stop;
  writeText(console.screen, " Y");
  console.terminal.present(console.screen);
  return Answer::Continue;
}

}  // namespace

bool matchesCriteria(const SearchCriteria& criteria, const IndividualRecord& record) {
  auto number = [&](int index) { return criteria.fields[static_cast<std::size_t>(index)].number; };
  if (!sameNumber(number(search_field::kSurname), record.surname)) return false;
  if (!sameNumber(number(search_field::kGiven1), record.given1)) return false;
  if (!sameNumber(number(search_field::kGiven2), record.given2)) return false;
  if (!sameNumber(number(search_field::kGiven3), record.given3)) return false;
  if (!sameNumber(number(search_field::kTitle), record.title)) return false;
  const std::string& sex = criteria.fields[search_field::kSex].sex;
  if (!sex.empty() && sex[0] != record.sex) return false;
  for (int kind = kBirth; kind <= kBurial; ++kind)
    if (!sameEvent(criteria, kind, eventEntry(record, kind))) return false;
  return true;
}

std::int32_t scanIndividuals(const Database& database, Console& console, ColourPair normal, ColourPair alert,
                             const SearchCriteria& criteria, IndividualRecord& record) {
  showRow23(console, normal, "Searching ...");
  console.terminal.present(console.screen);
  const std::int64_t last = readLastRecordNumber(database, DatabaseFile::Individuals);
  if (last < 1) return 0;

  const IndividualRecord zeroRecord{};
  const bool zeroMatches = matchesCriteria(criteria, zeroRecord);
  std::vector<std::uint8_t> buffer;
  for (std::int64_t first = 1; first <= last; first += kBlockRecords) {
    const std::int64_t count = std::min(kBlockRecords, last - first + 1);
    buffer.resize(static_cast<std::size_t>(count * kIndividualLength));
    // Slots past the end of the file read as zero bytes.
    const std::size_t fromFile = readSlot(database, DatabaseFile::Individuals, first * kIndividualLength, buffer);
    for (std::int64_t i = 0; i < count; ++i) {
      const std::size_t offset = static_cast<std::size_t>(i * kIndividualLength);
      if (offset >= fromFile && !zeroMatches) {
        // Every slot from here to lastRecordNumber lies past the end of the file and reads as
        // the same all-zero record, which cannot match: the rest of the scan would find nothing.
        record = zeroRecord;
        return 0;
      }
      record = decodeIndividual(std::span<const std::uint8_t, kIndividualLength>(buffer.data() + offset,
                                                                                kIndividualLength));
      if (!matchesCriteria(criteria, record)) continue;
      const auto rin = static_cast<std::int32_t>(first + i);
      switch (offerCandidate(database, console, normal, alert, rin, record)) {
        case Answer::Accepted: return rin;
        case Answer::Stop: return -1;
        case Answer::Continue: break;
      }
    }
  }
  return 0;
}

}  // namespace merlix
