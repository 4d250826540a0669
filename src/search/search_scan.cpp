#include "search/search_scan.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "database/database_file_access.h"
#include "database/database_reading.h"
#include "screen/keys.h"
#include "search/match_list.h"
#include "search/record_conditions.h"
#include "search/record_form.h"
#include "search/search_matches.h"

namespace merlix {
namespace {

// Records per block. Each block is read from the file into one page-aligned buffer, kept for
// the whole scan and tested in place: 4096 records are 92 pages, so every block starts on a
// page of the file, the kernel copies it at full speed (which it does not for every alignment
// of a record-sized offset), the whole file takes eight reads, and the buffer stays in the
// cache from block to block, instead of the whole file being copied into memory touched for
// the first time.
constexpr std::int64_t kBlockRecords = 4096;
constexpr std::size_t kPage = 4096;

void showRow23(Console& console, ColourPair colours, std::string_view text) {
  setColours(console.screen, colours);
  writeAt(console.screen, 23, 1, text);
}

enum class Reply { Yes, No, List };

Reply askYesNoOrList(Console& console) {
  switch (waitForLetter(console, "YNL")) {
    case 'Y': return Reply::Yes;
    case 'N': return Reply::No;
    default: return Reply::List;
  }
}

constexpr std::string_view kListHint = "L: all matches as a list";

// What a question about a candidate needs besides the candidate.
struct Offering {
  const Database& database;
  DatabaseReading& reading;
  Console& console;
  ColourPair normal;
  ColourPair alert;
  const RecordConditions& conditions;
  std::int64_t last;
};

// The question on row 23, the key of the list under it; the cursor ends after the question.
void ask(const Offering& offering, std::string_view question) {
  setColours(offering.console.screen, offering.normal);
  writeAt(offering.console.screen, 24, 1, kListHint);
  showRow23(offering.console, offering.alert, question);
  setColours(offering.console.screen, offering.normal);
}

// Every match as a list: true when the user chose one, rin and record then holding it.
bool chosenFromList(const Offering& offering, std::int32_t& rin, IndividualRecord& record) {
  const std::vector<std::int32_t> matches = gatherMatches(offering.database, offering.conditions, offering.last);
  const std::optional<std::size_t> chosen =
      chooseMatch(offering.database, offering.console, offering.normal, matches, offering.reading);
  if (!chosen) return false;
  rin = matches[*chosen];
  record = readIndividual(offering.database, rin);
  return true;
}

// Asks question until Y or N; L shows the list, and Escape there comes back to the candidate
// and the question. Accepted also when a match was chosen from the list.
Reply askAbout(const Offering& offering, std::string_view question, std::int32_t& rin, IndividualRecord& record) {
  ask(offering, question);
  for (;;) {
    const Reply reply = askYesNoOrList(offering.console);
    if (reply != Reply::List) return reply;
    if (chosenFromList(offering, rin, record)) return Reply::List;
    {
      const DatabaseReading again(offering.database);
      showIndividualForm(offering.database, offering.console, offering.normal, record);
    }
    offering.reading.release();
    ask(offering, question);
  }
}

enum class Answer { Accepted, Continue, Stop };

Answer offerCandidate(const Offering& offering, std::int32_t& rin, IndividualRecord& record) {
  Console& console = offering.console;
  showIndividualForm(offering.database, console, offering.normal, record);
  // Nothing of the database is held while the user decides; the scan reads on afresh.
  offering.reading.release();
  const std::string matchQuestion = "RIN = " + std::to_string(rin) + "  Is this the match? (Y/N)";
  const Reply match = askAbout(offering, matchQuestion, rin, record);
  if (match != Reply::No) return Answer::Accepted;

  showRow23(console, offering.normal, std::string(46, ' '));
  const Reply more = askAbout(offering, "Continue with the search? (Y/N)", rin, record);
  if (more == Reply::List) return Answer::Accepted;
  if (more == Reply::No) return Answer::Stop;
  writeText(console.screen, " Y");
  // The key of the list goes with the question.
  const int row = console.screen.row;
  const int column = console.screen.column;
  writeAt(console.screen, 24, 1, std::string(kListHint.size(), ' '));
  locate(console.screen, row, column);
  console.terminal.present(console.screen);
  return Answer::Continue;
}

}  // namespace

std::int32_t scanIndividuals(const Database& database, Console& console, ColourPair normal, ColourPair alert,
                             const SearchCriteria& criteria, IndividualRecord& record) {
  showRow23(console, normal, "Searching ...");
  console.terminal.present(console.screen);
  DatabaseReading reading(database);
  const std::int64_t last = readLastRecordNumber(database, DatabaseFile::Individuals);
  if (last < 1) return kNoRinAccepted;

  // Each record is tested where it lies in the block; only a candidate is decoded.
  const RecordConditions conditions = recordConditions(criteria);
  const std::array<std::uint8_t, kIndividualLength> zeroSlot{};
  const bool zeroMatches = meetsConditions(conditions, zeroSlot);
  const Offering offering{database, reading, console, normal, alert, conditions, last};
  // Not cleared: every block is read into it before it is tested.
  const auto storage = std::make_unique_for_overwrite<std::uint8_t[]>(
      static_cast<std::size_t>(kBlockRecords) * kIndividualLength + kPage);
  std::uint8_t* const buffer =
      storage.get() + (kPage - reinterpret_cast<std::uintptr_t>(storage.get()) % kPage) % kPage;
  const std::uint8_t* const block = buffer;
  auto slot = [&](std::size_t i) {
    return std::span<const std::uint8_t, kIndividualLength>(block + i * kIndividualLength, kIndividualLength);
  };
  std::size_t count = 0;
  std::size_t tested = 0;
  // Blocks of slots from slot 0, the header, which is not tested.
  for (std::int64_t first = 0; first <= last; first += kBlockRecords) {
    count = static_cast<std::size_t>(std::min(kBlockRecords, last - first + 1));
    // Slots past the end of the file read as zero bytes. Read again after the user answered,
    // as the reading let the file go meanwhile.
    auto fetch = [&] {
      const std::size_t fromFile = readPassing(database, DatabaseFile::Individuals, first * kIndividualLength,
                                               std::span(buffer, count * kIndividualLength));
      const std::size_t inFile = (fromFile + kIndividualLength - 1) / kIndividualLength;
      // Every slot from the end of the file to lastRecordNumber reads as the same all-zero
      // record: when that cannot match, the rest of the scan would find nothing.
      tested = zeroMatches ? count : std::min(count, inFile);
    };
    fetch();
    for (std::size_t i = nextMatch(conditions, std::span(block, tested * kIndividualLength), first == 0 ? 1 : 0);
         i < tested; i = nextMatch(conditions, std::span(block, tested * kIndividualLength), i + 1)) {
      record = decodeIndividual(slot(i));
      const auto rin = static_cast<std::int32_t>(first + static_cast<std::int64_t>(i));
      std::int32_t chosen = rin;
      switch (offerCandidate(offering, chosen, record)) {
        case Answer::Accepted: return chosen;
        case Answer::Stop: return kSearchLeft;
        case Answer::Continue: break;
      }
      fetch();
    }
    if (tested < count) {
      record = decodeIndividual(zeroSlot);
      return kNoRinAccepted;
    }
  }
  // The record buffer holds the last record read.
  record = decodeIndividual(slot(count - 1));
  return kNoRinAccepted;
}

}  // namespace merlix
