#include "worksheet/worksheet.h"

#include <array>
#include <set>
#include <string>

#include "database/database_reading.h"
#include "database/dates.h"
#include "database/names.h"
#include "platform/ascii_text.h"
#include "platform/error.h"
#include "worksheet/notes.h"
#include "worksheet/soundex.h"
#include "worksheet/worksheet_output.h"

namespace merlix {
namespace {

constexpr std::size_t kMarriageSlots = 20;
constexpr std::size_t kChildSlots = 30;
constexpr std::size_t kGrandchildSlots = 30;
const std::string kUnknownName(27, '_');

struct MarriageSlot {
  std::int32_t spouse = 0;
  std::int32_t childChainHead = 0;
  std::string date;
  std::string place;
};

struct ChildSlot {
  std::int32_t rin = 0;
  std::int32_t marriage = 0;
  char sex = 0;
};

// The walk needs these read by one record; the buffers are reused for every relative. So are
// the texts of the lines: a line is built in one of these strings, which keep their room from
// one line to the next. A block's texts are all made before its first line is written.
struct Walk {
  const Database& database;
  IndividualRecord& individual;
  MarriageRecord& marriage;
  const WorksheetSettings& settings;
  WorksheetOutput& out;
  std::string name{};
  std::array<std::string, 4> events{};
  std::string line{};
};

// The numbers met along a chain that has no list to bound it; most such chains are short.
class SeenNumbers {
 public:
  // False when number was met before.
  bool insert(std::int32_t number) {
    for (std::size_t i = 0; i < count_; ++i)
      if (first_[i] == number) return false;
    if (count_ < first_.size()) {
      first_[count_++] = number;
      return true;
    }
    return more_.insert(number).second;
  }

