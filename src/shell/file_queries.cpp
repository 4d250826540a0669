#include "shell/file_queries.h"

#include <string>
#include <string_view>

#include "platform/ascii_text.h"
#include "platform/error.h"
#include "platform/wildcard.h"

namespace merlix {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool isOfType(const FileSystem& files, const std::string& path, FileType type) {
  const std::optional<FileIdentity> found = files.identify(path);
  return found && found->type == type;
}

// Whether the host path, or an entry of its directory that matches its last component (which
// may hold wildcards), is of the type. The exact spelling is tried first, then every entry.
bool anyEntryMatches(const FileSystem& files, const std::string& host, FileType type) {
  if (isOfType(files, host, type)) return true;
  const std::size_t slash = host.rfind('/');
  // A name without a directory lies in the current one.
  const std::string directory = slash == std::string::npos ? "." : host.substr(0, slash + 1);
  const std::string pattern = slash == std::string::npos ? host : host.substr(slash + 1);
  if (pattern.empty()) return false;
  const std::optional<std::vector<DirectoryEntry>> entries = files.listDirectory(directory);
  if (!entries) return false;
  for (const DirectoryEntry& entry : *entries)
    if (entry.type == type && wildcardMatches(pattern, entry.name)) return true;
  return false;
}

// resolved: the host path of path when the caller has it already (hostPath of the whole path).
bool directoryQuery(const FileSystem& files, const DriveMap& drives, std::string_view path,
                    const std::optional<std::string>* resolved) {
  if (path.empty()) return false;
  if (path.size() == 1 && isSeparator(path[0])) return files.canReadDirectory("/");
  if ((path.size() == 2 || path.size() == 3) && path[1] == ':') {
    auto drive = drives.drives.find(upperAscii(path[0]));
    return drive != drives.drives.end() && !drive->second.empty() && files.canReadDirectory(drive->second);
  }
  const bool trailing = isSeparator(path.back());
  if (trailing) path.remove_suffix(1);
  std::optional<std::string> host = resolved ? *resolved : hostPath(files, drives, path);
  if (!host) return false;
  // hostPath keeps a trailing separator as '/': the directory itself is asked about without it.
  if (resolved && trailing && host->size() > 1 && host->back() == '/') host->pop_back();
  return anyEntryMatches(files, *host, FileType::Directory);
}

bool fileQuery(const FileSystem& files, const DriveMap& drives, std::string_view path) {
  if (path.empty() || isSeparator(path.back())) return false;
  if (path.size() == 2 && path[1] == ':') return false;
  const auto host = hostPath(files, drives, path);
  if (!host) return false;
  return anyEntryMatches(files, *host, FileType::Regular);
}

}  // namespace

bool directoryExists(const FileSystem& files, const DriveMap& drives, std::string_view path) {
  return directoryQuery(files, drives, path, nullptr);
}

bool directoryExists(const FileSystem& files, const DriveMap& drives, std::string_view path,
                     const std::optional<std::string>& host) {
  return directoryQuery(files, drives, path, &host);
}

bool hostFileExists(const FileSystem& files, const std::string& host) {
  return anyEntryMatches(files, host, FileType::Regular);
}

bool fileExists(const FileSystem& files, const DriveMap& drives, std::string_view path) {
  return fileQuery(files, drives, path);
}

std::optional<MerlixError> appendFailure(FileSystem& files, const std::string& path) {
  const std::optional<FileIdentity> before = files.identify(path);
  // Devices and the like are not opened to find out: that alone may wait or have effects.
  if (before && before->type != FileType::Regular) return std::nullopt;
  try {
    files.openForAppending(path)->close();
    if (!before) files.deleteRegularFile(path);
  } catch (const MerlixError& error) {  // the failure is the answer, whatever its number
    return error;
  }
  return std::nullopt;
}

std::string failureReason(const MerlixError& error) {
  if (error.number == kFileNotFound) return "no such file or directory";
  // The file system names a loop of links in the detail; the number alone would not say so.
  constexpr std::string_view kLoop = "a loop of symbolic links";
  if (error.number == kPathAccessError && error.detail.ends_with(kLoop)) return std::string(kLoop);
  return errorText(error.number);
}

}  // namespace merlix
