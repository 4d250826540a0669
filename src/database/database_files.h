#pragma once
// The four files of a database, and the test that keeps the program from ever writing to them.
#include <sys/stat.h>

#include <array>
#include <string>

namespace merlix {

constexpr std::array<const char*, 4> kDatabaseFileNames{"NAME2.DAT", "INDIV2.DAT", "MARR2.DAT", "NOTES2.DAT"};

// True when the file is one of the database files of directory, under any spelling of its
// name, through any link.
bool isDatabaseFile(const std::string& directory, const struct stat& file);
// The same for a path; a path that does not exist is no database file.
bool isDatabaseFile(const std::string& directory, const std::string& path);

}  // namespace merlix
