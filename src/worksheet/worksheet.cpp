#include "worksheet/worksheet.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <set>
#include <string>

#include "database/database_file_access.h"
#include "database/database_reading.h"
#include "database/dates.h"
#include "database/names.h"
#include "database/soundex.h"
#include "platform/ascii_text.h"
#include "platform/error.h"
#include "worksheet/notes.h"
#include "worksheet/printer_calls.h"
#include "worksheet/worksheet_output.h"

namespace merlix {
namespace {

// Every chain the walk follows is bounded (database/records.h), so that a damaged database whose
// chains loop or run on gives a worksheet of bounded length: at most 20 marriages of the
// individual, 30 children of each, 20 marriages of each child and 30 grandchildren of each of
// those, that is 20 x 30 x 20 x 30 entries.
constexpr std::size_t kGrandchildSlots = kChildSlots;
constexpr std::string_view kUnknownName = "___________________________";  // 27 underscores
constexpr std::string_view kBlanks = "                                        ";

// A line of the worksheet. Its parts are bounded (a name part or a place part is at most 17
// characters), so the longest line, a marriage line with a dual-year date and four place
// parts, takes 119 characters.
using LineText = ShortText<160>;

// A line made before it is written.
struct PremadeLine {
  LineScratch bytes;  // not cleared: only the first size are read
  std::size_t size = 0;
  std::string_view view() const { return {bytes.data(), size}; }
};

struct MarriageSlot {
  std::int32_t spouse = 0;
  std::int32_t childChainHead = 0;
  DateWords date;
  PlaceText place;
};

struct ChildSlot {
  std::int32_t rin = 0;
  std::int32_t marriage = 0;
  char sex = 0;
};

// The walk needs these read by one record; the buffers are reused for every relative. A
// block's texts are all made (and its names and places read) before its first line is
// written.
struct WorksheetWalk {
  const Database& database;
  IndividualRecord& individual;
  MarriageRecord& marriage;
  const WorksheetSettings& settings;
  WorksheetOutput& out;
  std::array<PremadeLine, 4> events{};
  // The relative read last, as its bytes: the walk takes the few fields it shows from them,
  // and the caller's work area gets the record once the walk ends.
  std::array<std::uint8_t, kIndividualLength> person{};
  const std::uint8_t* personBytes = nullptr;  // where the last record read lies
  // Records are read where the reading holds them, not copied, when nothing can let the
  // reading go before the walk ends (only the printer's message does).
  bool readInPlace = false;
  // The File target takes a relative's event lines as they are made: it has no page tests for
  // them to wait on.
  bool linesInPlace = false;
};

using RecordBytes = std::span<const std::uint8_t, kIndividualLength>;

// The record of rin: where the reading holds it, or copied; its bytes last until the next
// relative is read.
RecordBytes personRecord(const Database& database, std::int32_t rin, bool inPlace,
                         std::array<std::uint8_t, kIndividualLength>& copy) {
  if (inPlace && rin > 0) {
    const std::int64_t offset = static_cast<std::int64_t>(rin) * kIndividualLength;
    if (const std::span<const std::uint8_t> held =
            heldBytes(database, DatabaseFile::Individuals, offset, kIndividualLength);
        !held.empty())
      return held.first<kIndividualLength>();
  }
  readIndividualBytes(database, rin, copy);
  return copy;
}

RecordBytes readPerson(WorksheetWalk& walk, std::int32_t rin) {
  const RecordBytes record = personRecord(walk.database, rin, walk.readInPlace, walk.person);
  walk.personBytes = record.data();
  return record;
}

char sexOf(RecordBytes record) { return static_cast<char>(record[individual_offset::kSex]); }

// Whatever way the walk ends, the work areas hold the last records read, as the next screen
// expects.
struct WorkAreaKeeper {
  explicit WorkAreaKeeper(WorksheetWalk& walkIn) : walk(walkIn) {}
  WorksheetWalk& walk;
  WorkAreaKeeper(const WorkAreaKeeper&) = delete;
  WorkAreaKeeper& operator=(const WorkAreaKeeper&) = delete;
  ~WorkAreaKeeper() {
    if (walk.personBytes) walk.individual = decodeIndividual(RecordBytes(walk.personBytes, kIndividualLength));
  }
};

// The numbers met along a chain that has no list to bound it; most such chains are short.
class SeenNumbers {
 public:
  // False when number was met before.
  bool insert(std::int32_t number) {
    for (std::size_t i = 0; i < std::min(count_, first_.size()); ++i)
      if (first_[i] == number) return false;
    if (count_ < first_.size()) {
      first_[count_++] = number;
      return true;
    }
    if (!more_.insert(number).second) return false;
    ++count_;
    return true;
  }
  // How many different numbers were met.
  std::size_t size() const { return count_; }

