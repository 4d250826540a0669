// The fuzz targets' inputs in the ordinary tests: every target over its seeds, and over every
// input kept in fuzz/regressions/TARGET/ from an earlier finding, each of which once crashed,
// hung or broke a promise and must not again.
#include "support/fuzz_inputs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "support/fuzz_seeds.h"

namespace merlix::fuzzing {
namespace {

namespace fs = std::filesystem;

const std::map<std::string, void (*)(Input)> kTargets{
    {"worksheet", worksheetInput}, {"configuration", configurationInput},
    {"rin_list", rinListInput},    {"dates", datesInput},
    {"soundex", soundexInput},     {"names", namesInput},
};

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void run(const std::string& target, const std::string& bytes) {
  kTargets.at(target)(Input(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

TEST(FuzzInputs, EveryTargetKeepsItsPromisesOverItsSeeds) {
  const auto seeds = fuzzSeeds(readFile(fs::path(MERLIX_SOURCE_DIR) / "samples/family.txt"));
  for (const auto& [target, _] : kTargets) {
    ASSERT_TRUE(seeds.contains(target)) << target;
    EXPECT_GE(seeds.at(target).size(), 3u) << target;
    for (const std::string& seed : seeds.at(target)) run(target, seed);
  }
}

TEST(FuzzInputs, TheInputsOfEarlierFindingsStayMended) {
  const fs::path root = fs::path(MERLIX_SOURCE_DIR) / "fuzz/regressions";
  for (const auto& [target, _] : kTargets) {
    if (!fs::exists(root / target)) continue;
    for (const fs::directory_entry& entry : fs::directory_iterator(root / target)) {
      SCOPED_TRACE(entry.path().string());
      run(target, readFile(entry.path()));
    }
  }
}

}  // namespace
}  // namespace merlix::fuzzing
