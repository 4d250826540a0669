#include "database/database.h"

#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "database/destination_guard.h"
#include "platform/ascii_text.h"

namespace merlix {
namespace {

// The entry that stands for a database file: of the entries spelt like name but for case, a
// regular file (the exact spelling first, else the first in byte order), for a FIFO or a
// directory beside the file is no database file; without one, any entry so spelt (the exact
// spelling first, else the first in byte order), so that reading it fails as it should.
// The directory is listed once for all the names.
std::vector<std::string> spellingsOf(const std::vector<DirectoryEntry>* entries, std::span<const char* const> names) {
  std::vector<std::string> found;
  for (const char* name : names) {
    std::optional<std::string> regular;
    std::optional<std::string> any;
    bool exactRegular = false;
    bool exactAny = false;
    if (entries) {
      for (const DirectoryEntry& entry : *entries) {
        if (!sameIgnoringCase(entry.name, name)) continue;
        const bool exact = entry.name == name;
        if (entry.type == FileType::Regular && !exactRegular && (exact || !regular || entry.name < *regular)) {
          regular = entry.name;
          exactRegular = exact;
        }
        if (!exactAny && (exact || !any || entry.name < *any)) {
          any = entry.name;
          exactAny = exact;
        }
      }
    }
    found.push_back(regular ? *regular : any.value_or(name));
  }
  return found;
}

}  // namespace

Database databaseAt(const FileSystem& files, std::string directory) {
  Database database;
  database.files = &files;
  database.directory = std::move(directory);
  // One listing of the directory for the four, and for the checks of the run.
  if (std::optional<std::vector<DirectoryEntry>> entries =
          files.listDirectory(database.directory.empty() ? "." : database.directory))
    database.listing = std::make_shared<const std::vector<DirectoryEntry>>(std::move(*entries));
  const std::vector<std::string> spelt = spellingsOf(database.listing.get(), kDatabaseFileNames);
  for (std::size_t i = 0; i < kDatabaseFileNames.size(); ++i)
    database.paths[i] = joinPath(database.directory, spelt[i]);
  // Worked out once, from the same listing, for every destination the run checks.
  database.protection = std::make_shared<const ProtectedFiles>(
      databaseProtection(files, database.directory.empty() ? "." : database.directory, database.listing.get()));
  return database;
}

}  // namespace merlix
