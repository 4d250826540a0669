#include "worksheet/worksheet.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>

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
  std::array<LineText, 4> events{};
  // The relative read last, as its bytes: the walk takes the few fields it shows from them,
  // and the caller's work area gets the record once the walk ends.
  std::array<std::uint8_t, kIndividualLength> person{};
  bool personRead = false;
};

using RecordBytes = std::span<const std::uint8_t, kIndividualLength>;

// The record of rin; its bytes last until the next relative is read.
RecordBytes readPerson(WorksheetWalk& walk, std::int32_t rin) {
  readIndividualBytes(walk.database, rin, walk.person);
  walk.personRead = true;
  return walk.person;
}

char sexOf(RecordBytes record) { return static_cast<char>(record[individual_offset::kSex]); }

EventEntry eventOf(RecordBytes record, int kind) {
  return decodeEventEntry(record, individual_offset::kBirth + static_cast<std::size_t>(kind - 1) * kEventEntryLength);
}

// Whatever way the walk ends, the work areas hold the last records read, as the next screen
// expects.
struct WorkAreaKeeper {
  explicit WorkAreaKeeper(WorksheetWalk& walkIn) : walk(walkIn) {}
  WorksheetWalk& walk;
  WorkAreaKeeper(const WorkAreaKeeper&) = delete;
  WorkAreaKeeper& operator=(const WorkAreaKeeper&) = delete;
  ~WorkAreaKeeper() {
    if (walk.personRead) walk.individual = decodeIndividual(walk.person);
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

// "<label><date> at <place>" after indent.
void makeEventLine(LineText& line, const Database& database, std::string_view indent, std::string_view label,
                   const EventEntry& entry) {
  // Most events are not known at all: no date, no place.
  static constexpr std::string_view kUnknownEvent = " ___ ____ _____ at ____________, ____________, ____________";
  line.clear();
  line.add(indent);
  line.add(label);
  const bool noDate = (entry.date[0] | entry.date[1] | entry.date[2] | entry.date[3]) == 0;
  if (noDate && entry.place1 == 0 && entry.place2 == 0 && entry.place3 == 0 && entry.place4 == 0) {
    line.add(kUnknownEvent);
    return;
  }
  addDateWords(entry.date, line.room());
  line.add(" at ");
  addPlaceText(database, entry, line.room());
}

void writeEventLine(WorksheetWalk& walk, std::string_view indent, std::string_view label, const EventEntry& entry) {
  LineText line;
  makeEventLine(line, walk.database, indent, label, entry);
  writeWorksheetLine(walk.out, line.view());
}

// The four event lines of a record, each after indent.
constexpr std::array<std::string_view, 4> kEventLabels{"Birth:", "Christening:", "Death:", "Burial:"};

void eventLines(WorksheetWalk& walk, const IndividualRecord& record, std::string_view indent) {
  for (int kind = kBirth; kind <= kBurial; ++kind) {
    const auto i = static_cast<std::size_t>(kind - 1);
    makeEventLine(walk.events[i], walk.database, indent, kEventLabels[i], eventEntry(record, kind));
  }
}

void eventLines(WorksheetWalk& walk, RecordBytes record, std::string_view indent) {
  for (int kind = kBirth; kind <= kBurial; ++kind) {
    const auto i = static_cast<std::size_t>(kind - 1);
    makeEventLine(walk.events[i], walk.database, indent, kEventLabels[i], eventOf(record, kind));
  }
}

void writeEventLines(WorksheetWalk& walk) {
  for (const LineText& line : walk.events) writeWorksheetLine(walk.out, line.view());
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

// "<head>(<sex>) <name>", naming rin.
void writeNamedLine(WorksheetWalk& walk, std::string_view head, char sex, const FullNameText& name, std::int32_t rin) {
  LineText line(head);
  line.add(sex);
  line.add(") ");
  const std::size_t nameColumn = line.size();
  line.add(name);
  writeNamingLine(walk.out, line.view(), rin, nameColumn);
}

// "<head><text>", naming rin unless it is 0.
void writeJoinedLine(WorksheetWalk& walk, std::string_view head, const FullNameText& text, std::int32_t rin) {
  LineText line(head);
  line.add(text);
  if (rin == 0) {
    writeWorksheetLine(walk.out, line.view());
  } else {
    writeNamingLine(walk.out, line.view(), rin, head.size());
  }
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
    writeNamedLine(walk, "        Grandchild: (", sexOf(grandchild), fullNameText(walk.database, grandchild), slots[k]);
    writeEventLine(walk, "          ", "Birth:", eventOf(grandchild, kBirth));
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
    const FullNameText name = fullNameText(walk.database, record);
    eventLines(walk, record, "    ");
    startBlock(walk.out, 6);
    writeBlank(walk.out);
    writeNamedLine(walk, "  Child: (", child.sex, name, child.rin);
    writeEventLines(walk);
    if (child.marriage == 0) {
      startBlock(walk.out, 1);
      writeWorksheetLine(walk.out, "    No marriage");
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
      const FullNameText name = fullNameText(walk.database, spouse);
      eventLines(walk, spouse, "  ");
      startBlock(walk.out, 7);
      writeBlank(walk.out);
      LineText line("Marriage date:");
      line.add(slot.date);
      line.add(" at ");
      line.add(slot.place);
      writeWorksheetLine(walk.out, line.view());
      writeJoinedLine(walk, "Spouse: ", name, slot.spouse);
      writeEventLines(walk);
    }
    writeChildren(walk, slot.childChainHead);
  }
}

// Everything from the title to closeOutput, once the output is open.
void writeOpenedWorksheet(const Database& database, std::int32_t rin, IndividualRecord& individual,
                          MarriageRecord& marriage, const WorksheetSettings& settings, const WorksheetDevices& devices,
                          WorksheetOutput& out) {
  WorksheetWalk walk{database, individual, marriage, settings, out};
  const WorkAreaKeeper keeper{walk};

  const IndividualRecord self = individual;
  LineText title("Worksheet for ");
  title.add(fullNameText(database, self));
  const std::string soundex = soundexCode(lookUpName(database, self.surname));
  NamedParent father;
  NamedParent mother;
  if (self.parentsMarriage != 0) {
    marriage = readMarriage(database, self.parentsMarriage);
    const MarriageRecord parents = marriage;
    father = parentName(walk, parents.husband);
    mother = parentName(walk, parents.wife);
  }
  LineText centred;
  if (title.size() < 80) centred.add(std::string_view(kBlanks).substr(0, (80 - title.size()) / 2));
  centred.add(title);
  eventLines(walk, self, "");
  std::string_view id(self.idText.data(), self.idText.size());
  id = id.substr(0, id.find_last_not_of(' ') + 1);

  writeTitle(out, centred.view(), title.view());
  const TabbedPiece identification[] = {{0, std::string("RIN: ").append(signedNumberText(rin))},
                                        {20, std::string("Sex: ").append(1, self.sex)},
                                        {30, "Soundex: " + soundex},
                                        {50, std::string("ID: ").append(id)},
                                        {69, todayText(devices.clock)}};
  writeTabbedLine(out, identification);
  writeBlank(out);
  writeJoinedLine(walk, "Father: ", father.name, father.rin);
  writeBlank(out);
  writeJoinedLine(walk, "Mother: ", mother.name, mother.rin);
  writeBlank(out);
  writeEventLines(walk);

  if (withinCount(self.ownMarriage, database.marriageCount)) {
    writeMarriages(walk, self.ownMarriage, self.sex);
  } else {
    startBlock(out, 1);
    writeWorksheetLine(out, "  No marriage");
  }

  if (settings.printer.printNotes) writeNotesSection(database, self.firstNotes, out);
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
  individual = readIndividual(database, rin);
  if (individual.sex == 'D') return WorksheetResult::Deleted;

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
    writeOpenedWorksheet(database, rin, individual, marriage, settings, withTrap, out);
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
