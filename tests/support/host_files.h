#pragma once
// The program's own file system, for the tests that work on real directories, and the
// database of such a directory.
#include <string>

#include "database/database.h"
#include "platform/file_system.h"

namespace merlix::testing {

FileSystem& hostFiles();
// The database in a host directory ending in '/', its files spelt as the directory holds them
// now; the counts are 0.
Database hostDatabase(const std::string& dir);

}  // namespace merlix::testing
