#include "platform/file_system.h"

#include "platform/ascii_text.h"

namespace merlix {

std::string joinPath(const std::string& directory, std::string_view name) {
  if (directory.empty()) return std::string(name);
  if (directory.back() == '/') return directory + std::string(name);
  return directory + '/' + std::string(name);
}

std::optional<std::string> entrySpelling(const FileSystem& files, const std::string& directory, std::string_view name) {
  const std::optional<std::vector<DirectoryEntry>> entries = files.listDirectory(directory.empty() ? "." : directory);
  if (!entries) return std::nullopt;
  std::optional<std::string> best;
  for (const DirectoryEntry& entry : *entries) {
    if (entry.name == name) return entry.name;
    // The first in byte order, so the answer does not depend on the order of the listing.
    if (sameIgnoringCase(entry.name, name) && (!best || entry.name < *best)) best = entry.name;
  }
  return best;
}

}  // namespace merlix
