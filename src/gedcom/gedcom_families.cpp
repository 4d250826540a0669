#include "gedcom/gedcom_families.h"

#include <algorithm>

#include "database/database_file_access.h"
#include "gedcom/gedcom_dates.h"
#include "gedcom/gedcom_names.h"

namespace merlix {
namespace {

// What the chains of the walk read of each individual, packed so that following a chain across
// the database touches little memory.
struct Kin {
  std::int32_t nextSibling = 0;
  std::int32_t parentsMarriage = 0;
  std::int32_t ownMarriage = 0;
  char sex = 0;
};

struct FamilyLinkWalk {
  const Database& database;
  GedcomLinks& links;
  const std::vector<bool>& selected;
  std::int32_t highestRin = 0;
  std::int32_t highestMarriage = 0;
  std::vector<Kin> kin;  // by RIN

  bool isMarriage(std::int32_t number) const { return number >= 1 && number <= highestMarriage; }
  bool isRin(std::int32_t rin) const { return rin >= 1 && rin <= highestRin; }
  bool isPerson(std::int32_t rin) const { return isRin(rin) && kin[rin].sex != 'D'; }
  bool isWritten(std::int32_t rin) const { return isPerson(rin) && (selected.empty() || selected[rin]); }
};

// The kin fields of an individual, read in place where the reading holds its record (as
// readIndividual reads it), without decoding the rest of the record.
Kin kinOf(const Database& database, std::int32_t rin) {
  namespace at = individual_offset;
  const std::int64_t offset = static_cast<std::int64_t>(rin) * static_cast<std::int64_t>(kIndividualLength);
  if (const std::span<const std::uint8_t> record =
          heldBytes(database, DatabaseFile::Individuals, offset, kIndividualLength);
      record.size() >= kIndividualLength) {
    const auto word = [&record](std::size_t at) -> std::int32_t {
      return static_cast<std::int16_t>(record[at] | record[at + 1] << 8);
    };
    return {word(at::kNextSibling), word(at::kParentsMarriage), word(at::kOwnMarriage),
            static_cast<char>(record[at::kSex])};
  }
  const IndividualRecord record = readIndividual(database, rin);
  return {record.nextSibling, record.parentsMarriage, record.ownMarriage, record.sex};
}

// A husband or wife link: the RIN when it names an individual, else 0 (counted unless none).
std::int32_t spouse(const FamilyLinkWalk& walk, std::int32_t rin, std::size_t& broken) {
  if (walk.isPerson(rin)) return rin;
  if (rin != 0) ++broken;
  return 0;
}

// The child chain of a marriage in the worksheet's order. seen holds for each RIN the last
// marriage whose chain passed it; chain is scratch, kept from one marriage to the next, so that
// each family's list is made with one allocation.
void chainChildren(const FamilyLinkWalk& walk, std::int32_t number, std::vector<std::int32_t>& seen,
                   std::size_t& broken, std::vector<std::int32_t>& chain, std::vector<std::int32_t>& children) {
  chain.clear();
  for (std::int32_t rin = walk.links.marriages[number].childChainHead; rin != 0;) {
    if (!walk.isRin(rin)) {
      ++broken;
      break;
    }
    if (seen[rin] == number) break;
    seen[rin] = number;
    // A deleted individual is left out, and the chain goes on behind it.
    const Kin& next = walk.kin[rin];
    if (next.sex == 'D')
      ++broken;
    else
      chain.push_back(rin);
    rin = next.nextSibling;
  }
  children.assign(chain.rbegin(), chain.rend());
}

void keepWritten(const FamilyLinkWalk& walk, std::int32_t& rin) {
  if (!walk.isWritten(rin)) rin = 0;
}

// FAMS in the worksheet's order: the marriage chain from ownMarriage first, then the rest.
// inChain[m] == rin marks the marriages of rin's chain; nextCounted[side][m] a next-marriage
// link already counted as broken.
// ordered is scratch, kept from one individual to the next.
void orderSpouseFamilies(FamilyLinkWalk& walk, std::int32_t rin, std::vector<std::int32_t>& inChain,
                         std::vector<std::vector<bool>>& nextCounted, std::vector<std::int32_t>& ordered) {
  const Kin& person = walk.kin[rin];
  GedcomLinks& links = walk.links;
  const std::span<std::int32_t> families(links.spouseFamilies.data() + links.spouseStart[rin],
                                         links.spouseFamilies.data() + links.spouseStart[rin + 1]);  // by number
  const bool man = person.sex == 'M';
  ordered.clear();
  std::int32_t number = person.ownMarriage;
  if (number != 0 && !walk.isMarriage(number)) ++links.brokenLinks;
  while (walk.isMarriage(number) && inChain[number] != rin) {
    inChain[number] = rin;
    if (std::binary_search(families.begin(), families.end(), number)) ordered.push_back(number);
    const MarriageRecord& marriage = walk.links.marriages[number];
    const std::int32_t next = man ? marriage.husbandNextMarriage : marriage.wifeNextMarriage;
    // A next-marriage link belongs to a marriage that several chains may pass: it counts once.
    if (next != 0 && !walk.isMarriage(next) && !nextCounted[man ? 0 : 1][number]) {
      nextCounted[man ? 0 : 1][number] = true;
      ++links.brokenLinks;
    }
    number = next;
  }
  for (std::int32_t family : families)
    if (inChain[family] != rin) ordered.push_back(family);
  std::copy(ordered.begin(), ordered.end(), families.begin());
}

// Turns the counts by RIN in start[r + 1] into where each run begins.
void addUp(std::vector<std::uint32_t>& start) {
  for (std::size_t r = 1; r < start.size(); ++r) start[r] += start[r - 1];
}

}  // namespace

std::span<const std::int32_t> gedcomSpouseFamilies(const GedcomLinks& links, std::int32_t rin) {
  return {links.spouseFamilies.data() + links.spouseStart[rin],
          links.spouseFamilies.data() + links.spouseStart[rin + 1]};
}

std::span<const std::int32_t> gedcomChildFamilies(const GedcomLinks& links, std::int32_t rin) {
  return {links.childFamilies.data() + links.childStart[rin], links.childFamilies.data() + links.childStart[rin + 1]};
}

namespace {

// Each marriage's members from its own links, then every child its parents' marriage names and
// its chain left out; the broken links of each marriage are kept apart until it is known to be
// written (or, without a selection, always).
void linkFamilyMembers(FamilyLinkWalk& walk, std::vector<std::size_t>& brokenOf) {
  GedcomLinks& links = walk.links;
  std::vector<std::int32_t> seen(walk.kin.size(), 0);
  std::vector<bool> inOwnChain(walk.kin.size(), false);
  std::vector<std::int32_t> chain;
  for (std::int32_t m = 1; m <= walk.highestMarriage; ++m) {
    GedcomFamily& family = links.families[m];
    family.husband = spouse(walk, links.marriages[m].husband, brokenOf[m]);
    family.wife = spouse(walk, links.marriages[m].wife, brokenOf[m]);
    chainChildren(walk, m, seen, brokenOf[m], chain, family.children);
    for (std::int32_t child : family.children)
      if (walk.kin[child].parentsMarriage == m) inOwnChain[child] = true;
  }
  for (std::int32_t rin = 1; rin <= walk.highestRin; ++rin) {
    if (!walk.isPerson(rin)) continue;
    const std::int32_t parents = walk.kin[rin].parentsMarriage;
    if (walk.isMarriage(parents)) {
      if (!inOwnChain[rin]) links.families[parents].children.push_back(rin);
    } else if (parents != 0 && walk.isWritten(rin)) {
      ++links.brokenLinks;
    }
  }
}

// Which families are written, and how many each individual is listed in (counted one place
// along, to be added up into starts).
void chooseWrittenFamilies(FamilyLinkWalk& walk, GedcomNames& names, const std::vector<std::size_t>& brokenOf) {
  GedcomLinks& links = walk.links;
  links.spouseStart.assign(walk.kin.size() + 1, 0);
  links.childStart.assign(walk.kin.size() + 1, 0);
  for (std::int32_t m = 1; m <= walk.highestMarriage; ++m) {
    GedcomFamily& family = links.families[m];
    keepWritten(walk, family.husband);
    keepWritten(walk, family.wife);
    std::erase_if(family.children, [&](std::int32_t child) { return !walk.isWritten(child); });
    family.written = family.husband != 0 || family.wife != 0 || !family.children.empty();
    if (!family.written && walk.selected.empty()) {
      const EventEntry& marriage = links.marriages[m].marriage;
      GedcomDateText date;
      family.written = gedcomDateText(marriage.date, date) || hasGedcomPlace(names, marriage);
    }
    if (family.written || walk.selected.empty()) links.brokenLinks += brokenOf[m];
    if (!family.written) continue;
    if (family.husband != 0) ++links.spouseStart[family.husband + 1];
    if (family.wife != 0 && family.wife != family.husband) ++links.spouseStart[family.wife + 1];
    for (std::int32_t child : family.children) ++links.childStart[child + 1];
  }
  addUp(links.spouseStart);
  addUp(links.childStart);
}

// Each individual's families as spouse and as child, each run by marriage number.
void listFamiliesOfEach(FamilyLinkWalk& walk) {
  GedcomLinks& links = walk.links;
  links.spouseFamilies.resize(links.spouseStart.back());
  links.childFamilies.resize(links.childStart.back());
  std::vector<std::uint32_t> spouseNext(links.spouseStart.begin(), links.spouseStart.end() - 1);
  std::vector<std::uint32_t> childNext(links.childStart.begin(), links.childStart.end() - 1);
  for (std::int32_t m = 1; m <= walk.highestMarriage; ++m) {
    const GedcomFamily& family = links.families[m];
    if (!family.written) continue;
    if (family.husband != 0) links.spouseFamilies[spouseNext[family.husband]++] = m;
    if (family.wife != 0 && family.wife != family.husband) links.spouseFamilies[spouseNext[family.wife]++] = m;
    for (std::int32_t child : family.children) links.childFamilies[childNext[child]++] = m;
  }
}

}  // namespace

GedcomLinks gedcomLinks(const Database& database, GedcomNames& names, const std::vector<bool>& selected) {
  GedcomLinks links;
  FamilyLinkWalk walk{
      database, links, selected, std::max(database.individualCount, 0), std::max(database.marriageCount, 0), {}};
  walk.kin.resize(static_cast<std::size_t>(walk.highestRin) + 1);
  for (std::int32_t rin = 1; rin <= walk.highestRin; ++rin) walk.kin[rin] = kinOf(database, rin);
  links.marriages.resize(static_cast<std::size_t>(walk.highestMarriage) + 1);
  links.families.resize(links.marriages.size());
  for (std::int32_t m = 1; m <= walk.highestMarriage; ++m) links.marriages[m] = readMarriage(database, m);

  std::vector<std::size_t> brokenOf(links.families.size(), 0);
  linkFamilyMembers(walk, brokenOf);
  chooseWrittenFamilies(walk, names, brokenOf);
  listFamiliesOfEach(walk);

  std::vector<std::vector<bool>> nextCounted(2, std::vector<bool>(links.marriages.size(), false));
  std::vector<std::int32_t> inChain(links.marriages.size(), 0);
  std::vector<std::int32_t> ordered;
  links.written.assign(walk.kin.size(), false);
  for (std::int32_t rin = 1; rin <= walk.highestRin; ++rin) {
    if (!walk.isWritten(rin)) continue;
    links.written[rin] = true;
    orderSpouseFamilies(walk, rin, inChain, nextCounted, ordered);
  }
  return links;
}

}  // namespace merlix
