#include "shell/location_check.h"

#include "shell/file_queries.h"

namespace merlix {

CheckedLocation checkDatabaseLocation(const FileSystem& files, const DriveMap& drives, std::string typed) {
  CheckedLocation checked;
  checked.path = std::move(typed);
  if (checked.path.empty() || checked.path.back() != '\\') checked.path += '\\';
  // The typed path is resolved once, for the directory and for the files in it.
  std::optional<std::string> host = hostPath(drives, checked.path);
  if (!directoryExists(files, drives, checked.path, host)) {
    checked.problem = LocationProblem::DirectoryMissing;
    return checked;
  }
  if (!host || !hostFileExists(files, hostEntryPath(*host, "NAME2.DAT"))) {
    checked.problem = LocationProblem::NoDatabase;
    return checked;
  }
  if (host->empty() || host->back() != '/') *host += '/';
  checked.database = databaseAt(files, std::move(*host));
  return checked;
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
