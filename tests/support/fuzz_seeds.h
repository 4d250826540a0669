#pragma once
// The first inputs of each fuzz target (named as in fuzz/targets/), made with the database
// builder: small sound databases and a few damaged ones, settings files, RIN lists, dates and
// names. The fuzz build writes them out as the targets' seed corpora; the ordinary tests run
// every target over them.
#include <map>
#include <string>
#include <vector>

namespace merlix::fuzzing {

// By target name; sampleDescription is the text of the bundled sample's description.
std::map<std::string, std::vector<std::string>> fuzzSeeds(const std::string& sampleDescription);

}  // namespace merlix::fuzzing