 private:
  std::array<std::int32_t, 8> first_{};
  std::size_t count_ = 0;
  std::set<std::int32_t> more_;
};

// A link that the worksheet tests against 0 and a count: a negative one (high byte 128 or
// more) is no record either, so it counts as absent like one past the count.
bool withinCount(std::int32_t link, std::int32_t count) { return link > 0 && link <= count; }

bool isMan(char sex) { return sex == 'M'; }

// Most events are not known at all: no date, no place.
constexpr std::string_view kUnknownEvent = " ___ ____ _____ at ____________, ____________, ____________";

// A short text at to, which has room for it.
[[gnu::always_inline]] inline char* put(char* to, std::string_view text) {
  copyShort(to, text.data(), text.size());
  return to + text.size();
}

// "<label><date> at <place>" after indent, at to (kLineRoom bytes), from the entry's bytes.
char* putEventLine(char* to, const Database& database, std::string_view indent, std::string_view label,
                   const std::uint8_t* entry) {
  to = put(to, indent);
  to = put(to, label);
  std::uint64_t head;
  std::uint32_t tail;
  std::memcpy(&head, entry, sizeof head);
  std::memcpy(&tail, entry + sizeof head, sizeof tail);
  if ((head | tail) == 0) return put(to, kUnknownEvent);
  to = putDateWords(entry, true, to);
  to = put(to, " at ");
  return putPlaceText(database, entry + 4, to);
}

// The same from a decoded entry.
char* putEventLine(char* to, const Database& database, std::string_view indent, std::string_view label,
                   const EventEntry& entry) {
  to = put(to, indent);
  to = put(to, label);
  const bool noDate = (entry.date[0] | entry.date[1] | entry.date[2] | entry.date[3]) == 0;
  if (noDate && (entry.place1 | entry.place2 | entry.place3 | entry.place4) == 0) return put(to, kUnknownEvent);
  to = putDateWords(entry.date.data(), true, to);
  to = put(to, " at ");
  return putPlaceText(database, entry, to);
}

// A line made where it is written (lineStart), its pieces put one after another.
struct Line {
  explicit Line(WorksheetOutput& outIn) : out(outIn), place(lineStart(outIn, scratch)), start(place.start), at(start) {}
  Line(const Line&) = delete;
  Line& operator=(const Line&) = delete;

  WorksheetOutput& out;
  LineScratch scratch;  // not cleared: only what is put is read
  const LinePlace place;
  char* const start;
  char* at;

