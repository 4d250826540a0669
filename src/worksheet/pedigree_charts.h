#pragma once
// Who stands in which box of the pedigree charts of one individual's ancestors. A chart holds
// four generations in boxes numbered as Ahnentafel numbers within it: 1 the person, 2 and 3 the
// parents, 4 to 7 the grandparents, 8 to 15 the great-grandparents (the father of box n is
// box 2n, the mother 2n + 1).
//
// A person in boxes 8 to 15 with a known father or mother (within the generations asked for)
// is box 1 of a new chart; the charts are numbered in the order of those persons: chart 1's
// boxes 8 to 15, then chart 2's, and so on. A person met a second time (a cousin marriage, a
// damaged file in which someone is their own ancestor) is drawn with ancestors only where it
// comes first, in the order of charts and then of boxes; each later box names it and points
// there, and the boxes above it stay empty.
//
// Links count as the lineage walks count them (database/lineage.h): a parents' marriage or a
// parent outside the database's counts is unknown. The charts only read the database.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database/database.h"

namespace merlix {

constexpr int kChartBoxes = 15;
constexpr int kFirstContinuedBox = 8;  // boxes 8 to 15 go on to the next charts

enum class BoxKind {
  Absent,    // beyond the generations asked for: not drawn
  Empty,     // nobody known: drawn with its label lines, to fill in by hand
  Person,    // drawn with the person's events
  Repeated,  // the person stands in an earlier box: named, pointing there
};

struct ChartPlace {
  int chart = 0;  // from 1
  int box = 0;    // 1 to 15
  bool operator==(const ChartPlace&) const = default;
};

// The texts are in code page 437, as the worksheet writes them: the name, the event texts
// " 12 Mar 1850 at Boston, Suffolk, Massachusetts" (underscores where unknown).
struct ChartBox {
  BoxKind kind = BoxKind::Absent;
  std::int32_t rin = 0;
  std::string name;
  std::string birth;
  std::string death;
  bool hasMarriage = false;  // box 1 and every father's box
  std::string marriage;      // of the couple: this father and the mother below
  int continuedOn = 0;       // the chart this person is box 1 of; 0 for none
  ChartPlace first{};        // Repeated: where the person stands first
};

struct PedigreeChart {
  int number = 0;
  std::optional<ChartPlace> from;         // where box 1 stands on an earlier chart
  std::array<ChartBox, kChartBoxes> box;  // box[k - 1] is box k
  const ChartBox& at(int k) const { return box[static_cast<std::size_t>(k - 1)]; }
};

// A person drawn, at its first place; name is "SURNAME, Given names".
struct ChartIndexEntry {
  std::string name;
  std::int32_t rin = 0;
  ChartPlace place{};
};

struct PedigreeCharts {
  std::vector<PedigreeChart> charts;
  std::vector<ChartIndexEntry> index;  // by surname, then given names, a to z without regard to case
};

// The charts of rin's ancestors over generations in all (rin being generation 1). A rin outside
// 1 to the highest RIN, or of a deleted individual, gives no chart.
PedigreeCharts pedigreeCharts(const Database& database, std::int32_t rin, std::int32_t generations);

// "THORNBURY, Edmund Josiah  RIN 1  chart 1, box 1".
std::string indexLine(const ChartIndexEntry& entry);

}  // namespace merlix
