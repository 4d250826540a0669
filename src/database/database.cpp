#include "database/database.h"

#include "platform/ascii_text.h"

namespace merlix {
namespace {

// The entry that stands for a database file: of the entries spelt like name but for case, a
// regular file (the exact spelling first, else the first in byte order), for a FIFO or a
// directory beside the file is no database file; without one, whatever entrySpelling finds,
// so that reading it fails as it should.
std::string spellingOf(const FileSystem& files, const std::string& directory, const char* name) {
  std::optional<std::string> regular;
  if (const auto entries = files.listDirectory(directory.empty() ? "." : directory)) {
    for (const DirectoryEntry& entry : *entries) {
      if (entry.type != FileType::Regular || !sameIgnoringCase(entry.name, name)) continue;
      if (entry.name == name) return entry.name;
      if (!regular || entry.name < *regular) regular = entry.name;
    }
  }
  if (regular) return *regular;
  return entrySpelling(files, directory, name).value_or(name);
}

}  // namespace

Database databaseAt(const FileSystem& files, std::string directory) {
  Database database;
  database.files = &files;
  database.directory = std::move(directory);
  for (std::size_t i = 0; i < kDatabaseFileNames.size(); ++i) {
    const char* name = kDatabaseFileNames[i];
    database.paths[i] = joinPath(database.directory, spellingOf(files, database.directory, name));
  }
  return database;
}

}  // namespace merlix
