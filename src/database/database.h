#pragma once
// One PAF database: its host directory, its four files as the directory spells them, and the
// highest RIN and marriage number. The location check makes it once; every read of the
// database goes through it (database_file_access.h), and nothing else opens its files.
#include <array>
#include <cstdint>
#include <string>

#include "platform/file_system.h"

namespace merlix {

enum class DatabaseFile { Names, Individuals, Marriages, Notes };

// By DatabaseFile.
constexpr std::array<const char*, 4> kDatabaseFileNames{"NAME2.DAT", "INDIV2.DAT", "MARR2.DAT", "NOTES2.DAT"};

struct Database {
  const FileSystem* files = nullptr;
  std::string directory;             // host directory, ending in '/'
  std::array<std::string, 4> paths;  // host path of each file, by DatabaseFile
  std::int32_t individualCount = 0;  // lastRecordNumber of INDIV2.DAT, once read
  std::int32_t marriageCount = 0;    // lastRecordNumber of MARR2.DAT, once read

  const std::string& path(DatabaseFile which) const { return paths[static_cast<std::size_t>(which)]; }
};

// The database in a host directory ending in '/'. Each file is taken as the directory spells
// it: databases copied from DOS disks often carry lower-case names (name2.dat); of several
// spellings a regular file is taken before anything else. A file the directory does not hold
// keeps its upper-case name, so reading it fails as missing. Only regular files are read (the
// file system refuses the rest), so a FIFO, socket or device in a file's place counts as
// missing and never keeps a read waiting. The counts stay 0 until readRecordCounts
// (records.h).
Database databaseAt(const FileSystem& files, std::string directory);

}  // namespace merlix
