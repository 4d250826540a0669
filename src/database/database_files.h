#pragma once
// The test that keeps the program from ever writing to the files of a database.
#include <string>

#include "database/database.h"
#include "platform/file_system.h"

namespace merlix {

// True when the file is one of the database files of directory, under any spelling of its
// name, through any link.
bool isDatabaseFile(const FileSystem& files, const std::string& directory, const FileIdentity& file);
// The same for a path; a path that does not exist is no database file.
bool isDatabaseFile(const FileSystem& files, const std::string& directory, const std::string& path);

}  // namespace merlix
