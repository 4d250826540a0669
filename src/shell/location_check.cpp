/*
 * Decides whether a typed path leads to a database and words the answer for the user.
 * checkDatabaseLocation resolves the path, tests first the directory and then NAME2.DAT in it, and
 * returns one CheckedLocation holding either a database or a problem with what was learnt on the
 * way. The functions that word a failed check only read that result. shortFileFault and
 * notesFileMissing look at the files of a Database, so they come after a check that passed.
 */
#include "shell/location_check.h"

#include <algorithm>
#include <array>

#include "database/database_file_access.h"
#include "database/records.h"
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
  // Without a host path there is no directory to ask about, so the reason stays empty; an empty
  // host path is asked about as the current directory.
  if (host) {
    const int error = files.directoryReadError(host->empty() ? "." : *host);
    // The two not-found numbers give no reason, as they add nothing to the problem itself.
    if (error != 0 && error != kFileNotFound && error != kPathNotFound) checked.reason = errorText(error);
  }
  return checked;
}

// The last name of a typed path (either separator), in upper case.
std::string lastName(std::string_view typed) {
  while (!typed.empty() && (typed.back() == '\\' || typed.back() == '/')) typed.remove_suffix(1);
  // The colon separates too, so C:name2.dat gives NAME2.DAT.
  const std::size_t slash = typed.find_last_of("\\/:");
  return upperAscii(typed.substr(slash == std::string_view::npos ? 0 : slash + 1));
}

bool namesDatabaseFile(std::string_view typed) {
  const std::string name = lastName(typed);
  return std::any_of(kDatabaseFileNames.begin(), kDatabaseFileNames.end(),
                     [&](const char* file) { return name == file; });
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
  // Recorded before either test, so that a failed check can also say where it looked.
  if (host) checked.triedPath = *host;
  if (!directoryExists(files, drives, looked, host)) {
    checked.namesDatabaseFile = namesDatabaseFile(checked.path);
    return failed(files, host, std::move(checked), LocationProblem::DirectoryMissing);
  }
  if (!host || !hostFileExists(files, hostEntryPath(files, *host, "NAME2.DAT")))
    return failed(files, host, std::move(checked), LocationProblem::NoDatabase);
  if (host->empty() || host->back() != '/') *host += '/';
  // The database is set only here, with problem still None, so a result never carries both.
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

std::string shortFileFault(const Database& database) {
  // Slot 0 of each file is read into a buffer of one name record; fewer bytes than that means the
  // file is too short. The first short file ends the search.
  for (DatabaseFile which : {DatabaseFile::Names, DatabaseFile::Individuals, DatabaseFile::Marriages}) {
    std::array<std::uint8_t, kNameLength> start{};
    std::size_t size = 0;
    try {
      size = readSlot(database, which, 0, start);
    } catch (const MerlixError& error) {
      // Only a file that is absent or cannot be accessed as one is passed over; other read errors
      // go on to the caller.
      if (error.number != kFileNotFound && error.number != kPathAccessError) throw;
      continue;
    }
    // The header of INDIV2.DAT and MARR2.DAT is as long as one NAME2.DAT record.
    if (size < start.size())
      return std::string(kDatabaseFileNames[static_cast<std::size_t>(which)]) + " is " + std::to_string(size) +
             (size == 1 ? " byte" : " bytes") + " long: not a PAF 2.x database";
  }
  return {};
}

bool notesFileMissing(const Database& database) {
  // A Database without a file system counts as having its notes file, so no warning is given.
  return database.files && !database.files->identify(database.path(DatabaseFile::Notes));
}

std::string notesMissingLine(std::string_view dirText) {
  return "merlix: NOTES2.DAT is missing in " + visibleText(dirText) + ": the notes are left out.\n";
}

// The most specific cause wins: a database file named instead of its directory, then a read error,
// then the general problem text, which alone is followed by the place looked in.
std::string batchLocationMessage(const CheckedLocation& checked, std::string_view dirText, std::string_view looked) {
  std::string text = "merlix: " + visibleText(dirText) + ": ";
  if (checked.namesDatabaseFile) return text + "give the directory that holds NAME2.DAT.\n";
  if (!checked.reason.empty()) return text + "the directory cannot be read (" + checked.reason + ").\n";
  text += std::string(locationProblemText(checked.problem));
  if (!looked.empty()) {
    text += " (looked in " + visibleText(looked) + ", letters in either case)";
  } else if (checked.triedPath.empty()) {
    // With no host path, triedPathText gives its sentence about the drive, which goes inside the
    // brackets.
    std::string drive = triedPathText(checked, {});
    drive.pop_back();  // its full stop
    text += " (" + drive + ")";
  }
  return text + "\n";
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
