#pragma once
// One PAF database: its host directory, its four files as the directory spells them, and the
// highest RIN and marriage number. The location check makes it once; every read of the
// database goes through it (database_file_access.h), and nothing else opens its files. While
// an operation has a DatabaseReading open on it, its reads are served from memory.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/protected_files.h"

namespace merlix {

enum class DatabaseFile { Names, Individuals, Marriages, Notes };

// By DatabaseFile.
constexpr std::array<const char*, 4> kDatabaseFileNames{"NAME2.DAT", "INDIV2.DAT", "MARR2.DAT", "NOTES2.DAT"};

struct HeldFiles;  // database_reading.h

// An open reading reads a file a page at a time, as its records are asked for.
constexpr std::size_t kHeldPage = 4096;

// The pages of a file an open reading holds in memory: length bytes from offset 0 on, of
// which page p is there when read[p] is not 0 (the rest not read yet).
struct HeldImage {
  const std::uint8_t* bytes = nullptr;
  const std::uint8_t* read = nullptr;
  std::size_t length = 0;
};

// The text of one name record as names.h shows it, kept by an open reading once made: without
// trailing blanks, and the same upper-cased for a surname. A name link reaches records 1 to
// 32767 only, so a table of kNameTextSlots serves every one.
constexpr std::size_t kNameTextSlots = 32768;
constexpr std::size_t kNameTextLength = 17;
struct NameTextSlot {
  std::uint8_t made = 0;  // not 0 once the texts below are made
  std::uint8_t length = 0;
  char text[kNameTextLength];
  char upper[kNameTextLength];
};

// The files an open DatabaseReading holds for a handle, and a quick way to their bytes (by
// DatabaseFile) and to its table of name texts (null until the first name is shown). A copy of the handle does not take
// them over: the reading belongs to the one handle it was opened on. A handle of another
// thread reads through a shared reading (shared_reading.h) instead, which it can only read:
// held stays null, and every read goes through shared.
struct ReadingLink {
  HeldFiles* held = nullptr;
  const HeldFiles* shared = nullptr;
  std::array<HeldImage, 4> images{};
  const NameTextSlot* nameTexts = nullptr;
  ReadingLink() = default;
  ReadingLink(const ReadingLink&) {}
  ReadingLink& operator=(const ReadingLink& other) {
    if (this == &other) return *this;  // keeps a reading of its own
    held = nullptr;
    shared = nullptr;
    images = {};
    nameTexts = nullptr;
    return *this;
  }
};

struct Database {
  const FileSystem* files = nullptr;
  std::string directory;             // host directory, ending in '/'
  std::array<std::string, 4> paths;  // host path of each file, by DatabaseFile
  std::int32_t individualCount = 0;  // lastRecordNumber of INDIV2.DAT, once read
  std::int32_t marriageCount = 0;    // lastRecordNumber of MARR2.DAT, once read
  mutable ReadingLink reading;       // set while a DatabaseReading is open on this handle
  // The directory as databaseAt listed it: the checks of a run against the database's files
  // use it, so that the directory is listed once a run. Null when it could not be listed.
  std::shared_ptr<const std::vector<DirectoryEntry>> listing;
  // The database's files as they were when it was opened, against which every destination of
  // a run is held (destination_guard.h). Null for a database not opened by databaseAt.
  std::shared_ptr<const ProtectedFiles> protection;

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
