#pragma once
// Whether a directory or a file exists, without ever prompting: what cannot be looked at (a
// path through a file, a directory that cannot be listed) answers false, since the file
// system's queries answer rather than fail. And whether an output file can be written, with
// the reason when it cannot.
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos_paths.h"
#include "platform/error.h"
#include "platform/file_system.h"

namespace merlix {

// True for an existing directory; "\" is the current drive's root, "X:" or "X:\" a drive that
// can be read. One trailing separator is ignored.
bool directoryExists(const FileSystem& files, const DriveMap& drives, std::string_view path);
// The same for a path that hostPath has turned into host already: it is not resolved again.
bool directoryExists(const FileSystem& files, const DriveMap& drives, std::string_view path,
                     const std::optional<std::string>& host);
// True when at least one file (not a directory; hidden ones count) matches; the last
// component may hold the wildcards * and ?.
bool fileExists(const FileSystem& files, const DriveMap& drives, std::string_view path);
// fileExists for a host path (hostPath, hostEntryPath).
bool hostFileExists(const FileSystem& files, const std::string& host);

// Why an output file at the host path could not be appended to, or nothing when it can: it
// is opened for appending as the worksheets open it, and removed again when it was not there
// before. Anything but a regular file is not tried.
std::optional<MerlixError> appendFailure(FileSystem& files, const std::string& path);

// A failure in a few words for a message: "permission denied", "disk full".
std::string failureReason(const MerlixError& error);

}  // namespace merlix
