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
#include <vector>

#include "database/database.h"
#include "database/records.h"
#include "worksheet/gedcom_names.h"

namespace merlix {

struct GedcomFamily {
  std::int32_t husband = 0;  // 0: none in the file
  std::int32_t wife = 0;
  std::vector<std::int32_t> children;
  bool written = false;
};

struct GedcomPerson {
  std::vector<std::int32_t> spouseIn;  // FAMS: the marriage chain in the worksheet's order, then by number
  std::vector<std::int32_t> childIn;   // FAMC, by number
  bool written = false;
};

struct GedcomLinks {
  std::vector<IndividualRecord> individuals;  // by RIN; slot 0 unused
  std::vector<MarriageRecord> marriages;      // by marriage number; slot 0 unused
  std::vector<GedcomPerson> people;           // by RIN
  std::vector<GedcomFamily> families;         // by marriage number
  std::size_t brokenLinks = 0;
};

// selected: by RIN, the individuals to write; empty for every one that is not deleted. A family
// is written when it lists an individual written (without a selection also when it has a
// marriage date or place), and lists only individuals written.
GedcomLinks gedcomLinks(const Database& database, GedcomNames& names, const std::vector<bool>& selected);

}  // namespace merlix
