#pragma once
// One operation's reading of a database: a worksheet, a search scan, the list of a batch run.
// While a DatabaseReading is open on a handle, each of the four files is opened once, at its
// first read, and read into memory in one piece, as far as the slots a 2-byte link can name
// (0 to 32767); every further read of the operation is served from there. When the reading
// closes, so do the files, and their bytes are dropped: the next operation reads the database
// afresh, as another program may have changed it in between.
//
// A read gives the bytes and the errors that reading the file for that record alone would
// give: a slot past the end reads as zero bytes; a file that cannot be opened fails at the
// first read that needs it, and every later read of it fails the same way; a file that cannot
// be read in one piece is read a slot at a time, so each read fails or succeeds as it would on
// its own. The part of a longer file beyond what is held stays in the file and is read there,
// so a huge (or sparse) file costs no more memory than a full one.
//
// Readings nest: one opened while another is open on the same handle joins it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "database/database.h"

namespace merlix {

class DatabaseReading {
 public:
  explicit DatabaseReading(const Database& database);
  ~DatabaseReading();
  DatabaseReading(const DatabaseReading&) = delete;
  DatabaseReading& operator=(const DatabaseReading&) = delete;

  // Closes the files and drops their bytes as the end of the reading does; the next read
  // opens its file again. For a wait for the user in the middle of an operation.
  void release();
  // The bytes held in memory now, over the four files.
  std::size_t heldBytes() const;

 private:
  const Database& database_;
  std::unique_ptr<HeldFiles> own_;  // null when this reading joined an open one
};

// --- For database_file_access.cpp, the one place the files are read ---

// As readSlot and databaseFileSize, for a file of an open reading.
std::size_t readHeld(const Database& database, DatabaseFile which, std::int64_t offset, std::span<std::uint8_t> buffer);
std::int64_t heldSize(const Database& database, DatabaseFile which);
// The bytes from offset on where the image holds all length of them; empty otherwise.
std::span<const std::uint8_t> heldRange(const Database& database, DatabaseFile which, std::int64_t offset,
                                        std::size_t length);

}  // namespace merlix
