#include "database/lineage.h"

#include <array>
#include <cstddef>
#include <set>

#include "database/records.h"

namespace merlix {
namespace {

// The one place the walks read the database.
struct Records {
  const Database& database;

  bool isIndividual(std::int32_t rin) const { return rin > 0 && rin <= database.individualCount; }
  bool isMarriage(std::int32_t number) const { return number > 0 && number <= database.marriageCount; }
  IndividualRecord individual(std::int32_t rin) const { return readIndividual(database, rin); }
  MarriageRecord marriage(std::int32_t number) const { return readMarriage(database, number); }
};

bool canStart(const Records& records, std::int32_t rin) {
  return records.isIndividual(rin) && records.individual(rin).sex != 'D';
}

// 2n + bit, in decimal.
std::string doubledPlus(const std::string& number, int bit) {
  std::string result(number.size() + 1, '0');
  int carry = bit;
  for (std::size_t i = number.size(); i-- > 0;) {
    int digit = (number[i] - '0') * 2 + carry;
    result[i + 1] = static_cast<char>('0' + digit % 10);
    carry = digit / 10;
  }
  if (carry == 0) return result.substr(1);
  result[0] = static_cast<char>('0' + carry);
  return result;
}

struct Parents {
  std::int32_t father = 0;  // 0: unknown
  std::int32_t mother = 0;
};

Parents parentsOf(const Records& records, std::int32_t rin) {
  std::int32_t family = records.individual(rin).parentsMarriage;
  if (!records.isMarriage(family)) return {};
  MarriageRecord parents = records.marriage(family);
  return {records.isIndividual(parents.husband) ? parents.husband : 0,
          records.isIndividual(parents.wife) ? parents.wife : 0};
}

struct AncestorEntry {
  LineageEntry entry;
  bool parentUnknown = false;
};

// Breadth first, fathers before mothers: the numbers come out in rising order, so the first
// time an individual is reached is its lowest number, and a second arrival is dropped with
// everything behind it (those ancestors were reached at lower numbers already).
std::vector<AncestorEntry> walkAncestors(const Records& records, std::int32_t rin, std::int32_t generations) {
  std::vector<AncestorEntry> walk;
  if (!canStart(records, rin) || generations < 1) return walk;
  std::set<std::int32_t> seen{rin};
  walk.push_back({{rin, "1", 1}, false});
  for (std::size_t i = 0; i < walk.size(); ++i) {
    Parents parents = parentsOf(records, walk[i].entry.rin);
    walk[i].parentUnknown = parents.father == 0 || parents.mother == 0;
    if (walk[i].entry.generation >= generations) continue;
    const LineageEntry child = walk[i].entry;
    for (auto [parent, bit] : {std::pair{parents.father, 0}, std::pair{parents.mother, 1}}) {
      if (parent != 0 && seen.insert(parent).second)
        walk.push_back({{parent, doubledPlus(child.ahnentafel, bit), child.generation + 1}, false});
    }
  }
  return walk;
}

// The child-chain heads of an individual's marriages, in the order its worksheet lists them.
std::vector<std::int32_t> childChainsOf(const Records& records, const IndividualRecord& individual) {
  std::vector<std::int32_t> chains;
  const bool man = individual.sex == 'M';
  for (std::int32_t number = individual.ownMarriage; records.isMarriage(number) && chains.size() < kMarriageSlots;) {
    MarriageRecord marriage = records.marriage(number);
    chains.push_back(marriage.childChainHead);
    number = man ? marriage.husbandNextMarriage : marriage.wifeNextMarriage;
  }
  return chains;
}

// The children of a chain as the worksheet lists them: the last reached first.
std::vector<std::int32_t> childrenOf(const Records& records, std::int32_t chainHead) {
  std::vector<std::int32_t> chain;
  for (std::int32_t rin = chainHead; records.isIndividual(rin) && chain.size() < kChildSlots;) {
    chain.push_back(rin);
    rin = records.individual(rin).nextSibling;
  }
  return {chain.rbegin(), chain.rend()};
}

}  // namespace

std::vector<LineageEntry> ancestors(const Database& database, std::int32_t rin, std::int32_t generations) {
  std::vector<LineageEntry> selection;
  for (AncestorEntry& ancestor : walkAncestors(Records{database}, rin, generations))
    selection.push_back(std::move(ancestor.entry));
  return selection;
}

std::vector<LineageEntry> endOfLine(const Database& database, std::int32_t rin, std::int32_t generations) {
  std::vector<LineageEntry> selection;
  for (AncestorEntry& ancestor : walkAncestors(Records{database}, rin, generations))
    if (ancestor.parentUnknown) selection.push_back(std::move(ancestor.entry));
  return selection;
}

std::vector<LineageEntry> descendants(const Database& database, std::int32_t rin, std::int32_t generations) {
  const Records records{database};
  std::vector<LineageEntry> selection;
  if (!canStart(records, rin) || generations < 1) return selection;
  std::set<std::int32_t> seen{rin};
  selection.push_back({rin, "", 1, "1"});
  // The list grows behind the one being read, so it is visited generation by generation.
  for (std::size_t i = 0; i < selection.size(); ++i) {
    const LineageEntry parent = selection[i];
    if (parent.generation >= generations) continue;
    // A child met before keeps its first place and number, but still counts in this family.
    int place = 0;
    for (std::int32_t chain : childChainsOf(records, records.individual(parent.rin))) {
      for (std::int32_t child : childrenOf(records, chain)) {
        ++place;
        if (seen.insert(child).second)
          selection.push_back({child, "", parent.generation + 1, parent.aboville + "." + std::to_string(place)});
      }
    }
  }
  return selection;
}

}  // namespace merlix
