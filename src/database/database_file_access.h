#pragma once
// The one place where the bytes of the database files are read. Without an open reading
// (database_reading.h) every read opens its file read-only (never creating it), reads and
// closes it again; within one, the pages the reading holds serve it. The reads are made
// where the reading keeps its pages (database_reading.cpp), so nothing of its inside shows
// in either header.
#include <cstdint>
#include <span>

#include "database/database.h"

namespace merlix {

// Fills buffer from offset of the file; bytes past the end of the file read as 0. Gives the
// number of bytes that came from the file. A file that cannot be opened or read throws
// MerlixError with the matching error number.
std::size_t readSlot(const Database& database, DatabaseFile which, std::int64_t offset, std::span<std::uint8_t> buffer);
// The length of the file in bytes.
std::int64_t databaseFileSize(const Database& database, DatabaseFile which);
// Bytes from offset on as readSlot gives them, in place in the pages an open reading holds
// (read into them first where they are not yet there), without a copy: all length of them,
// or an empty span when no reading is open or its pages cannot hold them (readSlot reads them
// then). Fails as readSlot does.
std::span<const std::uint8_t> bytesInMemory(const Database& database, DatabaseFile which, std::int64_t offset,
                                            std::size_t length);

// readSlot for one pass over a large part of a file (the search scan): where an open reading
// holds a page, its bytes come from there; the rest is read from the file the reading keeps
// open, into buffer alone, and not kept.
std::size_t readPassing(const Database& database, DatabaseFile which, std::int64_t offset,
                        std::span<std::uint8_t> buffer);

// bytesInMemory for a record (at most a page) whose pages the reading has read already:
// inline, as the worksheet looks up a record or a name this way for every field it shows.
// Every other case takes the long way.
inline std::span<const std::uint8_t> heldBytes(const Database& database, DatabaseFile which, std::int64_t offset,
                                               std::size_t length) {
  const HeldImage& image = database.reading.images[static_cast<std::size_t>(which)];
  if (offset >= 0 && static_cast<std::uint64_t>(offset) < image.length && length > 0 && length <= kHeldPage &&
      length <= image.length - static_cast<std::size_t>(offset)) {
    const auto first = static_cast<std::size_t>(offset) / kHeldPage;
    const auto last = (static_cast<std::size_t>(offset) + length - 1) / kHeldPage;
    if (image.read[first] && image.read[last]) return {image.bytes + offset, length};
  }
  return bytesInMemory(database, which, offset, length);
}

}  // namespace merlix
