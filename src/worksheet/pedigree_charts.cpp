/*
 * Lays out a person's ancestors on linked charts, breadth first, and builds an index of where each
 * one first appears. Within a chart the parents of box k are boxes 2k and 2k+1, so boxes are
 * filled in ascending order, each from the record of box k/2. A last-row person with known parents
 * queues a further chart, which starts from that person. ChartWalk carries the queue, the chart
 * numbering and the people already placed through the whole run; the index is made from the latter
 * once the queue is empty.
 */
#include "worksheet/pedigree_charts.h"

#include <algorithm>
#include <deque>
#include <map>
#include <tuple>

#include "database/database_reading.h"
#include "database/dates.h"
#include "database/names.h"
#include "database/records.h"
#include "platform/ascii_text.h"

namespace merlix {
namespace {

// An event nothing is known of, as the worksheet writes it.
constexpr std::string_view kUnknownEvent = " ___ ____ _____ at ____________, ____________, ____________";

// The generation of box k within its chart: 0 for box 1, 3 for boxes 8 to 15.
int levelOf(int box) {
  // Each halving steps from a parent to the child: box 13 goes to 6, 3, 1, which is level 3.
  int level = 0;
  while (box > 1) {
    box /= 2;
    ++level;
  }
  return level;
}

std::string eventText(const Database& database, const EventEntry& entry) {
  // The OR is zero only when all four date parts are; one known part or place is enough for the
  // full text.
  const bool noDate = (entry.date[0] | entry.date[1] | entry.date[2] | entry.date[3]) == 0;
  if (noDate && entry.place1 == 0 && entry.place2 == 0 && entry.place3 == 0 && entry.place4 == 0)
    return std::string(kUnknownEvent);
  std::string text(dateWords(entry.date).view());
  text += " at ";
  text += placeText(database, entry).view();
  return text;
}

// A chart still to be filled: its box 1 and how it was reached.
struct ChartStart {
  std::int32_t rin = 0;
  std::int32_t generation = 1;  // of box 1, counted from the starting individual
  std::optional<ChartPlace> from;
  std::int32_t marriage = 0;  // the couple's marriage where box 1 was a parent; 0 for its own first
};

struct ChartWalk {
  const Database& database;
  std::int32_t generations;
  std::vector<PedigreeChart> charts{};
  std::deque<ChartStart> waiting{};
  // Where each person was first placed, by RIN; one continued on a new chart keeps the earlier
  // place.
  std::map<std::int32_t, ChartPlace> seen{};
  // Includes the charts still waiting, and starts at 1 for the starting individual's own chart.
  int numbered = 1;  // charts numbered so far

  bool isIndividual(std::int32_t rin) const { return rin > 0 && rin <= database.individualCount; }
  bool isMarriage(std::int32_t number) const { return number > 0 && number <= database.marriageCount; }

