/*
 * Fills a test's temporary directory with a database, built from a description or copied from the
 * sample, and reads and writes files in it. File names are appended straight to dir, which relies
 * on its final '/'.
 */
#include "support/temp_database.h"

#include <fstream>
#include <sstream>

#include "builder/paf_builder.h"

namespace merlix::testing {

namespace {
constexpr const char* kDatabaseFiles[] = {"NAME2.DAT", "INDIV2.DAT", "MARR2.DAT", "NOTES2.DAT"};
}  // namespace

TempDatabase::TempDatabase(const std::string& description) { pafbuild::buildDatabase(description, dir); }

TempDatabase::TempDatabase(SampleFiles) {
  for (const char* name : kDatabaseFiles) {
    std::filesystem::copy_file(std::filesystem::path(MERLIX_SAMPLE_DIR) / name, dir + name);
  }
}

TempDatabase TempDatabase::sampleCopy() { return TempDatabase(SampleFiles{}); }

std::string TempDatabase::typed() const {
  // Drops the final '/' and raises ASCII letters alone: "/tmp/merlix-db-a1/" becomes
  // "/TMP/MERLIX-DB-A1".
  std::string text = dir.substr(0, dir.size() - 1);
  for (char& ch : text) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return text;
}

void TempDatabase::writeFile(const std::string& name, const std::string& bytes) const {
  std::ofstream(dir + name, std::ios::binary) << bytes;
}

std::string TempDatabase::readFile(const std::string& name) const {
  std::ifstream file(dir + name, std::ios::binary);
  std::ostringstream text;
  // A missing or empty file puts nothing in the stream, so both read as an empty string.
  text << file.rdbuf();
  return text.str();
}

}  // namespace merlix::testing
