// Writes the seed corpus of every fuzz target: make_seeds SAMPLE_DESCRIPTION DIRECTORY writes
// DIRECTORY/TARGET/seed-N for each seed of support/fuzz_seeds.h.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "support/fuzz_seeds.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_seeds SAMPLE_DESCRIPTION DIRECTORY\n";
    return 2;
  }
  std::ifstream sample(argv[1], std::ios::binary);
  std::ostringstream description;
  description << sample.rdbuf();
  const std::filesystem::path root = argv[2];
  for (const auto& [target, seeds] : merlix::fuzzing::fuzzSeeds(description.str())) {
    std::filesystem::create_directories(root / target);
    for (std::size_t i = 0; i < seeds.size(); ++i)
      std::ofstream(root / target / ("seed-" + std::to_string(i)), std::ios::binary) << seeds[i];
  }
  return 0;
}