  std::string marriageText(std::int32_t number) const {
    if (!isMarriage(number)) return std::string(kUnknownEvent);
    return eventText(database, readMarriage(database, number).marriage);
  }
};

// The records of a chart's boxes, for the links to the next generation.
struct BoxRecords {
  // Set for Person boxes only, so check the box's kind before using its record.
  std::array<IndividualRecord, kChartBoxes> record{};
  IndividualRecord& at(int k) { return record[static_cast<std::size_t>(k - 1)]; }
};

void fillPerson(ChartWalk& walk, ChartBox& box, std::int32_t rin, const IndividualRecord& record) {
  box.kind = BoxKind::Person;
  box.rin = rin;
  box.name = fullNameText(walk.database, record).text();
  box.birth = eventText(walk.database, record.birth);
  box.death = eventText(walk.database, record.death);
}

// The father (bit 0) or mother (bit 1) of a record; 0 when not known.
std::int32_t parentOf(const ChartWalk& walk, const IndividualRecord& child, int bit) {
  // Links outside the database's counts are treated as unknown, so a damaged number is never used
  // for a read.
  if (!walk.isMarriage(child.parentsMarriage)) return 0;
  const MarriageRecord parents = readMarriage(walk.database, child.parentsMarriage);
  const std::int32_t parent = bit == 0 ? parents.husband : parents.wife;
  return walk.isIndividual(parent) ? parent : 0;
}

bool hasKnownParent(const ChartWalk& walk, const IndividualRecord& record) {
  return parentOf(walk, record, 0) != 0 || parentOf(walk, record, 1) != 0;
}

void fillBox(ChartWalk& walk, PedigreeChart& chart, BoxRecords& records, const ChartStart& start, int k) {
  ChartBox& box = chart.box[static_cast<std::size_t>(k - 1)];
  const std::int32_t generation = start.generation + levelOf(k);
  if (generation > walk.generations) return;  // Absent
  box.kind = BoxKind::Empty;
  box.birth = box.death = std::string(kUnknownEvent);
  // A couple's marriage stands at the father's box, which is even; box 1 has no father's box
  // beside it and carries its own.
  box.hasMarriage = k == 1 || k % 2 == 0;
  box.marriage = std::string(kUnknownEvent);
  std::int32_t rin = 0;
  if (k == 1) {
    rin = start.rin;
  } else if (const ChartBox& child = chart.at(k / 2); child.kind == BoxKind::Person) {
    // An even box is the husband of the marriage, an odd one the wife: 6 and 7 are the father and
    // mother of 3.
    rin = parentOf(walk, records.at(k / 2), k % 2);
    // Set before the return below, so the marriage shows even when the father himself is unknown.
    if (k % 2 == 0) box.marriage = walk.marriageText(records.at(k / 2).parentsMarriage);
  }
  if (rin == 0) return;
  // Box 1 is in the seen map before its chart is filled, and would otherwise be taken for a repeat
  // of itself.
  if (k != 1) {
    // A repeated person gets no stored record and no further chart, so their ancestors are not
    // followed again. This also ends the walk when damaged links make someone their own ancestor.
    if (auto first = walk.seen.find(rin); first != walk.seen.end()) {
      const IndividualRecord record = readIndividual(walk.database, rin);
      box.kind = BoxKind::Repeated;
      box.rin = rin;
      box.name = fullNameText(walk.database, record).text();
      box.first = first->second;
      return;
    }
    walk.seen.emplace(rin, ChartPlace{chart.number, k});
  }
  IndividualRecord& record = records.at(k);
  record = readIndividual(walk.database, rin);
  fillPerson(walk, box, rin, record);
  if (k == 1) {
    std::int32_t marriage = start.marriage;
    // Only the starting individual arrives with marriage 0; a continued box brings its couple's
    // marriage along.
    if (marriage == 0) marriage = record.ownMarriage;
    box.marriage = walk.marriageText(marriage);
  }
  // Without a further generation to show or a known parent, the new chart would hold nothing
  // beyond its box 1.
  if (k >= kFirstContinuedBox && generation < walk.generations && hasKnownParent(walk, record)) {
    // The number is given out before the chart exists. It holds because the queue is first in,
    // first out: two continued boxes on chart 1 get 2 and 3 and are filled in that order.
    box.continuedOn = ++walk.numbered;
    // The new chart's box 1 holds the marriage of the couple this box belongs to.
    walk.waiting.push_back(ChartStart{rin, generation, ChartPlace{chart.number, k}, records.at(k / 2).parentsMarriage});
  }
}

std::string indexName(const Database& database, const IndividualRecord& record) {
  std::string name = upperAscii(lookUpName(database, record.surname));
  // The placeholder is for display only; the sort key stays empty, which puts people without a
  // surname first.
  if (name.empty()) name = "_____";
  std::string given;
  for (std::int32_t part : {record.given1, record.given2, record.given3}) {
    const std::string text = lookUpName(database, part);
    if (text.empty()) continue;
    if (!given.empty()) given += ' ';
    given += text;
  }
  if (!given.empty()) name += ", " + given;
  return name;
}

std::string lowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

std::vector<ChartIndexEntry> chartIndex(const ChartWalk& walk) {
  struct Keyed {
    std::string surname, given;
    ChartIndexEntry entry;
  };
  std::vector<Keyed> keyed;
  for (const auto& [rin, place] : walk.seen) {
    const IndividualRecord record = readIndividual(walk.database, rin);
    std::string given;
    for (std::int32_t part : {record.given1, record.given2, record.given3})
      given += lookUpName(walk.database, part) + ' ';
    keyed.push_back({lowerAscii(lookUpName(walk.database, record.surname)), lowerAscii(given),
                     ChartIndexEntry{indexName(walk.database, record), rin, place}});
  }
  std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    // The RIN settles equal names, so the order is the same on every run.
    return std::tie(a.surname, a.given, a.entry.rin) < std::tie(b.surname, b.given, b.entry.rin);
  });
  std::vector<ChartIndexEntry> index;
  index.reserve(keyed.size());
  for (Keyed& k : keyed) index.push_back(std::move(k.entry));
  return index;
}

}  // namespace

PedigreeCharts pedigreeCharts(const Database& database, std::int32_t rin, std::int32_t generations) {
  const DatabaseReading reading(database);
  ChartWalk walk{database, generations};
  // The range check must come first, since readIndividual is called with this RIN in the same
  // condition.
  if (!walk.isIndividual(rin) || generations < 1 || readIndividual(database, rin).sex == 'D') return {};
  walk.seen.emplace(rin, ChartPlace{1, 1});
  walk.waiting.push_back(ChartStart{rin, 1, std::nullopt, 0});
  while (!walk.waiting.empty()) {
    // Copied, because pop_front destroys the queue's element.
    const ChartStart start = walk.waiting.front();
    walk.waiting.pop_front();
    // The reference stays valid while the boxes are filled: fillBox adds to the waiting queue, not
    // to charts.
    PedigreeChart& chart = walk.charts.emplace_back();
    chart.number = static_cast<int>(walk.charts.size());
    chart.from = start.from;
    BoxRecords records;
    for (int k = 1; k <= kChartBoxes; ++k) fillBox(walk, chart, records, start, k);
  }
  // The charts may be moved out first, as chartIndex uses only the seen map and the database.
  return PedigreeCharts{std::move(walk.charts), chartIndex(walk)};
}

// For example "SMITH, Ann  RIN 12  chart 3, box 9".
std::string indexLine(const ChartIndexEntry& entry) {
  return entry.name + "  RIN " + std::to_string(entry.rin) + "  chart " + std::to_string(entry.place.chart) + ", box " +
         std::to_string(entry.place.box);
}

}  // namespace merlix
