#pragma once
// The one place where the bytes of the database files are read. Without an open reading
// (database_reading.h) every read opens its file read-only (never creating it), reads and
// closes it again; within one, the reading's copy in memory serves it.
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
// Bytes from offset on as an open reading holds them in memory, without a copy: all length of
// them, or an empty span when no reading is open or it does not hold them all (readSlot reads
// them then). Fails as readSlot does.
std::span<const std::uint8_t> bytesInMemory(const Database& database, DatabaseFile which, std::int64_t offset,
                                            std::size_t length);

// bytesInMemory for a file the reading has read already: inline, as the worksheet looks up
// a record or a name this way for every field it shows. Every other case takes the long way.
inline std::span<const std::uint8_t> heldBytes(const Database& database, DatabaseFile which, std::int64_t offset,
                                               std::size_t length) {
  const HeldImage& image = database.reading.images[static_cast<std::size_t>(which)];
  if (offset >= 0 && static_cast<std::uint64_t>(offset) < image.length &&
      length <= image.length - static_cast<std::size_t>(offset))
    return {image.bytes + offset, length};
  return bytesInMemory(database, which, offset, length);
}

}  // namespace merlix
