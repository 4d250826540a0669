#pragma once
// The check of a database location, the same for the menus and the batch mode: the directory
// must exist and hold NAME2.DAT. What follows a passed check (the configuration file, the
// record counts) is the caller's, in the caller's order.
#include <optional>
#include <string>
#include <string_view>

#include "database/database.h"
#include "platform/dos_paths.h"
#include "platform/file_system.h"

namespace merlix {

enum class LocationProblem { None, DirectoryMissing, NoDatabase };

struct CheckedLocation {
  std::string path;                  // the path as typed, ending in a backslash
  std::optional<Database> database;  // set when the check passed; its counts are not read yet
  LocationProblem problem = LocationProblem::None;
  // The host directory the path stands for, as it was looked at (existing names spelt as on
  // disk); empty when it names a drive that stands for no directory.
  std::string triedPath;
  // Why a directory that failed the check could not be read, as errorText gives it
  // ("permission denied"); empty when it could be, or when it is simply not there.
  std::string reason;
};

// Checks a typed database path (a DOS path such as C:\PAF\DATA, or a host path); a backslash
// is appended unless it ends in one. asTyped, when given, is the same path before it was raised
// to capitals: the directory is looked for under that spelling, so that one there as typed is
// taken without matching letters in either case.
CheckedLocation checkDatabaseLocation(const FileSystem& files, const DriveMap& drives, std::string typed,
                                      std::string_view asTyped = {});

// "The directory you have selected does not exist." or "... does not contain a PAF database."
std::string_view locationProblemText(LocationProblem problem);

// The line under a failed check that says where the program looked: the host path, that
// names are matched in either case, and the reason when one is known; for a drive that
// stands for nothing, how to give it a directory.
std::string triedPathText(const CheckedLocation& checked, std::string_view reason);

}  // namespace merlix
