#include "shell/location_check.h"

#include "platform/ascii_text.h"
#include "platform/error.h"
#include "shell/file_queries.h"

namespace merlix {
namespace {

// A directory that is there but may not be read looks missing or empty to the queries; the
// reason tells the user which it is.
CheckedLocation failed(const FileSystem& files, const std::optional<std::string>& host, CheckedLocation checked,
                       LocationProblem problem) {
  checked.problem = problem;
  if (host) {
    const int error = files.directoryReadError(host->empty() ? "." : *host);
    if (error != 0 && error != kFileNotFound && error != kPathNotFound) checked.reason = errorText(error);
  }
  return checked;
}

}  // namespace

CheckedLocation checkDatabaseLocation(const FileSystem& files, const DriveMap& drives, std::string typed,
                                      std::string_view asTyped) {
  CheckedLocation checked;
  checked.path = std::move(typed);
  if (checked.path.empty() || checked.path.back() != '\\') checked.path += '\\';
  std::string looked = asTyped.empty() ? checked.path : std::string(asTyped);
  if (looked.back() != '\\') looked += '\\';
  // The typed path is resolved once, for the directory and for the files in it.
  std::optional<std::string> host = hostPath(files, drives, looked);
  if (host) checked.triedPath = *host;
  if (!directoryExists(files, drives, looked, host))
    return failed(files, host, std::move(checked), LocationProblem::DirectoryMissing);
  if (!host || !hostFileExists(files, hostEntryPath(files, *host, "NAME2.DAT")))
    return failed(files, host, std::move(checked), LocationProblem::NoDatabase);
  if (host->empty() || host->back() != '/') *host += '/';
  checked.database = databaseAt(files, std::move(*host));
  return checked;
}

std::string triedPathText(const CheckedLocation& checked, std::string_view reason) {
  if (checked.triedPath.empty()) {
    const std::string drive = checked.path.substr(0, 2);
    return visibleText(drive) + " stands for no Linux directory; give it one with --drive " +
           visibleText(drive.substr(0, 1)) + "=DIR.";
  }
  std::string text = "Looked in " + visibleText(checked.triedPath) + " (letters in either case)";
  if (!reason.empty()) text += ": " + std::string(reason);
  return text + ".";
}

std::string_view locationProblemText(LocationProblem problem) {
  switch (problem) {
    case LocationProblem::DirectoryMissing: return "The directory you have selected does not exist.";
    case LocationProblem::NoDatabase: return "The directory you have selected does not contain a PAF database.";
    case LocationProblem::None: break;
  }
  return {};
}

}  // namespace merlix
