#include "platform/file_system.h"

#include <fstream>
#include <sstream>

#include "platform/ascii_text.h"
#include "platform/error.h"

namespace merlix {

void FileSystem::replaceFileFrom(const std::string& path, const std::string& hostFile) {
  std::ifstream source(hostFile, std::ios::binary);
  if (!source) fail(kFileNotFound, hostFile);
  std::ostringstream bytes;
  bytes << source.rdbuf();
  replaceFile(path, bytes.str());
}

std::string joinPath(const std::string& directory, std::string_view name) {
  if (directory.empty()) return std::string(name);
  if (directory.back() == '/') return directory + std::string(name);
  return directory + '/' + std::string(name);
}

std::vector<std::optional<std::string>> entrySpellings(const FileSystem& files, const std::string& directory,
                                                       std::span<const std::string_view> names) {
  std::vector<std::optional<std::string>> found(names.size());
  const std::optional<std::vector<DirectoryEntry>> entries = files.listDirectory(directory.empty() ? "." : directory);
  if (!entries) return found;
  std::vector<bool> exact(names.size(), false);
  for (const DirectoryEntry& entry : *entries) {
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

}  // namespace merlix
