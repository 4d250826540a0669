/*
 * Lists the directory, picks the entries named like a database file but for case, and compares the
 * identity of each with that of the given file; a path is first turned into an identity.
 */
#include "database/database_files.h"

#include "platform/ascii_text.h"

namespace merlix {

bool isDatabaseFile(const FileSystem& files, const std::string& directory, const FileIdentity& file) {
  if (directory.empty()) return false;
  const std::optional<std::vector<DirectoryEntry>> entries = files.listDirectory(directory);
  if (!entries) return false;
  for (const DirectoryEntry& entry : *entries) {
    bool named = false;
    for (const char* name : kDatabaseFileNames) named = named || sameIgnoringCase(entry.name, name);
    if (!named) continue;
    const std::optional<FileIdentity> database = files.identify(joinPath(directory, entry.name));
    // A mismatch does not end the search: NAME2.DAT and name2.dat can both exist.
    if (database && database->sameFile(file)) return true;
  }
  return false;
}

bool isDatabaseFile(const FileSystem& files, const std::string& directory, const std::string& path) {
  const std::optional<FileIdentity> file = files.identify(path);
  return file && isDatabaseFile(files, directory, *file);
}

}  // namespace merlix
