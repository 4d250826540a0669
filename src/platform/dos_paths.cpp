#include "platform/dos_paths.h"

#include <cctype>
#include <cstdlib>
#include <vector>

#include "platform/ascii_text.h"

namespace merlix {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Something is there, a dead link included.
bool entryExists(const FileSystem& files, const std::string& path) {
  return files.identify(path).has_value() || files.linkTarget(path).has_value();
}

std::string joined(const std::string& directory, const std::string& name) { return joinPath(directory, name); }

// The entry spelt as written when it is there, else the one spelt like it but for case.
std::optional<std::string> existingSpelling(const FileSystem& files, const std::string& directory,
                                            const std::string& name) {
  if (entryExists(files, joined(directory.empty() ? "." : directory, name))) return name;
  return entrySpelling(files, directory, name);
}

std::vector<std::string> components(std::string_view text) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : text) {
    if (isSeparator(c)) {
      if (!current.empty()) parts.push_back(std::move(current));
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) parts.push_back(std::move(current));
  return parts;
}

// The components as the walk below resolves them when every one exists as written: "." dropped,
// ".." taking back the one before it (kept at the start of a relative path). The walk takes
// ".." the same way whatever it found, so when this path exists, so does each component kept.
std::vector<std::string> asWritten(const std::vector<std::string>& parts, bool rooted) {
  std::vector<std::string> resolved;
  for (const std::string& part : parts) {
    if (part == ".") continue;
    if (part != "..") {
      resolved.push_back(part);
    } else if (!resolved.empty() && resolved.back() != "..") {
      resolved.pop_back();
    } else if (!rooted) {
      resolved.push_back(part);
    }
  }
  return resolved;
}

std::string withoutTrailingSlashes(std::string directory) {
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  return directory;
}

}  // namespace

std::string hostEntryPath(const FileSystem& files, const std::string& hostDirectory, std::string_view name) {
  const std::string part(name);
  return joined(hostDirectory, existingSpelling(files, hostDirectory, part).value_or(part));
}

DriveMap defaultDriveMap() {
  DriveMap map;
  const char* home = std::getenv("HOME");
  map.drives['C'] = (home && *home) ? home : "/";
  if (home) map.home = home;
  return map;
}

bool addDriveMapping(DriveMap& map, std::string_view text) {
  if (text.size() < 3 || text[1] != '=') return false;
  if (!std::isalpha(static_cast<unsigned char>(text[0]))) return false;
  map.drives[upperAscii(text[0])] = std::string(text.substr(2));
  return true;
}

std::optional<std::string> hostPath(const FileSystem& files, const DriveMap& map, std::string_view typed) {
  std::string base;     // "" stands for the current directory
  bool rooted = false;  // ".." may not climb above base
  std::string_view rest = typed;
  if (typed.size() >= 2 && typed[1] == ':' && std::isalpha(static_cast<unsigned char>(typed[0]))) {
    auto drive = map.drives.find(upperAscii(typed[0]));
    if (drive == map.drives.end() || drive->second.empty()) return std::nullopt;
    base = withoutTrailingSlashes(drive->second);
    rooted = true;
    rest = typed.substr(2);
  } else if (!typed.empty() && isSeparator(typed.front())) {
    base = "/";
    rooted = true;
  }
  const bool trailingSeparator = !rest.empty() && isSeparator(rest.back());
  const auto spelt = [&](const std::vector<std::string>& resolved) {
    std::string result = base;
    for (const std::string& r : resolved) result = joined(result, r);
    if (result.empty()) result.push_back('.');
    if (trailingSeparator && result.back() != '/') result += '/';
    return result;
  };
  std::vector<std::string> parts = components(rest);

  // A path that is there as written is taken at once, as the walk below would spell it, without
  // looking at the components one by one.
  if (std::string written = spelt(asWritten(parts, rooted)); entryExists(files, written)) return written;

  // Resolved components below base; a leading run of ".." is kept for relative paths.
  std::vector<std::string> resolved;
  // Once a component is missing nothing below it can exist, so its directory is not listed;
  // after ".." the check resumes (a check below a missing directory simply finds nothing).
  bool missing = false;
  for (std::string& part : parts) {
    if (part == ".") continue;
    if (part == "..") {
      if (!resolved.empty() && resolved.back() != "..") {
        resolved.pop_back();
        missing = false;
      } else if (!rooted) {
        resolved.push_back(part);
      }
      continue;
    }
    if (!missing) {
      std::string directory = base;
      for (const std::string& r : resolved) directory = joined(directory, r);
      if (std::optional<std::string> spelling = existingSpelling(files, directory, part)) {
        part = std::move(*spelling);
      } else {
        missing = true;
      }
    }
    resolved.push_back(std::move(part));
  }
  return spelt(resolved);
}

}  // namespace merlix
