#include "shell/file_queries.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <string>

namespace merlix {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Only a to z: the locale must not decide which file names are the same.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// * and ? as the file search knows them, without case; a leading dot is an ordinary character
// so hidden files match too.
bool wildcardMatch(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0;
  std::size_t starAt = std::string_view::npos, resumeAt = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      resumeAt = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || upper(pattern[p]) == upper(name[n]))) {
      ++p;
      ++n;
    } else if (starAt != std::string_view::npos) {
      p = starAt + 1;
      n = ++resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool isDirectory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool readableDirectory(const std::string& path) {
  return isDirectory(path) && ::access(path.c_str(), R_OK | X_OK) == 0;
}

// Whether an entry of the host path's directory matches its last component (which may hold
// wildcards) and passes the test. The exact spelling is tried first, then every entry.
template <typename Test>
bool anyEntryMatches(const std::string& host, Test test) {
  if (test(host)) return true;
  const std::size_t slash = host.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : host.substr(0, slash + 1);
  const std::string pattern = slash == std::string::npos ? host : host.substr(slash + 1);
  if (pattern.empty()) return false;
  DIR* dir = ::opendir(directory.c_str());
  if (!dir) return false;
  bool found = false;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (wildcardMatch(pattern, name) && test(directory + std::string(name))) {
      found = true;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

bool directoryQuery(const DriveMap& drives, std::string_view path) {
  if (path.empty()) return false;
  if (path.size() == 1 && isSeparator(path[0])) return readableDirectory("/");
  if ((path.size() == 2 || path.size() == 3) && path[1] == ':') {
    auto drive = drives.drives.find(upper(path[0]));
    return drive != drives.drives.end() && !drive->second.empty() &&
           readableDirectory(drive->second);
  }
  if (isSeparator(path.back())) path.remove_suffix(1);
  const auto host = hostPath(drives, path);
  if (!host) return false;
  return anyEntryMatches(*host, isDirectory);
}

bool fileQuery(const DriveMap& drives, std::string_view path) {
  if (path.empty() || isSeparator(path.back())) return false;
  if (path.size() == 2 && path[1] == ':') return false;
  const auto host = hostPath(drives, path);
  if (!host) return false;
  return anyEntryMatches(*host, isRegularFile);
}

}  // namespace

bool directoryExists(const DriveMap& drives, std::string_view path) {
  try {
    return directoryQuery(drives, path);
  } catch (...) {
    return false;
  }
}

bool fileExists(const DriveMap& drives, std::string_view path) {
  try {
    return fileQuery(drives, path);
  } catch (...) {
    return false;
  }
}

}  // namespace merlix
