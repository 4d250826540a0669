/*
 * Routes each read to a shared reading if the handle has one, else to the handle's own open
 * reading, else to the file itself, opened for that one call. The in-place lookup stops before the
 * last step and gives an empty span.
 */
#include "database/database_file_access.h"

#include "database/database_reading.h"
#include "platform/error.h"

namespace merlix {
namespace {

const FileSystem& filesOf(const Database& database) {
  if (!database.files) fail(kBadFileName, "no database chosen");
  return *database.files;
}

}  // namespace

std::size_t readSlot(const Database& database, DatabaseFile which, std::int64_t offset,
                     std::span<std::uint8_t> buffer) {
  if (database.reading.shared) return readShared(*database.reading.shared, which, offset, buffer);
  if (database.reading.held) return readHeld(database, which, offset, buffer);
  // The opened file is a temporary, closed when this statement ends, also when readAt throws.
  return filesOf(database).openForReading(database.path(which))->readAt(offset, buffer);
}

std::size_t readPassing(const Database& database, DatabaseFile which, std::int64_t offset,
                        std::span<std::uint8_t> buffer) {
  if (database.reading.shared) return readShared(*database.reading.shared, which, offset, buffer);
  if (database.reading.held) return readHeldPassing(database, which, offset, buffer);
  return readSlot(database, which, offset, buffer);
}

std::int64_t databaseFileSize(const Database& database, DatabaseFile which) {
  if (database.reading.shared) return sharedSize(*database.reading.shared, which);
  if (database.reading.held) return heldSize(database, which);
  // Measured anew at each call, whereas a reading keeps the size found when it opened the file.
  return filesOf(database).openForReading(database.path(which))->size();
}

std::span<const std::uint8_t> bytesInMemory(const Database& database, DatabaseFile which, std::int64_t offset,
                                            std::size_t length) {
  if (database.reading.shared) return sharedRange(*database.reading.shared, which, offset, length);
  // A span needs bytes that outlive this call, and without a reading no pages are kept.
  if (!database.reading.held) return {};
  return heldRange(database, which, offset, length);
}

}  // namespace merlix
