#include "builder/paf_builder.h"

#include <filesystem>
#include <fstream>

namespace pafbuild {

// Placeholder until the description language is read: writes empty headers only.
void buildDatabase(const std::string&, const std::string& directory) {
  std::filesystem::create_directories(directory);
  for (const char* name : {"NAME2.DAT", "INDIV2.DAT", "MARR2.DAT", "NOTES2.DAT"}) {
    std::ofstream out(std::filesystem::path(directory) / name, std::ios::binary);
    out << std::string(92, ' ');
  }
}

std::string buildTemporaryDatabase(const std::string&) { throw DescriptionError("not yet written"); }

}  // namespace pafbuild
