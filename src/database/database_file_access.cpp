#include "database/database_file_access.h"

#include "platform/error.h"

namespace merlix {
namespace {

const FileSystem& filesOf(const Database& database) {
  if (!database.files) fail(kBadFileName, "no database chosen");
  return *database.files;
}

}  // namespace

std::size_t readSlot(const Database& database, DatabaseFile which, std::int64_t offset, std::span<std::uint8_t> buffer) {
  return filesOf(database).openForReading(database.path(which))->readAt(offset, buffer);
}

std::int64_t databaseFileSize(const Database& database, DatabaseFile which) {
  return filesOf(database).openForReading(database.path(which))->size();
}

}  // namespace merlix
