#pragma once
// The files no write of the program may reach, as the file system knows them: the identities
// (device and inode) of files that exist, and the names that may not be made in one directory.
// Every destination is checked against them after it is opened (or, for a file replaced whole,
// on the directory it is made in), so that no path changed in between can redirect a write.
// An empty set protects nothing.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace merlix {

struct ProtectedFiles {
  std::vector<FileIdentity> files;
  std::optional<FileIdentity> directory;  // where names may not be made
  std::vector<std::string> names;         // compared without regard to the case of a to z
};

// True when file is one of the protected files.
bool isProtectedFile(const ProtectedFiles& guard, const FileIdentity& file);
// True when name, made in directory, would stand for one of the protected files.
bool isProtectedName(const ProtectedFiles& guard, const FileIdentity& directory, std::string_view name);

}  // namespace merlix
