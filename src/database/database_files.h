#pragma once
// The four files of a database, and the test that keeps the program from ever writing to them.
#include <array>
#include <string>

#include "platform/file_system.h"

namespace merlix {

constexpr std::array<const char*, 4> kDatabaseFileNames{"NAME2.DAT", "INDIV2.DAT", "MARR2.DAT", "NOTES2.DAT"};

// True when the file is one of the database files of directory, under any spelling of its
// name, through any link.
bool isDatabaseFile(const FileSystem& files, const std::string& directory, const FileIdentity& file);
// The same for a path; a path that does not exist is no database file.
bool isDatabaseFile(const FileSystem& files, const std::string& directory, const std::string& path);

}  // namespace merlix
