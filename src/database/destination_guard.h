#pragma once
// The one check that every file the program writes passes before it is opened: the output
// file, the printer when it is a file or a device, MERLIX.CFG, a RIN list written out, a PDF.
// The database is only ever read, so no destination may reach one of its files: not under
// another spelling of a name, not through a symbolic link (dangling ones included) or a ".."
// path, not as a hard link (files are told apart by device and inode), and not as a file that
// does not exist yet but would be made in the database directory under the name of one of its
// files in any case. The check opens and makes nothing, so a refused destination leaves no
// trace behind.
#include <optional>
#include <string>
#include <vector>

#include "database/database.h"
#include "platform/file_system.h"
#include "platform/protected_files.h"

namespace merlix {

// True when the file is one of the database files of directory, under any spelling of its
// name, through any link. listed: the directory as listed already for the run (the
// database's listing); null: it is listed here.
bool isDatabaseFile(const FileSystem& files, const std::string& directory, const FileIdentity& file,
                    const std::vector<DirectoryEntry>* listed = nullptr);
bool isDatabaseFile(const Database& database, const FileIdentity& file);
// The same for a path; a path that does not exist is no database file.
bool isDatabaseFile(const FileSystem& files, const std::string& directory, const std::string& path,
                    const std::vector<DirectoryEntry>* listed = nullptr);

// Why path (a host path) may not be written, as "PATH: is a database file"; nullopt when it
// may. databaseDirectory is the database's host directory; an empty one (no database chosen
// yet) refuses nothing.
std::optional<std::string> destinationRefusal(const FileSystem& files, const std::string& databaseDirectory,
                                              const std::string& path,
                                              const std::vector<DirectoryEntry>* listed = nullptr);

// The same as a failure: throws MerlixError 70 (permission denied) with the reason.
void guardDestination(const FileSystem& files, const std::string& databaseDirectory, const std::string& path,
                      const std::vector<DirectoryEntry>* listed = nullptr);
void guardDestination(const Database& database, const std::string& path);

// The database's files as the file system knows them (every spelling of the four names in
// its directory, by device and inode) and the names that may not be made there: what every
// opened destination and every file replaced whole is checked against, and what each check above
// asks. An empty directory protects nothing. A Database answers the one it was opened with, so
// a run works it out once.
ProtectedFiles databaseProtection(const FileSystem& files, const std::string& databaseDirectory,
                                  const std::vector<DirectoryEntry>* listed = nullptr);
ProtectedFiles databaseProtection(const Database& database);

// The one judgment of a destination, against the protection worked out already.
std::optional<std::string> destinationRefusal(const FileSystem& files, const ProtectedFiles& guard,
                                              const std::string& path);
std::optional<std::string> destinationRefusal(const Database& database, const std::string& path);

}  // namespace merlix
