#include "database/database.h"

namespace merlix {

Database databaseAt(const FileSystem& files, std::string directory) {
  Database database;
  database.files = &files;
  database.directory = std::move(directory);
  for (std::size_t i = 0; i < kDatabaseFileNames.size(); ++i) {
    const char* name = kDatabaseFileNames[i];
    database.paths[i] = joinPath(database.directory, entrySpelling(files, database.directory, name).value_or(name));
  }
  return database;
}

}  // namespace merlix
