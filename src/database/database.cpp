#include "database/database.h"

namespace merlix {

Database databaseAt(const FileSystem& files, std::string directory) {
  Database database;
  database.files = &files;
  database.directory = std::move(directory);
  const std::array<std::string_view, 4> names{kDatabaseFileNames[0], kDatabaseFileNames[1], kDatabaseFileNames[2],
                                               kDatabaseFileNames[3]};
  // One listing of the directory for the four.
  const std::vector<std::optional<std::string>> spelt = entrySpellings(files, database.directory, names);
  for (std::size_t i = 0; i < names.size(); ++i)
    database.paths[i] = joinPath(database.directory, spelt[i].value_or(std::string(names[i])));
  return database;
}

}  // namespace merlix
