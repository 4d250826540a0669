#include "gedcom/gedcom_export.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "database/database_file_access.h"
#include "database/names.h"
#include "database/shared_reading.h"
#include "gedcom/gedcom_dates.h"
#include "gedcom/gedcom_families.h"
#include "gedcom/gedcom_lines.h"
#include "gedcom/gedcom_names.h"
#include "gedcom/gedcom_notes.h"
#include "gedcom/gedcom_place_lines.h"
#include "gedcom/gedcom_stretches.h"
#include "platform/error.h"
#include "platform/side_thread.h"

namespace merlix {
namespace {

// What the whole file shares: the name texts, and the scratch of the notes and dates.
struct Export {
  OutputBuffer& out;
  const Database& database;
  GedcomNames names;
  GedcomNotesScratch notes;
  GedcomDateText date;
  GedcomPlaceLines places;
  std::size_t negativeLinks = 0;  // of the records written so far
};

// A short line of at most kShortLine bytes is made straight in the block when it has room for
// all kShortLine (the rest is overwritten after), else in `spare`.
constexpr std::size_t kShortLine = 32;
struct ShortLine {
  char spare[kShortLine];
  char* bytes;
  explicit ShortLine(OutputBuffer& out)
      : bytes(out.block && kOutputBlock - out.used >= kShortLine ? out.block.get() + out.used : spare) {}
  void end(OutputBuffer& out, std::size_t size) {
    if (bytes == spare) return bufferBytes(out, std::string_view(spare, size));
    out.used += size;
  }
};

// "<head> @<kind><number>@<tail>" ("1 FAMS @F12@", "0 @I7@ INDI"): the commonest lines of the
// file, put together in a few stores.
template <std::size_t H, std::size_t T = 1>
void writePointerLine(OutputBuffer& out, const char (&head)[H], char kind, std::int32_t number,
                      const char (&tail)[T] = "") {
  static_assert(H + T + 14 <= kShortLine, "a head, ' @', the number, '@', a tail and CR LF");
  ShortLine line(out);
  char* const bytes = line.bytes;
  std::memcpy(bytes, head, H - 1);
  bytes[H - 1] = ' ';
  bytes[H] = '@';
  bytes[H + 1] = kind;
  std::size_t size = H + 2 + writeDecimal(bytes + H + 2, static_cast<std::uint32_t>(number));
  bytes[size++] = '@';
  std::memcpy(bytes + size, tail, T - 1);
  size += T - 1;
  bytes[size++] = '\r';
  bytes[size++] = '\n';
  line.end(out, size);
}

// "<head> <number>" ("1 RIN 12"), put together as writePointerLine puts its lines.
template <std::size_t H>
void writeNumberLine(OutputBuffer& out, const char (&head)[H], std::int32_t number) {
  static_assert(H + 12 <= kShortLine, "a head, a blank, the number and CR LF");
  ShortLine line(out);
  char* const bytes = line.bytes;
  std::memcpy(bytes, head, H - 1);
  bytes[H - 1] = ' ';
  std::size_t size = H + writeDecimal(bytes + H, static_cast<std::uint32_t>(number));
  bytes[size++] = '\r';
  bytes[size++] = '\n';
  line.end(out, size);
}

void writeHeader(OutputBuffer& out, const GedcomHeader& header) {
  writeGedcomLine(out, "0 HEAD");
  writeGedcomLine(out, "1 SOUR", "MERLIX");
  writeGedcomLine(out, "2 VERS", gedcomHostText(header.version));
  writeGedcomLine(out, "2 NAME", "Merlix");
  if (!header.databaseName.empty()) writeGedcomLine(out, "2 DATA", gedcomHostText(header.databaseName));
  writeGedcomLine(out, "1 DATE", gedcomDay(header.today));
  writeGedcomLine(out, "1 SUBM", "@U1@");
  if (!header.fileName.empty()) writeGedcomLine(out, "1 FILE", gedcomHostText(header.fileName));
  writeGedcomLine(out, "1 GEDC");
  writeGedcomLine(out, "2 VERS", "5.5.1");
  writeGedcomLine(out, "2 FORM", "LINEAGE-LINKED");
  writeGedcomLine(out, "1 CHAR", "UTF-8");
  writeGedcomLine(out, "1 PLAC");
  writeGedcomLine(out, "2 FORM", gedcomHostText(header.placeForm));
  if (!header.content.empty()) writeGedcomLine(out, "1 NOTE", gedcomHostText(header.content));
  writeGedcomLine(out, "0 @U1@ SUBM");
  const std::string name = gedcomHostText(header.submitter);
  writeGedcomLine(out, "1 NAME", name.empty() ? "Unknown" : name);
}

// What an event's status word means beyond its phrase.
enum class EventKind { Plain, Death, Marriage };

constexpr std::uint32_t kStillborn = 19, kInfant = 20, kChild = 24, kNotMarried = 28;

std::uint32_t monthCodeOf(const EventDate& date) {
  return static_cast<std::uint32_t>(date[1] & 0x0F) << 1 | static_cast<std::uint32_t>(date[2]) >> 7;
}

// The AGE line of a death or burial at `to`, for the month code of its date: its end.
char* putAgeLine(char* to, std::uint32_t monthCode) {
  const auto put = [&to](std::string_view bytes) {
    std::memcpy(to, bytes.data(), bytes.size());
    return to + bytes.size();
  };
  if (monthCode == kStillborn) return put("2 AGE STILLBORN\r\n");
  if (monthCode == kInfant) return put("2 AGE INFANT\r\n");
  if (monthCode == kChild) return put("2 AGE CHILD\r\n");
  return to;
}

// Most PLAC lines take from 32 to 64 bytes: those in two copies of 32 that overlap.
inline void copyPlaceLine(char* to, std::string_view line) {
  if (line.size() < 32 || line.size() > 64) return copyShort(to, line.data(), line.size());
  std::memcpy(to, line.data(), 32);
  std::memcpy(to + line.size() - 32, line.data() + line.size() - 32, 32);
}

// writeEvent for the event whose lines go into the buffer one by one (the block is near its
// end, or a line may be cut).
[[gnu::noinline]] void writeEventLineByLine(Export& file, std::string_view head, const EventEntry& entry,
                                            EventKind kind, std::uint32_t monthCode) {
  bool dated = gedcomDateText(entry.date, file.date);
  const GedcomPlace place = gedcomPlace(file.names, entry);
  if (!dated && place.count == 0) return;
  writeGedcomLine(file.out, head);
  if (kind == EventKind::Marriage && dated && monthCode == kNotMarried) {
    writeGedcomLine(file.out, "2 TYPE", "Unmarried");
    dated = false;
  }
  if (dated) writeGedcomLine(file.out, "2 DATE", file.date.view());
  if (kind == EventKind::Death && dated) {
    if (monthCode == kStillborn) writeGedcomLine(file.out, "2 AGE", "STILLBORN");
    if (monthCode == kInfant) writeGedcomLine(file.out, "2 AGE", "INFANT");
    if (monthCode == kChild) writeGedcomLine(file.out, "2 AGE", "CHILD");
  }
  writeGedcomPlace(file.out, file.names, "2 PLAC", place);
}

// An event with its date and place under it, when either is known. A death or burial at an
// age GEDCOM has a word for also gets it as AGE; a marriage whose date says "Not Married" is
// one of TYPE Unmarried, without a date.
template <std::size_t N>
void writeEvent(Export& file, const char (&head)[N], const EventEntry& entry, EventKind kind = EventKind::Plain) {
  // Many events are not filled in: year, month and day 0, and no place.
  if ((entry.date[0] | entry.date[1] | entry.date[2]) == 0 &&
      (entry.place1 | entry.place2 | entry.place3 | entry.place4) == 0)
    return;
  // Most events: every line put into the block at once, none of them long enough to be cut. A
  // marriage that says "Not Married" goes the longer way.
  const std::uint32_t monthCode = monthCodeOf(entry.date);
  if (OutputBuffer& out = file.out; out.block && kOutputBlock - out.used >= 4 * kGedcomLineBytes &&
                                    (kind != EventKind::Marriage || monthCode != kNotMarried)) {
    char* const begin = out.block.get() + out.used;
    std::memcpy(begin, head, N - 1);
    std::memcpy(begin + N - 1, "\r\n2 DATE ", 9);
    char* to = begin + N + 1;
    const std::size_t dateSize = putGedcomDate(to + 7, entry.date, file.date);
    if (const std::optional<std::string_view> placeLine = gedcomPlaceLine(file.places, file.names, entry)) {
      if (dateSize == 0 && placeLine->empty()) return;
      if (dateSize != 0) {
        to += 7 + dateSize;
        std::memcpy(to, "\r\n", 2);
        to += 2;
        if (kind == EventKind::Death) to = putAgeLine(to, monthCode);
      }
      copyPlaceLine(to, *placeLine);
      out.used += static_cast<std::size_t>(to + placeLine->size() - begin);
      return;
    }
  }
  writeEventLineByLine(file, head, entry, kind, monthCode);
}

// The fields of individual `rin` the export writes into `record` (the others left as they are),
// decoded straight from the bytes the reading holds; read the long way where it holds none. `linkSigns`
// is negative when a name or place link may be (all of them ORed together).
void readToWrite(const Database& database, std::int32_t rin, IndividualRecord& record, std::int32_t& linkSigns) {
  namespace at = individual_offset;
  const std::span<const std::uint8_t> bytes =
      rin < 1 ? std::span<const std::uint8_t>()
              : heldBytes(database, DatabaseFile::Individuals, static_cast<std::int64_t>(rin) * kIndividualLength,
                          kIndividualLength);
  linkSigns = -1;
  if (bytes.size() < kIndividualLength) {
    record = readIndividual(database, rin);
    return;
  }
  const auto word = [&bytes](std::size_t offset) -> std::int32_t {
    return static_cast<std::int16_t>(bytes[offset] | bytes[offset + 1] << 8);
  };
  const auto event = [&](EventEntry& entry, std::size_t offset) {
    std::memcpy(entry.date.data(), bytes.data() + offset, entry.date.size());
    entry.place1 = word(offset + 4);
    entry.place2 = word(offset + 6);
    entry.place3 = word(offset + 8);
    entry.place4 = word(offset + 10);
    return entry.place1 | entry.place2 | entry.place3 | entry.place4;
  };
  record.surname = word(at::kSurname);
  record.given1 = word(at::kGiven1);
  record.given2 = word(at::kGiven2);
  record.given3 = word(at::kGiven3);
  record.title = word(at::kTitle);
  record.sex = static_cast<char>(bytes[at::kSex]);
  linkSigns = record.surname | record.given1 | record.given2 | record.given3 | record.title |
              event(record.birth, at::kBirth) | event(record.christening, at::kChristening) |
              event(record.death, at::kDeath) | event(record.burial, at::kBurial);
  std::memcpy(record.idText.data(), bytes.data() + at::kIdText, kIdTextLength);
  record.firstNotes = word(at::kFirstNotes);
}

void writeIndividual(Export& file, const GedcomLinks& links, std::int32_t rin) {
  OutputBuffer& out = file.out;
  std::int32_t linkSigns = 0;
  IndividualRecord record;  // filled in place: it is large
  readToWrite(file.database, rin, record, linkSigns);
  if (linkSigns < 0) file.negativeLinks += negativeNameLinks(record);
  writePointerLine(out, "0", 'I', rin, " INDI");
  GedcomLine line;
  writeGedcomName(out, file.names, record);
  const std::string_view sex = record.sex == 'M' ? "1 SEX M\r\n" : record.sex == 'F' ? "1 SEX F\r\n" : "1 SEX U\r\n";
  bufferBytes(out, sex);
  writeEvent(file, "1 BIRT", record.birth);
  writeEvent(file, "1 CHR", record.christening);
  writeEvent(file, "1 DEAT", record.death, EventKind::Death);
  writeEvent(file, "1 BURI", record.burial, EventKind::Death);
  for (std::int32_t family : gedcomSpouseFamilies(links, rin)) writePointerLine(out, "1 FAMS", 'F', family);
  for (std::int32_t family : gedcomChildFamilies(links, rin)) writePointerLine(out, "1 FAMC", 'F', family);
  if (const std::string_view reference = gedcomReference(record); !reference.empty()) {
    startGedcomLine(out, line, "1 REFN");
    addGedcomText(line, reference);
    endGedcomLine(out, line);
  }
  writeNumberLine(out, "1 RIN", rin);
  writeGedcomNotes(out, file.database, record.firstNotes, file.notes);
}

void writeFamily(Export& file, const GedcomLinks& links, std::int32_t number) {
  const GedcomFamily& family = links.families[number];
  file.negativeLinks += negativeNameLinks(links.marriages[number].marriage);
  writePointerLine(file.out, "0", 'F', number, " FAM");
  if (family.husband != 0) writePointerLine(file.out, "1 HUSB", 'I', family.husband);
  if (family.wife != 0) writePointerLine(file.out, "1 WIFE", 'I', family.wife);
  for (std::int32_t child : family.children) writePointerLine(file.out, "1 CHIL", 'I', child);
  writeEvent(file, "1 MARR", links.marriages[number].marriage, EventKind::Marriage);
  // The marriage number, for the user of a program that numbers the families anew.
  writeNumberLine(file.out, "1 RIN", number);
}

// A run of RINs or marriage numbers, from first to before end.
struct RecordStretch {
  bool families = false;
  std::int32_t first = 0;
  std::int32_t end = 0;
};

// The individuals, then the families, cut into stretches of `records` records written. The
// first ones are shorter, so that the sending starts soon.
std::vector<RecordStretch> stretchesOf(const GedcomLinks& links, std::size_t records, std::size_t& written) {
  std::vector<RecordStretch> stretches;
  records = std::max<std::size_t>(records, 1);
  std::size_t most = std::min<std::size_t>(records, 32);
  written = 0;
  auto cut = [&](bool families, std::size_t size, auto&& isWritten) {
    std::size_t inStretch = 0;
    RecordStretch stretch{families, 1, 1};
    for (std::size_t n = 1; n < size; ++n) {
      if (!isWritten(n)) continue;
      ++written;
      if (++inStretch > most) {
        most = std::min(records, 2 * most);
        stretch.end = static_cast<std::int32_t>(n);
        stretches.push_back(stretch);
        stretch.first = stretch.end;
        inStretch = 1;
      }
    }
    stretch.end = static_cast<std::int32_t>(size);
    if (inStretch > 0) stretches.push_back(stretch);
  };
  cut(false, links.written.size(), [&](std::size_t rin) { return links.written[rin]; });
  cut(true, links.families.size(), [&](std::size_t number) { return links.families[number].written; });
  return stretches;
}

// Writes the records of a stretch; gives the negative name and place links among them (each is
// left out where it stands).
std::size_t writeStretch(Export& file, const GedcomLinks& links, const RecordStretch& stretch) {
  const std::size_t before = file.negativeLinks;
  for (std::int32_t n = stretch.first; n < stretch.end; ++n) {
    if (!stretch.families && links.written[static_cast<std::size_t>(n)]) writeIndividual(file, links, n);
    if (stretch.families && links.families[static_cast<std::size_t>(n)].written) writeFamily(file, links, n);
  }
  return file.negativeLinks - before;
}

unsigned workersFor(const GedcomThreads& threads, std::size_t written) {
  if (written < threads.fromRecords) return 0;
  if (threads.workers > 0) return threads.workers;
  return exportSideThreadCount();
}

// A worker's own handle of the database, reading through the reading held whole, and its own
// scratch and copy of the name texts (each worker looks up what it meets).
struct Worker {
  Database handle;
  Export file;
  Worker(const SharedReading& whole, const GedcomNames& names, OutputBuffer& out)
      : handle(whole.handle()), file{out, handle, names, {}, {}, {}, 0} {
    whole.share(handle);
    file.names.database = &handle;
  }
};

// With a single worker, the calling thread formats every third stretch itself between its
// writes: that way the two are busy about alike (the writing takes about half of what the
// formatting takes), where the worker alone would leave the caller waiting.
constexpr std::size_t kCallerEvery = 3;

// Formats the stretches on threads when the reading can be held whole, adding their negative
// links to the file's; false, having written nothing, when it cannot.
bool writeOnThreads(Export& file, const GedcomLinks& links, const std::vector<RecordStretch>& stretches,
                    unsigned workers) {
  const SharedReading reading(file.database);  // joins the run's reading, if one is open
  if (!reading.whole()) return false;
  const GedcomNames& names = file.names;
  // By stretch: one given up on a thread and written again in place counts once.
  std::vector<std::size_t> negatives(stretches.size(), 0);
  writeStretchesOnThreads(
      stretches.size(), workers,
      [&](OutputBuffer& out) -> StretchFormatter {
        auto worker = std::make_shared<Worker>(reading, names, out);
        return [worker, &links, &stretches, &negatives](std::size_t s) {
          negatives[s] = writeStretch(worker->file, links, stretches[s]);
        };
      },
      file.out, {}, workers == 1 ? kCallerEvery : 0);
  for (const std::size_t count : negatives) file.negativeLinks += count;
  return true;
}

}  // namespace

std::size_t writeGedcom(const Database& database, const GedcomHeader& header,
                        const std::optional<std::vector<std::int32_t>>& selection, OutputBuffer& out,
                        const GedcomThreads& threads) {
  std::vector<bool> selected;
  if (selection) {
    selected.assign(static_cast<std::size_t>(std::max(database.individualCount, 0)) + 1, false);
    for (std::int32_t rin : *selection)
      if (rin >= 1 && rin <= database.individualCount) selected[static_cast<std::size_t>(rin)] = true;
  }
  Export file{out, database, gedcomNames(database), {}, {}, {}, 0};
  GedcomLinks links = gedcomLinks(database, file.names, selected);
  writeHeader(out, header);
  std::size_t written = 0;
  const std::vector<RecordStretch> stretches = stretchesOf(links, threads.stretchRecords, written);
  const unsigned workers = workersFor(threads, written);
  if (workers == 0 || !writeOnThreads(file, links, stretches, workers))
    for (const RecordStretch& stretch : stretches) writeStretch(file, links, stretch);
  writeGedcomLine(out, "0 TRLR");
  return links.brokenLinks + file.negativeLinks;
}

}  // namespace merlix
