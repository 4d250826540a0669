/*
 * Turns a directory into a lookup key, whose "file " or "path " prefix keeps identities and plain
 * paths apart.
 */
#include "shell/directory_key.h"

#include <optional>

namespace merlix {

std::string directoryKey(const FileSystem& files, const std::string& directory) {
  const std::optional<FileIdentity> identity = files.identify(directory);
  if (!identity) return "path " + directory;
  return "file " + std::to_string(identity->device) + ":" + std::to_string(identity->inode);
}

}  // namespace merlix
