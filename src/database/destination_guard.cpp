#include "database/destination_guard.h"

#include <utility>

#include "platform/ascii_text.h"
#include "platform/error.h"

namespace merlix {
namespace {

// As many links as the host follows in one path before it gives up.
constexpr int kMostLinks = 40;

// The directory part ("" for the current directory) and the last name of a path.
std::pair<std::string, std::string> split(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path};
  if (slash == 0) return {"/", path.substr(1)};
  return {path.substr(0, slash), path.substr(slash + 1)};
}

// Where writing to path lands: each link replaced by what it leads to, up to a name that is
// no link (which need not exist: opening a dangling link for writing makes its target).
std::string landingPath(const FileSystem& files, std::string path) {
  for (int hop = 0; hop < kMostLinks; ++hop) {
    std::optional<std::string> target = files.linkTarget(path);
    if (!target || target->empty()) break;
    path = target->front() == '/' ? *target : joinPath(split(path).first, *target);
  }
  return path;
}

bool isDatabaseName(const std::string& name) {
  for (const char* databaseName : kDatabaseFileNames)
    if (sameIgnoringCase(name, databaseName)) return true;
  return false;
}

}  // namespace

ProtectedFiles databaseProtection(const FileSystem& files, const std::string& databaseDirectory,
                                  const std::vector<DirectoryEntry>* listed) {
  ProtectedFiles guard;
  if (databaseDirectory.empty()) return guard;
  guard.directory = files.identify(databaseDirectory);
  for (const char* name : kDatabaseFileNames) guard.names.emplace_back(name);
  std::optional<std::vector<DirectoryEntry>> listedHere;
  if (!listed && (listedHere = files.listDirectory(databaseDirectory))) listed = &*listedHere;
  if (!listed) return guard;
  for (const DirectoryEntry& entry : *listed) {
    if (!isDatabaseName(entry.name)) continue;
    if (std::optional<FileIdentity> file = files.identify(joinPath(databaseDirectory, entry.name)))
      guard.files.push_back(*file);
  }
  return guard;
}

ProtectedFiles databaseProtection(const Database& database) {
  if (database.protection) return *database.protection;
  if (!database.files) return {};
  return databaseProtection(*database.files, database.directory, database.listing.get());
}

std::optional<std::string> destinationRefusal(const FileSystem& files, const ProtectedFiles& guard,
                                              const std::string& path) {
  if (!guard.directory) return std::nullopt;
  const std::string refusal = path + ": is a database file";
  auto protectedPath = [&](const std::string& at) {
    const std::optional<FileIdentity> file = files.identify(at);
    return file && isProtectedFile(guard, *file);
  };
  if (protectedPath(path)) return refusal;
  const std::string landing = landingPath(files, path);
  if (landing != path && protectedPath(landing)) return refusal;
  // A name the database directory does not hold yet: a file of that name would stand beside
  // the database's own (on a file system that ignores case, it would be one of them).
  const auto [parent, name] = split(landing);
  const std::optional<FileIdentity> directory = files.identify(parent.empty() ? "." : parent);
  if (directory && isProtectedName(guard, *directory, name)) return refusal;
  return std::nullopt;
}

bool isDatabaseFile(const FileSystem& files, const std::string& directory, const FileIdentity& file,
                    const std::vector<DirectoryEntry>* listed) {
  return isProtectedFile(databaseProtection(files, directory, listed), file);
}

bool isDatabaseFile(const Database& database, const FileIdentity& file) {
  return isProtectedFile(databaseProtection(database), file);
}

bool isDatabaseFile(const FileSystem& files, const std::string& directory, const std::string& path,
                    const std::vector<DirectoryEntry>* listed) {
  const std::optional<FileIdentity> file = files.identify(path);
  return file && isDatabaseFile(files, directory, *file, listed);
}

std::optional<std::string> destinationRefusal(const FileSystem& files, const std::string& databaseDirectory,
                                              const std::string& path, const std::vector<DirectoryEntry>* listed) {
  if (databaseDirectory.empty()) return std::nullopt;
  return destinationRefusal(files, databaseProtection(files, databaseDirectory, listed), path);
}

std::optional<std::string> destinationRefusal(const Database& database, const std::string& path) {
  if (!database.files) return std::nullopt;
  return destinationRefusal(*database.files, databaseProtection(database), path);
}

void guardDestination(const FileSystem& files, const std::string& databaseDirectory, const std::string& path,
                      const std::vector<DirectoryEntry>* listed) {
  if (std::optional<std::string> refusal = destinationRefusal(files, databaseDirectory, path, listed))
    fail(kPermissionDenied, *refusal);
}

void guardDestination(const Database& database, const std::string& path) {
  if (std::optional<std::string> refusal = destinationRefusal(database, path)) fail(kPermissionDenied, *refusal);
}

}  // namespace merlix
