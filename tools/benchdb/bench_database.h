#pragma once
// Databases for the benchmarks. A population of a given size is made from a seed (the same seed
// and size always give the same bytes) with the proportions of a large real database: about one
// marriage for every 5.3 individuals, notes on about 15% of them, names, dates and places on most
// events. It holds one very large family, whose worksheet is the longest the worksheet layout
// allows: an individual with 20 marriages of 30 children each, every child married once with 30
// children of their own. A database too small for that family gets a smaller one of the same
// kind. RINs and marriage numbers are shuffled, so relatives lie all over the files.
#include <cstdint>
#include <string>

#include "builder/description.h"

namespace benchdb {

constexpr int kMinIndividuals = 5;  // room for the smallest largest family
constexpr int kMaxIndividuals = 32767;

struct FamilyShape {
  int marriages = 0;
  int childrenPerMarriage = 0;
  int grandchildrenPerChild = 0;
  // The individual, the spouses, the children with their spouses, and the grandchildren.
  int individuals() const;
  // The individual's marriages and the children's.
  int familyCount() const;
};

struct BenchDatabase {
  pafbuild::Description description;
  int individuals = 0;  // RINs 1 .. individuals, none deleted
  int marriages = 0;    // marriage numbers 1 .. marriages
  int individualsWithNotes = 0;
  std::int32_t largestFamilyRin = 0;  // a man; his marriages are the largest family
  FamilyShape largestFamily;
};

// size: kMinIndividuals .. kMaxIndividuals individuals; anything else throws
// std::invalid_argument.
BenchDatabase describeBenchDatabase(std::uint64_t seed, int size);

// Describes the database and writes its four files into directory (created when missing).
BenchDatabase writeBenchDatabase(std::uint64_t seed, int size, const std::string& directory);

// Lengthens the NAME2.DAT in directory to at least `bytes` bytes with name records that nothing
// links to (their texts "UNUSED" and a number, their links 0), its header and name tree left as
// they are: the same names for every search, in a file of any length. Throws
// std::runtime_error when the file cannot be written.
void padNameFile(const std::string& directory, std::int64_t bytes);

}  // namespace benchdb