 private:
  std::array<std::int32_t, 8> first_{};
  std::size_t count_ = 0;
  std::set<std::int32_t> more_;
};

// A link that the worksheet tests against 0 and a count: a negative one (high byte 128 or
// more) is no record either, so it counts as absent like one past the count.
bool withinCount(std::int32_t link, std::int32_t count) { return link > 0 && link <= count; }

bool isMan(char sex) { return sex == 'M'; }

// "Birth: <date> at <place>" and the other three, each after indent.
void eventLines(Walk& walk, const IndividualRecord& record, std::string_view indent) {
  static constexpr std::array<std::string_view, 4> kLabels{"Birth:", "Christening:", "Death:", "Burial:"};
  for (int kind = kBirth; kind <= kBurial; ++kind) {
    std::string& line = walk.events[static_cast<std::size_t>(kind - 1)];
    const EventEntry& entry = eventEntry(record, kind);
    line.assign(indent).append(kLabels[static_cast<std::size_t>(kind - 1)]);
    appendDateText(entry.date, line);
    line += " at ";
    appendPlaceText(walk.database, entry, line);
  }
}

void writeEventLines(Walk& walk) {
  for (const std::string& line : walk.events) writeLine(walk.out, line);
}

// The full name of the individual just read into walk.name.
void nameOfIndividual(Walk& walk) {
  walk.name.clear();
  appendFullName(walk.database, walk.individual, walk.name);
}

std::string parentName(Walk& walk, std::int32_t rin) {
  if (!withinCount(rin, walk.settings.individualCount)) return kUnknownName;
  walk.individual = readIndividual(walk.database, rin);
  return fullName(walk.database, walk.individual);
}

// "<head>(<sex>) " with the full name of the individual just read.
void writeNamedLine(Walk& walk, std::string_view head, char sex, std::string_view name) {
  walk.line.assign(head).append(1, sex).append(") ").append(name);
  writeLine(walk.out, walk.line);
}

void writeGrandchildren(Walk& walk, std::int32_t chainHead) {
  std::array<std::int32_t, kGrandchildSlots> slots{};
  slots[0] = chainHead;
  // A chain longer than the list, or one that runs back into itself, ends at the last slot.
  for (std::size_t k = 0; k < slots.size() && slots[k] != 0; ++k) {
    walk.individual = readIndividual(walk.database, slots[k]);
    if (k + 1 < slots.size()) slots[k + 1] = walk.individual.nextSibling;
  }
  for (std::size_t k = slots.size(); k-- > 0;) {
    if (slots[k] == 0) continue;
    walk.individual = readIndividual(walk.database, slots[k]);
    const IndividualRecord& grandchild = walk.individual;
    startBlock(walk.out, 2);
    nameOfIndividual(walk);
    writeNamedLine(walk, "        Grandchild: (", grandchild.sex, walk.name);
    walk.line.assign("          Birth:");
    appendDateText(grandchild.birth.date, walk.line);
    walk.line += " at ";
    appendPlaceText(walk.database, grandchild.birth, walk.line);
    writeLine(walk.out, walk.line);
  }
}

void writeChildMarriages(Walk& walk, const ChildSlot& child) {
  // These marriages have no list; a chain that leads back to a marriage already written ends.
  SeenNumbers seen;
  for (std::int32_t number = child.marriage; number != 0 && seen.insert(number);) {
    walk.marriage = readMarriage(walk.database, number);
    const MarriageRecord current = walk.marriage;
    std::int32_t spouse = isMan(child.sex) ? current.wife : current.husband;
    if (spouse != 0) {
      walk.individual = readIndividual(walk.database, spouse);
      nameOfIndividual(walk);
    } else {
      walk.name = kUnknownName;
    }
    startBlock(walk.out, 2);
    walk.line.assign("    Marriage date:");
    appendDateText(current.marriage.date, walk.line);
    walk.line += " at ";
    appendPlaceText(walk.database, current.marriage, walk.line);
    writeLine(walk.out, walk.line);
    walk.line.assign("    Spouse: ").append(walk.name);
    writeLine(walk.out, walk.line);
    writeGrandchildren(walk, current.childChainHead);
    number = isMan(child.sex) ? current.husbandNextMarriage : current.wifeNextMarriage;
  }
}

void writeChildren(Walk& walk, std::int32_t chainHead) {
  std::array<ChildSlot, kChildSlots> slots{};
  slots[0].rin = chainHead;
  for (std::size_t k = 0; k < slots.size() && slots[k].rin != 0; ++k) {
    walk.individual = readIndividual(walk.database, slots[k].rin);
    std::int32_t own = walk.individual.ownMarriage;
    slots[k].marriage = withinCount(own, walk.settings.marriageCount) ? own : 0;
    slots[k].sex = walk.individual.sex;
    if (k + 1 < slots.size()) slots[k + 1].rin = walk.individual.nextSibling;
  }
  // The child reached last in the chain comes first.
  for (std::size_t k = slots.size(); k-- > 0;) {
    const ChildSlot& child = slots[k];
    if (child.rin == 0) continue;
    walk.individual = readIndividual(walk.database, child.rin);
    nameOfIndividual(walk);
    eventLines(walk, walk.individual, "    ");
    startBlock(walk.out, 6);
    writeBlank(walk.out);
    writeNamedLine(walk, "  Child: (", child.sex, walk.name);
    writeEventLines(walk);
    if (child.marriage == 0) {
      startBlock(walk.out, 1);
      writeLine(walk.out, "    No marriage");
    } else {
      writeChildMarriages(walk, child);
    }
  }
}

void fillMarriageSlot(Walk& walk, MarriageSlot& slot, std::int32_t number, bool man, std::int32_t& next) {
  walk.marriage = readMarriage(walk.database, number);
  slot.spouse = man ? walk.marriage.wife : walk.marriage.husband;
  slot.childChainHead = walk.marriage.childChainHead;
  appendDateText(walk.marriage.marriage.date, slot.date);
  appendPlaceText(walk.database, walk.marriage.marriage, slot.place);
  next = man ? walk.marriage.husbandNextMarriage : walk.marriage.wifeNextMarriage;
}

void writeMarriages(Walk& walk, std::int32_t ownMarriage, char sex) {
  const bool man = isMan(sex);
  std::array<MarriageSlot, kMarriageSlots> slots{};
  std::int32_t next = 0;
  fillMarriageSlot(walk, slots[0], ownMarriage, man, next);
  // The spouse field of the slot after the last one filled holds the next number; a chain
  // longer than the list, or one that runs back into itself, ends at the last slot.
  for (std::size_t k = 1; k < slots.size() && next != 0; ++k) fillMarriageSlot(walk, slots[k], next, man, next);

  for (const MarriageSlot& slot : slots) {
    if (slot.spouse == 0 && slot.childChainHead == 0) continue;
    if (slot.spouse != 0) {
      walk.individual = readIndividual(walk.database, slot.spouse);
      nameOfIndividual(walk);
      eventLines(walk, walk.individual, "  ");
      startBlock(walk.out, 7);
      writeBlank(walk.out);
      walk.line.assign("Marriage date:").append(slot.date).append(" at ").append(slot.place);
      writeLine(walk.out, walk.line);
      walk.line.assign("Spouse: ").append(walk.name);
      writeLine(walk.out, walk.line);
      writeEventLines(walk);
    }
    writeChildren(walk, slot.childChainHead);
  }
}

}  // namespace

namespace {

void writeSheet(const Database& database, std::int32_t rin, IndividualRecord& individual, MarriageRecord& marriage,
                const WorksheetSettings& settings, const WorksheetDevices& devices, WorksheetOutput& out) {
  Walk walk{database, individual, marriage, settings, out};

  const IndividualRecord self = individual;
  const std::string title = "Worksheet for " + fullName(database, self);
  const std::string soundex = soundexCode(lookUpName(database, self.surname));
  std::string father = kUnknownName;
  std::string mother = kUnknownName;
  if (self.parentsMarriage != 0) {
    marriage = readMarriage(database, self.parentsMarriage);
    const MarriageRecord parents = marriage;
    father = parentName(walk, parents.husband);
    mother = parentName(walk, parents.wife);
  }
  const std::size_t indent = title.size() < 80 ? (80 - title.size()) / 2 : 0;
  eventLines(walk, self, "");
  const std::string id = withoutTrailingBlanks(std::string(self.idText.begin(), self.idText.end()));

  writeTitle(out, std::string(indent, ' ') + title, title);
  const TabbedPiece identification[] = {{0, std::string("RIN: ").append(signedNumberText(rin))},
                                        {20, "Sex: " + std::string(1, self.sex)},
                                        {30, "Soundex: " + soundex},
                                        {50, "ID: " + id},
                                        {69, todayText(devices.clock)}};
  writeTabbedLine(out, identification);
  writeBlank(out);
  writeLine(out, "Father: " + father);
  writeBlank(out);
  writeLine(out, "Mother: " + mother);
  writeBlank(out);
  writeEventLines(walk);

  if (withinCount(self.ownMarriage, settings.marriageCount)) {
    writeMarriages(walk, self.ownMarriage, self.sex);
  } else {
    startBlock(out, 1);
    writeLine(out, "  No marriage");
  }

  if (settings.printer.printNotes) writeNotesSection(database, self.firstNotes, out);
}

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
    withTrap.printerTrap = [&reading, &devices](int number) {
      reading.release();
      devices.printerTrap(number);
    };
  }
  WorksheetOutput out{settings, withTrap};
  openOutput(out);
  try {
    writeSheet(database, rin, individual, marriage, settings, withTrap, out);
  } catch (const MerlixError&) {
    sendWrittenBytes(out);
    throw;
  }
  closeOutput(out);
  return WorksheetResult::Written;
}

}  // namespace merlix
