#pragma once
// A reading shared between threads: the reading open on a handle, held whole (every page of
// the four files read, every name text made) before any thread reads through it. The handles
// of the threads reach it only as const (ReadingLink::shared): a read through them reads, and
// cannot change it, so the threads cannot race over it whatever they read. The handle the
// reading was opened on must not read through its own reading while threads share it: it
// reads through a shared handle too (handle()).
#include "database/database.h"
#include "database/database_reading.h"

namespace merlix {

class SharedReading {
 public:
  // Opens a reading on database (or joins the one open) and holds it whole.
  explicit SharedReading(const Database& database);
  SharedReading(const SharedReading&) = delete;
  SharedReading& operator=(const SharedReading&) = delete;

  // False when a page could not be read: the reading is not to be shared, and the caller reads
  // on one thread through its own handle, each read failing as it would.
  bool whole() const { return whole_; }
  // A handle reading through the shared reading, for the thread that opened it; it lasts as
  // long as this does.
  const Database& handle() const { return handle_; }
  // Makes handle (a copy of the database's, on another thread) read through the shared
  // reading; only when whole().
  void share(Database& handle) const;

 private:
  DatabaseReading reading_;
  Database handle_;
  bool whole_ = false;
};

}  // namespace merlix
