#pragma once
// Paths as the program's users type them (C:\PAF\DATA\, A:, \, DATA\FAMILY) mapped onto the
// host's file system. Backslash and slash both separate. A drive letter maps to a host
// directory (C: is the home directory unless --drive says otherwise; A: and B: map nowhere).
// A path without a drive is a host path: absolute from / or \, else relative to the current
// directory. A path there as written is taken at once. Because typed paths may have been
// upper-cased, a component that does not exist as written is matched case-insensitively
// against its directory's entries (from the first such component on), read through the
// FileSystem (so the same rules hold on the memory file system of the tests).
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace merlix {

struct DriveMap {
  std::map<char, std::string> drives;  // upper-case letter -> host directory
  std::string home{};                  // the user's home directory ($HOME), for ~/; empty: none
};

// C: mapped to $HOME (or / without one); home is $HOME.
DriveMap defaultDriveMap();
// Parses "X=DIR" of --drive into the map; false when the text is not of that form.
bool addDriveMapping(DriveMap& map, std::string_view text);

// The host path a typed path stands for, with every existing component spelt as on disk and
// the rest as typed; nullopt when it names an unmapped drive. Never creates anything.
std::optional<std::string> hostPath(const FileSystem& files, const DriveMap& map, std::string_view typed);
// The path of an entry of a host directory that hostPath gave, as hostPath spells the typed
// path of the directory followed by name: the entry as written when it exists, else the one
// spelt like it but for case, else as written. For a caller that has resolved the directory
// already.
std::string hostEntryPath(const FileSystem& files, const std::string& hostDirectory, std::string_view name);

}  // namespace merlix