  void add(std::string_view text) { at = put(at, text); }
  void add(char c) { *at++ = c; }
  std::size_t size() const { return static_cast<std::size_t>(at - start); }
  void write() { finishLine(out, place, at); }
  void writeNaming(std::int32_t rin, std::size_t nameColumn) { finishNamingLine(out, place, at, rin, nameColumn); }
};

// A line of fixed text, made where it goes as the others are.
void writeTextLine(WorksheetOutput& out, std::string_view text) {
  Line line(out);
  line.add(text);
  line.write();
}

const std::uint8_t* eventBytes(RecordBytes record, int kind) {
  return record.data() + individual_offset::kBirth + static_cast<std::size_t>(kind - 1) * kEventEntryLength;
}

template <typename Entry>
void writeEventLine(WorksheetWalk& walk, std::string_view indent, std::string_view label, const Entry& entry) {
  Line line(walk.out);
  line.at = putEventLine(line.at, walk.database, indent, label, entry);
  line.write();
}

// The four event lines of a record, each after indent.
constexpr std::array<std::string_view, 4> kEventLabels{"Birth:", "Christening:", "Death:", "Burial:"};

void eventLines(WorksheetWalk& walk, RecordBytes record, std::string_view indent) {
  for (std::size_t i = 0; i < walk.events.size(); ++i) {
    PremadeLine& line = walk.events[i];
    line.size = static_cast<std::size_t>(
        putEventLine(line.bytes.data(), walk.database, indent, kEventLabels[i], eventBytes(record, kBirth + int(i))) -
        line.bytes.data());
  }
}

void writeEventLines(WorksheetWalk& walk) {
  const std::array<std::string_view, 4> lines{walk.events[0].view(), walk.events[1].view(), walk.events[2].view(),
                                              walk.events[3].view()};
  writeWorksheetLines(walk.out, lines);
}

// A relative's event lines: made now (eventLines), before the block they are in is announced,
// unless the target takes them in place, as writeRelativeEvents writes them.
void relativeEvents(WorksheetWalk& walk, RecordBytes record, std::string_view indent) {
  if (!walk.linesInPlace) eventLines(walk, record, indent);
}

// record is the one relativeEvents was given; its bytes are still there (no relative read since).
void writeRelativeEvents(WorksheetWalk& walk, RecordBytes record, std::string_view indent) {
  if (!walk.linesInPlace) {
    writeEventLines(walk);
    return;
  }
  for (int kind = kBirth; kind <= kBurial; ++kind)
    writeEventLine(walk, indent, kEventLabels[static_cast<std::size_t>(kind - 1)], eventBytes(record, kind));
}

// A parent the worksheet names by RIN; rin 0 when the name is the placeholder.
struct NamedParent {
  FullNameText name{kUnknownName};
  std::int32_t rin = 0;
};

NamedParent parentName(WorksheetWalk& walk, std::int32_t rin) {
  if (!withinCount(rin, walk.database.individualCount)) return {};
  return {fullNameText(walk.database, readPerson(walk, rin)), rin};
}

// A relative's name: made now, before the block it is in is announced, or in place in its line
// when the target takes the relative's lines in place (relativeEvents).
struct RelativeName {
  FullNameText text;
  const std::uint8_t* record = nullptr;  // set: put in place from these bytes
};

RelativeName relativeName(WorksheetWalk& walk, RecordBytes record) {
  if (walk.linesInPlace) return {FullNameText(), record.data()};
  return {fullNameText(walk.database, record), nullptr};
}

void putName(Line& line, const Database& database, const RelativeName& name) {
  if (name.record) {
    line.at = putFullName(database, RecordBytes(name.record, kIndividualLength), line.at);
  } else {
    line.add(name.text.view());
  }
}

// "<head>(<sex>) <name>", naming rin.
void writeNamedLine(WorksheetWalk& walk, std::string_view head, char sex, const RelativeName& name, std::int32_t rin) {
  Line line(walk.out);
  line.add(head);
  line.add(sex);
  line.add(") ");
  const std::size_t nameColumn = line.size();
  putName(line, walk.database, name);
  line.writeNaming(rin, nameColumn);
}

// "<head><text>", naming rin unless it is 0.
void writeJoinedLine(WorksheetWalk& walk, std::string_view head, const RelativeName& name, std::int32_t rin) {
  Line line(walk.out);
  line.add(head);
  putName(line, walk.database, name);
  if (rin == 0) {
    line.write();
  } else {
    line.writeNaming(rin, head.size());
  }
}

void writeJoinedLine(WorksheetWalk& walk, std::string_view head, const FullNameText& text, std::int32_t rin) {
  writeJoinedLine(walk, head, RelativeName{text}, rin);
}

void writeGrandchildren(WorksheetWalk& walk, std::int32_t chainHead) {
  std::array<std::int32_t, kGrandchildSlots> slots{};
  slots[0] = chainHead;
  // A chain longer than the list, or one that runs back into itself, ends at the last slot.
  for (std::size_t k = 0; k < slots.size() && slots[k] != 0; ++k) {
    const RecordBytes grandchild = readPerson(walk, slots[k]);
    if (k + 1 < slots.size()) slots[k + 1] = readWord(grandchild, individual_offset::kNextSibling);
  }
  for (std::size_t k = slots.size(); k-- > 0;) {
    if (slots[k] == 0) continue;
    const RecordBytes grandchild = readPerson(walk, slots[k]);
    startBlock(walk.out, 2);
    // Read after the block is announced on every target, so put in place on every target.
    writeNamedLine(walk, "        Grandchild: (", sexOf(grandchild), RelativeName{{}, grandchild.data()}, slots[k]);
    writeEventLine(walk, "          ", "Birth:", eventBytes(grandchild, kBirth));
  }
}

void writeChildMarriages(WorksheetWalk& walk, const ChildSlot& child) {
  // These marriages have no list of their own: they get the bound of the individual's, the
  // first 20 of the chain in chain order, and a chain that leads back to a marriage already
  // written ends there.
  SeenNumbers seen;
  for (std::int32_t number = child.marriage; number != 0 && seen.size() < kMarriageSlots && seen.insert(number);) {
    walk.marriage = readMarriage(walk.database, number);
    const MarriageRecord current = walk.marriage;
    std::int32_t spouse = isMan(child.sex) ? current.wife : current.husband;
    FullNameText spouseName(kUnknownName);
    if (spouse != 0) spouseName = fullNameText(walk.database, readPerson(walk, spouse));
    startBlock(walk.out, 2);
    writeEventLine(walk, "    ", "Marriage date:", current.marriage);
    writeJoinedLine(walk, "    Spouse: ", spouseName, spouse);
    writeGrandchildren(walk, current.childChainHead);
    number = isMan(child.sex) ? current.husbandNextMarriage : current.wifeNextMarriage;
  }
}

void writeChildren(WorksheetWalk& walk, std::int32_t chainHead) {
  std::array<ChildSlot, kChildSlots> slots{};
  slots[0].rin = chainHead;
  for (std::size_t k = 0; k < slots.size() && slots[k].rin != 0; ++k) {
    const RecordBytes child = readPerson(walk, slots[k].rin);
    std::int32_t own = readWord(child, individual_offset::kOwnMarriage);
    slots[k].marriage = withinCount(own, walk.database.marriageCount) ? own : 0;
    slots[k].sex = sexOf(child);
    if (k + 1 < slots.size()) slots[k + 1].rin = readWord(child, individual_offset::kNextSibling);
  }
  // The child reached last in the chain comes first.
  for (std::size_t k = slots.size(); k-- > 0;) {
    const ChildSlot& child = slots[k];
    if (child.rin == 0) continue;
    const RecordBytes record = readPerson(walk, child.rin);
    const RelativeName name = relativeName(walk, record);
    relativeEvents(walk, record, "    ");
    startBlock(walk.out, 6);
    writeBlank(walk.out);
    writeNamedLine(walk, "  Child: (", child.sex, name, child.rin);
    writeRelativeEvents(walk, record, "    ");
    if (child.marriage == 0) {
      startBlock(walk.out, 1);
      writeTextLine(walk.out, "    No marriage");
    } else {
      writeChildMarriages(walk, child);
    }
  }
}

void fillMarriageSlot(WorksheetWalk& walk, MarriageSlot& slot, std::int32_t number, bool man, std::int32_t& next) {
  walk.marriage = readMarriage(walk.database, number);
  slot.spouse = man ? walk.marriage.wife : walk.marriage.husband;
  slot.childChainHead = walk.marriage.childChainHead;
  slot.date = dateWords(walk.marriage.marriage.date);
  slot.place = placeText(walk.database, walk.marriage.marriage);
  next = man ? walk.marriage.husbandNextMarriage : walk.marriage.wifeNextMarriage;
}

void writeMarriages(WorksheetWalk& walk, std::int32_t ownMarriage, char sex) {
  const bool man = isMan(sex);
  std::array<MarriageSlot, kMarriageSlots> slots;
  std::int32_t next = 0;
  fillMarriageSlot(walk, slots[0], ownMarriage, man, next);
  // The spouse field of the slot after the last one filled holds the next number; a chain
  // longer than the list, or one that runs back into itself, ends at the last slot.
  for (std::size_t k = 1; k < slots.size() && next != 0; ++k) fillMarriageSlot(walk, slots[k], next, man, next);

  for (const MarriageSlot& slot : slots) {
    if (slot.spouse == 0 && slot.childChainHead == 0) continue;
    if (slot.spouse != 0) {
      const RecordBytes spouse = readPerson(walk, slot.spouse);
      const RelativeName name = relativeName(walk, spouse);
      relativeEvents(walk, spouse, "  ");
      startBlock(walk.out, 7);
      writeBlank(walk.out);
      {
        Line line(walk.out);
        line.add("Marriage date:");
        line.add(slot.date.view());
        line.add(" at ");
        line.add(slot.place.view());
        line.write();
      }
      writeJoinedLine(walk, "Spouse: ", name, slot.spouse);
      writeRelativeEvents(walk, spouse, "  ");
    }
    writeChildren(walk, slot.childChainHead);
  }
}

// "RIN: ... Sex: ... Soundex: ... ID: ... <today>" of the File target, made in place: the
// pieces never reach the next one's tab (the RIN has at most five digits, the ID ten bytes).
void writeFileIdentification(WorksheetOutput& out, std::int32_t rin, char sex, const SoundexText& soundex,
                             std::string_view id, const Clock& clock) {
  Line line(out);
  const auto tabTo = [&line](std::size_t column) {
    std::memset(line.at, ' ', column - line.size());
    line.at = line.start + column;
  };
  line.add("RIN:  ");
  line.at = std::to_chars(line.at, line.at + 12, rin).ptr;
  line.add(' ');
  tabTo(19);
  line.add("Sex: ");
  line.add(sex);
  tabTo(29);
  line.add("Soundex: ");
  line.add(soundex.view());
  tabTo(49);
  line.add("ID: ");
  line.add(id);
  tabTo(68);
  line.at = putTodayText(clock, line.at);
  line.write();
}

void writeIdentification(WorksheetOutput& out, std::int32_t rin, char sex, const SoundexText& soundex,
                         std::string_view id, const Clock& clock) {
  // On the printer only where the line is a plain one (no margin to tab past, no control code
  // to move the column): then the tabs are blanks as in the file.
  const bool plainLine =
      out.target == OutputTarget::File ||
      (out.target == OutputTarget::Printer && !out.devices.printedPages && out.margin <= 1 &&
       static_cast<unsigned char>(sex) >= 32 &&
       std::all_of(id.begin(), id.end(), [](char c) { return static_cast<unsigned char>(c) >= 32; }));
  if (plainLine && rin > 0 && rin <= 32767) {
    writeFileIdentification(out, rin, sex, soundex, id, clock);
    return;
  }
  const TabbedPiece identification[] = {{0, std::string("RIN: ").append(signedNumberText(rin))},
                                        {20, std::string("Sex: ").append(1, sex)},
                                        {30, std::string("Soundex: ").append(soundex.view())},
                                        {50, std::string("ID: ").append(id)},
                                        {69, todayText(clock)}};
  writeTabbedLine(out, identification);
}

// Whether a relative's lines may be made as they are written, the names and places in them read
// after the block they are in is announced: on the File target, which has no page tests; on a
// printer, once its job has begun, that draws no sheets and keeps whole jobs only (what a
// worksheet that fails on a read wrote never shows) when no message waits for the user (the
// database may change while it waits).
bool relativesInPlace(const WorksheetOutput& out, bool noWaits) {
  if (out.target == OutputTarget::File) return true;
  return out.target == OutputTarget::Printer && noWaits && out.jobStarted && !out.devices.printedPages &&
         out.devices.printer && out.devices.printer->keepsWholeJobsOnly();
}

// Everything from the title to closeOutput, once the output is open; self is the individual's
// record, which the work area gets unless a relative is read after it.
void writeOpenedWorksheet(const Database& database, std::int32_t rin, RecordBytes self, bool readInPlace,
                          IndividualRecord& individual, MarriageRecord& marriage, const WorksheetSettings& settings,
                          const WorksheetDevices& devices, WorksheetOutput& out) {
  WorksheetWalk walk{database, individual, marriage, settings, out};
  walk.personBytes = self.data();
  walk.readInPlace = readInPlace;
  const WorkAreaKeeper keeper{walk};

  namespace at = individual_offset;
  const char sex = sexOf(self);
  LineText title("Worksheet for ");
  title.add(fullNameText(database, self));
  const SoundexText soundex = soundexText(lookUpNameText(database, readWord(self, at::kSurname)).view());
  NamedParent father;
  NamedParent mother;
  if (const std::int32_t parents = readWord(self, at::kParentsMarriage); parents != 0) {
    marriage = readMarriage(database, parents);
    const MarriageRecord parentsRecord = marriage;
    father = parentName(walk, parentsRecord.husband);
    mother = parentName(walk, parentsRecord.wife);
  }
  LineText centred;
  if (title.size() < 80) centred.add(std::string_view(kBlanks).substr(0, (80 - title.size()) / 2));
  centred.add(title);
  eventLines(walk, self, "");
  std::string_view id(reinterpret_cast<const char*>(self.data() + at::kIdText), kIdTextLength);
  id = id.substr(0, id.find_last_not_of(' ') + 1);

  writeTitle(out, centred.view(), title.view());
  walk.linesInPlace = relativesInPlace(out, readInPlace);
  writeIdentification(out, rin, sex, soundex, id, devices.clock);
  writeBlank(out);
  writeJoinedLine(walk, "Father: ", father.name, father.rin);
  writeBlank(out);
  writeJoinedLine(walk, "Mother: ", mother.name, mother.rin);
  writeBlank(out);
  writeEventLines(walk);

  if (const std::int32_t own = readWord(self, at::kOwnMarriage); withinCount(own, database.marriageCount)) {
    writeMarriages(walk, own, sex);
  } else {
    startBlock(out, 1);
    writeTextLine(out, "  No marriage");
  }

  if (settings.printer.printNotes) writeNotesSection(database, readWord(self, at::kFirstNotes), out);
  closeOutput(out);
}

// The output's block, borrowed from the caller for one worksheet and handed back however the
// worksheet ends.
struct LentBlock {
  LentBlock(OutputBuffer& bufferIn, std::unique_ptr<char[]>* homeIn) : buffer(bufferIn), home(homeIn) {
    if (home) buffer.block = std::move(*home);
  }
  LentBlock(const LentBlock&) = delete;
  LentBlock& operator=(const LentBlock&) = delete;
  ~LentBlock() {
    if (home) *home = std::move(buffer.block);
  }
  OutputBuffer& buffer;
  std::unique_ptr<char[]>* home;
};

}  // namespace

WorksheetResult writeWorksheet(const Database& database, std::int32_t rin, IndividualRecord& individual,
                               MarriageRecord& marriage, const WorksheetSettings& settings,
                               const WorksheetDevices& devices) {
  // One worksheet is one reading of the database, or a part of the caller's.
  DatabaseReading reading(database);
  // The individual's record is read where the reading holds it unless the printer's message may
  // let the reading go (below) while the walk still looks at it.
  const bool readInPlace = !devices.printerTrap;
  std::array<std::uint8_t, kIndividualLength> selfCopy;
  const RecordBytes self = personRecord(database, rin, readInPlace, selfCopy);
  if (static_cast<char>(self[individual_offset::kSex]) == 'D') {
    individual = decodeIndividual(self);
    return WorksheetResult::Deleted;
  }

  // The printer's message waits for the user: nothing of the database is held meanwhile.
  WorksheetDevices withTrap = devices;
  if (devices.printerTrap) {
    withTrap.printerTrap = [&reading, &devices](const MerlixError& failure) {
      reading.release();
      devices.printerTrap(failure);
    };
  }
  WorksheetOutput out{settings, withTrap};
  out.databaseDirectory = &database.directory;
  const LentBlock lent{out.buffer, devices.outputBlock};
  openOutput(out);
  try {
    writeOpenedWorksheet(database, rin, self, readInPlace, individual, marriage, settings, withTrap, out);
  } catch (const MerlixError&) {
    // A printer device cannot take back what it was given: it gets what was written before
    // the failure. A file, and a printer that is one, keeps only whole worksheets.
    if (out.target == OutputTarget::Printer) {
      if (devices.printerLog) markWorksheetFailed(*devices.printerLog);
      try {
        sendWrittenBytes(out);
      } catch (const MerlixError&) {
        // Dropped: the printer failed again, and the failure on its way up is the one reported.
      }
    }
    abandonOutput(out);
    throw;
  } catch (...) {
    abandonOutput(out);
    throw;
  }
  return WorksheetResult::Written;
}

}  // namespace merlix
