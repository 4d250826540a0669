// merlix_benchdb SEED SIZE DIRECTORY [NAME_FILE_MIB]: writes a benchmark database and tells
// what is in it, one "name value" pair a line, for scripts. With NAME_FILE_MIB, its NAME2.DAT
// is made that many MiB long with name records nothing uses (padNameFile).
#include <cstdlib>
#include <iostream>
#include <string>

#include "benchdb/bench_database.h"

namespace {

// strtoull by itself skips leading blanks and takes a sign, so the first character must be a
// digit: "-5" and "" are refused. The end check refuses "12x".
bool number(const char* text, unsigned long long& value) {
  char* end = nullptr;
  value = std::strtoull(text, &end, 10);
  return *text >= '0' && *text <= '9' && end && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
  unsigned long long seed = 0;
  unsigned long long size = 0;
  unsigned long long nameFileMib = 0;
  if ((argc != 4 && argc != 5) || !number(argv[1], seed) || !number(argv[2], size) ||
      (argc == 5 && (!number(argv[4], nameFileMib) || nameFileMib > 4096))) {
    std::cerr << "usage: merlix_benchdb SEED SIZE DIRECTORY [NAME_FILE_MIB]\n"
              << "  SIZE individuals, " << benchdb::kMinIndividuals << " to " << benchdb::kMaxIndividuals << "\n"
              << "  NAME_FILE_MIB: NAME2.DAT lengthened to that many MiB (up to 4096) with names nothing uses\n";
    return 2;
  }
  try {
    if (size > static_cast<unsigned long long>(benchdb::kMaxIndividuals)) throw std::invalid_argument("size too large");
    benchdb::BenchDatabase made = benchdb::writeBenchDatabase(seed, static_cast<int>(size), argv[3]);
    if (nameFileMib > 0) benchdb::padNameFile(argv[3], static_cast<std::int64_t>(nameFileMib) << 20);
    const benchdb::FamilyShape& shape = made.largestFamily;
    std::cout << "individuals " << made.individuals << "\n"
              << "marriages " << made.marriages << "\n"
              << "with_notes " << made.individualsWithNotes << "\n"
              << "largest_family_rin " << made.largestFamilyRin << "\n"
              << "largest_family_shape " << shape.marriages << "x" << shape.childrenPerMarriage << "x"
              << shape.grandchildrenPerChild << "\n";
  } catch (const std::exception& error) {
    std::cerr << "merlix_benchdb: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
