#pragma once
// The check of a database location, the same for the menus and the batch mode: the directory
// must exist and hold NAME2.DAT, and the files there must be long enough for a PAF 2.x
// database (a header in INDIV2.DAT and MARR2.DAT, one record in NAME2.DAT; shortFileFault,
// called once the caller's reading of the database is open). What follows a passed check (the configuration file, the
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
  // The typed path names one of the database's files rather than their directory.
  bool namesDatabaseFile = false;
};

// Checks a typed database path (a DOS path such as C:\PAF\DATA, or a host path); a backslash
// is appended unless it ends in one. asTyped, when given, is the same path before it was raised
// to capitals: the directory is looked for under that spelling, so that one there as typed is
// taken without matching letters in either case.
CheckedLocation checkDatabaseLocation(const FileSystem& files, const DriveMap& drives, std::string typed,
                                      std::string_view asTyped = {});

// Why a directory that passed the check is still no PAF 2.x database, naming the file
// ("INDIV2.DAT is 3 bytes long: not a PAF 2.x database"): a copy cut short, or a folder of
// something else that has a NAME2.DAT. Empty when the files are long enough; a missing
// INDIV2.DAT or MARR2.DAT (or something no regular file in its place) is left to the reading
// of its header.
std::string shortFileFault(const Database& database);

// True when the database's directory holds no NOTES2.DAT at all: every note then reads as
// empty, which the user is told of. Something in its place that cannot be read is no missing
// file.
bool notesFileMissing(const Database& database);

// "merlix: NOTES2.DAT is missing in DIR: the notes are left out.", DIR as the user gave it.
std::string notesMissingLine(std::string_view dirText);

// "The directory you have selected does not exist." or "... does not contain a PAF database."
std::string_view locationProblemText(LocationProblem problem);

// The line under a failed check that says where the program looked: the host path, that
// names are matched in either case, and the reason when one is known; for a drive that
// stands for nothing, how to give it a directory.
std::string triedPathText(const CheckedLocation& checked, std::string_view reason);

// The directory of a failed check as the user typed it (dirText, the arguments as given) with
// the problem, for standard error: "merlix: big/NAME2.DAT: ...", the host path looked in when
// it is known.
std::string batchLocationMessage(const CheckedLocation& checked, std::string_view dirText, std::string_view looked);

}  // namespace merlix
