#pragma once
// Who belongs to which family in a GEDCOM file, worked out from the links of the whole database
// so that every link of the file has its counterpart: a family lists the individuals its record
// names as husband and wife, and as children those of its child chain (in the worksheet's
// order, the last of the chain first) and then every other individual whose parents' marriage
// it is (by RIN); an individual lists the families that list it. A link that names no record
// (outside 1 to the highest RIN or marriage number, or a deleted individual) is left out and
// counted, never followed; a chain that runs back into itself ends there.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "database/database.h"
#include "database/records.h"
#include "gedcom/gedcom_names.h"

namespace merlix {

struct GedcomFamily {
  std::int32_t husband = 0;  // 0: none in the file
  std::int32_t wife = 0;
  std::vector<std::int32_t> children;
  bool written = false;
};

// The families of each individual sit in two flat lists, a run of each per RIN, so that the
// walk makes no allocation per individual.
// The individual records themselves are not kept: each is read again as it is written, which
// costs less than a copy of them all.
struct GedcomLinks {
  std::vector<MarriageRecord> marriages;  // by marriage number; slot 0 unused
  std::vector<GedcomFamily> families;     // by marriage number
  std::vector<bool> written;              // by RIN; slot 0 unused
  // FAMS of RIN r: spouseFamilies[spouseStart[r]] up to spouseFamilies[spouseStart[r + 1]],
  // the marriage chain in the worksheet's order, then by number. FAMC alike, by number.
  std::vector<std::uint32_t> spouseStart;
  std::vector<std::int32_t> spouseFamilies;
  std::vector<std::uint32_t> childStart;
  std::vector<std::int32_t> childFamilies;
  std::size_t brokenLinks = 0;
};

std::span<const std::int32_t> gedcomSpouseFamilies(const GedcomLinks& links, std::int32_t rin);
std::span<const std::int32_t> gedcomChildFamilies(const GedcomLinks& links, std::int32_t rin);

// selected: by RIN, the individuals to write; empty for every one that is not deleted. A family
// is written when it lists an individual written (without a selection also when it has a
// marriage date or place), and lists only individuals written.
GedcomLinks gedcomLinks(const Database& database, GedcomNames& names, const std::vector<bool>& selected);

}  // namespace merlix
