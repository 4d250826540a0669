#pragma once
// Selections that follow the family links from one individual: the ancestors in Ahnentafel
// order, those of them whose father or mother is unknown (the end of each line), and the
// descendants generation by generation. The walks only read records and keep nothing between
// calls.
//
// A link counts only when it names a record: a parents' marriage outside 1 to the highest
// marriage number, or a husband, wife or child outside 1 to the highest RIN, is unknown, and
// the walk goes on without it; a walk never fails on a damaged link. Every individual appears
// once, where the walk reaches it first, so cousin marriages and a damaged file in which
// someone is their own ancestor or descendant neither repeat nor loop. A deleted individual
// is a link like any other: it is part of the selection and its links are followed (the
// worksheet writer is the one that refuses deleted records).
//
// A starting RIN outside 1 to the highest RIN, or of a deleted individual, gives an empty
// selection.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "database/database.h"

namespace merlix {

// No limit on the number of generations.
constexpr std::int32_t kEveryGeneration = std::numeric_limits<std::int32_t>::max();

struct LineageEntry {
  std::int32_t rin = 0;
  // The Ahnentafel number in decimal: the starting individual is 1, the father of n is 2n,
  // the mother 2n + 1. Kept as text because a long line outgrows every integer type (64
  // generations already need 64 bits). Empty in a descendants selection.
  std::string ahnentafel;
  std::int32_t generation = 0;  // the starting individual is generation 1
  // The d'Aboville number in a descendants selection: the starting individual is 1, the k-th
  // child of n (counted over all of n's marriages, in the order of the worksheet) is n.k.
  // Empty in an ancestors selection.
  std::string aboville{};
  bool operator==(const LineageEntry&) const = default;
};

// The database's counts bound the links (the highest RIN and marriage number). generations counts the
// starting individual as generation 1 (1 gives the individual alone).

// The individual and its ancestors, by Ahnentafel number (generation by generation, fathers
// before mothers); each at its lowest number.
std::vector<LineageEntry> ancestors(const Database& database, std::int32_t rin, std::int32_t generations);

// Those of ancestors(...) whose father or mother is unknown, in the same order.
std::vector<LineageEntry> endOfLine(const Database& database, std::int32_t rin, std::int32_t generations);

// The individual and its descendants, generation by generation: for each individual of a
// generation in turn, its marriages in the order of its worksheet (the chain from ownMarriage
// along the husband's or the wife's next-marriage link by its sex, at most 20) and each
// marriage's children in the order of the worksheet (the last of the chain first, at most 30).
// A next-marriage or child link outside its file's range ends that chain.
std::vector<LineageEntry> descendants(const Database& database, std::int32_t rin, std::int32_t generations);

}  // namespace merlix
