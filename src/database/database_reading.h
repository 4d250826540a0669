#pragma once
// One operation's reading of a database: a worksheet, a search scan, the list of a batch run.
// While a DatabaseReading is open on a handle, each of the four files is opened once, at its
// first read, and stays open until the reading ends. The file is read a page at a time, as the
// records of the operation need it, as far as the slots a 2-byte link can name (0 to 32767);
// a page once read serves every further read of the operation. So a worksheet costs the pages
// it touches, not the size of the database. When the reading closes, so do the files, and
// their pages are dropped: the next operation reads the database afresh, as another program
// may have changed it in between.
//
// A read gives the bytes and the errors that reading the file for that record alone would
// give: a slot past the end reads as zero bytes, and so does one past the end the file had
// when the reading opened it; a file that cannot be opened fails at the first read that needs
// it, and every later read of it fails the same way; a page that cannot be read is read again
// for each record, so each read fails or succeeds as it would on its own. A file cut short by
// another program while it is read only reads as shorter: the bytes are copied out of the
// file, never mapped, so what lies past its new end reads as zeros. The part of a longer file
// beyond what is held stays in the file and is read there, so a huge (or sparse) file costs
// no more memory than a full one.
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
  // The bytes held in memory now, over the four files: the pages read so far.
  std::size_t bytesHeld() const;
  // Reads every page of the four files the reading holds now, and makes its table of name
  // texts whole (names.h: makeEveryNameText does the texts). Gives true when every page of the
  // files that could be opened came in (a file that cannot be opened fails every read as its
  // first did): from then on the reading may be shared between threads (SharedReading,
  // shared_reading.h). False when a page cannot be read; the
  // reading then goes on as before, for one thread, each read failing as it would.
  bool holdWhole();

 private:
  const Database& database_;
  std::unique_ptr<HeldFiles> own_;  // null when this reading joined an open one
};

// The open reading's table of name texts, by record number (all slots not made yet when it is
// made); null when no reading is open, and while the reading has asked for few names (unless
// atOnce). names.h fills it.
NameTextSlot* heldNameTexts(const Database& database, bool atOnce = false);

}  // namespace merlix
