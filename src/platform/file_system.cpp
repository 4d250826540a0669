#include "platform/file_system.h"

#include <fstream>
#include <sstream>

#include "platform/ascii_text.h"
#include "platform/error.h"
#include "platform/protected_files.h"

namespace merlix {

std::string joinPath(const std::string& directory, std::string_view name) {
  if (directory.empty()) return std::string(name);
  if (directory.back() == '/') return directory + std::string(name);
  return directory + '/' + std::string(name);
}

// A file system with no directory to open (the memory one) checks the path as it stands; it
// has no other writer to change it in between.
void FileSystem::replaceWholeFile(const std::string& path, std::string_view bytes, const ProtectedFiles& guard) {
  if (path == "-") {
    std::unique_ptr<AppendingFile> out = openStandardOutput();
    if (std::optional<FileIdentity> opened = out->identity(); opened && isProtectedFile(guard, *opened))
      fail(kPermissionDenied, "standard output: is a database file");
    out->append(bytes);
    out->close();
    return;
  }
  if (std::optional<FileIdentity> existing = identify(path)) {
    if (existing->type != FileType::Regular) fail(kPathAccessError, path + ": is not a regular file");
    if (isProtectedFile(guard, *existing)) fail(kPermissionDenied, path + ": is a database file");
  } else {
    const std::size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (std::optional<FileIdentity> parent = identify(directory); parent && isProtectedName(guard, *parent, name))
      fail(kPermissionDenied, path + ": is a database file");
  }
  replaceFile(path, bytes);
}

// A file system of no host of its own (the memory one) takes the file in at once.
void FileSystem::replaceWholeFileFrom(const std::string& path, const std::string& hostFile,
                                      const ProtectedFiles& guard) {
  std::ifstream source(hostFile, std::ios::binary);
  if (!source) fail(kFileNotFound, hostFile);
  std::ostringstream bytes;
  bytes << source.rdbuf();
  replaceWholeFile(path, bytes.str(), guard);
}

// A file system of no host of its own (the memory one) takes the bytes in at once.
void FileSystem::replaceWholeFileWith(const std::string& path, const ProtectedFiles& guard,
                                      const std::function<void(const ByteSink& sink)>& produce) {
  std::string bytes;
  produce([&bytes](std::string_view piece) { bytes.append(piece); });
  replaceWholeFile(path, bytes, guard);
}

std::vector<std::optional<std::string>> entrySpellings(const FileSystem& files, const std::string& directory,
                                                       std::span<const std::string_view> names) {
  const std::optional<std::vector<DirectoryEntry>> entries = files.listDirectory(directory.empty() ? "." : directory);
  if (!entries) return std::vector<std::optional<std::string>>(names.size());
  return entrySpellingsAmong(*entries, names);
}

std::vector<std::optional<std::string>> entrySpellingsAmong(std::span<const DirectoryEntry> entries,
                                                            std::span<const std::string_view> names) {
  std::vector<std::optional<std::string>> found(names.size());
  std::vector<bool> exact(names.size(), false);
  for (const DirectoryEntry& entry : entries) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (exact[i]) continue;
      if (entry.name == names[i]) {
        found[i] = entry.name;
        exact[i] = true;
      } else if (sameIgnoringCase(entry.name, names[i]) && (!found[i] || entry.name < *found[i])) {
        // The first in byte order, so the answer does not depend on the order of the listing.
        found[i] = entry.name;
      }
    }
  }
  return found;
}

std::optional<std::string> entrySpelling(const FileSystem& files, const std::string& directory, std::string_view name) {
  return entrySpellings(files, directory, std::span(&name, 1)).front();
}

std::string absolutePath(const FileSystem& files, const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  const std::optional<std::string> current = files.currentDirectory();
  if (!current) return path;
  return joinPath(*current, path);
}

}  // namespace merlix
